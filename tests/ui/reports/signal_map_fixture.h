#pragma once
// Configurations for the report tests and the benchmark: sensor, discrete
// input and output modules with uniquely named signals in signal order,
// further modules without signals, and the control unit.
#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "config/configuration_model.h"

namespace vesk::test {

inline std::string fosName(unsigned i) { return fmt::format("ВОД-{:03d}", i); }
inline std::string dinName(unsigned i) { return fmt::format("ДВХ-{:03d}", i); }
inline std::string outName(unsigned i) { return fmt::format("ВЫХ-{:03d}", i); }

// `modules` blocks at CAN addresses 1.. (at least those the signals need)
// and the control unit at 127 named "Control Unit".
inline BlockTable signalMapConfiguration(unsigned modules, unsigned fos, unsigned din,
                                         unsigned out) {
  BlockTable table{};
  unsigned address = 0;
  auto open = [&](const std::string& kind) -> BlockRecord& {
    BlockRecord& b = table[address];
    ++address;
    b.address = static_cast<std::uint8_t>(address);
    b.typeCode = 64;
    b.inUse = 1;
    b.name = fmt::format("{} {}", kind, address);
    return b;
  };
  auto inputs = [&](unsigned count, std::uint8_t kind, const std::string& block,
                    std::string (*name)(unsigned)) {
    BlockRecord* b = nullptr;
    for (unsigned i = 0; i < count; ++i) {
      if (i % kInputEntries == 0) b = &open(block);
      InputEntry& e = b->inputs[i % kInputEntries];
      e.entryKind = kind;
      e.orderPosition = static_cast<std::uint8_t>(i);
      e.description = name(i + 1);
    }
  };
  inputs(fos, 2, "Блок ВОД", fosName);
  inputs(din, 3, "Блок ДВ", dinName);
  BlockRecord* b = nullptr;
  for (unsigned i = 0; i < out; ++i) {
    if (i % kOutputEntries == 0) b = &open("Блок РВ");
    OutputEntry& e = b->outputs[i % kOutputEntries];
    e.entryKind = 4;
    e.orderPosition = static_cast<std::uint8_t>(i);
    e.description = outName(i + 1);
  }
  while (address < modules) open("Блок ТВ");
  BlockRecord& cu = table[kBlockCount - 1];
  cu.address = kBlockCount;
  cu.typeCode = 12;
  cu.inUse = 1;
  cu.name = "Control Unit";
  return table;
}

}  // namespace vesk::test
