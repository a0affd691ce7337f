/*
 * Maps a failed open to a PortOpenError kind, and a kind to the line shown to the user.
 * portOpenErrorFromErrno classifies POSIX errno values, and port implementations report the kind
 * through lastOpenError. probePortOpen makes a real open-and-close attempt on a chosen list item
 * and returns either nothing or the line for the cause.
 */
#include "link/port_open_error.h"

#include <cerrno>

#include "link/link.h"
#include "link/serial_port.h"

namespace vesk {

std::string portOpenErrorText(PortOpenError error) {
  switch (error) {
    case PortOpenError::None:
      return {};
    case PortOpenError::NoPermission:
      return "Нет доступа к порту: добавьте пользователя в группу dialout и войдите в систему "
             "снова";
    case PortOpenError::Busy:
      return "Порт занят другой программой: закройте её и повторите";
    case PortOpenError::Absent:
      return "Порт не найден: проверьте, что адаптер подключён к компьютеру, и выберите порт "
             "заново";
    case PortOpenError::Other:
      return "Порт не открывается: проверьте адаптер и выбранный порт";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return {};
}

PortOpenError portOpenErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return PortOpenError::None;
    case EACCES:
    case EPERM:
      return PortOpenError::NoPermission;
    case EBUSY:
    // flock(2) reports EWOULDBLOCK when a non-blocking lock is already held elsewhere, so it
    // counts as busy, like EBUSY.
    case EWOULDBLOCK:
      return PortOpenError::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return PortOpenError::Absent;
    default:
      return PortOpenError::Other;
  }
}

std::string probePortOpen(SerialPort& port, const std::string& connectionString) {
  const std::string name = portNameFromConnectionString(connectionString);
  // An item with no port name between parentheses is not probed and reports no problem.
  if (name.empty()) return {};
  bool opened = false;
  try {
    opened = port.open(name);
  } catch (...) {
    return portOpenErrorText(PortOpenError::Other);
  }
  if (opened) {
    // The port is closed again at once, so the probe does not hold it when the real exchange opens
    // it.
    port.close();
    return {};
  }
  const PortOpenError error = port.lastOpenError();
  // A failed open that still reports None gets the generic line, so a failed probe always produces
  // a line.
  return portOpenErrorText(error == PortOpenError::None ? PortOpenError::Other : error);
}

}  // namespace vesk
