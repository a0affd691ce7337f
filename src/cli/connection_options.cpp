/*
 * Turns the shared connection options into a working device link. addConnectionOptions declares
 * --port, --rs485, --address, --baud, --parity, --stop and --password, each checked while parsing.
 * connectDevice makes sure a Qt application exists and builds a QtDeviceConnection. It fills a
 * ConnectionChoice from the options or the automatic port list and runs the connection step,
 * taking --password or else asking on the terminal. openLine only sets the port and RS-485
 * settings on the link, without that step. connectDeviceOrReport prints the failure reason as an
 * "Ошибка" line.
 */
#include "cli/connection_options.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/interrupts.h"
#include "cli/trace_option.h"
#include "common/message_texts.h"
#include "link/connection_step.h"
#include "link/port_list.h"
#include "platform/port_list.h"
#include "platform/serial_port_factory.h"

#ifndef VESK_NO_QT
#include <QCoreApplication>

#include "platform/qt_event_pump.h"
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vesk::cli {

namespace {

// The whole text must be one number in [low, high]. "5x" (1 of 2 characters used), "" and
// out-of-range values are refused; stol failures set used to 0. The thrown message becomes a usage
// error with exit status 2.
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

class QtDeviceConnection final : public DeviceConnection {
 public:
  // Members are built in declaration order, with link_ last, so port_ and pump_ exist before link_
  // takes them. Reordering the fields would break this.
  QtDeviceConnection() : port_(makeSerialPort()), link_(*port_, steadyMillisecondClock(), pump_) {
    link_.Progress = &progress_;
    link_.Notices = &messages_;
    link_.Cancel = &cancel_;
    link_.Trace = activeTrace();
    // An interrupt sets cancel_. The destructor stops watching before any member is destroyed.
    watchInterrupts(cancel_);
  }
  ~QtDeviceConnection() override { stopWatchingInterrupts(); }
  QtDeviceConnection(const QtDeviceConnection&) = delete;
  QtDeviceConnection& operator=(const QtDeviceConnection&) = delete;
  TSprintM& link() override { return link_; }
  ProgressIndicator& progress() override { return progress_; }

 private:
  std::unique_ptr<SerialPort> port_;
#ifndef VESK_NO_QT
  QtEventPump pump_;
#else
  NoEventPump pump_;  // the Win32 port needs no event loop
#endif
  PlainProgress progress_;
  StderrMessages messages_;
  CancelRequest cancel_;
  TSprintM link_;
};

// QSerialPort wants an application object on the main thread.
void ensureApplication() {
#ifndef VESK_NO_QT
  // An existing application is reused. Otherwise a static one lives to program exit; argc and argv
  // are static too, because QCoreApplication keeps references to them.
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "vesk";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
#endif
}

// Asks on the terminal or the console, without echo, as the password prompt
// would.
std::optional<std::uint32_t> promptPassword() {
#ifndef _WIN32
  // When stdin is not a terminal, no password is asked for and none is returned.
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
  // Echo is restored even when getline fails.
  if (haveTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cerr << std::endl;
  if (!got) return std::nullopt;
  // passwordFromText may still refuse the text, as --password does when it returns nothing.
  return passwordFromText(line);
#else
  // Only a console is asked: from a pipe or a file the password would be
  // read unseen by anyone, so a script has to give --password.
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || ::GetFileType(input) != FILE_TYPE_CHAR ||
      ::GetConsoleMode(input, &saved) == 0) {
    return std::nullopt;
  }
  std::cerr << "Введите пароль: " << std::flush;
  ::SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  ::SetConsoleMode(input, saved);
  std::cerr << std::endl;
  if (!got) return std::nullopt;
  // Drops the carriage return left at the end of a console line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return passwordFromText(line);
#endif
}

}  // namespace

// When withParity is false, --parity is not declared and options.parity keeps its default.
void addConnectionOptions(CLI::App& app, ConnectionOptions& options, bool withParity) {
  app.add_option_function<std::string>(
         "--port",
         [&options](const std::string& value) {
           // "--port=" with an empty value is refused here.
           if (value.empty()) throw std::invalid_argument("Параметр --port требует значения");
           options.port = value;
         },
         "порт: имя (COM3), путь (/dev/ttyUSB0) или строка списка портов \"(имя)описание\"; "
         "без него — автоматический выбор, как в окне соединения (список: vesk ports)")
      ->type_name("PATH")
      ->group(kConnectionGroup);
  app.add_flag("--rs485", options.rs485, "линия RS-485 вместо USB")->group(kConnectionGroup);
  app.add_option_function<std::string>(
         "--address",
         [&options](const std::string& value) {
           // The callbacks store only checked values; a refused value throws before anything is
           // stored.
           options.address = parseIndex("--address", value, 1, 247);
         },
         "адрес MODBUS устройства на линии RS-485, 1..247 (по умолчанию 1)")
      ->type_name("N")
      ->group(kConnectionGroup);
  app.add_option_function<std::string>(
         "--baud",
         [&options](const std::string& value) { options.baud = parseIndex("--baud", value, 0, 3); },
         "скорость: 0 — 4800, 1 — 9600, 2 — 19200, 3 — 38400 бит/с (по умолчанию 0)")
      ->type_name("I")
      ->group(kConnectionGroup);
  if (withParity)
    app.add_option_function<std::string>(
           "--parity",
           [&options](const std::string& value) {
             options.parity = parseIndex("--parity", value, 0, 2);
           },
           "четность: 0 — нет, 1 — чет, 2 — нечет (по умолчанию 0)")
        ->type_name("I")
        ->group(kConnectionGroup);
  app.add_option_function<std::string>(
         "--stop",
         [&options](const std::string& value) { options.stop = parseIndex("--stop", value, 0, 1); },
         "стоповые биты: 0 — один, 1 — два (по умолчанию 0)")
      ->type_name("I")
      ->group(kConnectionGroup);
  app.add_option_function<std::string>(
         "--password",
         [&options](const std::string& value) {
           options.password = passwordFromText(value);
           if (!options.password)
             throw std::invalid_argument("Параметр --password ожидает пароль: не более 4 цифр");
         },
         "пароль устройства, до 4 цифр; если устройство спросит пароль, а он не указан, он "
         "спрашивается в терминале")
      ->type_name("N")
      ->group(kConnectionGroup);
}

void addCatalogueOption(CLI::App& app, std::filesystem::path& file) {
  app.add_option_function<std::string>(
         "--catalogue", [&file](const std::string& value) { file = value; },
         "файл описания оборудования (по умолчанию zelvo_devs.xml рядом с программой или в её "
         "папке данных)")
      ->type_name("FILE.xml");
}

std::unique_ptr<DeviceConnection> connectDevice(const ConnectionOptions& options,
                                                std::string& error) {
  ensureApplication();
  auto connection = std::make_unique<QtDeviceConnection>();
  TSprintM& link = connection->link();

  ConnectionChoice choice;
  // Without --port, selectedText stays empty when the list selects nothing, and listEmpty tells
  // the step whether any port existed.
  if (options.port.empty()) {
    const PortList list = listPorts(/*automaticChoice=*/true);
    choice.listEmpty = list.items.empty();
    if (list.selected >= 0)
      choice.selectedText = list.items[static_cast<std::size_t>(list.selected)];
  } else {
    // Example: "/dev/ttyUSB0" becomes "(/dev/ttyUSB0)"; "(COM3)description" is kept as it is.
    choice.selectedText = options.port.front() == '(' ? options.port : "(" + options.port + ")";
  }
  choice.rs485 = options.rs485;
  choice.modbusAddress = options.address;
  choice.baudIndex = options.baud;
  choice.parityIndex = options.parity;
  choice.stopBitsIndex = options.stop;

  // Captures options by reference; it is used only during RunConnectionStep below.
  const PasswordPrompt askPassword = [&options]() -> std::optional<std::uint32_t> {
    if (options.password) return options.password;
    return promptPassword();
  };
  // The step's own messages are dropped; the outcome is turned into error instead.
  SilentMessages quiet;  // the outcome below becomes the one message
  switch (RunConnectionStep(link, choice, askPassword, quiet)) {
    case ConnectionOutcome::Connected:
      // A warning only; the connection is still returned.
      if (!link.repliesVerified()) std::fprintf(stderr, "%s\n", kRepliesNotVerifiedText);
      return connection;
    case ConnectionOutcome::NoPortChosen:
      error = kCliNoPortText;
      return nullptr;
    case ConnectionOutcome::NoAnswer:
      // The link told why the port would not open; nothing more to say.
      if (!link.portFailureTold()) error = kNoAnswerText;
      return nullptr;
    case ConnectionOutcome::PasswordCancelled:
      error = kCliPasswordNeededText;
      return nullptr;
    case ConnectionOutcome::PasswordRefused:
      error = kWrongPasswordText;
      return nullptr;
  }
  // Reached only for an outcome outside the listed cases.
  return nullptr;
}

// No connection step and no password: only the port name and line settings are set. LinkMode is
// always RS-485, whatever --rs485 says.
std::unique_ptr<DeviceConnection> openLine(const ConnectionOptions& options, std::string& error) {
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
  // The list's kChoosePortItem counts as no port.
  if (selected.empty() || selected == kChoosePortItem) {
    error = kCliNoPortText;
    return nullptr;
  }
  link.PortName = selected;
  link.LinkMode = kLinkRs485;
  link.ModbusAddress = options.address;
  link.BaudIndex = options.baud;
  link.ParityIndex = options.parity;
  link.StopBitsIndex = options.stop;
  return connection;
}

void DeviceConnection::holdInterruptsForWrite() { cli::holdInterruptsForWrite(); }

std::unique_ptr<DeviceConnection> connectDeviceOrReport(const ConnectionOptions& options) {
  std::string error;
  auto device = connectDevice(options, error);
  // Prints nothing when error is empty, because the link has already reported.
  if (!device && !error.empty()) std::fprintf(stderr, "Ошибка: %s\n", error.c_str());
  return device;
}

}  // namespace vesk::cli
