#pragma once
// The serial ports of a Windows computer for the port list, without Qt:
// first the devices of the ports class with their friendly names, as the
// device manager shows them ("Silicon Labs CP210x USB to UART Bridge
// (COM7)" gives the item "(COM7)Silicon Labs CP210x USB to UART Bridge"),
// each with the USB vendor id of its hardware id; then the ports the system
// registered under HARDWARE\DEVICEMAP\SERIALCOMM that the device set lacks
// (ports of drivers without a ports-class entry). Under Wine the device set
// is empty and the registry knows only the ports found when the prefix was
// made, so the COM names linked in the prefix's dosdevices folder are added
// as well: that is where a port is set up there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/port_list.h"

namespace vesk {

// The vendor id of a hardware id such as "USB\VID_10C4&PID_EA60&REV_0100";
// none when the text holds no "VID_" followed by four hex digits.
std::optional<std::uint16_t> usbVendorIdFromHardwareId(std::string_view hardwareId);

// "COM5" for a dosdevices entry "com5" (any case); none for anything else
// (drive letters, "com", "com5x").
std::optional<std::string> comPortFromDosDeviceName(std::string_view entry);

// Appends the ports of `more` whose names (compared without regard to case)
// are not in `ports` yet, keeping the order of both.
void appendMissingPorts(std::vector<PortInfo> &ports, const std::vector<PortInfo> &more);

#ifdef _WIN32
// The ports as above. Empty when the system has none.
std::vector<PortInfo> win32SerialPorts();
#endif

}  // namespace vesk
