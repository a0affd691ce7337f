/*
 * Builds byte-exact configuration images from a short list of blocks, so simulator tests can load
 * or write a configuration without the configurator. The total size of all descriptors is summed
 * first, so name records start right after them and each descriptor can hold the offsets of name
 * records written later. The checksum covers bytes 0..names-1 and is stored after them, high byte
 * first.
 */
#pragma once
// Small configuration images for the simulator tests, laid out as the
// configurator's image builder lays them out: length word, directory words
// per occupied address, block count at 254, descriptors from 255, then the
// name records and the checksum.
#include <cstdint>
#include <string>
#include <vector>

#include "common/crc16.h"
#include "config/configuration_model.h"

namespace vesk::sim::testing {

// A block's type picks its traits: address span, descriptor size and signal slot counts.
struct TestBlock {
  std::uint8_t address = 0;
  std::uint8_t type = 0;
  std::string name;
  bool isVirtual = false;
};

inline std::vector<std::uint8_t> buildConfigurationImage(const std::vector<TestBlock>& blocks) {
  std::vector<std::uint8_t> image(kConfigurationImageSize, 0);
  auto putWord = [&](std::size_t at, unsigned value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  // Name records begin where the last descriptor ends.
  std::size_t names = 255;
  for (const auto& b : blocks) names += moduleTypeTraits(b.type).descriptorSize;
  std::size_t descriptor = 255;
  auto nameRecord = [&](std::uint8_t kind, const std::string& text) {
    const std::size_t at = names;
    putWord(at, static_cast<unsigned>(4 + text.size()));
    image[at + 2] = kind;
    image[at + 3] = 0;
    for (std::size_t i = 0; i < text.size(); ++i) image[at + 4 + i] = static_cast<std::uint8_t>(text[i]);
    names += 4 + text.size();
    return at;
  };
  for (const auto& b : blocks) {
    const ModuleTypeTraits& t = moduleTypeTraits(b.type);
    // Each address a block covers gets its descriptor offset in the directory word at 2 * address,
    // so a ten-address block fills ten words.
    for (unsigned k = 0; k < t.addressSpan; ++k) putWord(2 * (b.address + k), static_cast<unsigned>(descriptor));
    std::size_t at = descriptor;
    // The top bit of the type byte marks a virtual block.
    image[at++] = static_cast<std::uint8_t>(b.type | (b.isVirtual ? 0x80 : 0));
    image[at++] = b.address;
    putWord(at, static_cast<unsigned>(nameRecord(1, b.name)));
    at += 2;
    const unsigned signalCount = t.inputSlotsA + t.inputSlotsB + t.outputSlots;
    // Each signal gets an empty name record of kind 0 and size 4.
    for (unsigned s = 0; s < signalCount; ++s, at += 2) putWord(at, static_cast<unsigned>(nameRecord(0, "")));
    descriptor += t.descriptorSize;
  }
  image[254] = static_cast<std::uint8_t>(blocks.size());
  // The length word counts the two checksum bytes after the name records.
  putWord(0, static_cast<unsigned>(names + 2));
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(image.data(), names));
  image[names] = crcHigh(crc);
  image[names + 1] = crcLow(crc);
  return image;
}

}  // namespace vesk::sim::testing
