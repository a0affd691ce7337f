#include "config/configuration_editor.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "config/configuration_image.h"
#include "logic/logic_compiler.h"
#include "text/cp1251.h"
#include "text/integer_text.h"

namespace vesk {
namespace {

constexpr std::size_t kAddressRows = 127;
// Addresses the refill shows: the modules' range 1..125.
constexpr std::size_t kRefillEntries = 125;

const char* const kSignalValueTitles[3][2] = {{"Имя ВОД", "Идентификато ВОД"},
                                              {"Имя ДВх", "Идентификатор ДВх"},
                                              {"Имя ДВых", "Идентификатор ДВых"}};

// The refill's lines pass through the image code page, so the tables show
// what the image will hold.
std::string throughCodePage(const std::string& text) { return cp1251ToUtf8(utf8ToCp1251(text)); }

struct Line {
  std::int64_t key = 0;
  std::vector<std::string> cells;
};

// A line's fields are joined with "|" and the line is split at every "|"
// when it is written into its table, so a "|" inside a name or a
// description moves the following fields one column further right.
Line joinedLine(std::int64_t key, const std::vector<std::string>& fields) {
  Line line{key, {std::string()}};
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) line.cells.emplace_back();
    first = false;
    for (char c : field) {
      if (c == '|')
        line.cells.emplace_back();
      else
        line.cells.back().push_back(c);
    }
  }
  return line;
}

void writeTitles(TextTable& table, std::vector<std::string> titles) {
  if (table.rows.empty()) table.rows.emplace_back();
  table.rows[0] = std::move(titles);
}

// Cut to the title row plus one numbered, empty data row.
void cutToOneRow(TextTable& table, std::size_t columns) {
  table.rows.resize(1);
  std::vector<std::string> row(columns);
  row[0].push_back('1');  // a literal assignment here trips a false -Wrestrict in GCC 12
  table.rows.push_back(std::move(row));
}

void writeLines(TextTable& table, std::vector<Line> lines, std::size_t columns) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.key < b.key; });
  if (lines.empty()) return;  // the one numbered row stays
  table.rows.resize(1);
  for (auto& line : lines) {
    // Fields past the table's columns are kept but not shown.
    if (line.cells.size() < columns) line.cells.resize(columns);
    table.rows.push_back(std::move(line.cells));
  }
}

std::vector<std::string> addressRow(const BlockRecord& block, const ModuleTypeTraits& traits) {
  return {std::to_string(block.address),
          std::to_string(block.typeCode),
          throughCodePage(block.name),
          traits.addressPool == kPoolFixed ? "Фиксированный" : "Изменяемый",
          std::to_string(block.orderPosition),
          block.isVirtual ? "Да" : "Нет"};
}

bool acceptsDrop(const TextTable& table, std::size_t source, std::size_t target,
                 std::size_t spareRows) {
  // Neither the title row nor a row outside the table takes part; the
  // last rows refuse a drop as the grid always did.
  if (source == 0 || target == 0) return false;
  if (source >= table.rowCount()) return false;
  if (table.rowCount() < spareRows || target >= table.rowCount() - spareRows) return false;
  return true;
}

void moveRow(TextTable& table, std::size_t source, std::size_t target, std::size_t firstColumn,
             std::size_t lastColumn) {
  if (source == target) return;
  std::vector<std::string> taken;
  for (std::size_t c = firstColumn; c <= lastColumn; ++c) taken.push_back(table.cell(source, c));
  if (source < target) {
    for (std::size_t r = source; r < target; ++r)
      for (std::size_t c = firstColumn; c <= lastColumn; ++c)
        table.setCell(r, c, table.cell(r + 1, c));
  } else {
    for (std::size_t r = source; r > target; --r)
      for (std::size_t c = firstColumn; c <= lastColumn; ++c)
        table.setCell(r, c, table.cell(r - 1, c));
  }
  for (std::size_t c = firstColumn; c <= lastColumn; ++c)
    table.setCell(target, c, std::move(taken[c - firstColumn]));
}

}  // namespace

ConfigurationEditor::ConfigurationEditor() : tables(editorWorkingTables()) {}

WorkingTables editorWorkingTables() {
  WorkingTables t = emptyWorkingTables();
  for (std::size_t r = 1; r <= kAddressRows; ++r) {
    std::vector<std::string> row(t.addressTable.columnCount());
    row[0] = std::to_string(r);
    t.addressTable.rows.push_back(std::move(row));
  }
  for (TextTable* table : {&t.moduleOrderTable, &t.fosTable, &t.dinTable, &t.outTable})
    cutToOneRow(*table, table->columnCount());
  return t;
}

