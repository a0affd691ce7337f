/*
 * Reads both device images, names a backup after the local date and time plus cleaned order and
 * serial texts, writes it as a project file and trims the folder's old backups. SaveBackup drives
 * the flow. It builds the name with backupFileName, which calls fileNamePart, and adds a number
 * when that name is taken. It encodes the images with projectFileBytes without the extended
 * section and writes them through writeNewFile, then calls pruneBackups. Pruning assumes every
 * backup name starts with a fixed-width date and time, so sorting by name sorts oldest first.
 */
#include "project/device_backup.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <regex>
#include <vector>

#include "config/configuration_image.h"
#include "device/image_read.h"
#include "link/link.h"
#include "project/project_file.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Counts characters, meaning whole UTF-8 sequences or inserted "_", not bytes, so 40 Cyrillic
// letters take 80 bytes.
constexpr std::size_t kNamePartCharacters = 40;

// "2026-12-13_04-09-57" and anything after it, ".kr5".
bool looksLikeBackup(const fs::path& file) {
  // regex_match must cover the whole file name, so a leftover "….kr5.tmp" never matches and is
  // never pruned.
  static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}.*\.kr5)");
  return std::regex_match(file.filename().string(), pattern);
}

// The target is replaced only after the write and the flush leave the stream good.
bool writeNewFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  fs::path temporary = file;
  temporary += ".tmp";
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      out.flush();
      written = static_cast<bool>(out);
    }
  }
  std::error_code error;
  if (written) fs::rename(temporary, file, error);
  // A failed write or a failed rename both remove the temporary file, so no ".tmp" is left behind.
  if (!written || error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<DeviceImages> ReadDeviceImages(TSprintM& link) {
  auto images = std::make_unique<DeviceImages>();
  // The configuration image is read first, and a failure of either read discards the partly filled
  // images.
  if (ReadDeviceConfigurationImage(link, images->configuration, ImageReadMode::Used) != kSuccess ||
      ReadDeviceLogicImage(link, images->logic, ImageReadMode::Used) != kSuccess)
    return nullptr;
  return images;
}

std::string fileNamePart(std::string_view text) {
  // The project texts carry their label's caption ("Зав.№: 1234").
  for (const std::string_view caption : {"№ заказа:", "Зав.№:"})
    if (text.substr(0, caption.size()) == caption) text.remove_prefix(caption.size());
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size() && characters < kNamePartCharacters;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Whole UTF-8 sequences are kept, so a cut never splits a character.
    const std::size_t length = byte < 0x80    ? 1
                               : byte >= 0xF0 ? 4
                               : byte >= 0xE0 ? 3
                               : byte >= 0xC0 ? 2
                                              : 1;
    // A lead byte whose sequence would run past the end stops the output instead of copying a cut
    // character.
    if (i + length > text.size()) break;
    // Refused bytes are controls, DEL, the reserved ASCII set including the blank and the dot, and
    // stray continuation bytes 0x80–0xBF.
    const bool refused =
        byte < 0x20 || byte == 0x7F ||
        (byte < 0x80 && std::string_view(" <>:\"/\\|?*.").find(static_cast<char>(byte)) !=
                            std::string_view::npos) ||
        (byte >= 0x80 && byte < 0xC0);
    if (refused) {
      // A refusal adds "_" only after kept text and never twice, so "A / B" gives "A_B" and
      // leading refusals vanish.
      if (!out.empty() && out.back() != '_') {
        out += '_';
        ++characters;
      }
    } else {
      out.append(text.substr(i, length));
      ++characters;
    }
    i += length;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

std::string backupFileName(std::chrono::system_clock::time_point when, std::string_view order,
                           std::string_view serial) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  // Zero padding keeps every field fixed width, which pruning relies on for chronological name
  // order.
  std::string name =
      fmt::format("{:04d}-{:02d}-{:02d}_{:02d}-{:02d}-{:02d}", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  for (const std::string_view text : {order, serial}) {
    const std::string part = fileNamePart(text);
    // An empty part adds nothing, so order "" and serial "1234" give "…_1234.kr5".
    if (!part.empty()) name += "_" + part;
  }
  return name + ".kr5";
}

std::optional<fs::path> SaveBackup(const DeviceImages& images, const fs::path& folder,
                                   std::string_view order, std::string_view serial,
                                   std::chrono::system_clock::time_point when) {
  std::error_code error;
  // The error is ignored here; is_directory afterwards decides, which also accepts a folder that
  // already existed.
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return std::nullopt;
  const std::string name = backupFileName(when, order, serial);
  // When the name is taken, "X.kr5" becomes "X_2.kr5", then "X_3.kr5", up to "X_999.kr5".
  fs::path file = folder / name;
  // Two writes within one second each keep their own backup.
  for (int n = 2; fs::exists(file, error) && n < 1000; ++n)
    file = folder / (name.substr(0, name.size() - 4) + fmt::format("_{}.kr5", n));
  // All numbered names taken, so nothing is written.
  if (fs::exists(file, error)) return std::nullopt;
  // The logic length is read little-endian from the logic image's first four bytes.
  const std::uint32_t logicLength = static_cast<std::uint32_t>(images.logic[0]) |
                                    static_cast<std::uint32_t>(images.logic[1]) << 8 |
                                    static_cast<std::uint32_t>(images.logic[2]) << 16 |
                                    static_cast<std::uint32_t>(images.logic[3]) << 24;
  // With logicPresent false the file is 163840 bytes, and the block count and length are not
  // stored.
  const auto bytes = projectFileBytes(images.configuration, images.logic, false,
                                      images.configuration[kBlockCountOffset], logicLength);
  if (!writeNewFile(file, bytes)) return std::nullopt;
  // Pruning runs only after a successful write, keeping kBackupsKept.
  pruneBackups(folder);
  return file;
}

void pruneBackups(const fs::path& folder, std::size_t keep) {
  std::error_code error;
  std::vector<fs::path> backups;
  // Listing stops at the first directory error; only regular files named like a backup are
  // collected.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && looksLikeBackup(it->path())) backups.push_back(it->path());
  if (backups.size() <= keep) return;
  std::sort(backups.begin(), backups.end());
  // Removes the first size−keep names, e.g. with 103 backups and keep 100 it removes indices 0 to
  // 2; removal errors are ignored.
  for (std::size_t i = 0; i + keep < backups.size(); ++i) fs::remove(backups[i], error);
}

}  // namespace vesk
