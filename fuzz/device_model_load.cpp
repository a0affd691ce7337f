// Any configuration image, from a device, a file or random bytes, must load
// and give a tree without reading outside its 32768 bytes; the records it
// gives must build an image again. The input is the image's start (the rest
// is zero); bytes past 32768 fill the four node tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"

namespace {

vesk::SilentMessages messages;
vesk::Catalogue catalogue(std::filesystem::path(VESK_TEST_DATA_DIR) / vesk::kCatalogueFileName,
                          messages);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto model = std::make_unique<vesk::DeviceModel>();
  const std::size_t imageBytes = std::min(size, vesk::kConfigurationImageSize);
  std::memcpy(model->configurationImage.data(), data, imageBytes);
  std::size_t at = imageBytes;
  for (vesk::NodeTable* table : {&model->nodeHealth, &model->nodeType, &model->nodeTypeMismatch,
                                 &model->nodeLink}) {
    const std::size_t n = std::min(table->size(), size - at);
    std::memcpy(table->data(), data + at, n);
    at += n;
  }
  model->offlineMode = size <= vesk::kConfigurationImageSize;

  vesk::DecodeDeviceModel(*model, catalogue);
  vesk::BuildDeviceTree(*model, messages);
  const std::string text = vesk::formatDeviceTree(*model);
  if (model->tree.size() > vesk::kMaxTreeNodes) __builtin_trap();
  for (const vesk::TreeNode& node : model->tree) {
    (void)vesk::nodeBackground(*model, node.data);
    if (node.parent >= static_cast<int>(&node - model->tree.data())) __builtin_trap();
  }

  auto image = std::make_unique<vesk::ConfigurationImage>();
  std::uint16_t length = 0;
  std::uint8_t succeeded = 0;
  if (vesk::buildImage(model->blocks, *image, length, succeeded, messages)) {
    if (vesk::imageWord(*image, 0) != length + 2u || length + 2u > image->size()) __builtin_trap();
  }
  return 0;
}