void attachLinks(ConfigurationEditor& editor, const EditorLinks& links) {
  editor.links = links;
  if (links.logicTable) editor.logic = *links.logicTable;
}

RefillCounts refill(ConfigurationEditor& editor, bool onlyUsed) {
  WorkingTables& t = editor.tables;
  RefillCounts counts;

  writeTitles(t.addressTable,
              {"Адрес", "Тип блока", "Имя блока", "Тип адреса", "Номер в группе", "Виртуальный"});
  t.addressTable.rows.resize(1);
  writeTitles(t.moduleOrderTable, {"Позиция", "Тип блока", "Имя блока"});
  cutToOneRow(t.moduleOrderTable, 3);
  TextTable* signalTables[3] = {&t.fosTable, &t.dinTable, &t.outTable};
  for (int i = 0; i < 3; ++i) {
    writeTitles(*signalTables[i], {"Позиция", "Адрес", "Имя блока", "№ сигнала",
                                   kSignalValueTitles[i][0], kSignalValueTitles[i][1]});
    cutToOneRow(*signalTables[i], 6);
  }

  std::vector<Line> moduleLines, fosLines, dinLines, outLines;
  std::vector<std::vector<std::string>> addressRows;
  const BlockTable& blocks = *editor.links.blocks;

  std::size_t entry = 0;
  while (entry < kRefillEntries) {
    const BlockRecord& block = blocks[entry];
    const ModuleTypeTraits& traits = moduleTypeTraits(block.typeCode);
    if (traits.addressPool != kPoolFixed && traits.addressPool != kPoolChangeable) {
      if (!onlyUsed) addressRows.push_back({std::to_string(entry + 1), "", "", "", "", ""});
      ++entry;
      continue;
    }
    (traits.addressPool == kPoolFixed ? counts.fixedBlocks : counts.changeableBlocks)++;
    addressRows.push_back(addressRow(block, traits));
    // Showing all addresses, row r is address r whatever the record says.
    if (!onlyUsed) addressRows.back()[0] = std::to_string(entry + 1);
    const std::size_t span = traits.addressSpan == 0 ? 1 : traits.addressSpan;
    if (!onlyUsed) {
      // Continuation rows stop where the shown addresses end.
      for (std::size_t k = 1; k < span && entry + k < kRefillEntries; ++k) {
        auto row = addressRow(block, traits);
        row[0] = std::to_string(entry + k + 1);
        row[1] = "*" + row[1];
        row[2] = "*" + row[2];
        if (!block.isVirtual) row[5].clear();
        addressRows.push_back(std::move(row));
      }
    }

    const std::string name = throughCodePage(block.name);
    const std::string address = std::to_string(block.address);
    moduleLines.push_back(joinedLine(block.orderPosition, {std::to_string(block.orderPosition),
                                                           std::to_string(block.typeCode), name}));
    for (std::size_t k = 0; k < kInputEntries; ++k) {
      const InputEntry& in = block.inputs[k];
      if (in.entryKind != static_cast<std::uint8_t>(EntryKind::FosInput) &&
          in.entryKind != static_cast<std::uint8_t>(EntryKind::DinInput))
        continue;
      Line line = joinedLine(
          in.orderPosition, {std::to_string(in.orderPosition), address, name, std::to_string(k + 1),
                             throughCodePage(in.description), throughCodePage(in.identifier)});
      (in.entryKind == static_cast<std::uint8_t>(EntryKind::FosInput) ? fosLines : dinLines)
          .push_back(std::move(line));
    }
    for (std::size_t k = 0; k < kOutputEntries; ++k) {
      const OutputEntry& out = block.outputs[k];
      if (out.entryKind != static_cast<std::uint8_t>(EntryKind::Output)) continue;
      outLines.push_back(
          joinedLine(out.orderPosition,
                     {std::to_string(out.orderPosition), address, name, std::to_string(k + 1),
                      throughCodePage(out.description), throughCodePage(out.identifier)}));
    }
    entry += span;
  }

  if (addressRows.empty()) t.addressTable.rows.emplace_back(6);
  for (auto& row : addressRows) t.addressTable.rows.push_back(std::move(row));
  writeLines(t.moduleOrderTable, std::move(moduleLines), 3);
  writeLines(t.fosTable, std::move(fosLines), 6);
  writeLines(t.dinTable, std::move(dinLines), 6);
  writeLines(t.outTable, std::move(outLines), 6);
  return counts;
}

