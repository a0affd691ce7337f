#include "config/signal_order.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/integer_text.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

constexpr std::size_t kDescriptionColumn = 4;

struct Pattern {
  std::u32string marker;      // searched anywhere in the description
  std::size_t keyStart;       // 1-based character where the key starts
  std::u32string keyEnd;      // the key ends before its first occurrence
};

std::u32string toU32(std::string_view utf8) {
  const auto cps = utf8ToCodePoints(utf8);
  return std::u32string(cps.begin(), cps.end());
}

std::string toUtf8(const std::u32string& text) {
  return codePointsToUtf8(std::vector<char32_t>(text.begin(), text.end()));
}

// The number the description carries for this pattern; none when the taken
// characters are no integer or are 0. The key is cut at fixed positions
// whatever the marker's position, as the descriptions always start with it.
std::optional<std::int64_t> keyOf(const std::u32string& description, const Pattern& pattern) {
  const std::size_t end = description.find(pattern.keyEnd);
  if (end == std::u32string::npos) return std::nullopt;
  const std::size_t first = pattern.keyStart - 1;
  if (end <= first) return std::nullopt;
  const auto value = parseInteger(toUtf8(description.substr(first, end - first)));
  if (!value || *value == 0) return std::nullopt;
  return value;
}

struct KeyedRow {
  std::int64_t key;
  std::vector<std::string> cells;  // columns 1..5
};

// Each row goes to the first group whose marker its description contains:
// into the group when it has a key, else to the remaining rows. Remaining
// rows keep the order in which the passes over the table meet them: rows
// without any marker and unkeyed rows of the first group in table order,
// then the unkeyed rows of each later group.
void orderByPatterns(TextTable& table, const std::vector<Pattern>& patterns) {
  if (table.rowCount() <= 1) return;
  std::vector<std::vector<KeyedRow>> groups(patterns.size());
  std::vector<std::vector<std::vector<std::string>>> remaining(patterns.size());

  for (std::size_t r = 1; r < table.rowCount(); ++r) {
    std::vector<std::string> cells;
    for (std::size_t c = 1; c <= 5; ++c) cells.push_back(table.cell(r, c));
    const std::u32string description = toU32(table.cell(r, kDescriptionColumn));
    std::size_t pass = 0;
    while (pass < patterns.size() && description.find(patterns[pass].marker) == std::u32string::npos)
      ++pass;
    if (pass == patterns.size()) {
      remaining[0].push_back(std::move(cells));
    } else if (const auto key = keyOf(description, patterns[pass])) {
      groups[pass].push_back({*key, std::move(cells)});
    } else {
      remaining[pass].push_back(std::move(cells));
    }
  }

  table.rows.resize(1);
  const std::size_t columns = std::max<std::size_t>(table.columnCount(), 6);
  auto append = [&](std::vector<std::string>& cells) {
    std::vector<std::string> row(columns);
    row[0] = std::to_string(table.rowCount());
    std::move(cells.begin(), cells.end(), row.begin() + 1);
    table.rows.push_back(std::move(row));
  };
  for (auto& group : groups) {
    // Equal keys keep their order.
    std::stable_sort(group.begin(), group.end(),
                     [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
    for (auto& row : group) append(row.cells);
  }
  for (auto& pass : remaining)
    for (auto& cells : pass) append(cells);
}

}  // namespace

void orderFosByDescription(TextTable& fosTable) {
  orderByPatterns(fosTable, {{toU32(".Яч. №"), 7, toU32(".Яч. №")}});
}

void orderDinByDescription(TextTable& dinTable) {
  orderByPatterns(dinTable, {{toU32("МТЗ - "), 7, U"."}, {toU32("ЗМН - "), 7, U"."}});
}

void orderOutByDescription(TextTable& outTable) {
  orderByPatterns(outTable, {{toU32("Отключение - "), 13, U"."},
                             {toU32("Запрет АПВ - "), 13, U"."},
                             {toU32("Запрет АВР - "), 13, U"."}});
}

}  // namespace vesk
