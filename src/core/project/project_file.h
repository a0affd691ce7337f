#pragma once
// The project file (".kr5"): the configuration image and the logic image
// byte for byte, followed, when the logic was built from an imported
// design, by an extended section carrying the block count and the logic
// length. No header, no signature; numbers little-endian.
//
//   0        32768   configuration image
//   32768    131072  logic image
//   163840   66481   extended section (only with LogicPresent):
//     164096   1     block count (configuration image byte 254)
//     164105   4     logic length
//     all other bytes reserved, written as 0
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_model.h"
#include "device/device_model.h"

namespace vesk {

inline constexpr std::size_t kProjectImagesSize = kConfigurationImageSize + kLogicImageSize;  // 163840
inline constexpr std::size_t kProjectFileSize = 230321;  // with the extended section
inline constexpr std::size_t kProjectBlockCountOffset = 164096;
inline constexpr std::size_t kProjectLogicLengthOffset = 164105;

inline constexpr const char* kProjectSaveErrorText = "Ошибка сохранения файла";
inline constexpr const char* kProjectReadErrorText = "Ошибка при чтении файла";
inline constexpr const char* kProjectNoLogicText = "Данные логики работы устройства не были загружены";

// The file's bytes: 163840 without, 230321 with the extended section.
std::vector<std::uint8_t> projectFileBytes(const ConfigurationImage& configuration,
                                           const LogicImage& logic, bool logicPresent,
                                           std::uint8_t blockCount, std::uint32_t logicLength);

// What a project file held beyond the images.
struct ProjectFileContents {
  bool extendedSection = false;  // longer than 163840 bytes
  std::optional<std::uint8_t> blockCount;     // when the file reaches it
  std::optional<std::uint32_t> logicLength;   // when the file reaches it
};

// Copies the images out of a project file's bytes. A shorter file fills
// only the part of the images it has; the rest keeps its previous bytes.
ProjectFileContents readProjectFileBytes(std::span<const std::uint8_t> bytes,
                                         ConfigurationImage& configuration, LogicImage& logic);

// "Открыть проект" over bytes already read: replaces both images, sets or
// clears LogicPresent, takes the logic length from the extended section or,
// without one, from the first four bytes of the opened logic image (so a
// later write sends the logic the images show), warns
// "Данные логики работы устройства не были загружены" for a file without
// the section, and rebuilds the records and the tree without the device.
void openProjectBytes(DeviceModel& model, Catalogue& catalogue,
                      std::span<const std::uint8_t> bytes, Messages& messages);

// "Открыть проект" from a file. A file that cannot be read shows
// "Ошибка при чтении файла", clears LogicPresent and leaves the model as
// it was otherwise. Returns true when the model was rebuilt.
bool openProject(DeviceModel& model, Catalogue& catalogue, const std::filesystem::path& file,
                 Messages& messages);

// "Сохраниь проект": writes a temporary file beside `file` and puts it in
// place of `file`, so a failed save never destroys the previous file. Any
// failure shows "Ошибка сохранения файла" and returns false.
bool saveProject(const DeviceModel& model, const std::filesystem::path& file, Messages& messages);

}  // namespace vesk
