#pragma once
// The connection options every device command of `vesk` takes, and the
// connection itself: the port, the line settings and the connection test
// that the connection dialog would run, with the password when the device
// asks for one.
//
//   --port PATH     port name, device path or a port list item "(name)text";
//                   without it the port list's automatic choice is used
//   --rs485         RS-485 line instead of USB
//   --address N     MODBUS slave address 1..247 (default 1)
//   --baud I        0..3: 4800, 9600, 19200, 38400 bit/s (default 0)
//   --parity I      0..2: none, even, odd (default 0)
//   --stop I        0..1: one, two stop bits (default 0)
//   --password N    device password 0..9999; when the device asks for one
//                   and none is given, it is asked for on the terminal
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/link.h"

namespace vesk::cli {

struct ConnectionOptions {
  std::string port;  // empty: automatic choice
  bool rs485 = false;
  std::int32_t address = 1;
  std::int32_t baud = 0;
  std::int32_t parity = 0;
  std::int32_t stop = 0;
  std::optional<std::uint32_t> password;
};

// Declares the connection options on a command, bound to `options`, in the
// group "Параметры соединения". A bad value is refused with its message
// ("Параметр --address ожидает число от 1 до 247, получено: 0"). The line
// scan names parities to try with --parity, so it leaves out the one index.
void addConnectionOptions(CLI::App& app, ConnectionOptions& options, bool withParity = true);

// Declares --catalogue FILE: the hardware description file, by default the
// one the program finds beside itself or in its data folder.
void addCatalogueOption(CLI::App& app, std::filesystem::path& file);

// Everything a connected link needs, kept alive together.
class DeviceConnection {
 public:
  virtual ~DeviceConnection() = default;
  virtual TSprintM& link() = 0;
  virtual ProgressIndicator& progress() = 0;
  // From here on the command writes to the device: Ctrl+C no longer stops
  // it (see interrupts.h). Reads before this point stay cancellable.
  void holdInterruptsForWrite();
};

// Said once after connecting over USB to a unit that does not checksum its
// replies.
inline constexpr const char* kRepliesNotVerifiedText =
    "Ответы устройства не защищены контрольной суммой: данные не проверяются";

// Opens the connection as the connection dialog's OK step does: port name,
// link mode and RS-485 fields, the connection test, the password. From
// then until the connection ends, Ctrl+C cancels its reads. On
// failure returns null and puts the user's message into error (for example
// "Нет ответа от устройства"); error stays empty when the link has already
// told why the port could not be opened.
std::unique_ptr<DeviceConnection> connectDevice(const ConnectionOptions& options,
                                                std::string& error);

// The link on the chosen port (or the automatic choice) with the RS-485
// line of the options, not connected and without the connection test: for
// the line scan, which tries every address itself. Null with the user's
// message in error when no port can be chosen.
std::unique_ptr<DeviceConnection> openLine(const ConnectionOptions& options, std::string& error);

// connectDevice for a command: on failure the message goes to standard
// error as "Ошибка: <text>" and null is returned. The link's progress
// indicator is already set.
std::unique_ptr<DeviceConnection> connectDeviceOrReport(const ConnectionOptions& options);

}  // namespace vesk::cli
