#pragma once
// The in-memory description of one protection configuration: which blocks
// sit at which CAN addresses, their signals and orders, the editor's working
// tables, the logic table and the project texts. Plain data; the import,
// the editor operations, the image builder and the compiler work on it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

inline constexpr std::size_t kBlockCount = 127;          // entry i = CAN address i+1
inline constexpr std::size_t kInputEntries = 8;
inline constexpr std::size_t kOutputEntries = 20;
inline constexpr std::size_t kLogicTableCapacity = 1000;
inline constexpr std::size_t kConfigurationImageSize = 32768;
inline constexpr std::size_t kLogicImageSize = 131072;
inline constexpr std::uint8_t kControlUnitAddress = 127;

using ConfigurationImage = std::array<std::uint8_t, kConfigurationImageSize>;
using LogicImage = std::array<std::uint8_t, kLogicImageSize>;

// Constant per-type facts, one row per type code 0..79.
struct ModuleTypeTraits {
  std::uint8_t addressSpan = 0;
  std::uint8_t sortGroup = 0;
  std::uint8_t addressPool = 0;  // 2 fixed, 1 changeable, 0 unknown
  std::uint8_t descriptorSize = 0;
  std::uint8_t inputSlotsA = 0;
  std::uint8_t inputSlotsB = 0;
  std::uint8_t outputSlots = 0;
  std::uint8_t logicCapable = 0;
};

inline constexpr std::size_t kModuleTypeCount = 80;
inline constexpr std::uint8_t kPoolUnknown = 0;
inline constexpr std::uint8_t kPoolChangeable = 1;
inline constexpr std::uint8_t kPoolFixed = 2;

// Traits of a type code; codes 80..255 and unlisted codes give all zeros.
const ModuleTypeTraits& moduleTypeTraits(unsigned typeCode);

// Kind of a signal or block entry; also the kind byte of image name records.
enum class EntryKind : std::uint8_t { Empty = 0, Module = 1, FosInput = 2, DinInput = 3, Output = 4 };

struct BlockRecord;

struct InputEntry {
  std::uint8_t number = 0;
  std::uint8_t entryKind = 0;  // 0, 2 or 3 (EntryKind)
  std::uint8_t orderPosition = 0;
  std::string unusedText;
  std::string description;
  std::string identifier;
  BlockRecord* owner = nullptr;  // set by the device view only
};

struct OutputEntry {
  std::uint8_t number = 0;
  std::uint8_t entryKind = 0;  // 0 or 4
  std::uint8_t orderPosition = 0;
  std::string unusedText;
  std::string description;
  std::string unusedText2;
  std::string identifier;
  BlockRecord* owner = nullptr;  // set by the device view only
};

struct BlockRecord {
  std::uint8_t typeCode = 0;  // 0 = no block here
  std::uint8_t address = 0;
  std::uint8_t reportedType = 0;
  std::uint8_t entryKind = 0;
  std::uint8_t orderPosition = 0;
  std::uint8_t inputCount = 0;
  std::uint8_t outputCount = 0;
  std::uint8_t unconfigured = 0;
  std::uint8_t conflict = 0;
  std::uint8_t inUse = 0;
  std::uint8_t unknownType = 0;
  std::uint8_t isVirtual = 0;
  std::string name;
  std::string reportedTypeName;
  std::array<InputEntry, kInputEntries> inputs{};
  std::array<OutputEntry, kOutputEntries> outputs{};
};

using BlockTable = std::array<BlockRecord, kBlockCount>;

// A working table of the configuration editor: text cells, row 0 holds the
// column titles, data rows start at 1.
struct TextTable {
  std::vector<std::vector<std::string>> rows;

  std::size_t rowCount() const { return rows.size(); }
  std::size_t columnCount() const { return rows.empty() ? 0 : rows.front().size(); }
  // Out-of-range reads give an empty text.
  const std::string& cell(std::size_t row, std::size_t column) const;
  // Grows the table as needed.
  void setCell(std::size_t row, std::size_t column, std::string text);
};

struct WorkingTables {
  TextTable addressTable;      // Адрес, Тип блока, Имя блока, Тип адреса, Номер в группе, Виртуальный
  TextTable moduleOrderTable;  // Позиция, Тип блока, Имя блока
  TextTable fosTable;          // Позиция, Адрес, Имя блока, № сигнала, Имя ВОД, Идентификатор ВОД
  TextTable dinTable;          // ... Имя ДВх, Идентификатор ДВх
  TextTable outTable;          // ... Имя ДВых, Идентификатор ДВых
};

// Empty working tables with their column titles (row 0).
WorkingTables emptyWorkingTables();

struct LogicEntry {
  std::string blockId;
  std::string compilerText;  // not set by the import
  std::string inputList;
  std::uint8_t rangeNumber = 0;
  std::uint8_t inverted = 0;
};

struct LogicTable {
  std::array<LogicEntry, kLogicTableCapacity> entries{};
  std::int32_t count = 0;
};

struct ProjectInfo {
  std::string orderNumber;
  std::string serialNumber;
  std::string client;
  std::string facility;
};

// What the caller hands the configuration editor.
struct EditorLinks {
  BlockTable* blocks = nullptr;
  ConfigurationImage* configurationImage = nullptr;
  std::uint16_t* configurationLength = nullptr;
  LogicImage* logicImage = nullptr;
  std::int32_t* logicLength = nullptr;
  std::uint8_t* logicPresent = nullptr;
  LogicTable* logicTable = nullptr;  // holds the caller's entries and count
  std::vector<std::string>* logicListing = nullptr;
  bool importWithoutDialog = false;
  std::string fileName;
};

}  // namespace vesk
