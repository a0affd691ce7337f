#pragma once
// The configuration image: the one binary form in which a configuration
// travels (control unit memory, project file, journal files). This file
// rebuilds the block table from the editor's working tables and writes the
// image from the block table.
//
// Layout (16-bit values little-endian, offsets from the image start):
//   0        word   L + 2 (length with checksum); 0 = no configuration
//   2*A      word   offset of the descriptor of the block at CAN address A
//                   (A = 1..126), 0 when none; every address a block spans
//                   points at its descriptor
//   254      byte   number of blocks (over the low byte of address 127's word)
//   255      ...    descriptors: type byte (+0x80 virtual), address byte,
//                   name record offset, input record offsets, output record
//                   offsets
//   ...      ...    name records (NameRecord)
//   L, L+1          CRC-16/MODBUS of bytes 0..L-1, high byte first
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "config/configuration_model.h"

namespace vesk {

inline constexpr std::size_t kDirectoryAddresses = 126;       // words of addresses 1..126
inline constexpr std::size_t kBlockCountOffset = 254;
inline constexpr std::size_t kDescriptorAreaStart = 255;
inline constexpr std::size_t kNameRecordHeadSize = 4;

// A length-prefixed text record: total length (4 + text bytes), kind byte
// (EntryKind), order byte, Windows-1251 text without terminator.
struct NameRecord {
  std::uint16_t length = 0;
  std::uint8_t kind = 0;
  std::uint8_t orderPosition = 0;
  // Raw Windows-1251 bytes inside the image read; a load reads thousands of
  // them, so they are not copied.
  std::string_view text;
};

// Shown when a configuration does not fit into the 32768-byte image; the
// previous image and length stay as they were.
inline constexpr const char* kImageTooLargeText =
    "Конфигурация не помещается в память конфигурации устройства (32768 байт). "
    "Сократите имена блоков и сигналов или число блоков.";

// Clears the block table's configuration fields for addresses 1..126 and
// rebuilds them from the working tables, then builds the image as
// `buildImage` does. A cell that must hold an integer and does not, an
// address outside 1..127, a type code outside 0..255, an input number outside
// 1..8 or an output number outside 1..40 throws std::invalid_argument with a
// Russian message; the block table is then partly rebuilt and the image and
// length are unchanged.
// Returns true when the image was built (`importSucceeded` set to 1); false
// when it does not fit (message shown, image and length unchanged).
bool rebuildAndBuildImage(const WorkingTables& tables, BlockTable& blocks,
                          ConfigurationImage& image, std::uint16_t& imageLength,
                          std::uint8_t& importSucceeded, Messages& messages);

// Builds the image from the unchanged block table: every entry of addresses
// 1..126 with a type code, not unconfigured and in use, in address order.
// Texts are written in Windows-1251. `imageLength` becomes L (without the
// checksum). Returns true and sets `importSucceeded` to 1 on success; false
// when the configuration does not fit (message shown, image and length
// unchanged).
bool buildImage(const BlockTable& blocks, ConfigurationImage& image,
                std::uint16_t& imageLength, std::uint8_t& importSucceeded,
                Messages& messages);

// Reads the name record at `offset` of an image of any size. False when the
// head or the text would lie outside the bytes given; nothing outside them is
// read. A length below 4 gives an empty text; the text points into `image`.
bool readNameRecord(std::span<const std::uint8_t> image, std::size_t offset, NameRecord& record);

// Little-endian word at `offset`, or 0 when it does not lie inside the image.
std::uint16_t imageWord(std::span<const std::uint8_t> image, std::size_t offset);

}  // namespace vesk
