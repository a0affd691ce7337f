#include "cli/connection_options.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "link/port_list.h"
#include "platform/port_list.h"
#include "platform/qt_event_pump.h"
#include "platform/serial_port_factory.h"

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace vesk::cli {

namespace {

std::int32_t parseIndex(const std::string& option, const std::string& value, int low, int high) {
  std::size_t used = 0;
  long parsed = 0;
  try {
    parsed = std::stol(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || parsed < low || parsed > high)
    throw std::invalid_argument("Параметр " + option + " ожидает число от " + std::to_string(low) +
                                " до " + std::to_string(high) + ", получено: " + value);
  return static_cast<std::int32_t>(parsed);
}

// As the password prompt takes it: at most four digits, empty is 0. The
// value itself never appears in a message.
std::optional<std::uint32_t> parsePassword(const std::string& text) {
  if (text.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// Messages the window would show go to standard error.
class StderrMessages final : public Messages {
 public:
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon,
                     MessageButtons buttons) override {
    std::cerr << title << ": " << text << std::endl;
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
  }
};

class QtDeviceConnection final : public DeviceConnection {
 public:
  QtDeviceConnection() : port_(makeSerialPort()), link_(*port_, steadyMillisecondClock(), pump_) {
    link_.Progress = &progress_;
    link_.Notices = &messages_;
  }
  TSprintM& link() override { return link_; }
  ProgressIndicator& progress() override { return progress_; }

 private:
  std::unique_ptr<SerialPort> port_;
  QtEventPump pump_;
  PlainProgress progress_;
  StderrMessages messages_;
  TSprintM link_;
};

// QSerialPort wants an application object on the main thread.
void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "vesk";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// Asks on the terminal, without echo, as the password prompt would.
std::optional<std::uint32_t> promptPassword() {
#ifndef _WIN32
  if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
  std::cerr << "Введите пароль: " << std::flush;
  termios saved{};
  const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTerminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (haveTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cerr << std::endl;
  if (!got) return std::nullopt;
  return parsePassword(line);
#else
  return std::nullopt;
#endif
}

}  // namespace

std::vector<std::string> parseConnectionOptions(const std::vector<std::string>& args,
                                                ConnectionOptions& options) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> value;
    if (const auto eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option = option.substr(0, eq);
    }
    const bool known = option == "--port" || option == "--address" || option == "--baud" ||
                       option == "--parity" || option == "--stop" || option == "--password";
    if (option == "--rs485" && !value) {
      options.rs485 = true;
      continue;
    }
    if (!known) {
      rest.push_back(args[i]);
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size())
        throw std::invalid_argument("Параметр " + option + " требует значения");
      value = args[++i];
    }
    if (option == "--port") {
      if (value->empty()) throw std::invalid_argument("Параметр --port требует значения");
      options.port = *value;
    } else if (option == "--address") {
      options.address = parseIndex(option, *value, 1, 247);
    } else if (option == "--baud") {
      options.baud = parseIndex(option, *value, 0, 3);
    } else if (option == "--parity") {
      options.parity = parseIndex(option, *value, 0, 2);
    } else if (option == "--stop") {
      options.stop = parseIndex(option, *value, 0, 1);
    } else {
      options.password = parsePassword(*value);
      if (!options.password)
        throw std::invalid_argument("Параметр --password ожидает пароль из 1..4 цифр");
    }
  }
  return rest;
}

std::unique_ptr<DeviceConnection> connectDevice(const ConnectionOptions& options,
                                                std::string& error) {
  ensureApplication();
  auto connection = std::make_unique<QtDeviceConnection>();
  TSprintM& link = connection->link();

  std::string selected;
  if (options.port.empty()) {
    const PortList list = listPorts(/*automaticChoice=*/true);
    if (list.selected >= 0) selected = list.items[static_cast<std::size_t>(list.selected)];
  } else {
    selected = options.port.front() == '(' ? options.port : "(" + options.port + ")";
  }

  link.PasswordRequired = 0;
  if (selected.empty() || selected == kChoosePortItem) {
    error = "COM порт не найден";
    return nullptr;
  }
  link.PortName = selected;
  link.Connected = 1;
  if (options.rs485) {
    link.LinkMode = kLinkRs485;
    link.ParityIndex = options.parity;
    link.StopBitsIndex = options.stop;
    link.BaudIndex = options.baud;
    link.ModbusAddress = options.address;
  } else {
    link.LinkMode = kLinkUsb;
  }

  std::uint8_t required = 0;
  if (link.ReadPasswordRequired(required) != kSuccess) {
    link.PortName.clear();
    link.Connected = 0;
    error = "Нет ответа от устройства";
    return nullptr;
  }
  link.PasswordRequired = required;
  if (required == 1) {
    std::optional<std::uint32_t> password = options.password;
    if (!password) password = promptPassword();
    if (!password) {
      link.PortName.clear();
      link.Connected = 0;
      error = "Устройство требует пароль: укажите --password";
      return nullptr;
    }
    link.Password = *password & 0xFFFF;
  }
  return connection;
}

}  // namespace vesk::cli
