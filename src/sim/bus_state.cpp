/*
 * Builds the four node tables the control unit reports by layering the bus options over the
 * configuration. Non-virtual configured blocks answer first at every address they occupy. Extra
 * and conflicting modules then overwrite those answers, offline addresses are silenced, and
 * unhealthy inputs clear single health bits. The control unit's own row at index 126 is written
 * last. Each step overwrites the earlier ones, so an address listed both as conflict and as
 * offline ends up silent.
 */
#include "sim/bus_state.h"

#include <algorithm>

namespace vesk::sim {
namespace {

constexpr std::uint8_t kNoType = 0xFF;
constexpr std::uint8_t kHealthy = kHealthModule | kHealthEvenInput | kHealthOddInput;

// Address 127 is the control unit's own row, so the module helpers only touch 1..126 and do
// nothing outside that range.
bool validModuleAddress(unsigned address) { return address >= 1 && address <= 126; }

void answerAt(BusState& bus, unsigned address, std::uint8_t type, std::uint8_t mismatch) {
  if (!validModuleAddress(address)) return;
  const std::size_t i = address - 1;
  bus.tables[kHealthTable][i] = kHealthy;
  bus.tables[kTypeTable][i] = type;
  bus.tables[kMismatchTable][i] = mismatch;
  bus.tables[kLinkTable][i] = kLinkConnected;
}

void silenceAt(BusState& bus, unsigned address) {
  if (!validModuleAddress(address)) return;
  const std::size_t i = address - 1;
  bus.tables[kHealthTable][i] = 0;
  bus.tables[kTypeTable][i] = kNoType;
  bus.tables[kMismatchTable][i] = 0;
  bus.tables[kLinkTable][i] = 0;
}

}  // namespace

// Link values 1 (module) and 2 (control unit) count as connected. Addresses outside 1..127 return
// false without reading the table.
bool BusState::connected(unsigned address) const {
  if (address < 1 || address > kNodeTableSize) return false;
  const std::uint8_t link = tables[kLinkTable][address - 1];
  return link == 1 || link == 2;
}

BusState computeBusState(const std::vector<ConfiguredModule>& configured, const BusOptions& options) {
  BusState bus;
  // Addresses that nothing answers for read as type 0xFF rather than type 0.
  bus.tables[kTypeTable].fill(kNoType);
  // Virtual blocks exist only in the logic: nothing answers for them.
  for (const ConfiguredModule& module : configured) {
    if (module.isVirtual()) continue;
    for (std::uint8_t address : module.occupied) answerAt(bus, address, module.typeByte, 0);
  }
  // Returns the first block whose occupied list holds the address, virtual blocks included.
  const auto configuredAt = [&](unsigned address) -> const ConfiguredModule* {
    for (const ConfiguredModule& module : configured)
      if (std::find(module.occupied.begin(), module.occupied.end(), address) != module.occupied.end())
        return &module;
    return nullptr;
  };
  const auto place = [&](const ModuleAtAddress& at) {
    if (!validModuleAddress(at.address)) return;
    const ConfiguredModule* mine = configuredAt(at.address);
    // A virtual block is handled like an empty address, so the module answers only at its own
    // address.
    if (mine && !mine->isVirtual()) {
      // The replacement answers at every address the configured block holds.
      const std::uint8_t mismatch = mine->typeByte != at.type ? 1 : 0;
      for (std::uint8_t address : mine->occupied) answerAt(bus, address, at.type, mismatch);
    } else {
      answerAt(bus, at.address, at.type, 0);
    }
  };
  for (const ModuleAtAddress& at : options.extra) place(at);
  for (const ModuleAtAddress& at : options.conflict) place(at);
  for (std::uint8_t address : options.offline) {
    const ConfiguredModule* mine = configuredAt(address);
    if (mine) {
      // Silencing any address of a block silences all the addresses it occupies.
      for (std::uint8_t a : mine->occupied) silenceAt(bus, a);
    } else {
      silenceAt(bus, address);
    }
  }
  for (const InputAtAddress& at : options.unhealthy) {
    if (at.input == 0) continue;
    // Two inputs share one address byte. Input 1 gives j=0, the same address and the even bit
    // 0x04. Input 4 gives j=3, the address plus 1 and the odd bit 0x08. Input 0 has no meaning in
    // 1-based numbering, so it is skipped.
    const unsigned j = at.input - 1u;
    const unsigned address = at.address + j / 2;
    if (!validModuleAddress(address)) continue;
    bus.tables[kHealthTable][address - 1] &=
        static_cast<std::uint8_t>(~(j % 2 == 0 ? kHealthEvenInput : kHealthOddInput));
  }
  // The control unit itself.
  bus.tables[kHealthTable][126] = kHealthModule;
  // Index 126 is address 127.
  bus.tables[kTypeTable][126] = kControlUnitType;
  bus.tables[kMismatchTable][126] = 0;
  bus.tables[kLinkTable][126] = kLinkControlUnit;
  return bus;
}

}  // namespace vesk::sim
