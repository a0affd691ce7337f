/*
 * Saves and loads journal files as the plain concatenation of configuration image and journal
 * buffer, saving through a temporary file and loading into the caller's buffers.
 */
#include "journals/journal_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "common/message_texts.h"

namespace vesk {

namespace {

constexpr const char* kSaveError = kFileSaveErrorText;
constexpr const char* kReadError = kJournalFileReadErrorText;

}  // namespace

void SaveJournalFile(const std::filesystem::path& path, const ConfigurationImage& image,
                     std::span<const std::uint8_t> raw) {
  // The temporary is the target path plus ".tmp"; trunc overwrites any leftover from an earlier
  // run.
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw JournalFileError(kSaveError);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    // Flushing before the check makes a failed buffered write show in the stream state.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw JournalFileError(kSaveError);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw JournalFileError(kSaveError);
  }
}

void LoadJournalFile(const std::filesystem::path& path, ConfigurationImage& image,
                     std::span<std::uint8_t> raw) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw JournalFileError(kReadError);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw JournalFileError(kReadError);
  const std::size_t wanted = image.size() + raw.size();
  // Reading into a scratch buffer first leaves image and raw untouched when the read fails.
  std::vector<char> bytes(wanted);
  in.read(bytes.data(), static_cast<std::streamsize>(wanted));
  // Only bad() counts as failure: a short file sets eof and fail, and gcount then tells how much
  // arrived.
  if (in.bad()) throw JournalFileError(kReadError);
  const auto got = static_cast<std::size_t>(in.gcount());
  // A 40000-byte file with a 32768-byte image fills the whole image and the first 7232 journal
  // bytes; the rest of raw keeps its contents.
  const std::size_t imagePart = std::min(got, image.size());
  std::copy_n(bytes.begin(), imagePart, image.begin());
  if (got > image.size())
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(image.size()), got - image.size(),
                raw.begin());
}

}  // namespace vesk
