#pragma once
// The port list of the connection dialog: one item per serial port,
// "(" + port name + ")" + description, so the link can take the port name
// back out of the parentheses. The platform gathers the ports; the rules for
// the items and for the automatic choice live here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

inline constexpr const char* kChoosePortItem = "Выберите COM порт";
inline constexpr const char* kNoPortsFoundText = "No COM ports found";
// The automatic choice looks for the device's USB adapter by this text.
inline constexpr const char* kAdapterText = "Silicon Labs CP210x";
inline constexpr std::uint16_t kAdapterVendorId = 0x10C4;

struct PortInfo {
  std::string portName;     // COM3, ttyUSB0, or a simulator's name
  std::string description;  // the readable text shown after the parentheses
  std::optional<std::uint16_t> usbVendorId;
};

struct PortList {
  std::vector<std::string> items;
  int selected = -1;  // index into items
};

// "(" + portName + ")" + description. A port of the adapter's vendor whose
// description does not carry the adapter text gets it in front, so that the
// automatic choice finds it on systems that describe it differently.
std::string portItemText(const PortInfo& port);

// The items in the given order. With no port at all: the single item
// "Выберите COM порт", selected. Otherwise the first item is selected; with
// automatic choice, the last item carrying "Silicon Labs CP210x" instead.
PortList buildPortList(const std::vector<PortInfo>& ports, bool automaticChoice);

// A friendly name as the system's device manager gives it, such as
// "Silicon Labs CP210x USB to UART Bridge (COM7)": port name from the first
// "COM" to the end without the last character, description before it
// without the " (" in front. Names without "COM" give nothing.
std::optional<PortInfo> portFromFriendlyName(const std::string& friendlyName);

// The list from the friendly names of the ports class, in enumeration
// order. Names without "COM" are left out. "Выберите COM порт" stands alone
// only when the class held no device at all; when every name lacks "COM"
// the list is empty and nothing is selected, so OK cancels all the same.
PortList buildPortListFromFriendlyNames(const std::vector<std::string>& friendlyNames,
                                        bool automaticChoice);

}  // namespace vesk
