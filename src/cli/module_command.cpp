// vesk module FOLDER [--address N] [--type NAME] [--can-rate I] [--l2 0|1]:
// fetches a module's service files from FOLDER and shows what the module
// setup dialog shows; with a change, writes the parameter file back as a
// quick operation does and shows the module as fetched again.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "common/messages.h"
#include "modules/module_files.h"
#include "modules/module_quick_operations.h"

namespace vesk::cli {
namespace {
namespace fs = std::filesystem;

// Uses std::stoi, which reports how many characters it consumed; text is accepted only when every
// character was consumed and the value lies in low..high. For example, "12x" consumes 2 of 3
// characters and is refused. Any other failure throws std::invalid_argument naming `what` and the
// allowed range.
int parseInt(const std::string& text, int low, int high, const char* what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // std::stoi throws on text that is not a number or is out of int range; zeroing `used` makes
    // the check below refuse such text.
    used = 0;
  }
  // The empty() test is needed because for "" the consumed count 0 equals the size 0 and value 0
  // would pass a range such as 0..125.
  if (used != text.size() || text.empty() || value < low || value > high)
    throw std::invalid_argument(fmt::format("Неверное значение {}: {} (допустимо {}..{})", what, text, low, high));
  return value;
}

// Indexed by the decoded bit-rate index; the order matches --can-rate (0, 1, 2).
const char* kRates[] = {"125 кбит/сек", "500 кбит/сек", "1000 кбит/сек"};

// Decodes the fetched files once and prints the same fields the setup dialog shows. An L2 module
// stops after the type and address. An L6 module adds versions, date and, only when they were
// decoded, the L2 compatibility and CAN speed.
void printModule(const ModuleFileSet& files) {
  const ModuleData d = DecodeModuleData(files);
  const auto name = moduleTypeName(d.typeCode);
  std::printf("Модуль: %s\n", files.l6 ? "L6" : "L2");
  // An unknown type code prints "Нет данных", but the raw code is still shown on the next line.
  std::printf("Тип блока: %s\n", name ? std::string(*name).c_str() : "Нет данных");
  std::printf("Код типа: 0x%08X\n", d.typeCode);
  std::printf("Адрес блока: %u\n", d.address);
  if (!files.l6) return;
  std::printf("Версия АП: %s\n", d.hardwareVersion.c_str());
  std::printf("Версия ПО: %s\n", d.softwareVersion.c_str());
  std::printf("Дата ПО: %s\n", d.softwareDate.c_str());
  if (d.l2Compatible) std::printf("Совместимость с Л2: %s\n", *d.l2Compatible ? "Да" : "Нет");
  if (d.bitRateIndex) std::printf("Скорость CAN: %s\n", kRates[*d.bitRateIndex]);
}

// A private temp folder and settings file, so the command leaves the
// program's own settings alone.
struct Scratch {
  // The folder name carries the process id, so two runs at the same time never share a folder.
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / fmt::format("vesk-module-{}", ::getpid());
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(dir, ec);
  }
};

// An unset optional, or a null type, means "leave this as fetched"; only the fields that are set
// get written.
struct ModuleOptions {
  std::string folder;
  std::optional<int> address, rate, l2;
  const ModuleTypeButton* type = nullptr;
};

// Each change option is checked inside its callback, so a bad value stops argument parsing with
// std::invalid_argument before anything is fetched.
void declareModule(CLI::App& app, ModuleOptions& o) {
  app.add_option("folder", o.folder, "папка со служебными файлами модуля")
      ->type_name("FOLDER")
      ->required();
  app.add_option_function<std::string>(
         "--address",
         [&o](const std::string& text) { o.address = parseInt(text, 0, 125, "адреса"); },
         "записать модулю адрес блока 0..125")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--type",
         [&o](const std::string& text) {
           // Matched against the captions of the module type buttons; an unmatched caption leaves
           // `type` null and is refused at once.
           o.type = findModuleTypeButton(text);
           if (!o.type) throw std::invalid_argument("Неизвестный тип блока: " + text);
         },
         "записать модулю тип блока (надпись кнопки типа в окне настройки модуля)")
      ->type_name("NAME");
  app.add_option_function<std::string>(
         "--can-rate",
         [&o](const std::string& text) { o.rate = parseInt(text, 0, 2, "скорости CAN"); },
         "записать скорость CAN: 0 — 125, 1 — 500, 2 — 1000 кбит/сек")
      ->type_name("I");
  app.add_option_function<std::string>(
         "--l2",
         [&o](const std::string& text) { o.l2 = parseInt(text, 0, 1, "совместимости с Л2"); },
         "записать совместимость с Л2: 0 — нет, 1 — да")
      ->type_name("0|1");
}

