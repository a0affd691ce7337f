/*
 * Gathers running simulators from the registry and system ports from Qt's enumeration, in that
 * order. It then hands the raw list to buildPortList, which makes the list and selection the
 * dialog shows.
 */
#include "platform/port_list.h"

#include <QSerialPortInfo>

#include "platform/simulator_registry.h"

namespace vesk {

std::vector<PortInfo> availablePorts() {
  std::vector<PortInfo> ports;
  for (const SimulatorEntry& sim : listSimulators())
    ports.push_back({sim.name.empty() ? sim.portPath : sim.name, kSimulatorDescription, std::nullopt});
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    PortInfo port;
    port.portName = info.portName().toStdString();
    port.description = info.description().toStdString();
    // The vendor id is filled only when Qt reports one for the port.
    if (info.hasVendorIdentifier()) port.usbVendorId = info.vendorIdentifier();
    ports.push_back(std::move(port));
  }
  return ports;
}

PortList listPorts(bool automaticChoice) { return buildPortList(availablePorts(), automaticChoice); }

}  // namespace vesk
