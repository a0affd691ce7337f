// vesk logic DESIGN.xml: the compiled listing of the trip logic ("NODE,…"
// lines and instruction lines) as the compile run by OK after the import
// leaves it.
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

struct LogicOptions {
  std::string design;
};

void declareLogic(CLI::App& app, LogicOptions& o) {
  app.add_option("design", o.design, "экспорт проекта схемы (XML)")
      ->type_name("DESIGN.xml")
      ->required();
}

int runLogic(const LogicOptions& o) {
  StderrMessages messages;
  ScratchEditor scratch;
  if (!importDesignFile(*scratch.editor, o.design, messages)) return 1;
  // OK compiles once more; only that compile's listing counts.
  scratch.listing.clear();
  messages.errors = 0;
  if (!accept(*scratch.editor, messages)) return 1;
  for (const std::string& line : scratch.listing) std::printf("%s\n", line.c_str());
  return messages.errors == 0 ? 0 : 1;
}

const CommandRegistration kLogic(
    {.name = "logic",
     .summary = "листинг скомпилированной логики",
     .description =
         "Импортирует экспорт схемы и компилирует логику отключения, как OK в редакторе "
         "конфигурации, и выводит листинг этой компиляции: строки \"NODE,…\" и строки "
         "инструкций.",
     .examples = {{"vesk logic design.xml", ""}}},
    declareLogic, runLogic);

}  // namespace
}  // namespace vesk::cli
