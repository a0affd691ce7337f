// vesk tmd FILE.tmd [--write N] [--can-rate I] [connection]: lists the
// records of a logic transfer file as the logic writer does, and writes
// record N (counted from 1) into its module with read-back verification.
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "common/messages.h"
#include "logic/logic_transfer.h"

namespace vesk::cli {
namespace {

// Accepts only a whole decimal number in low..high. If stoi throws or leaves characters unread,
// the result is the same invalid_argument naming what and the range, so "3x" (1 of 2 characters
// used) and "99999999999" (out of int range) are both rejected. stoi skips leading blanks, so " 2"
// passes.
int parseIndex(const std::string& text, int low, int high, const char* what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size() || value < low || value > high)
    throw std::invalid_argument(fmt::format("Неверное значение {}: {} (допустимо {}..{})", what, text, low, high));
  return value;
}

struct TmdOptions {
  ConnectionOptions connection;
  std::string file;
  std::optional<std::string> writeText;
  int rate = 0;  // the dialog starts at 125 kbit/s
};

// The lambdas hold o by reference, so o must outlive parsing. --write stays raw text here because
// its upper bound is the record count, which is known only once the file has loaded. --can-rate is
// checked at once and throws out of parsing for anything but 0 or 1.
void declareTmd(CLI::App& app, TmdOptions& o) {
  app.add_option("file", o.file, "файл передачи логики")->type_name("FILE.tmd")->required();
  app.add_option_function<std::string>(
         "--write", [&o](const std::string& text) { o.writeText = text; },
         "записать запись N (от 1) в её модуль с проверкой обратным чтением")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--can-rate",
         [&o](const std::string& text) { o.rate = parseIndex(text, 0, 1, "скорости CAN"); },
         "скорость CAN при записи: 0 — 125, 1 — 500 кбит/сек (по умолчанию 0)")
      ->type_name("0|1");
  addConnectionOptions(app, o.connection);
}

int runTmd(const TmdOptions& o) {
  const ConnectionOptions& options = o.connection;
  const std::string& file = o.file;
  const std::optional<std::string>& writeText = o.writeText;
  const int rate = o.rate;

  StderrMessages messages;
  auto transfer = std::make_unique<LogicTransferFile>();
  if (!LoadTransferFile(file, *transfer, messages)) return 1;
  // Without --write nothing connects: the file's lines are printed as loaded and the run ends with
  // 0.
  if (!writeText) {
    for (const std::string& line : transfer->lines) std::printf("%s\n", line.c_str());
    return 0;
  }
  // An empty file is refused before N is parsed; otherwise the range message would read 1..0.
  if (transfer->count == 0) throw std::invalid_argument("В файле нет ни одной записи");
  // N counts from 1, so record N is records[N - 1]: with three records, "3" picks records[2] and
  // "4" throws.
  const int n = parseIndex(*writeText, 1, static_cast<int>(transfer->count), "номера записи");

  const auto connection = connectDeviceOrReport(options);
  if (!connection) return 1;
  // holdInterruptsForWrite is called before the write begins. The exit status is 0 only for the
  // Written outcome.
  connection->holdInterruptsForWrite();
  const TransferOutcome outcome =
      WriteModuleLogic(connection->link(), transfer->records[static_cast<std::size_t>(n - 1)],
                       static_cast<std::uint8_t>(rate), messages);
  return outcome == TransferOutcome::Written ? 0 : 1;
}

const CommandRegistration kTmd(
    {.name = "tmd",
     .summary = "файл передачи логики: показать и записать в модуль",
     .description = "Выводит записи файла передачи логики, как окно записи логики; с --write "
                    "записывает запись N в её модуль и проверяет записанное обратным чтением.",
     .examples = {{"vesk tmd logic.tmd", "Записи файла:"},
                  {"vesk tmd logic.tmd --write 2 --port /dev/ttyUSB0", "Записать вторую запись:"}}},
    declareTmd, runTmd);

}  // namespace
}  // namespace vesk::cli
