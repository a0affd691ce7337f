#pragma once
// Journal files: the configuration image followed by a raw journal, without
// a header. ".ke5" holds 32768 + 24050 = 56818 bytes (event journal),
// ".kf5" 32768 + 9500 = 42268 bytes (fault journal). The image lets the
// names of the records be resolved wherever the file is opened.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "config/configuration_model.h"

namespace vesk {

inline constexpr const char* kEventJournalFilter = "Файл журнала событий ВЕСК|*.ke5";
inline constexpr const char* kFaultJournalFilter = "Файл журнала неисправностей ВЕСК|*.kf5";

inline constexpr const char* kJournalFileReadErrorText = "Ошибка чтения файла";

// Thrown by the journal file functions; what() is the message for the user.
class JournalFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes image and raw journal into a temporary file beside the target and
// then replaces the target with it, so a failed save never leaves a cut-off
// journal in place of a good one. Throws JournalFileError
// ("Ошибка при сохранении файла").
void SaveJournalFile(const std::filesystem::path& path, const ConfigurationImage& image,
                     std::span<const std::uint8_t> raw);

// Reads the file's image part into image and its journal part into raw. A
// shorter file fills only the beginning (what is not in the file keeps its
// bytes); bytes beyond the two parts are ignored. Throws JournalFileError
// ("Ошибка чтения файла") when the file cannot be opened or read; image and
// raw are then unchanged.
void LoadJournalFile(const std::filesystem::path& path, ConfigurationImage& image,
                     std::span<std::uint8_t> raw);

}  // namespace vesk
