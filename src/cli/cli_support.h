#pragma once
// What every `vesk` command shares: messages to standard error and the
// folder the program runs from (where the hardware description file lies).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "config/configuration_editor.h"
#include "device/device_model.h"

namespace vesk::cli {

// Messages the window would show go to standard error as "title: text";
// questions get the affirmative answer. Counts the error messages.
class StderrMessages : public Messages {
 public:
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override;
  int errors = 0;
};

// How many "Ошибка" lines the messages of this run have printed; main turns
// a command's success into a failure when there were any.
int errorLinesShown();

// Remembers argv[0] for systems without /proc/self/exe.
void setProgramPath(const char* argv0);

// The folder of the running executable (the current folder when unknown).
std::filesystem::path executableDir();

// The hardware description file beside the program, else in the installed
// data folder (common/data_file.h).
std::filesystem::path defaultCatalogue();

// Where the catalogue `file` was looked for, for the message that it is
// missing: the data places when it is the default one, else `file` itself.
std::vector<std::filesystem::path> cataloguePlaces(const std::filesystem::path& file);

// The backups taken before a write: the application data folder of the
// configurator window (so both programs keep one set) + "backups".
std::filesystem::path backupFolder();

// A freshly started program's configuration editor: empty images and an
// empty scratch block table, linked as the import command links them.
struct ScratchEditor {
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<BlockTable> blocks = std::make_unique<BlockTable>();
  std::unique_ptr<LogicTable> logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  std::int32_t logicLength = 0;
  std::unique_ptr<ConfigurationEditor> editor = std::make_unique<ConfigurationEditor>();

  ScratchEditor();
  ScratchEditor(const ScratchEditor&) = delete;
  ScratchEditor& operator=(const ScratchEditor&) = delete;
};

}  // namespace vesk::cli
