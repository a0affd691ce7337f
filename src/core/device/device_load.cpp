#include "device/device_load.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>

#include "common/result.h"
#include "config/configuration_image.h"
#include "device/device_tree.h"
#include "link/link.h"
#include "link/read_end_notice.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

constexpr std::size_t kDirectorySlots = 125;  // addresses 1..125 are modules

template <typename Entry>
void clearEntry(Entry& entry) {
  entry.number = entry.entryKind = entry.orderPosition = 0;
  // Most are empty already, and clear() is a call even then.
  if (!entry.description.empty()) entry.description.clear();
  entry.owner = nullptr;
}

// Every entry of the array, unrolled: a load clears 127 blocks of 28 entries
// each, and a loop's compare per entry is what it would spend most on.
template <typename Entry, std::size_t N, std::size_t... I>
void clearEntries(std::array<Entry, N>& entries, std::index_sequence<I...>) {
  (clearEntry(entries[I]), ...);
}

// Clears what a load fills; the editor's own fields (isVirtual, the entries'
// identifiers and unused texts) stay.
void clearDeviceFields(BlockRecord& block) {
  block.typeCode = block.address = block.reportedType = 0;
  block.entryKind = block.orderPosition = 0;
  block.inputCount = block.outputCount = 0;
  block.unconfigured = block.conflict = block.inUse = block.unknownType = 0;
  block.name.clear();
  block.reportedTypeName.clear();
  clearEntries(block.inputs, std::make_index_sequence<kInputEntries>());
  clearEntries(block.outputs, std::make_index_sequence<kOutputEntries>());
}

std::string typeName(Catalogue& catalogue, std::uint8_t code, bool& known) {
  sDDFdevice device;
  known = catalogue.FindDevice(code, device) == 1;
  return known ? device.name_ru : fmt::format("Тип блока 0x{:02X}", code);
}

// Fills a signal entry from the name record at `offset`; an offset of 0 or
// one that points outside the image leaves the entry empty.
template <typename Entry>
void loadSignal(std::span<const std::uint8_t> image, std::uint16_t offset, Entry& entry) {
  NameRecord record;
  if (offset == 0 || !readNameRecord(image, offset, record)) return;
  if (record.length <= kNameRecordHeadSize) {
    entry.entryKind = entry.orderPosition = 0;
    entry.description = kNoDataText;
  } else {
    entry.entryKind = record.kind;
    entry.orderPosition = record.orderPosition;
    cp1251ToUtf8(record.text, entry.description);
  }
}

void loadKnownBlock(DeviceModel& model, Catalogue& catalogue, std::span<const std::uint8_t> image,
                    std::size_t descriptor, const sDDFdevice& device) {
  if (descriptor + 1 >= image.size()) return;
  const std::uint8_t address = image[descriptor + 1];
  // Address 127 is the control unit's own record, which no block entry may
  // overwrite; 126 is never shown but kept like the editor keeps it.
  if (address < 1 || address >= kControlUnitAddress) return;
  BlockRecord& block = model.blocks[address - 1u];
  block.typeCode = image[descriptor];
  block.address = address;

  NameRecord name;
  const std::uint16_t nameOffset = imageWord(image, descriptor + 2);
  if (nameOffset == 0 || !readNameRecord(image, nameOffset, name)) return;
  if (name.length == 0) {
    block.entryKind = block.orderPosition = 0;
    block.name = kNoDataText;
  } else {
    block.entryKind = name.kind;
    block.orderPosition = name.orderPosition;
    cp1251ToUtf8(name.text, block.name);
  }
  // The offsets follow the catalogue's counts; the record has room for 8
  // inputs and 20 outputs.
  const std::size_t inCount = static_cast<std::size_t>(std::clamp(device.InCount, 0, 255));
  const std::size_t outCount = static_cast<std::size_t>(std::clamp(device.OutCount, 0, 255));
  block.inputCount = static_cast<std::uint8_t>(std::min(inCount, kInputEntries));
  block.outputCount = static_cast<std::uint8_t>(std::min(outCount, kOutputEntries));
  for (std::size_t m = 0; m < block.inputCount; ++m) {
    InputEntry& in = block.inputs[m];
    in.number = static_cast<std::uint8_t>(m);
    in.owner = &block;
    loadSignal(image, imageWord(image, descriptor + 4 + 2 * m), in);
  }
  const std::size_t outputOffsets = descriptor + 4 + 2 * inCount;
  for (std::size_t c = 0; c < block.outputCount; ++c) {
    OutputEntry& out = block.outputs[c];
    out.number = static_cast<std::uint8_t>(c);
    out.owner = &block;
    loadSignal(image, imageWord(image, outputOffsets + 2 * c), out);
  }
  block.inUse = 1;
  if (model.nodeTypeMismatch[address - 1u] == 1) {
    block.conflict = 1;
    block.reportedType = model.nodeType[address - 1u];
    model.outsideOrConflictBlocks = true;
    bool known = false;
    block.reportedTypeName = typeName(catalogue, block.reportedType, known);
  }
}

