/*
 * Picks the serial port implementation: on non-Windows builds the POSIX port unless
 * VESK_SERIAL_PORT is exactly "qt", otherwise the Qt port.
 */
#include "platform/serial_port_factory.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix_serial_port.h"
#include "platform/qt_serial_port.h"

namespace vesk {

std::unique_ptr<SerialPort> makeSerialPort() {
#ifndef _WIN32
  const char* choice = std::getenv("VESK_SERIAL_PORT");
  if (choice == nullptr || std::string_view(choice) != "qt")
    return std::make_unique<PosixSerialPort>();
#endif
  return std::make_unique<QtSerialPort>();
}

}  // namespace vesk
