// vesk clock: shows the device clock as the clock dialog does, or sets it.
#include <cstdio>
#include <iostream>
#include <regex>
#include <stdexcept>

#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "device/clock_record.h"

namespace vesk::cli {

namespace {

// Gregorian rule: 2024 and 2000 are leap years; 2100 is not.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// "YYYY-MM-DD hh:mm:ss" as a real date and time in the years the device's
// two-digit year can hold.
std::optional<ClockRecord> parseDateTime(const std::string& text) {
  // Compiled once. regex_match needs the whole text to match, so extra spaces are refused.
  static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  // stoi cannot fail here, because each group holds at most four digits.
  const int year = std::stoi(m[1]), month = std::stoi(m[2]), day = std::stoi(m[3]);
  const int hours = std::stoi(m[4]), minutes = std::stoi(m[5]), seconds = std::stoi(m[6]);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 2000 || year > 2255 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // Example: 2024-02-29 gives kDays[1] = 28 plus 1 = 29, so it is accepted; 2023-02-29 is refused.
  const int monthDays = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  if (day > monthDays || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return clockRecordFromDateTime(year, month, day, hours, minutes, seconds);
}

struct ClockOptions {
  ConnectionOptions connection;
  std::optional<ClockRecord> toSet;
};

void declareClock(CLI::App& app, ClockOptions& o) {
  app.add_option_function<std::string>(
         "--set",
         [&o](const std::string& text) {
           // A refused text throws invalid_argument, which runCommand prints as a usage error with
           // exit status 2.
           o.toSet = parseDateTime(text);
           if (!o.toSet)
             throw std::invalid_argument("Неверные дата и время: " + text +
                                         " (ожидается \"ГГГГ-ММ-ДД чч:мм:сс\", годы 2000..2255)");
         },
         "установить часы устройства на эти дату и время и проверить их обратным чтением")
      ->type_name("\"ГГГГ-ММ-ДД чч:мм:сс\"");
  addConnectionOptions(app, o.connection);
}

int runClock(const ClockOptions& o) {
  const ConnectionOptions& options = o.connection;
  const std::optional<ClockRecord>& toSet = o.toSet;

  const auto connection = connectDeviceOrReport(options);
  if (!connection) return 1;
  TSprintM& link = connection->link();
  if (toSet) {
    if (link.WriteClock(encodeClockRecord(*toSet)) != kSuccess) {
      std::cerr << "Ошибка: Ошибка при записи данных в устройство" << std::endl;
      return 1;
    }
    // The clock is read back: a device that acknowledged the time but runs
    // on another one is a failed set.
    FrameData back{};
    // The check is made with clockReadsBackAs on the decoded record, not by comparing raw frames.
    if (link.ReadClock(back) != kSuccess || !clockReadsBackAs(*toSet, decodeClockRecord(back))) {
      std::cerr << "Ошибка: " << kWrittenWithErrorText << std::endl;
      return 1;
    }
    return 0;
  }
  // Without --set only one read is made, and the clock goes to standard output.
  FrameData data{};
  if (link.ReadClock(data) != kSuccess) {
    std::cerr << "Ошибка: Ошибка при чтении данных из устройства" << std::endl;
    return 1;
  }
  std::cout << clockText(decodeClockRecord(data)) << std::endl;
  return 0;
}

// A static object: the command enters commandRegistry during static initialization.
const CommandRegistration kClock(
    {.name = "clock",
     .summary = "показать или установить часы устройства",
     .description = "Без --set показывает часы устройства, как окно даты и времени: "
                    "\"ГГГГ-ММ-ДД чч:мм:сс\". С --set устанавливает их и читает обратно: "
                    "устройство, которое приняло время, но идёт по другому, — неудачная установка.",
     .examples = {{"vesk clock --port /dev/ttyUSB0", "Показать часы:"},
                  {"vesk clock --set \"2026-12-13 14:30:00\" --port /dev/ttyUSB0",
                   "Установить часы:"}}},
    declareClock, runClock);

}  // namespace

}  // namespace vesk::cli
