#pragma once
// CRC-8/ROHC (polynomial 0x07 reflected as 0xE0, initial 0xFF, reflected in
// and out, no final xor): the per-word check byte of L6 module parameter
// files. Check value 0xD0 for "123456789".
#include <cstdint>
#include <span>

namespace vesk {

std::uint8_t crc8Rohc(std::span<const std::uint8_t> data);

}  // namespace vesk
