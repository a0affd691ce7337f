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

int runLogic(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw std::invalid_argument("Использование: vesk logic DESIGN.xml");
  StderrMessages messages;
  ScratchEditor scratch;
  if (!importDesignFile(*scratch.editor, args[0], messages)) return 1;
  // OK compiles once more; only that compile's listing counts.
  scratch.listing.clear();
  messages.errors = 0;
  if (!accept(*scratch.editor, messages)) return 1;
  for (const std::string& line : scratch.listing) std::printf("%s\n", line.c_str());
  return messages.errors == 0 ? 0 : 1;
}

const CommandRegistration kLogic("logic", "logic DESIGN.xml  листинг скомпилированной логики",
                                 runLogic);

}  // namespace
}  // namespace vesk::cli
