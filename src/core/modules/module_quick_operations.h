#pragma once
// The quick operations on a loaded module: set its type within its family,
// set its CAN address. Each changes the parameter block in memory; the
// caller then writes it back with StoreParameterBlock and fetches again.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "modules/module_files.h"

namespace vesk {

struct ModuleTypeButton {
  std::string_view caption;  // "ЛКС-1" ...
  std::uint32_t typeCode;
  std::uint16_t l6LowPart;   // the value at offset 8 of an L6 block
  ModuleFamily family;
};

// The thirteen type buttons in their order.
std::span<const ModuleTypeButton> moduleTypeButtons();
const ModuleTypeButton* findModuleTypeButton(std::string_view caption);

// The shown name of one of the thirteen named type codes.
std::optional<std::string_view> moduleTypeName(std::uint32_t typeCode);

// Writes the new type into the block: only when loaded and the module's
// current type is in the button's family. Returns whether it did.
bool SetModuleType(ModuleFileSet& files, const ModuleTypeButton& button);

// Byte 0 of the block; only when loaded.
bool SetModuleAddress(ModuleFileSet& files, std::uint8_t address);

}  // namespace vesk
