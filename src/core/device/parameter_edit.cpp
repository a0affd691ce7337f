/*
 * Turns grid events on the parameter table into changes of its rows and of the device model. Typed
 * text stays in the cells until checkAndAccept takes changed cells into valueText and marks the
 * row. saveParameters then writes each marked row through a ParameterDevice, reads it back, and
 * clears the mark only when the bytes agree. acceptStringEditor skips the mark: a new name goes
 * straight into the row, the tree node and the block record, and the configuration image is
 * rebuilt from the records.
 */
#include "device/parameter_edit.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/configuration_image.h"
#include "device/parameter_value.h"

namespace vesk {

bool cellEditable(const ParameterTable& table, int column, int row) {
  return column == kValueColumn && row >= 0 && isRowEditable(table, static_cast<std::size_t>(row));
}

CellEditorStyle cellEditorStyle(const ParameterTable& table, bool hooksEnabled, int column,
                                int row) {
  CellEditorStyle style;
  // A disabled grid, another column or a row outside the 40 gets the default style: a plain editor
  // that can be typed in, with no items.
  if (!hooksEnabled || column != kValueColumn || row < 0 ||
      static_cast<std::size_t>(row) >= kParameterRowCount)
    return style;
  const auto r = static_cast<std::size_t>(row);
  switch (table.editorKinds[r]) {
    case EditorKind::PickList: {
      style.kind = CellEditor::PickList;
      style.readOnly = true;
      const std::string& list = table.pickLists[r];
      std::size_t start = 0;
      // The split keeps empty pieces: "ВКЛ,ВЫКЛ" gives two items, an empty list gives one empty
      // item, and a trailing comma gives an empty last item.
      while (start <= list.size()) {
        const auto comma = list.find(',', start);
        const auto end = comma == std::string::npos ? list.size() : comma;
        style.items.push_back(list.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      break;
    }
    case EditorKind::Dialog:
      // The text is read-only, so such a cell changes through its ellipsis button, not by typing.
      style.kind = CellEditor::Ellipsis;
      style.readOnly = true;
      break;
    default: break;
  }
  return style;
}

void cancelCellEdit(ParameterTable& table, std::size_t row) {
  if (isRowEditable(table, row)) table.cells[row] = table.rows[row].valueText;
}

std::optional<std::size_t> gridClicked(ParameterTable& table, std::size_t row, Messages& messages) {
  // An empty table checks nothing. An out-of-range row leaves the pane as it was, but the check
  // still runs over every row.
  if (table.count == 0) return std::nullopt;
  if (row < table.count && row < kParameterRowCount)
    table.descriptionPane = table.rows[row].description;
  return checkAndAccept(table, messages);
}

std::optional<std::size_t> checkAndAccept(ParameterTable& table, Messages& messages) {
  for (std::size_t i = 0; i < table.count && i < kParameterRowCount; ++i) {
    if (!isRowEditable(table, i)) continue;
    ParameterRow& row = table.rows[i];
    std::string& cell = table.cells[i];
    // An unchanged cell has nothing to accept. Checking it anyway would
    // refuse a row that shows "Ошибка при доступе к данным" on every click
    // in the grid, although nobody typed anything.
    if (cell == row.valueText) continue;
    // Example: with minimum "0" and maximum "255", a typed "300" is refused, and so is "abc",
    // which parses to nothing; with an empty maximum, "300" is taken.
    if (row.valueType == "UNSIGNED16" || row.valueType == "UNSIGNED8") {
      const auto value = parseTypedNumber(cell);
      const auto low = parseTypedNumber(row.minimum);
      const auto high = parseTypedNumber(row.maximum);
      if (!value || (low && *value < *low) || (high && *value > *high)) {
        messages.show("Ошибка", kInvalidValueText, MessageIcon::Error);
        cell = row.valueText;
        // The scan stops here, so later changed cells are not taken until the next check.
        return i;
      }
      if (cell != row.valueText) {
        row.modified = 1;
        table.saveEnabled = true;
      }
      row.valueText = cell;
    } else if (row.valueType == "ONOFFINV" || row.valueType == "ONOFF") {
      if ((cell == kOnText && row.valueText == kOffText) ||
          (cell == kOffText && row.valueText == kOnText)) {
        row.valueText = cell;
        row.modified = 1;
        table.saveEnabled = true;
      }
    }
  }
  return std::nullopt;
}

namespace {

// Only block and signal nodes give a module address; any other kind, or no selection, leaves
// CAN_ACCESS rows unwritten.
std::optional<std::uint8_t> nodeAddress(const TreeNodeData* node) {
  if (!node) return std::nullopt;
  switch (node->kind) {
    case NodeKind::ConfiguredBlock:
    case NodeKind::UnknownTypeBlock:
    case NodeKind::UnconfiguredBlock:
    case NodeKind::ConflictBlock:
    case NodeKind::InputSignal:
    case NodeKind::OutputSignal: return node->address;
    default: return std::nullopt;
  }
}

FrameData frameOf(const std::vector<std::uint8_t>& bytes) {
  FrameData data{};
  for (std::size_t i = 0; i < bytes.size() && i < data.size(); ++i) data[i] = bytes[i];
  return data;
}

}  // namespace

SaveOutcome saveParameters(ParameterTable& table, const TreeNodeData* selectedNode,
                           ParameterDevice& device, Messages& messages) {
  SaveOutcome outcome;
  for (auto& row : table.rows) {
    if (!row.modified) continue;
    const auto bytes = encodeParameterValue(row.valueType, row.valueText);
    // A value that cannot be encoded leaves the row marked and counted nowhere.
    if (!bytes) continue;
    ResultCode result = kFailure;
    FrameData back{};
    ResultCode readBack = kFailure;
    if (row.accessType == "CU_INT_SET") {
      const auto number = catalogueNumber(row.number, 50);
      // A setting number outside the byte would reach another setting.
      if (number >= 0 && number <= 255) {
        const auto n = static_cast<std::uint8_t>(number);
        result = device.writeUnitSetting(n, frameOf(*bytes));
        if (result == kSuccess) readBack = device.readUnitSetting(n, back);
      }
    } else if (row.accessType == "CAN_ACCESS") {
      const auto address = nodeAddress(selectedNode);
      if (!address) continue;
      const auto index = static_cast<std::uint16_t>(catalogueNumber(row.index, 0));
      const auto subindex = static_cast<std::uint8_t>(catalogueNumber(row.subIndex, 0));
      const auto count = static_cast<std::uint8_t>(catalogueNumber(row.number, 0));
      result = device.writeNodeObject(*address, index, subindex, count, frameOf(*bytes));
      if (result == kSuccess)
        readBack = device.readNodeObject(*address, index, subindex, count, back);
    } else {
      continue;
    }
    // Only the encoded bytes are compared: a 2-byte value checks back[0] and back[1], and the rest
    // of the frame may differ.
    const std::size_t compared = std::min(bytes->size(), back.size());
    if (result != kSuccess) {
      ++outcome.failed;
    } else if (readBack != kSuccess ||
               !std::equal(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(compared),
                           back.begin())) {
      ++outcome.mismatched;
    } else {
      row.modified = 0;
      ++outcome.written;
    }
  }
  // Rows skipped without a count, such as those with no address, do not keep "Сохранить" enabled.
  table.saveEnabled = outcome.failed > 0 || outcome.mismatched > 0;
  if (outcome.failed > 0) messages.show("Ошибка", kParameterWriteErrorText, MessageIcon::Error);
  if (outcome.mismatched > 0) messages.show("Ошибка", kWrittenWithErrorText, MessageIcon::Error);
  return outcome;
}

std::string stringEditorInitialText(const std::string& cellText) {
  return cellText == "0" ? std::string() : cellText;
}

bool opensStringEditor(const ParameterTable& table, std::size_t row) {
  return row < table.count && row < kParameterRowCount &&
         table.editorKinds[row] == EditorKind::Dialog && table.rows[row].valueType == "STRING";
}

bool acceptStringEditor(ParameterTable& table, std::size_t row, const std::string& text,
                        DeviceModel& model, int selectedNode,
                        std::vector<std::string>& logicListing, Messages& messages) {
  // A non-string row or an unchanged text returns false with the table, tree and records
  // untouched.
  if (!opensStringEditor(table, row) || text == table.cells[row]) return false;
  logicListing.clear();
  table.cells[row] = text;
  table.rows[row].valueText = text;
  // Without a valid selected node, the cell and row keep the new text, the image is not rebuilt,
  // and the result is still true.
  if (selectedNode < 0 || static_cast<std::size_t>(selectedNode) >= model.tree.size()) return true;
  TreeNode& node = model.tree[static_cast<std::size_t>(selectedNode)];
  node.text = text;
  const TreeNodeData& data = node.data;
  // Block numbers are 1-based: address 1 is blocks[0]. A node outside 1..kBlockCount keeps only
  // its new text.
  if (data.address < 1 || data.address > kBlockCount) return true;
  BlockRecord& record = model.blocks[data.address - 1];
  switch (data.kind) {
    case NodeKind::InputSignal:
      if (data.entry >= kInputEntries) return true;
      record.inputs[data.entry].description = text;
      // Example: entry 0 renamed "Насос" shows as "[ВХОД01] Насос"; the two-digit number is entry
      // + 1.
      node.text = fmt::format("[ВХОД{:02d}] {}", data.entry + 1, text);
      break;
    case NodeKind::OutputSignal:
      if (data.entry >= kOutputEntries) return true;
      record.outputs[data.entry].description = text;
      node.text = fmt::format("[ВЫХОД{:02d}] {}", data.entry + 1, text);
      break;
    case NodeKind::ConfiguredBlock:
    case NodeKind::UnknownTypeBlock: record.name = text; break;
    // Other node kinds get the new tree text but no record change, and the image is not rebuilt.
    default: return true;
  }
  std::uint8_t built = 0;
  buildImage(model.blocks, model.configurationImage, model.configurationLength, built, messages);
  return true;
}

}  // namespace vesk
