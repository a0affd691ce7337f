#pragma once
// What the control unit knows about its CAN bus: the four node tables it
// reports (health, type, type mismatch, link state), one byte per address
// 1..127. The modules that answer are those of the configuration, changed by
// the simulator's bus options (extra, conflicting, silent modules and
// unhealthy inputs).
#include <array>
#include <cstdint>
#include <vector>

#include "sim/configured_modules.h"

namespace vesk::sim {

inline constexpr std::size_t kNodeTableSize = 127;
using NodeTable = std::array<std::uint8_t, kNodeTableSize>;  // index = address - 1

enum NodeTableIndex : std::uint8_t { kHealthTable = 0, kTypeTable = 1, kMismatchTable = 2, kLinkTable = 3 };

struct ModuleAtAddress {
  std::uint8_t address = 0;
  std::uint8_t type = 0;
};

struct InputAtAddress {
  std::uint8_t address = 0;  // the module's own address
  std::uint8_t input = 0;    // 1-based, as the device tree numbers inputs
};

struct BusOptions {
  std::vector<ModuleAtAddress> extra;      // answer where the configuration has nothing
  std::vector<ModuleAtAddress> conflict;   // answer with another type than configured
  std::vector<std::uint8_t> offline;       // configured but silent
  std::vector<InputAtAddress> unhealthy;   // an input whose health bit is clear
};

// Health byte bits.
inline constexpr std::uint8_t kHealthModule = 0x01;
inline constexpr std::uint8_t kHealthEvenInput = 0x04;
inline constexpr std::uint8_t kHealthOddInput = 0x08;
// Link states: 1 or 2 connected, 0 or 3 not.
inline constexpr std::uint8_t kLinkConnected = 1;
inline constexpr std::uint8_t kLinkControlUnit = 2;
inline constexpr std::uint8_t kControlUnitType = 12;

struct BusState {
  std::array<NodeTable, 4> tables{};

  bool connected(unsigned address) const;
};

BusState computeBusState(const std::vector<ConfiguredModule>& configured, const BusOptions& options);

}  // namespace vesk::sim
