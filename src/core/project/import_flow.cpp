#include "project/import_flow.h"

#include <memory>

#include "config/design_import.h"
#include "device/device_load.h"
#include "device/device_tree.h"

namespace vesk {
namespace {

constexpr std::uint8_t kVirtualBit = 0x80;

EditorLinks linksFor(DeviceModel& model, BlockTable& blocks, std::int32_t& logicLength,
                     const ConfigurationOwner& owner) {
  EditorLinks links;
  links.blocks = &blocks;
  links.configurationImage = &model.configurationImage;
  links.configurationLength = &model.configurationLength;
  links.logicImage = &model.logicImage;
  links.logicLength = &logicLength;
  links.logicPresent = &model.logicPresent;
  links.logicTable = owner.logicTable;
  links.logicListing = owner.logicListing;
  return links;
}

}  // namespace

EditorReview acceptAtOnce(Messages& messages) {
  return [&messages](ConfigurationEditor& editor) { return accept(editor, messages); };
}

EditorReview acceptCompiledAtOnce(Messages& messages) {
  return [&messages](ConfigurationEditor& editor) {
    return accept(editor, messages) && editor.logicRefusal.empty();
  };
}

bool importConfiguration(const ConfigurationOwner& owner, Catalogue& catalogue,
                         const std::filesystem::path& file, Messages& messages,
                         const EditorReview& review) {
  return importConfigurationOutcome(owner, catalogue, file, messages, review) ==
         ImportOutcome::Adopted;
}

ImportOutcome importConfigurationOutcome(const ConfigurationOwner& owner, Catalogue& catalogue,
                                         const std::filesystem::path& file, Messages& messages,
                                         const EditorReview& review) {
  DeviceModel& model = *owner.model;
  // What a cancelled editor puts back.
  auto previousConfiguration = std::make_unique<ConfigurationImage>(model.configurationImage);
  auto previousLogic = std::make_unique<LogicImage>(model.logicImage);
  const std::uint16_t previousConfigurationLength = model.configurationLength;
  const std::uint32_t previousLogicLength = model.logicLength;
  const std::uint8_t previousLogicPresent = model.logicPresent;
  std::vector<std::string> previousListing;
  if (owner.logicListing) previousListing = *owner.logicListing;

  auto scratch = std::make_unique<BlockTable>();
  std::int32_t logicLength = static_cast<std::int32_t>(model.logicLength);
  auto editor = std::make_unique<ConfigurationEditor>();
  attachLinks(*editor, linksFor(model, *scratch, logicLength, owner));
  // A new import starts from an empty logic table rather than after the
  // entries of an earlier one.
  editor->logic = LogicTable{};
  if (owner.logicListing) owner.logicListing->clear();

  if (!importDesignFile(*editor, file, messages)) {
    if (owner.logicListing) *owner.logicListing = previousListing;
    return ImportOutcome::NotImported;
  }
  model.logicLength = static_cast<std::uint32_t>(logicLength);

  const bool accepted = review(*editor);
  model.logicLength = static_cast<std::uint32_t>(logicLength);
  if (!accepted) {
    model.configurationImage = *previousConfiguration;
    model.logicImage = *previousLogic;
    model.configurationLength = previousConfigurationLength;
    model.logicLength = previousLogicLength;
    model.logicPresent = previousLogicPresent;
    if (owner.logicListing) *owner.logicListing = std::move(previousListing);
    return ImportOutcome::Cancelled;
  }
  // The image builder always leaves a length; kept as the window checks it.
  if (model.configurationLength == 0) return ImportOutcome::Cancelled;
  model.offlineMode = true;
  for (std::size_t i = 0; i < kBlockCount; ++i) {
    model.blocks[i] = (*scratch)[i];
    for (auto& in : model.blocks[i].inputs) in.owner = nullptr;
    for (auto& out : model.blocks[i].outputs) out.owner = nullptr;
  }
  LoadDeviceModel(model, catalogue, messages);
  if (owner.projectInfo) *owner.projectInfo = editor->projectInfo;
  return ImportOutcome::Adopted;
}

bool editConfiguration(const ConfigurationOwner& owner, Messages& messages,
                       const EditorReview& review) {
  DeviceModel& model = *owner.model;
  model.configurationLength = 0;
  model.configurationImage.fill(0);
  model.logicImage.fill(0);
  if (owner.logicListing) owner.logicListing->clear();

  // Records loaded from the device keep the virtual bit in the type code;
  // the editor knows the type only without it, and would otherwise drop
  // such blocks from the configuration.
  for (std::size_t i = 0; i + 1 < kBlockCount; ++i) {
    BlockRecord& block = model.blocks[i];
    if (block.inUse && (block.typeCode & kVirtualBit)) {
      block.typeCode = static_cast<std::uint8_t>(block.typeCode & ~kVirtualBit);
      block.isVirtual = 1;
    }
  }

  std::int32_t logicLength = 0;
  auto editor = std::make_unique<ConfigurationEditor>();
  attachLinks(*editor, linksFor(model, model.blocks, logicLength, owner));
  openForEditing(*editor, messages);
  // A cancelled editor takes back what its CAN address dialog moved, so the
  // records, the tree and the next write keep the configuration the user
  // turned down no part of: records and image go back to how they opened.
  auto openedBlocks = std::make_unique<BlockTable>(model.blocks);
  auto openedImage = std::make_unique<ConfigurationImage>(model.configurationImage);
  const std::uint16_t openedLength = model.configurationLength;

  const bool accepted = review(*editor);
  model.logicLength = static_cast<std::uint32_t>(logicLength);
  if (accepted) {
    BuildDeviceTree(model, messages);
    return true;
  }
  model.blocks = *openedBlocks;
  model.configurationImage = *openedImage;
  model.configurationLength = openedLength;
  model.logicImage.fill(0);
  model.logicLength = 0;
  if (owner.logicListing) owner.logicListing->clear();
  return false;
}

}  // namespace vesk
