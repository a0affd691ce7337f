#include "config/configuration_image.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "common/crc16.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

constexpr std::size_t kImageBlockEntries = 126;  // the image covers addresses 1..126

// Records loaded from a device keep the virtual bit in the type code; the
// traits are those of the type itself, so that such a configuration is
// written back with the same descriptors and records.
const ModuleTypeTraits& traitsOf(std::uint8_t typeCode) { return moduleTypeTraits(typeCode & 0x7F); }

// An integer cell as the editor's grids hold it: optional blanks and sign
// around decimal digits. Anything else stops the rebuild.
long integerCell(const std::string& cell) {
  std::string_view text = cell;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument(fmt::format("\"{}\" не является целым числом", cell));
  return value;
}

std::uint8_t byteCell(const std::string& cell, const char* what) {
  const long value = integerCell(cell);
  if (value < 0 || value > 255)
    throw std::invalid_argument(fmt::format("{} {} вне диапазона 0..255", what, value));
  return static_cast<std::uint8_t>(value);
}

void clearConfigurationFields(BlockRecord& block) {
  block.typeCode = 0;
  block.inUse = 0;
  block.orderPosition = 0;
  block.entryKind = 0;
  block.isVirtual = 0;
  block.name.clear();
  for (InputEntry& in : block.inputs) {
    in.number = in.entryKind = in.orderPosition = 0;
    in.owner = nullptr;
    in.unusedText.clear();
    in.description.clear();
    in.identifier.clear();
  }
  for (OutputEntry& out : block.outputs) {
    out.number = out.entryKind = out.orderPosition = 0;
    out.owner = nullptr;
    out.unusedText.clear();
    out.description.clear();
    out.unusedText2.clear();
    out.identifier.clear();
  }
}

// Rebuilds the block table; returns the start of the name-record area, which
// reserves each main row's descriptor size.
std::size_t rebuildBlockTable(const WorkingTables& tables, BlockTable& blocks) {
  for (std::size_t j = 0; j < kImageBlockEntries; ++j) clearConfigurationFields(blocks[j]);

  std::size_t nameArea = kDescriptorAreaStart;
  const TextTable& at = tables.addressTable;
  const std::size_t lastRow = std::min<std::size_t>(126, at.rowCount() == 0 ? 0 : at.rowCount() - 1);
  for (std::size_t r = 1; r <= lastRow; ++r) {
    const std::string& typeText = at.cell(r, 1);
    if (typeText.empty() || typeText.front() == '*') continue;

    const long address = integerCell(at.cell(r, 0));
    if (address < 1 || address > static_cast<long>(kBlockCount))
      throw std::invalid_argument(fmt::format("Адрес блока {} вне диапазона 1..127", address));
    BlockRecord& block = blocks[static_cast<std::size_t>(address - 1)];
    block.typeCode = byteCell(typeText, "Тип блока");
    block.name = at.cell(r, 2);
    block.inUse = 1;
    block.address = static_cast<std::uint8_t>(address);
    block.orderPosition = static_cast<std::uint8_t>(integerCell(at.cell(r, 4)));
    block.entryKind = static_cast<std::uint8_t>(EntryKind::Module);
    block.isVirtual = at.cell(r, 5) == "Да" ? 1 : 0;
    nameArea += traitsOf(block.typeCode).descriptorSize;

    const TextTable& order = tables.moduleOrderTable;
    for (std::size_t n = 1; n < order.rowCount(); ++n)
      if (order.cell(n, 2) == block.name) block.orderPosition = static_cast<std::uint8_t>(n);

    const auto fillInputs = [&](const TextTable& table, EntryKind kind) {
      for (std::size_t n = 1; n < table.rowCount(); ++n) {
        if (table.cell(n, 2) != block.name) continue;
        const long s = integerCell(table.cell(n, 3));
        if (s < 1 || s > static_cast<long>(kInputEntries))
          throw std::invalid_argument(fmt::format(
              "Номер входа {} блока \"{}\" вне диапазона 1..{}", s, block.name, kInputEntries));
        InputEntry& in = block.inputs[static_cast<std::size_t>(s - 1)];
        in.entryKind = static_cast<std::uint8_t>(kind);
        in.orderPosition = static_cast<std::uint8_t>(n);
        in.description = table.cell(n, 4);
        in.identifier = table.cell(n, 5);
        if (kind == EntryKind::DinInput) in.number = static_cast<std::uint8_t>(s);
      }
    };
    fillInputs(tables.fosTable, EntryKind::FosInput);
    fillInputs(tables.dinTable, EntryKind::DinInput);

    const TextTable& outs = tables.outTable;
    for (std::size_t n = 1; n < outs.rowCount(); ++n) {
      if (outs.cell(n, 2) != block.name) continue;
      const long s = integerCell(outs.cell(n, 3));
      // Output numbers 21..40 name the outputs 1..20 of a second group.
      if (s < 1 || s > static_cast<long>(2 * kOutputEntries))
        throw std::invalid_argument(fmt::format("Номер выхода {} блока \"{}\" вне диапазона 1..{}",
                                                s, block.name, 2 * kOutputEntries));
      const long folded = s > static_cast<long>(kOutputEntries) ? s - static_cast<long>(kOutputEntries) : s;
      OutputEntry& out = block.outputs[static_cast<std::size_t>(folded - 1)];
      out.entryKind = static_cast<std::uint8_t>(EntryKind::Output);
      out.orderPosition = static_cast<std::uint8_t>(n);
      out.description = outs.cell(n, 4);
      out.identifier = outs.cell(n, 5);
      out.number = static_cast<std::uint8_t>(s);
    }
  }
  return nameArea;
}

