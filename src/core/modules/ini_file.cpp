/*
 * Reads and rewrites INI files line by line. readLines loads the whole file with carriage returns
 * stripped, sectionOf and keyValueOf classify each line, and sameName compares names
 * case-insensitively. readIniValue returns the first matching key in any matching section, while
 * writeIniValue edits only the first matching section and writes every line back.
 */
#include "modules/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <vector>

namespace vesk {
namespace {

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  // A missing or unreadable file yields no lines, so readers see an empty file and writers start a
  // new one.
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // getline drops only the newline, so lines from CRLF files would keep a trailing CR without
    // this.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string> sectionOf(const std::string& line) {
  const std::string t = trim(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return trim(t.substr(1, t.size() - 2));
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> keyValueOf(const std::string& line) {
  // Splits at the first '=', so a value may itself contain '='; "a=" gives an empty value, and a
  // line without '=' is no key.
  const auto eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return std::make_pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

}  // namespace

std::optional<std::string> readIniValue(const std::filesystem::path& file, const std::string& section,
                                        const std::string& key) {
  bool inSection = false;
  for (const std::string& line : readLines(file)) {
    if (const auto s = sectionOf(line)) {
      // Each header re-decides the state, so a repeated section is searched again.
      inSection = sameName(*s, section);
      continue;
    }
    if (!inSection) continue;
    if (const auto kv = keyValueOf(line); kv && sameName(kv->first, key)) return kv->second;
  }
  return std::nullopt;
}

bool writeIniValue(const std::filesystem::path& file, const std::string& section,
                   const std::string& key, const std::string& value) {
  std::vector<std::string> lines = readLines(file);
  const std::string entry = key + "=" + value;
  bool inSection = false;
  // Index just past the last non-blank line of the matching section, where a missing key goes;
  // e.g. header at 2, keys at 3 and 4, blank at 5 gives 5, so the key lands before the blank line.
  std::optional<std::size_t> sectionEnd;
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (const auto s = sectionOf(lines[i])) {
      // The next header ends the first matching section; later sections of the same name are left
      // alone.
      if (inSection) break;
      inSection = sameName(*s, section);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (const auto kv = keyValueOf(lines[i]); kv && sameName(kv->first, key)) {
      lines[i] = entry;
      done = true;
    } else if (!trim(lines[i]).empty()) {
      sectionEnd = i + 1;
    }
  }
  if (!done) {
    if (sectionEnd) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
    } else {
      // Keeps one blank line between the last section and the new one.
      if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }
  // The per-user settings folder does not exist before the first setting.
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // Every line is written with CRLF, so a file that had LF endings comes back with CRLF.
  for (const std::string& line : lines) out << line << "\r\n";
  out.flush();
  // The stream state after flush tells whether opening and every write succeeded.
  return static_cast<bool>(out);
}

}  // namespace vesk
