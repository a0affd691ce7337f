// vesk ports: the port list as the connection dialog shows it, one item a
// line ("(" + port + ")" + description), the item the automatic choice
// takes marked with "*" after a tab. A script learns from it the name to
// give --port, and sees which port a command without --port will use.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "link/port_list.h"
#include "platform/port_list.h"

namespace vesk::cli {
namespace {

struct PortsOptions {};

void declarePorts(CLI::App&, PortsOptions&) {}

int runPorts(const PortsOptions&) {
  const PortList list = listPorts(/*automaticChoice=*/true);
  for (std::size_t i = 0; i < list.items.size(); ++i)
    std::printf("%s%s\n", list.items[i].c_str(), static_cast<int>(i) == list.selected ? "\t*" : "");
  return 0;
}

const CommandRegistration kPorts(
    {.name = "ports",
     .summary = "список портов, как в окне соединения",
     .description =
         "Выводит список портов, как его показывает окно соединения: строка на порт, \"(\" + "
         "порт + \")\" + описание; порт автоматического выбора отмечен табуляцией и \"*\". "
         "Отсюда берётся имя для --port.",
     .examples = {{"vesk ports", ""}}},
    declarePorts, runPorts);

}  // namespace
}  // namespace vesk::cli
