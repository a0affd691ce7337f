#pragma once
// Error codes that a hardware description file explains: the `Ecode`
// attributes ("0x" and four upper-case hex digits) of the children of its
// `errors` elements. The simulator's fault journal draws its codes from them.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vesk::sim {

// Empty when the file is missing, unreadable or lists no codes.
std::vector<std::uint16_t> readCatalogueFaultCodes(const std::filesystem::path& file);

// Codes used when no catalogue can be read.
std::vector<std::uint16_t> fallbackFaultCodes();

}  // namespace vesk::sim
