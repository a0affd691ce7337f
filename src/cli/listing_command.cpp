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

struct ListingOptions {
  std::string file;
};

void declareListing(CLI::App& app, ListingOptions& o) {
  app.add_option("file", o.file, "файл логики модуля")->type_name("logic.vl2")->required();
}

int runListing(const ListingOptions& o) {
  // Binary mode keeps the bytes as stored; a file that cannot be opened is refused with its name.
  std::ifstream in(o.file, std::ios::binary);
  if (!in) throw std::runtime_error("Файл не найден: " + o.file);
  // Asks for one byte more than a module logic block so an over-long file shows: with a block of N
  // bytes, a file of N bytes gives gcount N and passes, any longer file gives N+1 and is refused;
  // a shorter file goes to the listing at its own length.
  std::vector<std::uint8_t> logic(kModuleLogicBlockSize + 1);
  in.read(reinterpret_cast<char*>(logic.data()), static_cast<std::streamsize>(logic.size()));
  logic.resize(static_cast<std::size_t>(in.gcount()));
  if (logic.size() > kModuleLogicBlockSize)
    throw std::runtime_error("Файл " + o.file + " длиннее " + std::to_string(kModuleLogicBlockSize) +
                             " байт");
  // Each line of the listing is printed on its own line, and the command then exits with 0.
  for (const std::string& line : ListModuleLogic(logic)) std::printf("%s\n", line.c_str());
  return 0;
}

const CommandRegistration kListing(
    {.name = "listing",
     .summary = "листинг логики модуля",
     .description = "Выводит листинг файла логики модуля, его 450 строк, как его показывает окно "
                    "настройки модуля.",
     .examples = {{"vesk listing logic.vl2", ""}}},
    declareListing, runListing);

}  // namespace
}  // namespace vesk::cli
