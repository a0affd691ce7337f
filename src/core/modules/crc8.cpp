#include "modules/crc8.h"

#include <array>

namespace vesk {
namespace {

// The byte table of the reflected polynomial, built at compile time.
constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xE0u : crc >> 1;
    table[i] = static_cast<std::uint8_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kTable = makeTable();

}  // namespace

std::uint8_t crc8Rohc(std::span<const std::uint8_t> data) {
  std::uint8_t crc = 0xFF;
  for (const std::uint8_t byte : data) crc = kTable[crc ^ byte];
  return crc;
}

}  // namespace vesk
