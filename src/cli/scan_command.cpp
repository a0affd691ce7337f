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
#include "link/line_scan.h"

namespace vesk::cli {
namespace {

struct ScanOptions {
  ConnectionOptions options;
  std::string speeds, parities, stopBits, addresses;
};

// A list option: an empty value is refused, as a missing one.
void addListOption(CLI::App& app, const std::string& name, std::string& value,
                   const std::string& typeName, const std::string& text) {
  app.add_option_function<std::string>(
         name,
         [name, &value](const std::string& given) {
           if (given.empty()) throw std::invalid_argument("Параметр " + name + " требует значения");
           value = given;
         },
         text)
      ->type_name(typeName);
}

void declareScan(CLI::App& app, ScanOptions& o) {
  addListOption(app, "--speeds", o.speeds, "4800,9600,19200,38400",
                "скорости, которые пробовать, бит/с (по умолчанию все четыре)");
  // --parity here names the parities to try, where the connection options
  // take one index: the scan declares its own.
  addListOption(app, "--parity", o.parities, "none,even,odd",
                "четности, которые пробовать (по умолчанию none)");
  addListOption(app, "--stop-bits", o.stopBits, "1,2",
                "числа стоповых бит, которые пробовать (по умолчанию 1)");
  addListOption(app, "--addresses", o.addresses, "A-B",
                "диапазон адресов MODBUS, которые опрашивать (по умолчанию 1-247)");
  addConnectionOptions(app, o.options, /*withParity=*/false);
}

int runScan(const ScanOptions& o) {
  const ConnectionOptions& options = o.options;
  ScanPlan plan;
  try {
    plan = parseScanPlan(o.speeds, o.parities, o.stopBits, o.addresses);
  } catch (const std::invalid_argument& e) {
    std::cerr << e.what() << "\nИспользование: " << usageOf("scan") << std::endl;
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
    std::fprintf(stderr, "Ошибка: порт %s не открывается%s%s\n",
                 portNameFromConnectionString(link.PortName).c_str(),
                 link.lastPortOpenErrorText().empty() ? "" : ": ",
                 link.lastPortOpenErrorText().c_str());
    return 2;
  }
  if (end == ScanEnd::Cancelled) std::fprintf(stderr, "Поиск прерван\n");
  std::fprintf(stdout, "%s\n", foundCountLine(found.size()).c_str());
  std::fflush(stdout);
  return found.empty() ? 1 : 0;
}

const CommandRegistration registration(
    {.name = "scan",
     .summary = "найти устройства на линии RS-485",
     .description =
         "Опрашивает линию RS-485 на всех сочетаниях скорости, четности и стоповых бит и "
         "выводит каждое ответившее устройство сразу, через табуляцию: адрес, скорость, "
         "четность, стоповые биты и спрашивает ли оно пароль; затем \"Найдено устройств: N\". "
         "Ход поиска идёт в стандартный поток ошибок. Ctrl+C прерывает поиск и оставляет "
         "найденное.",
     .examples = {{"vesk scan --port /dev/ttyUSB0 --speeds 9600,19200 --addresses 1-32", ""}},
     .exitStatus = "0 — найдено хотя бы одно устройство; 1 — не найдено ни одного; 2 — "
                   "неверные параметры или порт не открывается.",
     .usageOnError = true},
    declareScan, runScan);

}  // namespace
}  // namespace vesk::cli
