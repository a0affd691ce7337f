#pragma once
// Reading the configuration and logic images from the control unit: the
// whole memories, or only the pieces their length words say are in use.
// A typical device fills a few kilobytes of its 160 KB, and every piece is
// one exchange on a 115200 bit/s line, so the used-pieces read is the one
// every load, backup and check takes unless the engineer asks for all.
#include <cstdint>
#include <optional>
#include <span>

#include "common/result.h"
#include "config/configuration_model.h"

namespace vesk {

class TSprintM;

enum class ImageReadMode {
  Used,  // pieces up to the image's length word; the rest of the buffer is zero
  Full,  // every piece of both memories
};

// The smallest lengths our builders produce: an image without blocks (255
// bytes plus checksum) and a logic image with its header and empty
// directory (1004 + 258 bytes).
inline constexpr std::uint32_t kMinConfigurationLengthWord = 257;
inline constexpr std::uint32_t kMinLogicLength = 1262;

// How many 32-byte pieces from address 0 a write of `length` bytes sends:
// length div 32 + 1, as WriteConfigImage and WriteLogicImage count them.
// Reading these pieces covers every byte below `length` and also the bytes
// a write of that length would put on the device.
std::uint32_t piecesForLength(std::uint32_t length);

// From the first piece of the configuration image (at least 2 bytes): the
// pieces in use; 1 when the length word is 0 (nothing in use); nothing when
// the word (with checksum) lies outside kMinConfigurationLengthWord ..
// 32767, which asks for the whole image.
std::optional<std::uint32_t> configurationPiecesInUse(std::span<const std::uint8_t> firstPiece);

// From the first piece of the logic image (at least 4 bytes): the pieces in
// use; 1 when the logic length is 0 (no logic loaded); nothing when it lies
// outside kMinLogicLength .. 131072.
std::optional<std::uint32_t> logicPiecesInUse(std::span<const std::uint8_t> firstPiece);

// Reads the configuration image through the link (connected, not busy).
// Used: piece 0, then the pieces its length word names, the rest of `image`
// zeroed; a length of 0 reads piece 0 alone, any other out-of-range length
// all 1024 pieces. Full: all pieces.
// On failure the pieces read so far stay in `image`.
ResultCode ReadDeviceConfigurationImage(TSprintM& link, ConfigurationImage& image,
                                        ImageReadMode mode);

// The same for the logic image (4096 pieces when read whole).
ResultCode ReadDeviceLogicImage(TSprintM& link, LogicImage& image, ImageReadMode mode);

}  // namespace vesk
