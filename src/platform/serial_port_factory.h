#pragma once
// The serial port the programs use: the POSIX terminal port on Unix (opening
// per frame costs microseconds), QSerialPort elsewhere. VESK_SERIAL_PORT=qt
// picks QSerialPort on Unix too.
#include <memory>

#include "link/serial_port.h"

namespace vesk {

std::unique_ptr<SerialPort> makeSerialPort();

}  // namespace vesk
