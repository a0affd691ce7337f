#pragma once
// The modules a configuration image describes, as the control unit's bus
// sees them: the directory words of CAN addresses 1..125 and the block
// descriptors they point at. Every read is checked against the image
// bounds; a word pointing outside the descriptor area is ignored.
#include <cstdint>
#include <span>
#include <vector>

namespace vesk::sim {

struct ConfiguredModule {
  std::uint8_t address = 0;   // the block's own CAN address (descriptor byte 1)
  std::uint8_t typeByte = 0;  // as stored; bit 7 marks a virtual block
  std::uint8_t inputCount = 0;
  std::uint8_t outputCount = 0;
  std::vector<std::uint8_t> occupied;  // addresses whose directory word points here

  std::uint8_t typeCode() const { return typeByte & 0x7F; }
  bool isVirtual() const { return (typeByte & 0x80) != 0; }
};

// Modules in order of their first directory address. A configuration length
// of 0 (the word at offset 0) means an empty configuration.
std::vector<ConfiguredModule> readConfiguredModules(std::span<const std::uint8_t> image);

}  // namespace vesk::sim
