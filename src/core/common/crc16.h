#pragma once
// CRC-16/MODBUS (reflected polynomial 0xA001, initial 0xFFFF, no final xor),
// used by frames, both images and the module parameter files.
#include <cstdint>
#include <span>

namespace vesk {

// The CRC with its bytes exchanged, as the table algorithm yields it: the
// returned value's high byte is the CRC's low byte. For "123456789" the CRC
// is 0x4B37 and Crc16 returns 0x374B.
std::uint16_t Crc16(std::span<const std::uint8_t> data);

// The CRC value itself (0x4B37 for "123456789").
std::uint16_t crc16Modbus(std::span<const std::uint8_t> data);

inline std::uint8_t crcLow(std::uint16_t crc) { return static_cast<std::uint8_t>(crc & 0xFF); }
inline std::uint8_t crcHigh(std::uint16_t crc) { return static_cast<std::uint8_t>(crc >> 8); }

}  // namespace vesk
