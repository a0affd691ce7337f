#pragma once
// The parameter table beside the device tree: up to 40 rows of a block or a
// signal, each a fixed row built by the program or a row from the hardware
// description file, with the value read from the device, its editor kind,
// and the grid's value column as the user has typed it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk {

inline constexpr std::size_t kParameterRowCount = 40;

inline constexpr const char* kNoDataValue = "Нет данных";
inline constexpr const char* kAccessErrorValue = "Ошибка при доступе к данным";
inline constexpr const char* kNoParameterListText =
    "Список параметров отсутствует в файле описания аппаратуры";
inline constexpr const char* kInvalidValueText = "Введено некорректное значение";
inline constexpr const char* kParameterWriteErrorText = "Ошибка при записи параметра";
inline constexpr const char* kOnText = "ВКЛ";
inline constexpr const char* kOffText = "ВЫКЛ";

struct ParameterRow {
  std::string accessType = "STATIC";  // "STATIC", "LIST", "CU_INT_SET", "CAN_ACCESS"
  std::string rights = "R";           // "R", "RW", "W"
  std::string number;                 // setting number or byte length, decimal text
  std::string name = "ПУСТО";
  std::string valueType;  // "UNSIGNED16", "UNSIGNED8", "STRING", "NIDLIST", "ONOFFINV", "ONOFF"
  std::string minimum;
  std::string maximum;
  std::string description;
  std::string index;     // CAN object index, decimal text
  std::string subIndex;  // CAN object subindex, decimal text
  std::string valueText;
  int modified = 0;  // accepted but not yet written
};

enum class EditorKind : int { Plain = 0, PickList = 1, Dialog = 2 };

struct ParameterTable {
  std::array<ParameterRow, kParameterRowCount> rows{};
  std::size_t count = 0;
  std::array<EditorKind, kParameterRowCount> editorKinds{};
  std::array<std::string, kParameterRowCount> pickLists{};
  // The grid's value column as shown and typed; check-and-accept takes it
  // into the rows.
  std::array<std::string, kParameterRowCount> cells{};
  bool gridEnabled = false;
  bool saveEnabled = false;  // "Сохранить"
  std::string descriptionPane;
};

// A row may be edited: inside the count, a value from the device (not
// "Нет данных") and rights "RW" or "W".
bool isRowEditable(const ParameterTable& table, std::size_t row);

}  // namespace vesk
