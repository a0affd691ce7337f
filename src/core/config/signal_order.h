#pragma once
// Signal order from signal descriptions: the FOS, DIN and output tables are
// grouped by the protection-function prefix of their descriptions, each
// group sorted by the number after the prefix; rows without a usable
// pattern follow the groups in their previous order.
#include "config/configuration_model.h"

namespace vesk {

// FOS rows: one group, "<six characters><number>.Яч. №...".
void orderFosByDescription(TextTable& fosTable);
// DIN rows: "МТЗ - <number>." rows, then "ЗМН - <number>." rows.
void orderDinByDescription(TextTable& dinTable);
// Output rows: "Отключение - ", "Запрет АПВ - ", "Запрет АВР - " groups.
void orderOutByDescription(TextTable& outTable);

}  // namespace vesk
