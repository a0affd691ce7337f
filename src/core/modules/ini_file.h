#pragma once
// A small profile (INI) file reader and writer for the settings file
// "config.dat": sections in brackets, key=value lines. Values are kept
// verbatim (backslashes included, surrounding blanks trimmed); keys and
// sections match without regard to case; lines we do not touch stay as
// they were.
#include <filesystem>
#include <optional>
#include <string>

namespace vesk {

// The value of `key` in `section`; empty when the file, section or key is
// missing.
std::optional<std::string> readIniValue(const std::filesystem::path& file, const std::string& section,
                                        const std::string& key);

// Sets `key` in `section`, creating the file (and its folder), section or
// key as needed.
// Returns false when the file cannot be written.
bool writeIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value);

}  // namespace vesk
