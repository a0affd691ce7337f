/*
 * Classifies a start-up file by its extension alone. It takes the part after the last slash or
 * backslash, then the part after that name's last dot, and compares it case-insensitively with
 * kr5, ke5 and kf5. Anything else, a name with no dot included, counts as a design export.
 */
#include "app/start_file.h"

#include <array>
#include <cctype>
#include <utility>

namespace vesk {

StartFileKind startFileKind(std::string_view fileName) {
  const std::size_t nameStart = fileName.find_last_of("/\\");
  const std::string_view name =
      nameStart == std::string_view::npos ? fileName : fileName.substr(nameStart + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return StartFileKind::DesignExport;
  const std::string_view extension = name.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, StartFileKind>, 3> kKinds{{
      {"kr5", StartFileKind::Project},
      {"ke5", StartFileKind::EventJournal},
      {"kf5", StartFileKind::FaultJournal},
  }};
  for (const auto& [known, kind] : kKinds) {
    if (extension.size() != known.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < known.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(extension[i])) == known[i];
    if (same) return kind;
  }
  return StartFileKind::DesignExport;
}

}  // namespace vesk
