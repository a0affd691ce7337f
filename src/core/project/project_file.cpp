/*
 * Converts between the two device images and the project file's byte layout, and applies that
 * layout to the device model. projectFileBytes places the configuration image, then the logic
 * image, then with LogicPresent a zero-filled extended section carrying the block count and the
 * logic length. readProjectFileBytes reverses this and tolerates short files. openProject reads at
 * most kProjectFileSize bytes and hands them to openProjectBytes, which fills the model and
 * rebuilds it with LoadDeviceModel. saveProject writes through a temporary file renamed into
 * place.
 */
#include "project/project_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "device/device_load.h"

namespace vesk {
namespace {

// Little-endian; the caller must ensure offset + 4 lies within the span.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace

std::vector<std::uint8_t> projectFileBytes(const ConfigurationImage& configuration,
                                           const LogicImage& logic, bool logicPresent,
                                           std::uint8_t blockCount, std::uint32_t logicLength) {
  // Zero-filled, so the reserved bytes of the extended section are written as 0.
  std::vector<std::uint8_t> bytes(logicPresent ? kProjectFileSize : kProjectImagesSize, 0);
  std::copy(configuration.begin(), configuration.end(), bytes.begin());
  std::copy(logic.begin(), logic.end(), bytes.begin() + kConfigurationImageSize);
  if (logicPresent) {
    bytes[kProjectBlockCountOffset] = blockCount;
    // Byte i takes bits 8i to 8i+7, so 0x00012345 is stored as 45 23 01 00.
    for (std::size_t i = 0; i < 4; ++i)
      bytes[kProjectLogicLengthOffset + i] = static_cast<std::uint8_t>(logicLength >> (8 * i));
  }
  return bytes;
}

ProjectFileContents readProjectFileBytes(std::span<const std::uint8_t> bytes,
                                         ConfigurationImage& configuration, LogicImage& logic) {
  ProjectFileContents contents;
  // A 1000-byte file fills only the first 1000 configuration bytes.
  const std::size_t configurationPart = std::min(bytes.size(), kConfigurationImageSize);
  std::copy_n(bytes.begin(), configurationPart, configuration.begin());
  if (bytes.size() > kConfigurationImageSize) {
    // A 40000-byte file gives 7232 logic bytes; 200000 bytes give the full 131072.
    const std::size_t logicPart = std::min(bytes.size(), kProjectImagesSize) - kConfigurationImageSize;
    std::copy_n(bytes.begin() + kConfigurationImageSize, logicPart, logic.begin());
  }
  contents.extendedSection = bytes.size() > kProjectImagesSize;
  if (contents.extendedSection) {
    // Each field is read only if the file reaches it, so a file ending between them yields a block
    // count without a length.
    if (bytes.size() > kProjectBlockCountOffset) contents.blockCount = bytes[kProjectBlockCountOffset];
    if (bytes.size() >= kProjectLogicLengthOffset + 4)
      contents.logicLength = readU32(bytes, kProjectLogicLengthOffset);
  }
  return contents;
}

void openProjectBytes(DeviceModel& model, Catalogue& catalogue,
                      std::span<const std::uint8_t> bytes, Messages& messages) {
  const ProjectFileContents contents =
      readProjectFileBytes(bytes, model.configurationImage, model.logicImage);
  model.logicPresent = 0;
  if (!contents.extendedSection) {
    messages.show("Предупреждение", kProjectNoLogicText, MessageIcon::Information);
  } else {
    model.logicPresent = 1;
  }
  // Without a stored length, the first four bytes of the opened logic image are used.
  const std::uint32_t logicLength =
      contents.logicLength ? *contents.logicLength : readU32(model.logicImage, 0);
  LoadDeviceModel(model, catalogue, messages);
  // The load takes the block count from the opened image itself.
  model.logicLength = logicLength;
}

bool openProject(DeviceModel& model, Catalogue& catalogue, const std::filesystem::path& file,
                 Messages& messages) {
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      // Bytes past the extended section are never used.
      bytes.resize(kProjectFileSize);
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // gcount keeps only the bytes actually read; anything past kProjectFileSize is never read.
      bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A short file sets failbit together with eof and is accepted; failure without eof, including
    // a file that could not be opened, is a read error.
    if (!in && !in.eof()) {
      model.logicPresent = 0;
      messages.error(kProjectReadErrorText);
      return false;
    }
  }
  openProjectBytes(model, catalogue, bytes, messages);
  return true;
}

bool saveProject(const DeviceModel& model, const std::filesystem::path& file, Messages& messages) {
  const std::vector<std::uint8_t> bytes =
      projectFileBytes(model.configurationImage, model.logicImage, model.logicPresent != 0,
                       model.blockCount, model.logicLength);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      written = static_cast<bool>(out);
    }
  }
  std::error_code error;
  if (written) std::filesystem::rename(temporary, file, error);
  // Either failure removes the temporary file and leaves any previous file untouched.
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    messages.error(kProjectSaveErrorText);
    return false;
  }
  return true;
}

}  // namespace vesk
