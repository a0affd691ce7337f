/*
 * Turns the list of module type traits into a table indexed by type code and gives the empty text
 * tables the editor starts from. moduleTypeTraits looks a code up in that table and answers
 * all-zero traits for a code past its end; codes the list leaves out read as all-zero traits too,
 * since the table starts zeroed. TextTable reads out-of-range cells as an empty text and grows on
 * writes, so callers can address any row and column.
 */
#include "config/configuration_model.h"

namespace vesk {
namespace {

// One listed type: its code and its traits, in the column order given by the comment above the
// list.
struct TraitsRow {
  std::uint8_t type;
  ModuleTypeTraits traits;
};

// addressSpan, sortGroup, addressPool, descriptorSize, inputSlotsA,
// inputSlotsB, outputSlots, logicCapable
constexpr TraitsRow kListedTraits[] = {
    {1, {1, 1, 1, 10, 2, 0, 1, 1}},   {2, {1, 1, 1, 8, 1, 0, 1, 1}},
    {3, {1, 1, 1, 8, 2, 0, 0, 0}},    {4, {1, 1, 1, 6, 1, 0, 0, 0}},
    {5, {1, 2, 1, 8, 0, 0, 2, 1}},    {6, {1, 2, 1, 6, 0, 0, 1, 1}},
    {7, {1, 2, 1, 8, 0, 0, 2, 1}},    {8, {1, 2, 1, 6, 0, 0, 1, 1}},
    {9, {1, 2, 1, 8, 0, 0, 2, 1}},    {10, {1, 3, 1, 8, 0, 2, 0, 0}},
    {11, {1, 3, 1, 6, 0, 1, 0, 0}},   {12, {1, 0, 1, 0, 0, 0, 0, 0}},
    {13, {1, 0, 1, 0, 0, 0, 0, 0}},   {18, {2, 0, 2, 12, 4, 0, 0, 0}},
    {19, {2, 0, 2, 10, 3, 0, 0, 0}},  {20, {2, 0, 2, 8, 2, 0, 0, 0}},
    {21, {2, 0, 2, 6, 1, 0, 0, 0}},   {22, {3, 0, 2, 26, 0, 6, 5, 1}},
    {23, {10, 0, 2, 16, 0, 0, 6, 1}}, {24, {10, 0, 2, 32, 0, 0, 14, 1}},
    {25, {10, 0, 2, 44, 0, 0, 20, 1}}, {26, {2, 0, 1, 16, 4, 0, 0, 0}},
    {27, {2, 0, 1, 14, 3, 0, 0, 0}},  {28, {2, 0, 1, 14, 4, 0, 0, 0}},
    {29, {2, 0, 1, 12, 3, 0, 0, 0}},  {30, {2, 0, 1, 12, 4, 0, 0, 0}},
    {31, {2, 0, 1, 10, 3, 0, 0, 0}},
    {32, {2, 0, 1, 12, 0, 0, 0, 0}},  {36, {2, 0, 1, 12, 0, 0, 0, 0}},
    {37, {2, 0, 1, 12, 0, 0, 0, 0}},  {38, {2, 0, 1, 12, 0, 0, 0, 0}},
    {41, {2, 0, 1, 12, 0, 0, 0, 0}},  {42, {2, 0, 1, 12, 0, 0, 0, 0}},
    {33, {2, 0, 1, 10, 0, 0, 0, 0}},  {34, {2, 0, 1, 10, 0, 0, 0, 0}},
    {35, {2, 0, 1, 10, 0, 0, 0, 0}},  {39, {2, 0, 1, 10, 0, 0, 0, 0}},
    {40, {2, 0, 1, 10, 0, 0, 0, 0}},  {43, {2, 0, 1, 10, 0, 0, 0, 0}},
    {44, {2, 0, 1, 10, 0, 0, 0, 0}},  {48, {2, 0, 1, 10, 0, 0, 0, 0}},
    {45, {2, 0, 1, 0, 0, 0, 0, 0}},   {54, {2, 0, 1, 0, 0, 0, 0, 0}},
    {51, {2, 0, 1, 6, 0, 0, 0, 0}},   {52, {2, 0, 2, 32, 0, 4, 0, 0}},
    {53, {2, 0, 1, 0, 0, 0, 0, 1}},   {55, {0, 0, 1, 0, 0, 0, 0, 0}},
    {58, {0, 0, 1, 0, 0, 0, 0, 0}},   {64, {4, 0, 2, 20, 8, 0, 0, 0}},
    {65, {4, 0, 2, 16, 6, 0, 0, 0}},  {66, {4, 0, 2, 12, 4, 0, 0, 0}},
    {67, {4, 0, 2, 8, 2, 0, 0, 0}},   {76, {3, 2, 1, 24, 4, 2, 4, 1}},
};

// Each row is stored at the index of its own type code, so the list's order does not matter. For
// example, row 22 puts addressSpan 3, descriptorSize 26, inputSlotsB 6 and outputSlots 5 at index
// 22.
std::array<ModuleTypeTraits, kModuleTypeCount> makeTraitsTable() {
  std::array<ModuleTypeTraits, kModuleTypeCount> table{};
  for (const auto& row : kListedTraits) table[row.type] = row.traits;
  return table;
}

const std::array<ModuleTypeTraits, kModuleTypeCount> kTraits = makeTraitsTable();
// Returned for codes at or past kModuleTypeCount: span, descriptor size and slot counts are all 0.
const ModuleTypeTraits kNoTraits{};
const std::string kEmptyText;

// Signal name and identifier column titles, in the order fosTable, dinTable, outTable.
const char* const kSignalTitles[3][2] = {{"Имя ВОД", "Идентификатор ВОД"},
                                         {"Имя ДВх", "Идентификатор ДВх"},
                                         {"Имя ДВых", "Идентификатор ДВых"}};

}  // namespace

const ModuleTypeTraits& moduleTypeTraits(unsigned typeCode) {
  return typeCode < kModuleTypeCount ? kTraits[typeCode] : kNoTraits;
}

// Returns a reference to a shared empty string for a missing row or column instead of failing.
const std::string& TextTable::cell(std::size_t row, std::size_t column) const {
  if (row >= rows.size() || column >= rows[row].size()) return kEmptyText;
  return rows[row][column];
}

// Added rows get columnCount() empty cells, then the target row is widened if needed. For example,
// setCell(5, 7, …) on a two-row table appends rows 2..5 and widens row 5 to 8 cells.
void TextTable::setCell(std::size_t row, std::size_t column, std::string text) {
  if (row >= rows.size()) rows.resize(row + 1, std::vector<std::string>(columnCount()));
  if (column >= rows[row].size()) rows[row].resize(column + 1);
  rows[row][column] = std::move(text);
}

// Only the title rows (row 0) are filled, so data rows start at 1, as the image rebuild expects.
WorkingTables emptyWorkingTables() {
  WorkingTables t;
  t.addressTable.rows = {
      {"Адрес", "Тип блока", "Имя блока", "Тип адреса", "Номер в группе", "Виртуальный"}};
  t.moduleOrderTable.rows = {{"Позиция", "Тип блока", "Имя блока"}};
  TextTable* signalTables[3] = {&t.fosTable, &t.dinTable, &t.outTable};
  for (int i = 0; i < 3; ++i)
    signalTables[i]->rows = {{"Позиция", "Адрес", "Имя блока", "№ сигнала", kSignalTitles[i][0],
                              kSignalTitles[i][1]}};
  return t;
}

}  // namespace vesk
