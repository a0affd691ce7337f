/*
 * Reads a design export file into a DesignExport with pugixml. declaresWindows1251 decides whether
 * the bytes are first converted from Windows-1251 to UTF-8. parseDesignExport walks the element
 * children of `Project` and collects the project texts, the typed devices with their signals, and
 * the `Logic` elements. rangeItems splits a Range's List into item names. Every refusal is a
 * DesignImportError whose text starts with kDesignReadErrorText and, where it can, names the
 * element by its 1-based position among the element children of Project.
 */
#include "config/design_export.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include <fmt/format.h>

#include "text/integer_text.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

std::optional<std::string> attributeIf(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return std::nullopt;
  return std::string(a.value());
}

// The cast through unsigned char is needed because std::tolower is undefined for negative char
// values, which bytes above 127 give where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The declaration's encoding when it names the Cyrillic single-byte code
// page; such a file is turned into UTF-8 before parsing.
bool declaresWindows1251(std::string_view bytes) {
  // Only a declaration at the very first byte counts; a file with a byte order mark is left to
  // pugixml's own detection. The text up to the first "?>" is lower-cased, so "Windows-1251" and
  // "CP1251" match as well.
  if (bytes.substr(0, 5) != "<?xml") return false;
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return false;
  const std::string declaration = lower(bytes.substr(0, end));
  return declaration.find("windows-1251") != std::string::npos ||
         declaration.find("cp1251") != std::string::npos;
}

std::string describe(const char* element, std::size_t index, const std::string& name) {
  if (name.empty()) return fmt::format("элемент {} (№ {} в Project)", element, index + 1);
  return fmt::format("элемент {} \"{}\" (№ {} в Project)", element, name, index + 1);
}

}  // namespace

// Blanks are dropped everywhere first, even inside quotes. Without a comma the whole compacted
// text is one item, quotes included, so `"x"` stays `"x"`. Otherwise each item runs to the next
// comma. An item opening with a quote runs to its closing quote, a doubled quote giving one quote,
// and any text after the closing quote is appended. Example: `"a,b"c,d` gives `a,bc` and `d`.
std::vector<std::string> rangeItems(std::string_view list) {
  std::string compact;
  for (char c : list)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  if (compact.find(',') == std::string::npos) return {compact};

  std::vector<std::string> items;
  std::size_t i = 0;
  while (true) {
    std::string item;
    if (i < compact.size() && compact[i] == '"') {
      ++i;
      while (i < compact.size()) {
        if (compact[i] == '"') {
          if (i + 1 < compact.size() && compact[i + 1] == '"') {
            item.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(compact[i++]);
      }
      while (i < compact.size() && compact[i] != ',') item.push_back(compact[i++]);
    } else {
      while (i < compact.size() && compact[i] != ',') item.push_back(compact[i++]);
    }
    items.push_back(std::move(item));
    if (i >= compact.size()) break;
    ++i;  // the comma; a trailing one still gives an empty last item
  }
  return items;
}

DesignExport parseDesignExport(std::string_view bytes) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed;
  // A Windows-1251 file is parsed from its converted UTF-8 copy; pugixml does not read that code
  // page itself. Any other input lets pugixml detect UTF-8 or UTF-16 from the bytes.
  if (declaresWindows1251(bytes)) {
    const std::string utf8 = cp1251ToUtf8(bytes);
    parsed = document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  } else {
    parsed = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  }
  if (!parsed) throw DesignImportError(kDesignReadErrorText);
  const pugi::xml_node project = document.child("Project");
  if (!project) throw DesignImportError(kDesignReadErrorText);

  DesignExport result;
  result.client = attributeIf(project, "client");
  result.facility = attributeIf(project, "facility");
  result.serial = attributeIf(project, "serial");
  result.ordernum = attributeIf(project, "ordernum");

  std::size_t index = 0;
  // index counts every element child whatever its tag, so a device's childIndex also counts Logic
  // and unknown elements before it.
  for (pugi::xml_node child = project.first_child(); child; child = child.next_sibling(), ++index) {
    if (child.type() != pugi::node_element) {
      // Only elements count as children of Project.
      --index;
      continue;
    }
    const std::string_view tag = child.name();
    if (tag == "device") {
      const pugi::xml_attribute typeAttribute = child.attribute("type");
      // A device without a type attribute is skipped but still takes its index.
      if (!typeAttribute) continue;
      DesignDevice device;
      device.childIndex = index;
      device.typeText = typeAttribute.value();
      device.name = child.attribute("name").value();
      device.number = child.attribute("number").value();
      // Only the exact text "True" marks a virtual device; "true" or "1" do not.
      device.isVirtual = std::string_view(child.attribute("virtual").value()) == "True";
      const auto type = parseInteger(device.typeText);
      if (!type)
        throw DesignImportError(fmt::format("{}: {}: тип \"{}\" не является целым числом",
                                            kDesignReadErrorText,
                                            describe("device", index, device.name),
                                            device.typeText));
      device.type = *type;
      for (pugi::xml_node s = child.child("signal"); s; s = s.next_sibling("signal"))
        device.signals.push_back({s.attribute("type").value(), s.attribute("number").value(),
                                  s.attribute("description").value(), s.attribute("ID").value()});
      result.devices.push_back(std::move(device));
    } else if (tag == "Logic") {
      DesignLogic logic;
      for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling()) {
        const std::string_view itemTag = item.name();
        if (itemTag == "Logicblock") {
          logic.blocks.push_back({item.attribute("ID").value(), item.attribute("InputList").value(),
                                  item.attribute("Inversion").value()});
        } else if (itemTag == "Range") {
          const std::string list = item.attribute("List").value();
          const std::string numberText = item.attribute("Number").value();
          const auto number = parseInteger(numberText);
          // Checked before the narrowing cast, so 256 is refused rather than becoming 0.
          if (!number || *number < 0 || *number > 255)
            throw DesignImportError(fmt::format(
                "{}: элемент Range \"{}\": Number \"{}\" не является целым числом от 0 до 255",
                kDesignReadErrorText, list, numberText));
          logic.ranges.push_back({list, static_cast<std::uint8_t>(*number)});
        }
      }
      result.logic.push_back(std::move(logic));
    }
  }
  return result;
}

}  // namespace vesk
