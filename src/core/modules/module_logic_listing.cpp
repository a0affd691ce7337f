/*
 * Renders an L2 module's logic block as text: each little-endian word splits into a 3-bit opcode
 * (bits 9–11) and a 9-bit operand (bits 0–8), and ListModuleLogic walks 20-byte groups of nine
 * instruction words plus a checksum.
 */
#include "modules/module_logic_listing.h"

#include <fmt/format.h>

namespace vesk {

// Operands 0–221 give address c/2+1 with the channel from bit 0 (operand 5 gives address 3,
// channel 2); each later range counts from 1 within itself (operand 230 gives 9).
std::string operandAnnotation(std::uint16_t word) {
  const unsigned c = word & 0x1FFu;
  if (c <= 221) return fmt::format("АДР:{} КАНАЛ:{}", c / 2 + 1, (word & 1u) ? 2 : 1);
  if (c <= 321) return fmt::format("ПХРАН:{}", c - 221);
  if (c <= 331) return fmt::format("УРОВ_ИЗМ:{}", c - 321);
  if (c <= 341) return fmt::format("УРОВ_ПУСК:{}", c - 331);
  if (c <= 351) return fmt::format("УРОВ_РЕЗ:{}", c - 341);
  switch (c) {
    case 352: return "Реле 1 (Импульс)";
    case 353: return "Реле 1 (Постоянно)";
    case 354: return "Реле 2 (Импульс)";
    case 355: return "Реле 2 (Постоянно)";
    default: return {};
  }
}

std::string listInstruction(std::uint16_t word) {
  const unsigned d = (word >> 9) & 0x7u;
  const unsigned c = word & 0x1FFu;
  const std::string head = fmt::format("{:04X} {:02X} ", word, d);
  static constexpr const char* kNames[8] = {"AND", "ORL", "NOT", "ST0", "ST1", "SAV", "RED", "END"};
  switch (d) {
    // Only these opcodes carry an operand; for example 0x0A05 is opcode 5, SAV, with operand 5.
    case 0: case 1: case 5: case 6:
      return fmt::format("{}{} [0x{:04X}] {}", head, kNames[d], c, operandAnnotation(word));
    default:
      return head + kNames[d];
  }
}

std::vector<std::string> ListModuleLogic(std::span<const std::uint8_t> logic) {
  // Bytes past the end of a short block read as zero, so the listing always has 450 lines.
  const auto byteAt = [&](std::size_t i) -> std::uint8_t { return i < logic.size() ? logic[i] : 0; };
  const auto wordAt = [&](std::size_t i) {
    return static_cast<std::uint16_t>(byteAt(i) | byteAt(i + 1) << 8);
  };
  std::vector<std::string> lines;
  lines.reserve(kListedGroups * 10);
  for (std::size_t g = 0; g < kListedGroups; ++g) {
    const std::size_t base = 20 * g;
    for (std::size_t j = 0; j < 9; ++j) lines.push_back(listInstruction(wordAt(base + 2 * j)));
    // The stored checksum is high byte first; read as a little-endian word
    // it shows with its bytes exchanged, as the module tools always showed it.
    const unsigned lastOpcode = (wordAt(base + 16) >> 9) & 0x7u;
    lines.push_back(fmt::format("{:04X} {:02X} CRC16", wordAt(base + 18), lastOpcode));
  }
  return lines;
}

}  // namespace vesk
