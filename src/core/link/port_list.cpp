/*
 * Turns the platform's port descriptions, or device-manager friendly names, into the connection
 * dialog's items and initial selection. portFromFriendlyName splits a friendly name into port name
 * and description. buildPortListFromFriendlyNames passes the results to buildPortList, which
 * formats each port through portItemText and picks the selected index.
 */
#include "link/port_list.h"

namespace vesk {

std::string portItemText(const PortInfo& port) {
  std::string description = port.description;
  if (port.usbVendorId == kAdapterVendorId &&
      description.find(kAdapterText) == std::string::npos) {
    // A port of the adapter's vendor gets the adapter text and a space in front of its
    // description. An empty description becomes the adapter text followed by " USB to UART
    // Bridge".
    description = description.empty() ? std::string(kAdapterText) + " USB to UART Bridge"
                                      : std::string(kAdapterText) + " " + description;
  }
  return "(" + port.portName + ")" + description;
}

PortList buildPortList(const std::vector<PortInfo>& ports, bool automaticChoice) {
  PortList list;
  if (ports.empty()) {
    list.items.emplace_back(kChoosePortItem);
    list.selected = 0;
    return list;
  }
  for (const PortInfo& port : ports) list.items.push_back(portItemText(port));
  list.selected = 0;
  if (automaticChoice) {
    // The loop never breaks, so when several items carry the adapter text the last one wins. With
    // none, index 0 stays selected.
    for (std::size_t i = 0; i < list.items.size(); ++i)
      if (list.items[i].find(kAdapterText) != std::string::npos) list.selected = static_cast<int>(i);
  }
  return list;
}

std::optional<PortInfo> portFromFriendlyName(const std::string& friendlyName) {
  const auto p = friendlyName.find("COM");
  if (p == std::string::npos) return std::nullopt;
  PortInfo info;
  // Example: for "Bridge (COM7)", size 13 and p = 8 give end = 12, so the port name is "COM7" and
  // the description is "Bridge".
  const std::size_t end = friendlyName.size() - 1;  // drop the closing ")"
  info.portName = friendlyName.substr(p, end > p ? end - p : 0);
  // p - 2 drops the " (" before the port name. When "COM" starts at index 0 or 1, the description
  // is empty.
  info.description = p >= 2 ? friendlyName.substr(0, p - 2) : std::string();
  return info;
}

PortList buildPortListFromFriendlyNames(const std::vector<std::string>& friendlyNames,
                                        bool automaticChoice) {
  // With no names at all, buildPortList's empty case applies: the lone choose-port item, selected.
  if (friendlyNames.empty()) return buildPortList({}, automaticChoice);
  std::vector<PortInfo> ports;
  for (const std::string& name : friendlyNames)
    if (auto port = portFromFriendlyName(name)) ports.push_back(std::move(*port));
  // When names are present but none is usable, a default PortList is returned: no items and
  // selected -1.
  if (ports.empty()) return {};
  return buildPortList(ports, automaticChoice);
}

}  // namespace vesk
