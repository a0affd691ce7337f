/*
 * Holds a fixed table of thirteen module types (caption, 32-bit type code, 16-bit L6 value,
 * family) and a second table of display names for the same thirteen codes. The set functions patch
 * the in-memory parameter block of a loaded ModuleFileSet and return false without touching it
 * when files.loaded is clear.
 */
#include "modules/module_quick_operations.h"

#include <array>

namespace vesk {
namespace {

// In every entry l6LowPart equals the low 16 bits of typeCode.
constexpr std::array<ModuleTypeButton, 13> kButtons = {{
    {"ЛКС-1", 0x01010101, 0x101, ModuleFamily::Lks},
    {"ЛКС-2", 0x01010102, 0x102, ModuleFamily::Lks},
    {"ЛКС-3", 0x01010103, 0x103, ModuleFamily::Lks},
    {"ЛКС-4", 0x01010104, 0x104, ModuleFamily::Lks},
    {"ЛКС-1-NC", 0x0101010F, 0x10F, ModuleFamily::Lks},
    {"ЛКС-2-NC", 0x01010110, 0x110, ModuleFamily::Lks},
    {"РМН-1", 0x01010201, 0x201, ModuleFamily::Rmn},
    {"РМН-2", 0x01010202, 0x202, ModuleFamily::Rmn},
    {"РМН-3", 0x01010203, 0x203, ModuleFamily::Rmn},
    {"РМН-4", 0x01010204, 0x204, ModuleFamily::Rmn},
    {"РМН-5", 0x01010205, 0x205, ModuleFamily::Rmn},
    {"ТКЗ-1", 0x01010301, 0x301, ModuleFamily::Tkz},
    {"ТКЗ-2", 0x01010302, 0x302, ModuleFamily::Tkz},
}};

struct NamedType {
  std::uint32_t code;
  std::string_view name;
};

// Ordered differently from the buttons; lookup is a linear search that returns the first matching
// code.
constexpr std::array<NamedType, 13> kNames = {{
    {0x01010101, "ЛКС-1-Л"}, {0x01010102, "ЛКС-2-Л"}, {0x01010103, "ЛКС-3-Л"},
    {0x01010104, "ЛКС-4-Л"}, {0x01010301, "ТКЗ-1-Л"}, {0x01010302, "ТКЗ-2-Л"},
    {0x01010201, "РМН-1-Л"}, {0x01010202, "РМН-2-Л"}, {0x01010203, "РМН-3-Л"},
    {0x01010204, "РМН-4-Л"}, {0x01010205, "РМН-5-Л"}, {0x0101010F, "ЛКС-1-Л-NC"},
    {0x01010110, "ЛКС-2-Л-NC"},
}};

// Little-endian: 0x01010201 goes out as the bytes 01 02 01 01 at offset through offset + 3.
void putLe32(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::span<const ModuleTypeButton> moduleTypeButtons() { return kButtons; }

const ModuleTypeButton* findModuleTypeButton(std::string_view caption) {
  for (const auto& b : kButtons)
    if (b.caption == caption) return &b;
  return nullptr;
}

std::optional<std::string_view> moduleTypeName(std::uint32_t typeCode) {
  for (const auto& n : kNames)
    if (n.code == typeCode) return n.name;
  return std::nullopt;
}

bool SetModuleType(ModuleFileSet& files, const ModuleTypeButton& button) {
  // The button's family must equal the family of the type already in the block, so a type change
  // cannot cross families.
  if (!files.loaded || moduleFamily(moduleTypeCode(files)) != button.family) return false;
  // An L6 block keeps 0x101 at offset 4 and takes the button's low part at offset 8; any other
  // block takes the full type code at offset 4.
  if (files.l6) {
    putLe32(files.parameters, 4, 0x101);
    putLe32(files.parameters, 8, button.l6LowPart);
  } else {
    putLe32(files.parameters, 4, button.typeCode);
  }
  return true;
}

bool SetModuleAddress(ModuleFileSet& files, std::uint8_t address) {
  if (!files.loaded) return false;
  files.parameters[0] = address;
  return true;
}

}  // namespace vesk
