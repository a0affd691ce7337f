#pragma once
// The readable listing of an L2 module's logic file: every instruction word
// with its opcode, mnemonic, operand and what the operand addresses in the
// module, and each group's stored checksum (shown, not verified).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vesk {

inline constexpr std::size_t kListedGroups = 45;
inline constexpr std::size_t kListedBytes = 900;  // 45 groups of 20 bytes

// The annotation of a 9-bit operand (empty for 356 and above).
std::string operandAnnotation(std::uint16_t word);

// One line for an instruction word, as the listing shows it.
std::string listInstruction(std::uint16_t word);

// 450 lines: per group nine instruction lines and one checksum line. Reads
// the first 900 bytes of `logic`; bytes missing from a shorter block count
// as zero.
std::vector<std::string> ListModuleLogic(std::span<const std::uint8_t> logic);

}  // namespace vesk