void decodeImages(DeviceModel& model, Catalogue& catalogue) {
  const std::span<const std::uint8_t> image(model.configurationImage);
  model.nodeLink[kControlUnitAddress - 1] = 2;
  model.configurationLength = imageWord(image, 0);
  model.blockCount = image[kBlockCountOffset];

  for (BlockRecord& block : model.blocks) clearDeviceFields(block);
  model.outsideOrConflictBlocks = false;
  model.unknownTypeBlocks = false;
  BlockRecord& unit = model.blocks[kControlUnitAddress - 1];
  unit.typeCode = kControlUnitType;
  unit.address = kControlUnitAddress;
  unit.inUse = 1;
  unit.name = kControlUnitName;

  std::uint16_t previousUnknownName = 0;
  for (std::size_t k = 0; k < kDirectorySlots; ++k) {
    const std::uint16_t descriptor = imageWord(image, 2 * (k + 1));
    const auto address = static_cast<std::uint8_t>(k + 1);
    BlockRecord& slotBlock = model.blocks[k];
    if (descriptor != 0) {
      if (descriptor >= image.size()) continue;  // points outside: no block
      const std::uint8_t typeByte = image[descriptor];
      sDDFdevice device;
      if (catalogue.FindDevice(typeByte & 0x7F, device) == 1) {
        loadKnownBlock(model, catalogue, image, descriptor, device);
        continue;
      }
      // Unknown type: keyed by the slot. A module spanning several
      // addresses is reached through each of them; show it once.
      const std::uint16_t nameOffset = imageWord(image, descriptor + 2u);
      if (nameOffset == previousUnknownName) continue;
      previousUnknownName = nameOffset;
      slotBlock.address = address;
      slotBlock.inUse = 1;
      slotBlock.unknownType = 1;
      slotBlock.typeCode = typeByte;
      model.unknownTypeBlocks = true;
      NameRecord name;
      if (nameOffset != 0 && readNameRecord(image, nameOffset, name) && name.length >= 5) {
        slotBlock.entryKind = name.kind;
        slotBlock.orderPosition = name.orderPosition;
        cp1251ToUtf8(name.text, slotBlock.name);
      } else {
        slotBlock.name = kNoDataText;
      }
      if (model.nodeTypeMismatch[k] == 1) {
        slotBlock.conflict = 1;
        slotBlock.reportedType = model.nodeType[k];
        model.outsideOrConflictBlocks = true;
        // Without a name the conflict node would read "[007] " alone.
        bool known = false;
        slotBlock.reportedTypeName = typeName(catalogue, slotBlock.reportedType, known);
      }
    } else if (model.nodeLink[k] != 0 && model.nodeLink[k] != 3) {
      // A module answers where the configuration has none.
      model.outsideOrConflictBlocks = true;
      slotBlock.address = address;
      slotBlock.inUse = 1;
      slotBlock.unconfigured = 1;
      slotBlock.reportedType = model.nodeType[k];
      bool known = false;
      slotBlock.name = typeName(catalogue, slotBlock.reportedType, known);
      if (!known) slotBlock.unknownType = 1;
    }
  }
}

