#include "link/port_open_error.h"

#include <cerrno>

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

}  // namespace vesk
