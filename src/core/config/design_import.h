#pragma once
// The import of a design export into the configuration editor: places every
// module at a CAN address, fills the working tables, the logic table and the
// project texts, then rebuilds the block table, builds the configuration
// image, compiles the logic and refills the tables; with changeable-address
// modules a second round sorts them and orders the signals by their
// descriptions.
#include <filesystem>
#include <string_view>

#include "common/messages.h"
#include "config/configuration_editor.h"

namespace vesk {

// Imports the file's bytes. Returns importSucceeded: true when the
// configuration image was built. A file that cannot be imported shows one
// message ("Ошибка чтения файла", with the offending element where there is
// one) and changes nothing: not the editor, not the block table, not the
// images, not the caller's LogicPresent. A design without a `Logic`
// element clears LogicPresent and empties the logic image (length 0).
// The compile's messages (a logic refusal, "Ошибка в файле") are not shown
// but left in the editor (logicRefusal, heldLogicMessages): the compile on
// OK tells them, or the caller when it keeps the import's image.
bool importDesign(ConfigurationEditor& editor, std::string_view fileBytes, Messages& messages);

// Reads the file and imports it; a file that cannot be read shows
// "Ошибка чтения файла".
bool importDesignFile(ConfigurationEditor& editor, const std::filesystem::path& file,
                      Messages& messages);

// The sort of changeable rows of the address table: every run of adjacent
// changeable-address modules (a main row with its "*" continuation rows)
// is ordered by sortGroup, then by "Номер в группе"; equal keys keep their
// order; addresses (column 0) stay; fixed modules and empty rows stay put.
void sortChangeableRows(TextTable& addressTable);

// The module order table as a copy of the address table: row r gets
// position r and the type and name of address table row r.
void copyAddressTableToModuleOrder(WorkingTables& tables);

}  // namespace vesk
