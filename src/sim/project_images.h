#pragma once
// Reads the two memory images out of a project file (.kr5): the
// configuration image at offset 0 (32768 bytes), the logic image after it
// (131072 bytes). A shorter file gives shorter images; the rest stays zero
// in the device. Throws std::runtime_error when the file cannot be read.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vesk::sim {

struct ProjectImages {
  std::vector<std::uint8_t> configuration;
  std::vector<std::uint8_t> logic;
};

ProjectImages readProjectImages(const std::filesystem::path& file);

}  // namespace vesk::sim
