#include "common/data_file.h"

#include <system_error>

namespace vesk {

std::filesystem::path findDataFile(const std::filesystem::path& executableDir,
                                   std::string_view name) {
  const std::filesystem::path beside = executableDir / name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(beside, ec)) return beside;
  const std::filesystem::path installed =
      (executableDir / kInstalledDataDir / name).lexically_normal();
  if (std::filesystem::is_regular_file(installed, ec)) return installed;
#ifdef VESK_SOURCE_DATA_DIR
  const std::filesystem::path source = std::filesystem::path(VESK_SOURCE_DATA_DIR) / name;
  if (std::filesystem::is_regular_file(source, ec)) return source;
#endif
  return beside;
}

}  // namespace vesk
