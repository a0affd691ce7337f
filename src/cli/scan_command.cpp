// vesk scan: finds the units on an RS-485 line. Each unit that answers is
// printed at once, tab-separated: address, speed, parity, stop bits and
// whether it asks for a password; then "Найдено устройств: N". Exit status
// 0 when a unit was found, 1 when none, 2 for a usage or port error.
// Ctrl+C stops the scan and keeps what was found.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "common/message_texts.h"
#include "link/line_scan.h"

namespace vesk::cli {
namespace {

constexpr const char* kScanUsage =
    "scan [--port PORT] [--speeds 4800,9600,19200,38400] [--parity "
    "none,even,odd] "
    "[--stop-bits 1,2] [--addresses A-B]";

int runScan(const std::vector<std::string>& args) {
  ConnectionOptions options;
  std::string speeds, parities, stopBits, addresses;
  ScanPlan plan;
  try {
    // The lists go first: --parity here names parities to try, where the
    // connection options would take it as one index.
    std::vector<std::string> rest = takeValuedOptions(
        args, {"--speeds", "--parity", "--stop-bits", "--addresses"},
        [&](const std::string& option, const std::string& value) {
          if (value.empty()) throw std::invalid_argument("Параметр " + option + " требует значения");
          (option == "--speeds"      ? speeds
           : option == "--parity"    ? parities
           : option == "--stop-bits" ? stopBits
                                     : addresses) = value;
        });
    rest = parseConnectionOptions(rest, options);
    if (!rest.empty()) throw std::invalid_argument("Неизвестный параметр: " + rest.front());
    plan = parseScanPlan(speeds, parities, stopBits, addresses);
  } catch (const std::invalid_argument& e) {
    std::cerr << e.what() << "\nИспользование: vesk " << kScanUsage << std::endl;
    return 2;
  }

  std::string error;
  auto line = openLine(options, error);
  if (!line) {
    std::fprintf(stderr, "Ошибка: %s\n", error.c_str());
    return 2;
  }
  TSprintM& link = line->link();
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  const std::size_t steps = plan.steps();
  ScanListener listener;
  listener.probing = [&](std::size_t step, const LineChoice& choice, int address) {
    if (address == plan.firstAddress) {
      if (terminal) std::fputc('\n', stderr);
      std::fprintf(stderr, "Поиск: %u бит/с, четность %s, стоповых бит %d, адреса %d..%d\n",
                   speedOfIndex(choice.baudIndex), parityName(choice.parityIndex),
                   choice.stopBitsIndex == 1 ? 2 : 1, plan.firstAddress, plan.lastAddress);
    }
    if (terminal) std::fprintf(stderr, "\rадрес %d (%zu из %zu)   ", address, step + 1, steps);
  };
  listener.found = [&](const FoundUnit& unit) {
    std::fprintf(stdout, "%s\n", foundUnitLine(unit).c_str());
    std::fflush(stdout);
  };
  std::vector<FoundUnit> found;
  const ScanEnd end = runLineScan(link, plan, listener, link.Cancel, found);
  if (terminal) std::fputc('\n', stderr);
  if (end == ScanEnd::PortFailed) {
    std::fprintf(stderr, kCliPortNotOpenFormat, portNameFromConnectionString(link.PortName).c_str(),
                 link.lastPortOpenErrorText().empty() ? "" : ": ",
                 link.lastPortOpenErrorText().c_str());
    return 2;
  }
  if (end == ScanEnd::Cancelled) std::fprintf(stderr, "Поиск прерван\n");
  std::fprintf(stdout, "%s\n", foundCountLine(found.size()).c_str());
  std::fflush(stdout);
  return found.empty() ? 1 : 0;
}

const CommandRegistration registration("scan", kScanUsage, runScan);

}  // namespace
}  // namespace vesk::cli
