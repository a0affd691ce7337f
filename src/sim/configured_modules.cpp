/*
 * Decodes the module list from a configuration image. The word at offset 0 is the configuration
 * length, and words at offsets 2..250 are directory entries for addresses 1..125. Each entry
 * points at a descriptor whose type byte and address byte lie at or after offset 255. Addresses
 * whose words point at the same descriptor are merged into one module's occupied list.
 */
#include "sim/configured_modules.h"

#include <algorithm>

#include "config/configuration_model.h"

namespace vesk::sim {
namespace {

constexpr std::size_t kDescriptorAreaStart = 255;
constexpr unsigned kLastModuleAddress = 125;

// Little-endian 16-bit read: bytes 0x10, 0x01 give 0x0110 = 272. A word whose second byte lies
// past the image reads as 0, so a short image looks empty.
unsigned word(std::span<const std::uint8_t> image, std::size_t offset) {
  if (offset + 1 >= image.size()) return 0;
  return image[offset] | (image[offset + 1] << 8);
}

}  // namespace

std::vector<ConfiguredModule> readConfiguredModules(std::span<const std::uint8_t> image) {
  std::vector<ConfiguredModule> modules;
  if (word(image, 0) == 0) return modules;
  // descriptorOf[i] is the descriptor offset of modules[i]; it lets a repeated pointer extend the
  // existing module instead of creating one.
  std::vector<unsigned> descriptorOf;  // parallel to modules
  for (unsigned address = 1; address <= kLastModuleAddress; ++address) {
    const unsigned d = word(image, 2 * address);
    // A descriptor needs its type and address bytes inside the image.
    if (d < kDescriptorAreaStart || d + 1 >= image.size()) continue;
    const auto known = std::find(descriptorOf.begin(), descriptorOf.end(), d);
    if (known != descriptorOf.end()) {
      modules[static_cast<std::size_t>(known - descriptorOf.begin())].occupied.push_back(
          static_cast<std::uint8_t>(address));
      continue;
    }
    ConfiguredModule module;
    module.typeByte = image[d];
    module.address = image[d + 1];
    // A zero-type descriptor is never added to descriptorOf, so each address pointing at it is
    // re-read and skipped the same way.
    if (module.typeByte == 0) continue;  // a zero type byte is no block at all
    const ModuleTypeTraits& traits = moduleTypeTraits(module.typeCode());
    // Slot counts come from the traits of the type code with the virtual bit removed.
    module.inputCount = static_cast<std::uint8_t>(traits.inputSlotsA + traits.inputSlotsB);
    module.outputCount = traits.outputSlots;
    module.occupied.push_back(static_cast<std::uint8_t>(address));
    modules.push_back(std::move(module));
    descriptorOf.push_back(d);
  }
  return modules;
}

}  // namespace vesk::sim