bool readFailed(Messages& messages, const TSprintM& link) {
  reportFailedRead(messages, link, kDeviceReadErrorText);
  return false;
}

// The images are read in place, frame by frame: a load that fails or is
// cancelled half way puts back what they held, so a later save or write
// never takes a mix of two configurations. A cancelled load also puts back
// the node tables; a failed one leaves them reset.
class LoadRollback {
 public:
  explicit LoadRollback(DeviceModel& model)
      : model_(model),
        configuration_(model.configurationImage),
        logic_(model.logicImage),
        tables_{model.nodeHealth, model.nodeType, model.nodeTypeMismatch, model.nodeLink},
        offlineMode_(model.offlineMode),
        logicPresent_(model.logicPresent) {}
  LoadRollback(const LoadRollback&) = delete;
  LoadRollback& operator=(const LoadRollback&) = delete;
  ~LoadRollback() {
    if (kept_) return;
    model_.configurationImage = configuration_;
    model_.logicImage = logic_;
    model_.offlineMode = offlineMode_;
    model_.logicPresent = logicPresent_;
    if (link_ != nullptr && link_->Cancelled) {
      model_.nodeHealth = tables_[0];
      model_.nodeType = tables_[1];
      model_.nodeTypeMismatch = tables_[2];
      model_.nodeLink = tables_[3];
    }
  }
  void watch(const TSprintM& link) { link_ = &link; }
  void keep() { kept_ = true; }

 private:
  DeviceModel& model_;
  ConfigurationImage configuration_;
  LogicImage logic_;
  std::array<NodeTable, 4> tables_;
  bool offlineMode_;
  std::uint8_t logicPresent_;
  const TSprintM* link_ = nullptr;
  bool kept_ = false;
};

}  // namespace

void DecodeDeviceModel(DeviceModel& model, Catalogue& catalogue) {
  CatalogueMessageScope once(catalogue);
  decodeImages(model, catalogue);
}

bool LoadDeviceModel(DeviceModel& model, Catalogue& catalogue, Messages& messages) {
  model.resetNodeTables();
  DecodeDeviceModel(model, catalogue);
  BuildDeviceTree(model, messages);
  return true;
}

bool LoadDeviceModel(DeviceModel& model, Catalogue& catalogue, Messages& messages, TSprintM& link,
                     ImageReadMode mode) {
  // Heap-held: two whole images would be a large stack frame.
  const auto rollback = std::make_unique<LoadRollback>(model);
  rollback->watch(link);
  model.resetNodeTables();

  if (ReadDeviceConfigurationImage(link, model.configurationImage, mode) != kSuccess)
    return readFailed(messages, link);

  // The tables are taken over only when all four were read, so a failed
  // load leaves their reset values.
  std::array<NodeTable, 4> tables{};
  for (std::uint8_t t = 0; t < 4; ++t)
    if (link.ReadNodeTable(t, tables[t], static_cast<std::uint8_t>(kBlockCount)) != kSuccess)
      return readFailed(messages, link);
  model.nodeHealth = tables[0];
  model.nodeType = tables[1];
  model.nodeTypeMismatch = tables[2];
  model.nodeLink = tables[3];

  model.offlineMode = false;
  model.logicPresent = 0;
  if (ReadDeviceLogicImage(link, model.logicImage, mode) != kSuccess)
    return readFailed(messages, link);

  const auto& l = model.logicImage;
  model.logicLength = static_cast<std::uint32_t>(l[0]) | (static_cast<std::uint32_t>(l[1]) << 8) |
                      (static_cast<std::uint32_t>(l[2]) << 16) | (static_cast<std::uint32_t>(l[3]) << 24);
  if (model.logicLength == 0 || model.logicLength > kLogicImageSize)
    messages.show("Предупреждение", kLogicNotLoadedText, MessageIcon::Information);

  rollback->keep();
  DecodeDeviceModel(model, catalogue);
  BuildDeviceTree(model, messages);
  return true;
}

}  // namespace vesk
