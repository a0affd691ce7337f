// vesk listing logic.vl2: the logic listing of a module's logic file, its
// 450 lines, as the module setup dialog shows it.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "modules/module_files.h"
#include "modules/module_logic_listing.h"

namespace vesk::cli {
namespace {

int runListing(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
    throw std::invalid_argument("Использование: vesk listing logic.vl2");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) throw std::runtime_error("Файл не найден: " + args[0]);
  std::vector<std::uint8_t> logic(kModuleLogicBlockSize + 1);
  in.read(reinterpret_cast<char*>(logic.data()), static_cast<std::streamsize>(logic.size()));
  logic.resize(static_cast<std::size_t>(in.gcount()));
  if (logic.size() > kModuleLogicBlockSize)
    throw std::runtime_error("Файл " + args[0] + " длиннее " + std::to_string(kModuleLogicBlockSize) +
                             " байт");
  for (const std::string& line : ListModuleLogic(logic)) std::printf("%s\n", line.c_str());
  return 0;
}

const CommandRegistration kListing("listing", "listing logic.vl2  листинг логики модуля",
                                   runListing);

}  // namespace
}  // namespace vesk::cli
