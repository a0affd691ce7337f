// vesk tables DESIGN.xml: the five working tables of the configuration
// editor after the import, tab-separated, a blank line between tables.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "common/messages.h"
#include "config/configuration_editor.h"
#include "config/design_import.h"
#include "device/device_model.h"

namespace vesk::cli {
namespace {

void printTable(const TextTable& table) {
  const std::size_t columns = table.columnCount();
  for (std::size_t r = 0; r < table.rowCount(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      if (c) line += '\t';
      line += table.cell(r, c);
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
  }
}

int runTables(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw std::invalid_argument("Использование: vesk tables DESIGN.xml");
  StderrMessages messages;
  ScratchEditor scratch;
  if (!importDesignFile(*scratch.editor, args[0], messages)) return 1;

  const WorkingTables& t = scratch.editor->tables;
  const TextTable* tables[] = {&t.addressTable, &t.moduleOrderTable, &t.fosTable, &t.dinTable,
                               &t.outTable};
  for (std::size_t i = 0; i < 5; ++i) {
    if (i) std::fputs("\n", stdout);
    printTable(*tables[i]);
  }
  return 0;
}

const CommandRegistration kTables("tables", "tables DESIGN.xml", runTables);

}  // namespace
}  // namespace vesk::cli
