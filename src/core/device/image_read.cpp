#include "device/image_read.h"

#include <algorithm>

#include "link/link.h"

namespace vesk {
namespace {

constexpr std::uint32_t kConfigPieces = kConfigurationImageSize / kFrameDataSize;
constexpr std::uint32_t kLogicPieces = kLogicImageSize / kFrameDataSize;

// Reads piece 0, works out the pieces in use from it and reads the others.
// The full read is the device command itself, as the load always did it.
template <typename Image, typename ReadAll, typename ReadPieces, typename PiecesInUse>
ResultCode readImage(TSprintM& link, Image& image, ImageReadMode mode, std::uint32_t allPieces,
                     ReadAll readAll, ReadPieces readPieces, PiecesInUse piecesInUse) {
  link.Image = std::span<std::uint8_t>(image);
  ResultCode result = kFailure;
  if (mode == ImageReadMode::Full) {
    result = readAll();
  } else {
    image.fill(0);
    result = readPieces(0, 1);
    if (result == kSuccess) {
      const std::uint32_t pieces =
          piecesInUse(std::span<const std::uint8_t>(image.data(), kFrameDataSize))
              .value_or(allPieces);
      if (pieces > 1) result = readPieces(1, pieces - 1);
    }
  }
  link.Image = {};
  return result;
}

}  // namespace

std::uint32_t piecesForLength(std::uint32_t length) {
  return length / static_cast<std::uint32_t>(kFrameDataSize) + 1;
}

std::optional<std::uint32_t> configurationPiecesInUse(std::span<const std::uint8_t> firstPiece) {
  if (firstPiece.size() < 2) return std::nullopt;
  const std::uint32_t word = firstPiece[0] | (static_cast<std::uint32_t>(firstPiece[1]) << 8);
  // 0 is a device that was never given a configuration: nothing beyond the
  // first piece is in use. Other short lengths mean a damaged word.
  if (word == 0) return 1;
  if (word < kMinConfigurationLengthWord || word >= kConfigurationImageSize) return std::nullopt;
  return piecesForLength(word);
}

std::optional<std::uint32_t> logicPiecesInUse(std::span<const std::uint8_t> firstPiece) {
  if (firstPiece.size() < 4) return std::nullopt;
  const std::uint32_t length = firstPiece[0] | (static_cast<std::uint32_t>(firstPiece[1]) << 8) |
                               (static_cast<std::uint32_t>(firstPiece[2]) << 16) |
                               (static_cast<std::uint32_t>(firstPiece[3]) << 24);
  if (length == 0) return 1;  // no logic loaded
  if (length < kMinLogicLength || length > kLogicImageSize) return std::nullopt;
  return std::min(piecesForLength(length), kLogicPieces);
}

ResultCode ReadDeviceConfigurationImage(TSprintM& link, ConfigurationImage& image,
                                        ImageReadMode mode) {
  return readImage(
      link, image, mode, kConfigPieces, [&] { return link.ReadConfigImage(); },
      [&](std::uint32_t first, std::uint32_t count) {
        return link.ReadConfigImagePieces(first, count);
      },
      configurationPiecesInUse);
}

ResultCode ReadDeviceLogicImage(TSprintM& link, LogicImage& image, ImageReadMode mode) {
  return readImage(
      link, image, mode, kLogicPieces, [&] { return link.ReadLogicImage(); },
      [&](std::uint32_t first, std::uint32_t count) {
        return link.ReadLogicImagePieces(first, count);
      },
      logicPiecesInUse);
}

}  // namespace vesk
