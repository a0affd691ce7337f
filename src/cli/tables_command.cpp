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

// Joins each row's cells with tabs and ends it with a newline. An empty cell still yields its tab,
// so every row keeps the table's column count. Each row is written with one fputs.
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

struct TablesOptions {
  std::string design;
};

void declareTables(CLI::App& app, TablesOptions& o) {
  app.add_option("design", o.design, "экспорт проекта схемы (XML)")
      ->type_name("DESIGN.xml")
      ->required();
}

// Imports the design into a scratch editor and prints its five working tables in a fixed order. An
// import failure returns 1 and prints nothing.
int runTables(const TablesOptions& o) {
  StderrMessages messages;
  ScratchEditor scratch;
  if (!importDesignFile(*scratch.editor, o.design, messages)) return 1;

  const WorkingTables& t = scratch.editor->tables;
  // The order is addresses, module order, light sensors, discrete inputs, outputs; it is the order
  // the command's description promises.
  const TextTable* tables[] = {&t.addressTable, &t.moduleOrderTable, &t.fosTable, &t.dinTable,
                               &t.outTable};
  // The blank line goes before every table except the first, so none trails the last table.
  for (std::size_t i = 0; i < 5; ++i) {
    if (i) std::fputs("\n", stdout);
    printTable(*tables[i]);
  }
  return 0;
}

const CommandRegistration kTables(
    {.name = "tables",
     .summary = "рабочие таблицы редактора конфигурации после импорта",
     .description =
         "Импортирует экспорт схемы, как редактор конфигурации, и выводит его пять рабочих "
         "таблиц (адреса, порядок модулей, датчики, дискретные входы, выходы): ячейки через "
         "табуляцию, пустая строка между таблицами.",
     .examples = {{"vesk tables design.xml", ""}}},
    declareTables, runTables);

}  // namespace
}  // namespace vesk::cli