bool written(const BlockRecord& block) {
  return block.typeCode != 0 && block.unconfigured == 0 && block.inUse != 0;
}

bool inputWritten(const BlockRecord& block, std::size_t k) {
  const ModuleTypeTraits& t = traitsOf(block.typeCode);
  return block.inputs[k].entryKind != 0 || k < static_cast<std::size_t>(t.inputSlotsA) + t.inputSlotsB;
}

bool outputWritten(const BlockRecord& block, std::size_t k) {
  return block.outputs[k].entryKind != 0 || k < traitsOf(block.typeCode).outputSlots;
}

// Writes into a scratch image, refusing anything that would not fit.
class ImageWriter {
 public:
  explicit ImageWriter(ConfigurationImage& image) : image_(image) {}

  bool word(std::size_t at, std::size_t value) {
    if (at + 2 > image_.size()) return false;
    image_[at] = static_cast<std::uint8_t>(value & 0xFF);
    image_[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    return true;
  }
  bool byte(std::size_t at, std::uint8_t value) {
    if (at >= image_.size()) return false;
    image_[at] = value;
    return true;
  }
  // A name record at `at`; `at` advances past it.
  // The text is converted straight into the image and no further than the
  // room left, so a text far too long costs no more than the room.
  bool nameRecord(std::size_t& at, std::uint8_t kind, std::uint8_t order, const std::string& utf8) {
    if (at + kNameRecordHeadSize > image_.size()) return false;
    const std::size_t room = std::min<std::size_t>(image_.size() - at - kNameRecordHeadSize,
                                                   0xFFFF - kNameRecordHeadSize);
    std::size_t textBytes = 0;
    if (!utf8ToCp1251(utf8, std::span(image_).subspan(at + kNameRecordHeadSize, room), textBytes))
      return false;
    const std::size_t length = kNameRecordHeadSize + textBytes;
    word(at, length);
    image_[at + 2] = kind;
    image_[at + 3] = order;
    at += length;
    return true;
  }

 private:
  ConfigurationImage& image_;
};

bool writeImage(const BlockTable& blocks, std::size_t reservedNameArea, ConfigurationImage& image,
                std::uint16_t& imageLength, std::uint8_t& importSucceeded, Messages& messages) {
  // Descriptors that need more room than their types reserve (more signals
  // than the type has, types reserving nothing) would run into the name
  // records; the name area then starts after the descriptors as written.
  std::size_t descriptorBytes = 0;
  for (std::size_t j = 0; j < kImageBlockEntries; ++j) {
    const BlockRecord& block = blocks[j];
    if (!written(block)) continue;
    descriptorBytes += 4;
    for (std::size_t k = 0; k < kInputEntries; ++k) descriptorBytes += inputWritten(block, k) ? 2 : 0;
    for (std::size_t k = 0; k < kOutputEntries; ++k) descriptorBytes += outputWritten(block, k) ? 2 : 0;
  }
  std::size_t namePos = std::max(reservedNameArea, kDescriptorAreaStart + descriptorBytes);

  // Built aside so that a configuration that does not fit leaves the
  // caller's image as it was.
  const auto scratchImage = std::make_unique<ConfigurationImage>();
  ConfigurationImage& scratch = *scratchImage;
  scratch.fill(0);
  ImageWriter w(scratch);
  bool fits = namePos <= scratch.size();
  std::size_t descPos = kDescriptorAreaStart;
  std::uint8_t count = 0;
  for (std::size_t j = 0; fits && j < kImageBlockEntries; ++j) {
    const BlockRecord& block = blocks[j];
    if (!written(block)) continue;
    ++count;
    // Only addresses 1..126 have directory words; a span running past them
    // would land on the block count and the first descriptors.
    const std::size_t span = traitsOf(block.typeCode).addressSpan;
    for (std::size_t k = 0; k < span && j + 1 + k <= kDirectoryAddresses; ++k)
      w.word(2 * (j + 1 + k), descPos);
    w.byte(descPos++, static_cast<std::uint8_t>(block.typeCode | (block.isVirtual ? 0x80 : 0)));
    w.byte(descPos++, block.address);
    w.word(descPos, namePos);
    descPos += 2;
    fits = w.nameRecord(namePos, static_cast<std::uint8_t>(EntryKind::Module), block.orderPosition,
                       block.name);
    for (std::size_t k = 0; fits && k < kInputEntries; ++k) {
      if (!inputWritten(block, k)) continue;
      const InputEntry& in = block.inputs[k];
      w.word(descPos, namePos);
      descPos += 2;
      fits = in.entryKind != 0 ? w.nameRecord(namePos, in.entryKind, in.orderPosition, in.description)
                               : w.nameRecord(namePos, 0, 0, {});
    }
    for (std::size_t k = 0; fits && k < kOutputEntries; ++k) {
      if (!outputWritten(block, k)) continue;
      const OutputEntry& out = block.outputs[k];
      w.word(descPos, namePos);
      descPos += 2;
      fits = out.entryKind != 0
                 ? w.nameRecord(namePos, out.entryKind, out.orderPosition, out.description)
                 : w.nameRecord(namePos, 0, 0, {});
    }
  }
  // The checksum's two bytes must fit as well.
  if (!fits || namePos + 2 > scratch.size()) {
    messages.error(kImageTooLargeText);
    return false;
  }

  const std::size_t length = namePos;
  scratch[kBlockCountOffset] = count;
  w.word(0, length + 2);
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(scratch.data(), length));
  scratch[length] = crcHigh(crc);
  scratch[length + 1] = crcLow(crc);
  image = scratch;
  imageLength = static_cast<std::uint16_t>(length);
  importSucceeded = 1;
  return true;
}

}  // namespace

