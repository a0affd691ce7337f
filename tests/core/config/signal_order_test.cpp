/*
 * Checks that the three signal-order functions move whole rows of a signal table by keys read from
 * the description column. tableOf gives each row a position, signal number and identifier that all
 * encode its original index. After a function runs, ids() checks that the position column reads
 * 1..n again and returns the identifiers in their new order. The main test then checks that each
 * row's description and signal number still match its identifier. The cases cover grouping by
 * prefix, ordering by number and stability, while a table with only its title row must come out
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/signal_order.h"

namespace vesk::test {
namespace {

// Row i (from 1) gets position i, address 7, signal number i and identifier "IDi"; for example
// descriptions {"a", "b"} give {"1","7","Блок","1","a","ID1"} and {"2","7","Блок","2","b","ID2"}
// under the title row.
TextTable tableOf(const std::vector<std::string>& descriptions) {
  TextTable t;
  t.rows = {{"Позиция", "Адрес", "Имя блока", "№ сигнала", "Имя", "Идентификатор"}};
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    t.rows.push_back({std::to_string(i + 1), "7", "Блок", std::to_string(i + 1), descriptions[i],
                      "ID" + std::to_string(i + 1)});
  return t;
}

// Starts at 1 to skip the title row, and checks that the function renumbered column 0 to the row's
// new index.
std::vector<std::string> ids(const TextTable& t) {
  std::vector<std::string> out;
  for (std::size_t r = 1; r < t.rowCount(); ++r) {
    EXPECT_EQ(t.cell(r, 0), std::to_string(r));
    out.push_back(t.cell(r, 5));
  }
  return out;
}

// One named case: order is the function under test, and expected lists the identifiers in the
// order they must end up.
struct Case {
  const char* what;
  void (*order)(TextTable&);
  std::vector<std::string> descriptions;
  std::vector<std::string> expected;
};

// In the first case, the Отключение rows come first by number (1 is ID2, 3 is ID1), then the
// Запрет АПВ row ID3, then the row without a prefix, ID4.
TEST(SignalOrder, GroupsByPrefixAndSortsByNumber) {
  const std::vector<Case> cases = {
      {"four outputs", orderOutByDescription,
       {"Отключение - 3.Ввод 2", "Отключение - 1.Ввод 1", "Запрет АПВ - 2.Ввод 1", "Сигнализация"},
       {"ID2", "ID1", "ID3", "ID4"}},
      {"equal keys keep their order", orderOutByDescription,
       {"Отключение - 2. Б", "Отключение - 1. А", "Отключение - 2. В"}, {"ID2", "ID1", "ID3"}},
      {"only АВР rows", orderOutByDescription,
       {"Запрет АВР - 10. СВ", "Запрет АВР - 9. СВ", "Запрет АВР - 1. Ввод"}, {"ID3", "ID2", "ID1"}},
      {"unkeyed rows of later groups follow the rows without prefix", orderOutByDescription,
       {"Запрет АВР - . СВ", "Прочее", "Отключение - x. Ввод", "Отключение - 5. Ввод"},
       {"ID4", "ID2", "ID3", "ID1"}},
      {"a prefix not at the start gives no key", orderOutByDescription,
       {"Сигнал Отключение - 1. Ввод", "Отключение - 2. Ввод"}, {"ID2", "ID1"}},
      {"a key of 0 is no key", orderOutByDescription,
       {"Отключение - 0. Ввод", "Отключение - 4. Ввод"}, {"ID2", "ID1"}},
      {"a row with two prefixes is taken once, by the first", orderOutByDescription,
       {"Запрет АПВ - 1. Отключение - 2. Ввод", "Отключение - 1. Ввод"}, {"ID1", "ID2"}},
      {"МТЗ before ЗМН; МТЗ without number after all keyed rows", orderDinByDescription,
       {"МТЗ - .Ввод", "ЗМН - 1. Сш 1", "Вход РПВ", "МТЗ - 2. Ввод 2", "МТЗ - 1. Ввод 1"},
       {"ID5", "ID4", "ID2", "ID1", "ID3"}},
      {"FOS keyed by the number before .Яч. №", orderFosByDescription,
       {"Датч. 12.Яч. №3 отсек", "Датч. 3.Яч. №1", "Без ячейки", "Датч.  7.Яч. №2"},
       {"ID2", "ID4", "ID1", "ID3"}},
  };
  for (const auto& c : cases) {
    TextTable t = tableOf(c.descriptions);
    c.order(t);
    EXPECT_EQ(ids(t), c.expected) << c.what;
    // Row fields travel together.
    for (std::size_t r = 1; r < t.rowCount(); ++r) {
      // Drops the two-letter "ID" prefix to get the original index, e.g. "ID3" gives 3, which
      // indexes descriptions from 0 after subtracting one.
      const std::size_t original = std::stoul(t.cell(r, 5).substr(2));
      EXPECT_EQ(t.cell(r, 4), c.descriptions[original - 1]) << c.what;
      EXPECT_EQ(t.cell(r, 3), std::to_string(original)) << c.what;
    }
  }
}

// A table with no signal rows must come through all three functions unchanged, including its
// altered title cell.
TEST(SignalOrder, TitleOnlyTableIsLeftAlone) {
  TextTable t = tableOf({});
  t.rows[0][4] = "Имя ДВых";
  const auto before = t.rows;
  orderOutByDescription(t);
  orderDinByDescription(t);
  orderFosByDescription(t);
  EXPECT_EQ(t.rows, before);
}

}  // namespace
}  // namespace vesk::test
