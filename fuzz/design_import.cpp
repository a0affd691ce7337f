// Any bytes offered as a design export must import or be refused with a
// message, never touch memory outside the tables, and an accepted import
// must survive the editor's OK (rebuild, image, logic compile).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "config/configuration_editor.h"
#include "config/design_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vesk::SilentMessages messages;
  auto blocks = std::make_unique<vesk::BlockTable>();
  auto configuration = std::make_unique<vesk::ConfigurationImage>();
  auto logicImage = std::make_unique<vesk::LogicImage>();
  auto logicTable = std::make_unique<vesk::LogicTable>();
  std::vector<std::string> listing;
  std::uint16_t configurationLength = 0;
  std::int32_t logicLength = 0;
  std::uint8_t logicPresent = 0;

  vesk::EditorLinks links;
  links.blocks = blocks.get();
  links.configurationImage = configuration.get();
  links.configurationLength = &configurationLength;
  links.logicImage = logicImage.get();
  links.logicLength = &logicLength;
  links.logicPresent = &logicPresent;
  links.logicTable = logicTable.get();
  links.logicListing = &listing;

  auto editor = std::make_unique<vesk::ConfigurationEditor>();
  vesk::attachLinks(*editor, links);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (vesk::importDesign(*editor, bytes, messages)) {
    vesk::selectMapMode(*editor, vesk::MapMode::HideUnused);
    vesk::rebuildImageAndLogic(*editor, messages);
  }
  return 0;
}