bool rebuildAndBuildImage(const WorkingTables& tables, BlockTable& blocks,
                          ConfigurationImage& image, std::uint16_t& imageLength,
                          std::uint8_t& importSucceeded, Messages& messages) {
  const std::size_t nameArea = rebuildBlockTable(tables, blocks);
  return writeImage(blocks, nameArea, image, imageLength, importSucceeded, messages);
}

bool buildImage(const BlockTable& blocks, ConfigurationImage& image, std::uint16_t& imageLength,
                std::uint8_t& importSucceeded, Messages& messages) {
  // Every entry reserves its type's room, also those that are not written.
  std::size_t nameArea = kDescriptorAreaStart;
  for (std::size_t j = 0; j < kImageBlockEntries; ++j)
    nameArea += traitsOf(blocks[j].typeCode).descriptorSize;
  return writeImage(blocks, nameArea, image, imageLength, importSucceeded, messages);
}

bool readNameRecord(std::span<const std::uint8_t> image, std::size_t offset, NameRecord& record) {
  if (offset > image.size() || image.size() - offset < kNameRecordHeadSize) return false;
  const std::uint16_t length = static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
  const std::size_t textBytes = length > kNameRecordHeadSize ? length - kNameRecordHeadSize : 0;
  if (image.size() - offset - kNameRecordHeadSize < textBytes) return false;
  record.length = length;
  record.kind = image[offset + 2];
  record.orderPosition = image[offset + 3];
  record.text = std::string_view(
      reinterpret_cast<const char*>(image.data() + offset + kNameRecordHeadSize), textBytes);
  return true;
}

std::uint16_t imageWord(std::span<const std::uint8_t> image, std::size_t offset) {
  if (offset > image.size() || image.size() - offset < 2) return 0;
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

}  // namespace vesk
