#pragma once
// Why a serial port would not open, as the platform's port tells it after a
// failed open, and the line that tells the user what to do about it. The
// line follows "Ошибка соединения с устройством" in the link's notice and is
// shown by the connection dialog and the command-line tool.
#include <string>

namespace vesk {

enum class PortOpenError {
  None,          // opened, or no open tried yet
  NoPermission,  // the user may not open the device
  Busy,          // another program holds the port
  Absent,        // no such device: the adapter is unplugged or the name is wrong
  Other,
};

// The Russian line for a kind; empty for None.
std::string portOpenErrorText(PortOpenError error);

// The kind for a POSIX errno value from open(2) or flock(2).
PortOpenError portOpenErrorFromErrno(int error);

class SerialPort;

// Opens and at once closes the port of a port list item ("(" + name + ")"
// + description) without sending anything, so the connection dialog can
// say before OK why a chosen port will not work. Empty when it opens (or
// the item names no port); otherwise the line for the cause.
std::string probePortOpen(SerialPort& port, const std::string& connectionString);

}  // namespace vesk
