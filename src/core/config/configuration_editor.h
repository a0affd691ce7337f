#pragma once
// The configuration editor without its window: the working tables, the
// editor's own copy of the logic table, the project texts and the
// operations the window forwards to (refill, row moves, CAN address change,
// OK). The caller owns the block table and the images through EditorLinks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "config/can_address.h"
#include "config/configuration_model.h"

namespace vesk {

// "Режим отображения карты": "Скрыть неиспользуемые" / "Показать все".
enum class MapMode { HideUnused, ShowAll };

// Label captions of "Информация о файле конфигурации", in the order the
// import fills them.
enum ProjectLabel : std::size_t { kClientLabel = 0, kFacilityLabel, kSerialLabel, kOrderLabel };

// Blocks the last refill wrote, by address pool.
struct RefillCounts {
  int fixedBlocks = 0;
  int changeableBlocks = 0;
};

struct ConfigurationEditor {
  EditorLinks links;
  WorkingTables tables;
  LogicTable logic;  // the editor's own copy; goes back to the caller on OK
  ProjectInfo projectInfo;
  std::array<std::string, 4> labels{"Клиент:", "Объект:", "Зав.№:", "№ заказа:"};
  std::uint8_t importSucceeded = 0;
  MapMode mapMode = MapMode::ShowAll;
  // The two panes of "Команды логики отключений".
  std::vector<std::string> compiledListing;
  // Why the last compile refused the logic ("Логика не скомпилирована: …");
  // empty when it compiled or there was nothing to compile.
  std::string logicRefusal;
  // What the last compile held back (LogicRefusal::Kept), in the order it
  // came: "Ошибка в файле" and the refusal. Whoever keeps that compile's
  // image tells them; a later compile that is shown replaces them.
  std::vector<RecordingMessages::Entry> heldLogicMessages;
  std::vector<std::string> outputList;

  ConfigurationEditor();
};

// Working tables as the window creates them: titles, the address table with
// rows for addresses 1..127, each order table with one numbered data row.
WorkingTables editorWorkingTables();

// Hands the editor its links and takes a copy of the caller's logic table
// (entries and count).
void attachLinks(ConfigurationEditor& editor, const EditorLinks& links);

// Rebuilds the five working tables from the block table.
RefillCounts refill(ConfigurationEditor& editor, bool onlyUsed);

// The mode selector: stores the mode and refills accordingly.
RefillCounts selectMapMode(ConfigurationEditor& editor, MapMode mode);

// Drag and drop inside one order table. Row numbers include the title row
// (0). Returns false when the drop is refused; nothing changes then.
bool moveModuleRow(TextTable& moduleOrderTable, std::size_t source, std::size_t target);
bool moveSignalRow(TextTable& signalTable, std::size_t source, std::size_t target);

// Whether a compile tells the user what it found in the logic (a refusal,
// "Ошибка в файле"). Only the compile whose image is kept (OK) does; the
// compiles before it (the import's, the CAN address editor's) hold their
// messages in heldLogicMessages and the refusal in logicRefusal, so each is
// told once.
enum class LogicRefusal { Shown, Kept };

// Block table from the working tables, configuration image, logic. False
// when a cell cannot be converted or the image does not fit (the message has
// been shown; the image and the logic stay as they were).
bool rebuildImageAndLogic(ConfigurationEditor& editor, Messages& messages,
                          LogicRefusal refusal = LogicRefusal::Shown);
// Configuration image from the unchanged block table, then (optionally) the
// logic. False when the image does not fit (message shown).
bool buildImageAndLogic(ConfigurationEditor& editor, Messages& messages, bool withLogic = true,
                        LogicRefusal refusal = LogicRefusal::Shown);
// The logic compiler on the editor's logic table; fills the two panes.
void compileLogic(ConfigurationEditor& editor, Messages& messages,
                  LogicRefusal refusal = LogicRefusal::Shown);

// "Редактирование конфигурации": fill the tables from the caller's block
// table, build the image from it and select "Скрыть неиспользуемые".
void openForEditing(ConfigurationEditor& editor, Messages& messages);

// Double-click on an address table row with the dialog's field text as
// typed: checks and moves the block; on OK refills in the selected mode,
// rebuilds the image from the block table and compiles the logic (a refusal
// is kept for the editor's OK to tell).
CanAddressResult editAddress(ConfigurationEditor& editor, std::size_t row,
                                std::string_view enteredAddress, Messages& messages);

// "OK": rebuild, image, logic, and the logic table back to the caller.
// False when the rebuild was refused (message shown): the window stays open
// and the caller's logic table is untouched.
bool accept(ConfigurationEditor& editor, Messages& messages);

}  // namespace vesk
