// Any configuration image, from a device, a file or random bytes, must load
// and give a tree without reading outside its 32768 bytes; the records it
// gives must build an image again. The input is the image's start (the rest
// is zero); bytes past 32768 fill the four node tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"

namespace {

vesk::SilentMessages messages;

// The shipped catalogue, read once: the program's reader looks at the file
// on every lookup to follow edits, which no fuzz input makes.
vesk::Catalogue& catalogue() {
  static const auto kept = [] {
    std::ifstream in(std::filesystem::path(VESK_TEST_DATA_DIR) / vesk::kCatalogueFileName,
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto c = std::make_unique<vesk::Catalogue>(vesk::CatalogueContents{std::move(bytes)}, messages);
    if (!c->readable()) __builtin_trap();  // a fuzz run without module types proves little
    return c;
  }();
  return *kept;
}

// One model and one image for the whole run, as the window keeps one model
// for its life, rather than a new one per input. Each input starts it as a load
// from the device does (the image read into zeros, the node tables at their
// reset values; the decoder clears every block and the tree is built anew),
// so no input sees anything of the one before.
vesk::DeviceModel& model() {
  static const auto kept = [] {
    auto m = std::make_unique<vesk::DeviceModel>();
    // Texts that already own a buffer give one back for each text they
    // take, so an input frees as much as it allocates and libFuzzer's leak
    // check does not run it a second time.
    constexpr std::size_t kOwnedBuffer = 64;
    for (vesk::BlockRecord& block : m->blocks) {
      block.name.reserve(kOwnedBuffer);
      block.reportedTypeName.reserve(kOwnedBuffer);
      for (vesk::InputEntry& in : block.inputs) in.description.reserve(kOwnedBuffer);
      for (vesk::OutputEntry& out : block.outputs) out.description.reserve(kOwnedBuffer);
    }
    m->tree.reserve(vesk::kMaxTreeNodes + 1);
    return m;
  }();
  return *kept;
}
vesk::ConfigurationImage& rebuilt() {
  static const auto kept = std::make_unique<vesk::ConfigurationImage>();
  return *kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vesk::DeviceModel& m = model();
  m.configurationImage.fill(0);
  const std::size_t imageBytes = std::min(size, vesk::kConfigurationImageSize);
  std::memcpy(m.configurationImage.data(), data, imageBytes);
  m.resetNodeTables();
  std::size_t at = imageBytes;
  for (vesk::NodeTable* table : {&m.nodeHealth, &m.nodeType, &m.nodeTypeMismatch, &m.nodeLink}) {
    const std::size_t n = std::min(table->size(), size - at);
    std::memcpy(table->data(), data + at, n);
    at += n;
  }
  m.offlineMode = size <= vesk::kConfigurationImageSize;

  vesk::DecodeDeviceModel(m, catalogue());
  vesk::BuildDeviceTree(m, messages);
  if (m.tree.size() > vesk::kMaxTreeNodes) __builtin_trap();
  for (const vesk::TreeNode& node : m.tree) {
    (void)vesk::nodeBackground(m, node.data);
    if (node.parent >= static_cast<int>(&node - m.tree.data())) __builtin_trap();
  }

  vesk::ConfigurationImage& image = rebuilt();
  image.fill(0);
  std::uint16_t length = 0;
  std::uint8_t succeeded = 0;
  if (vesk::buildImage(m.blocks, image, length, succeeded, messages)) {
    if (vesk::imageWord(image, 0) != length + 2u || length + 2u > image.size()) __builtin_trap();
  }
  // The tree's texts go with the input that made them (for the leak check,
  // as above); the next input builds its own.
  m.tree.clear();
  return 0;
}