RefillCounts selectMapMode(ConfigurationEditor& editor, MapMode mode) {
  editor.mapMode = mode;
  return refill(editor, mode == MapMode::HideUnused);
}

bool moveModuleRow(TextTable& moduleOrderTable, std::size_t source, std::size_t target) {
  if (!acceptsDrop(moduleOrderTable, source, target, 2)) return false;
  moveRow(moduleOrderTable, source, target, 1, 2);
  return true;
}

bool moveSignalRow(TextTable& signalTable, std::size_t source, std::size_t target) {
  if (!acceptsDrop(signalTable, source, target, 1)) return false;
  moveRow(signalTable, source, target, 1, 5);
  return true;
}

bool rebuildImageAndLogic(ConfigurationEditor& editor, Messages& messages, LogicRefusal refusal) {
  const EditorLinks& links = editor.links;
  try {
    if (!rebuildAndBuildImage(editor.tables, *links.blocks, *links.configurationImage,
                              *links.configurationLength, editor.importSucceeded, messages))
      return false;
  } catch (const std::invalid_argument& e) {
    messages.error(e.what());
    return false;
  }
  compileLogic(editor, messages, refusal);
  return true;
}

bool buildImageAndLogic(ConfigurationEditor& editor, Messages& messages, bool withLogic,
                        LogicRefusal refusal) {
  const EditorLinks& links = editor.links;
  if (!buildImage(*links.blocks, *links.configurationImage, *links.configurationLength,
                  editor.importSucceeded, messages))
    return false;
  if (withLogic) compileLogic(editor, messages, refusal);
  return true;
}

void compileLogic(ConfigurationEditor& editor, Messages& messages, LogicRefusal refusal) {
  // The compiler tells its messages as they come; a compile whose image is
  // not the one kept holds them for the compile (or caller) that keeps it.
  RecordingMessages told;
  LogicBuildResult result;
  if (editor.links.blocks != nullptr) {
    // The compiler takes an output's relay from its 1-based number, as the
    // import keeps it. Records loaded from the device hold the entry's 0-based
    // position there instead, and the tables give the numbers back only at
    // OK; the CAN address dialog compiles before that. The compile therefore
    // sees every used output numbered by its position, which is the import's
    // number folded into 1..20: the records themselves stay as they are.
    auto view = std::make_unique<BlockTable>(*editor.links.blocks);
    for (BlockRecord& block : *view)
      for (std::size_t k = 0; k < block.outputs.size(); ++k)
        if (block.outputs[k].entryKind == static_cast<std::uint8_t>(EntryKind::Output))
          block.outputs[k].number = static_cast<std::uint8_t>(k + 1);
    EditorLinks links = editor.links;
    links.blocks = view.get();
    result = BuildLogicImage(editor.logic, links, told);
  }
  const bool refused = result.status == LogicBuildStatus::Refused;
  if (refusal == LogicRefusal::Kept) {
    editor.heldLogicMessages = std::move(told.entries);
  } else {
    editor.heldLogicMessages.clear();
    for (const RecordingMessages::Entry& m : told.entries)
      messages.show(m.title, m.text, m.icon, m.buttons);
  }
  editor.logicRefusal = refused ? result.refusal : std::string();
  if (result.status != LogicBuildStatus::Built) return;
  editor.compiledListing = std::move(result.listing);
  editor.outputList = std::move(result.outputList);
}

void openForEditing(ConfigurationEditor& editor, Messages& messages) {
  refill(editor, true);
  buildImageAndLogic(editor, messages, false);
  editor.mapMode = MapMode::HideUnused;
}

CanAddressResult editAddress(ConfigurationEditor& editor, std::size_t row,
                             std::string_view enteredAddress, Messages& messages) {
  const std::int64_t shown = integerOr(editor.tables.addressTable.cell(row, 0), 1);
  const CanAddressResult result =
      moveBlockAddress(*editor.links.blocks, static_cast<int>(shown), enteredAddress, messages);
  if (result != CanAddressResult::Ok) return result;
  refill(editor, editor.mapMode == MapMode::HideUnused);
  buildImageAndLogic(editor, messages, true, LogicRefusal::Kept);
  return result;
}

bool accept(ConfigurationEditor& editor, Messages& messages) {
  if (!rebuildImageAndLogic(editor, messages)) return false;
  if (editor.links.logicTable) *editor.links.logicTable = editor.logic;
  return true;
}

}  // namespace vesk
