// The serial port and the port list of the command-line tool built without
// Qt (vesk.exe): the Windows communications functions and the system's own
// port list. The build with Qt takes serial_port_factory.cpp and
// port_list.cpp instead.
#ifdef _WIN32
#include <memory>

#include "platform/port_list.h"
#include "platform/serial_port_factory.h"
#include "platform/win32_port_list.h"
#include "platform/win32_serial_port.h"

namespace vesk {

std::unique_ptr<SerialPort> makeSerialPort() { return std::make_unique<Win32SerialPort>(); }

std::vector<PortInfo> availablePorts() { return win32SerialPorts(); }

PortList listPorts(bool automaticChoice) {
  return buildPortList(availablePorts(), automaticChoice);
}

}  // namespace vesk
#endif
