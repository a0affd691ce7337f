#pragma once
// Data of the signal map report "Отчет Сигналы MODBUS и CAN адреса": where
// each configured signal lies in the MODBUS registers (sixteen signals per
// register, in signal order) and the CAN address of every block. The report
// renderer asks for field values by data set, field name and row, exactly as
// the template binds them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration_model.h"

namespace vesk {

inline constexpr std::size_t kSignalMapListCapacity = 200;
inline constexpr unsigned kFosRegisterBase = 592;
inline constexpr unsigned kDinRegisterBase = 608;
inline constexpr unsigned kOutRegisterBase = 624;

struct SignalRef {
  std::uint8_t address = 0;  // CAN address of the owning block
  std::uint8_t entry = 0;    // input entry 0..7 or output entry 0..19
};

struct BlockRef {
  std::uint8_t address = 0;
  std::string name;
};

struct SignalMapLists {
  std::vector<SignalRef> fos;  // light-sensor inputs (entry kind 2), in signal order
  std::vector<SignalRef> din;  // discrete inputs (entry kind 3)
  std::vector<SignalRef> out;  // outputs (entry kind 4)
  std::vector<BlockRef> blocks;
};

// The four lists, rebuilt each time the report is shown. Each signal list
// takes, for order positions 0..199, the first entry (lowest block, then
// lowest entry) with that position; a second entry with the same position is
// left out.
SignalMapLists buildSignalMapLists(const BlockTable& blocks);

// Data sets as the template names them: frxUserDataSet1..5.
enum class SignalMapDataSet { Fos = 1, Din = 2, Out = 3, Blocks = 4, Info = 5 };

// Value of `field` in row `row` (from 0). Empty text for a row beyond the
// list or an unknown field; empty optional where the block data set gives
// no value at all.
std::optional<std::string> signalMapValue(const SignalMapLists& lists, const BlockTable& blocks,
                                          const ProjectInfo& info, SignalMapDataSet set,
                                          std::string_view field, std::size_t row);

// End of data: the row number has reached the list's length; the
// information data set has exactly one row.
bool signalMapEof(const SignalMapLists& lists, SignalMapDataSet set, std::size_t row);

// Row-count range given to a data set before showing: list length + 1, or 2
// for the information data set.
std::size_t signalMapRangeCount(const SignalMapLists& lists, SignalMapDataSet set);

// One printed row of a signal table.
struct SignalMapRow {
  std::string signalName;
  std::string blockName;
  unsigned connectionNumber = 0;
  std::string registerText;  // "0592"
  std::string bitText;       // "00".."15"
};
std::vector<SignalMapRow> signalMapRows(const SignalMapLists& lists, const BlockTable& blocks,
                                        SignalMapDataSet set);

}  // namespace vesk
