#pragma once
// Editing the parameter table: check-and-accept of typed values, "Сохранить"
// writing the pending values to the control unit or the module, and renaming
// a block or signal through the text editor dialog.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "device/device_model.h"
#include "device/parameter_device.h"
#include "device/parameter_row.h"

namespace vesk {

// The grid's value column.
inline constexpr int kValueColumn = 1;

// Whether selecting a cell turns in-place editing on: the value column of
// an editable row.
bool cellEditable(const ParameterTable& table, int column, int row);

enum class CellEditor { Plain, PickList, Ellipsis };
struct CellEditorStyle {
  CellEditor kind = CellEditor::Plain;
  std::vector<std::string> items;  // pick-list choices
  bool readOnly = false;           // the text itself cannot be typed
};

// The editor style the grid asks for when it shows an in-place editor.
// hooksEnabled is the grid's enable flag, set when the window is created.
CellEditorStyle cellEditorStyle(const ParameterTable& table, bool hooksEnabled, int column,
                                int row);

// Escape in an editable value cell: the row's value goes back into the cell.
void cancelCellEdit(ParameterTable& table, std::size_t row);

// A click in the grid: the row's description into the pane, then
// check-and-accept.
std::optional<std::size_t> gridClicked(ParameterTable& table, std::size_t row, Messages& messages);

// Validates the changed value cells of the editable rows in order and takes
// accepted texts into the rows. Numbers must be an optional sign and decimal digits
// within [minimum, maximum] (a limit that is not a number does not limit).
// On the first refused cell shows "Введено некорректное значение", puts the
// row's value back into the cell and returns that row (the window makes it
// current and gives the grid the focus); later rows are not checked.
std::optional<std::size_t> checkAndAccept(ParameterTable& table, Messages& messages);

struct SaveOutcome {
  int written = 0;
  int failed = 0;      // rows left marked after a refused write
  int mismatched = 0;  // rows written but read back with other bytes (left marked)
};

// "Сохранить": writes every marked row by its access type. A row whose
// write fails stays marked and the user is told "Ошибка при записи
// параметра" once; "Сохранить" then stays enabled so the write can be
// retried. Every written row is read back the way the table reads it
// (control-unit settings with ReadUnitSetting, module objects with
// ReadNodeObject) and its value bytes compared; a row that reads back
// otherwise stays marked and the user is told "Данные записаны с ошибкой.
// Повторите запись" once. Rows that cannot be written (other access or value types, no
// block selected for a module object) stay marked silently.
// selectedNode: the tree node whose parameters are shown, null when none.
SaveOutcome saveParameters(ParameterTable& table, const TreeNodeData* selectedNode,
                           ParameterDevice& device, Messages& messages);

// The text the text editor dialog starts with: the cell text, except that
// "0" starts empty.
std::string stringEditorInitialText(const std::string& cellText);

// Whether the ellipsis button of `row` opens the text editor ("STRING" rows
// with the dialog editor; the "CAN адрес" row opens nothing).
bool opensStringEditor(const ParameterTable& table, std::size_t row);

// Accepting the text editor with `text` for `row`. When the text differs
// from the cell: clears the logic listing, stores the text in the cell and
// the row, renames the selected tree node (model.tree[selectedNode]) and,
// for a signal or a configured or unknown-type block, its entry or record,
// and rebuilds the configuration image and its length from the block
// records. The device sees the new name only with the next configuration
// write. Returns true when something changed.
bool acceptStringEditor(ParameterTable& table, std::size_t row, const std::string& text,
                        DeviceModel& model, int selectedNode,
                        std::vector<std::string>& logicListing, Messages& messages);

}  // namespace vesk
