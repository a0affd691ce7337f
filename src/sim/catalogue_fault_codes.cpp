/*
 * Reads the error codes that a hardware description explains, keeping each distinct valid code
 * once, in file order. A fixed short list is provided for callers when the file yields nothing.
 */
#include "sim/catalogue_fault_codes.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace vesk::sim {
namespace {

// Only the exact form the fault journal looks up can ever match.
bool parseCodeText(const char* text, std::uint16_t& code) {
  // Lower-case digits and any other length are rejected, so "0x1a2B" fails at 'a' and "0x12345"
  // fails on length.
  if (std::strlen(text) != 6 || text[0] != '0' || text[1] != 'x') return false;
  unsigned value = 0;
  for (int i = 2; i < 6; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    else return false;
  }
  code = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::vector<std::uint16_t> readCatalogueFaultCodes(const std::filesystem::path& file) {
  std::vector<std::uint16_t> codes;
  pugi::xml_document document;
  // A file that does not load or parse yields an empty list.
  if (!document.load_file(file.c_str())) return codes;
  for (pugi::xml_node errors : document.document_element().children("errors")) {
    for (pugi::xml_node error : errors.children()) {
      std::uint16_t code = 0;
      // The linear search keeps the first occurrence and skips repeats, so order follows the file.
      if (parseCodeText(error.attribute("Ecode").as_string(), code) &&
          std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
    }
  }
  return codes;
}

std::vector<std::uint16_t> fallbackFaultCodes() { return {0x0101, 0x0102, 0x0201, 0x0301, 0x0401}; }

}  // namespace vesk::sim
