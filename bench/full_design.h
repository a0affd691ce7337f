/*
 * Builds the benchmarks' working tables from an empty set, one module per address `a` from 1 to
 * 125. The address and module-order tables take row `a`, and the same name is written into each of
 * them. Two FOS rows and one output row per module are appended at the table's current row count,
 * and each row's number and FOS or OUT identifier come from that count rather than from `a` or
 * `s`. A fresh copy is returned on every call.
 */
#pragma once
// The benchmarks' full configuration: 125 modules of type 1 (two light
// sensors, one output) at addresses 1..125, Russian names on every block and
// signal, as the design import's working tables hold it.
#include <string>

#include "config/configuration_model.h"

namespace vesk {

inline WorkingTables fullDesign() {
  WorkingTables t = emptyWorkingTables();
  for (int a = 1; a <= 125; ++a) {
    const std::string name = "Ячейка КРУ №" + std::to_string(a);
    // Rows are indexed by address directly, so row 0 of the address and module-order tables is not
    // written here.
    const auto r = static_cast<std::size_t>(a);
    t.addressTable.setCell(r, 0, std::to_string(a));
    t.addressTable.setCell(r, 1, "1");
    t.addressTable.setCell(r, 2, name);
    t.addressTable.setCell(r, 3, "Изменяемый");
    t.addressTable.setCell(r, 4, std::to_string(a));
    t.addressTable.setCell(r, 5, "Нет");
    t.moduleOrderTable.setCell(r, 0, std::to_string(a));
    t.moduleOrderTable.setCell(r, 1, "1");
    t.moduleOrderTable.setCell(r, 2, name);
    for (int s = 1; s <= 2; ++s) {
      // `row` is read before any cell is written, so the appended row's own index names it: if the
      // table held 7 rows, this row is 7 and is called "FOS7".
      const std::size_t row = t.fosTable.rowCount();
      t.fosTable.setCell(row, 0, std::to_string(row));
      t.fosTable.setCell(row, 1, std::to_string(a));
      t.fosTable.setCell(row, 2, name);
      t.fosTable.setCell(row, 3, std::to_string(s));
      t.fosTable.setCell(row, 4,
                         "ВОД отсека " + std::to_string(s) + " ячейки " + std::to_string(a));
      t.fosTable.setCell(row, 5, "FOS" + std::to_string(row));
    }
    // Output rows follow the same rule, using the output table's own count.
    const std::size_t row = t.outTable.rowCount();
    t.outTable.setCell(row, 0, std::to_string(row));
    t.outTable.setCell(row, 1, std::to_string(a));
    t.outTable.setCell(row, 2, name);
    t.outTable.setCell(row, 3, "1");
    t.outTable.setCell(row, 4, "Отключение выключателя " + std::to_string(a));
    t.outTable.setCell(row, 5, "OUT" + std::to_string(row));
  }
  return t;
}

}  // namespace vesk
