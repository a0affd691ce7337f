#pragma once
// The main window's "Импорт конфигурации" and "Редактирование конфигурации"
// as plain operations: the configuration editor is created for one
// command, handed its links, run, reviewed (the window shows it; the
// command-line tool accepts at once) and its result adopted.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_editor.h"
#include "device/device_model.h"

namespace vesk {

// What the main window keeps besides the device model.
struct ConfigurationOwner {
  DeviceModel* model = nullptr;
  ProjectInfo* projectInfo = nullptr;
  LogicTable* logicTable = nullptr;
  std::vector<std::string>* logicListing = nullptr;
};

// Shows the editor and returns true when it was closed with OK. The OK
// handler must have run accept() successfully before returning true. The
// start-up automation, which never shows the editor, adopts the import as
// it stands: its review returns true without accept().
using EditorReview = std::function<bool(ConfigurationEditor& editor)>;

// Review that presses OK at once (command line).
EditorReview acceptAtOnce(Messages& messages);

// The same for a command whose result must be whole: a design whose logic
// the compiler refused is turned down (the editor counts as cancelled), so
// no configuration without its logic is adopted.
EditorReview acceptCompiledAtOnce(Messages& messages);

enum class ImportOutcome {
  NotImported,  // the file could not be imported (message shown); nothing changed
  Cancelled,    // the editor was cancelled; the previous configuration is back
  Adopted,      // the model holds the new configuration, records and tree
};

// "Импорт конфигурации" of `file`. A failed import changes nothing. A
// cancelled editor puts back the images, lengths, LogicPresent and listing
// the model held before, so a later write never sends a design the user
// turned down.
ImportOutcome importConfigurationOutcome(const ConfigurationOwner& owner, Catalogue& catalogue,
                                         const std::filesystem::path& file, Messages& messages,
                                         const EditorReview& review);

// The same; true when the configuration was adopted.
bool importConfiguration(const ConfigurationOwner& owner, Catalogue& catalogue,
                         const std::filesystem::path& file, Messages& messages,
                         const EditorReview& review);

// "Редактирование конфигурации": the editor works on the model's own block
// records. On OK the tree is rebuilt and the logic image is what the editor
// compiled (empty when it compiled nothing). Either way the configuration
// image is the one built from the records; a cancelled editor puts back the
// records as they opened (undoing a CAN address move) and leaves the logic
// image empty.
bool editConfiguration(const ConfigurationOwner& owner, Messages& messages,
                       const EditorReview& review);

}  // namespace vesk
