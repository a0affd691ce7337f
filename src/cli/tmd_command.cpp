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

int runTmd(const std::vector<std::string>& args) {
  ConnectionOptions options;
  const std::vector<std::string> rest = parseConnectionOptions(args, options);
  std::string file;
  std::optional<std::string> writeText;
  int rate = 0;  // the dialog starts at 125 kbit/s
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--write" && i + 1 < rest.size()) {
      writeText = rest[++i];
    } else if (rest[i] == "--can-rate" && i + 1 < rest.size()) {
      rate = parseIndex(rest[++i], 0, 1, "скорости CAN");
    } else if (file.empty() && !rest[i].empty() && rest[i][0] != '-') {
      file = rest[i];
    } else {
      throw std::invalid_argument("Неизвестный параметр: " + rest[i]);
    }
  }
  if (file.empty())
    throw std::invalid_argument("Использование: vesk tmd FILE.tmd [--write N] [--can-rate 0|1]");

  StderrMessages messages;
  auto transfer = std::make_unique<LogicTransferFile>();
  if (!LoadTransferFile(file, *transfer, messages)) return 1;
  if (!writeText) {
    for (const std::string& line : transfer->lines) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (transfer->count == 0) throw std::invalid_argument("В файле нет ни одной записи");
  const int n = parseIndex(*writeText, 1, static_cast<int>(transfer->count), "номера записи");

  const auto connection = connectDeviceOrReport(options);
  if (!connection) return 1;
  connection->holdInterruptsForWrite();
  const TransferOutcome outcome =
      WriteModuleLogic(connection->link(), transfer->records[static_cast<std::size_t>(n - 1)],
                       static_cast<std::uint8_t>(rate), messages);
  return outcome == TransferOutcome::Written ? 0 : 1;
}

const CommandRegistration kTmd(
    "tmd", "tmd FILE.tmd [--write N] [--can-rate 0|1] [соединение]  файл передачи логики",
    runTmd);

}  // namespace
}  // namespace vesk::cli