// Fetches the files, applies any requested changes and stores the parameter block, then fetches
// again and prints. Every failure returns 1 after its message.
int runModule(const ModuleOptions& o) {
  const std::string& folder = o.folder;
  const std::optional<int>& address = o.address;
  const std::optional<int>& rate = o.rate;
  const std::optional<int>& l2 = o.l2;
  const ModuleTypeButton* type = o.type;

  StderrMessages messages;
  Scratch scratch;
  ModuleSettings settings;
  // Settings and temp files go into the scratch folder, which is removed when `scratch` goes out
  // of scope at return.
  settings.settingsFile = scratch.dir / "config.dat";
  settings.tempFolder = scratch.dir.string();
  settings.devFilesPath = folder;
  FetchEnvironment environment;
  environment.mountRoots.clear();  // the folder is named: look nowhere else
  ModuleFileSet files;

  // Only L2Loaded and L6Loaded count as success. NothingFound gets its own message here; any other
  // outcome also yields false without one.
  const auto fetch = [&]() {
    const FetchResult r = FetchModuleFiles(settings, files, environment, messages);
    if (r.outcome == FetchOutcome::NothingFound)
      std::fprintf(stderr, "Ошибка: в папке %s нет файлов модуля\n", folder.c_str());
    return r.outcome == FetchOutcome::L2Loaded || r.outcome == FetchOutcome::L6Loaded;
  };
  if (!fetch()) return 1;

  if (address || type || rate || l2) {
    // Taken before any change so that unchanged rate and L2 values are carried over from the
    // module as it was fetched.
    const ModuleData before = DecodeModuleData(files);
    // The type is applied first. A type outside this module's family stops the command before
    // anything is written.
    if (type && !SetModuleType(files, *type)) {
      std::fprintf(stderr, "Ошибка: тип %s не из семейства этого модуля\n",
                   std::string(type->caption).c_str());
      return 1;
    }
    // The narrowing cast cannot lose bits: parseInt already limited the address to 0..125.
    if (address) SetModuleAddress(files, static_cast<std::uint8_t>(*address));
    // A given --can-rate wins; otherwise the module's own index is kept, or 0 if none was decoded.
    // For example, with --address 12 alone on a module at index 1, the block is written back with
    // 1.
    const int rateIndex = rate.value_or(before.bitRateIndex.value_or(0));
    // Follows the same rule as the rate; a missing decoded value defaults to "not compatible".
    const bool compatible = l2 ? *l2 != 0 : before.l2Compatible.value_or(false);
    switch (StoreParameterBlock(settings, files, rateIndex, compatible)) {
      case StoreOutcome::Written:
        break;
      case StoreOutcome::UnknownFamily:
        // Reports the type code as fetched, before any --type change.
        std::fprintf(stderr, "Ошибка: тип модуля 0x%08X не из известных семейств, файл не записан\n",
                     before.typeCode);
        return 1;
      case StoreOutcome::NotLoaded:
      case StoreOutcome::Failed:
        std::fprintf(stderr, "Ошибка: файл параметров модуля не записан\n");
        return 1;
    }
    // Fetching again makes the printout show what the files now hold, not the in-memory edits.
    if (!fetch()) return 1;
  }
  printModule(files);
  return 0;
}

const CommandRegistration kModule(
    {.name = "module",
     .summary = "служебные файлы модуля: показать и изменить",
     .description =
         "Забирает служебные файлы модуля из папки и показывает то же, что окно настройки "
         "модуля: модуль, тип и код типа, адрес блока, версии и скорость CAN. С изменением "
         "записывает файл параметров обратно, как быстрая операция окна, и показывает модуль, "
         "забранный заново.",
     .examples = {{"vesk module /media/module", "Показать модуль:"},
                  {"vesk module /media/module --address 12", "Сменить адрес блока:"}}},
    declareModule, runModule);

}  // namespace
}  // namespace vesk::cli
