/*
 * Parses the XML report template with pugixml into a ReportTemplate. Attributes of the root
 * <report> element override the PageSetup defaults, each <band> becomes a TemplateBand, and its
 * element children become items through readItem. Each problem found is thrown at once as a
 * ReportTemplateError built by fail. After all bands are read, each header reference is checked
 * against the header ids. loadReportTemplate reads the file whole and appends its path to any
 * parse error.
 */
#include "reports/report_template.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <system_error>

#include "common/data_file.h"
#include "common/message_texts.h"

namespace vesk {
namespace {

// Each message starts with the shared template error text, followed by the detail.
[[noreturn]] void fail(const std::string& what) {
  throw ReportTemplateError(kReportTemplateErrorText + what);
}

// A non-negative decimal number in millimetres or points; `fallback` when the
// attribute is absent.
double number(const pugi::xml_node& node, const char* name, double fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  double value = 0;
  // The whole text must be consumed: "12.5mm" fails the end check, "-1" fails the sign test, NaN
  // fails !(value >= 0), and a present but empty attribute fails the parse.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0) || value > 10000)
    fail(std::string("значение \"") + std::string(text) + "\" атрибута " + name + " элемента " +
         node.name() + " не является числом");
  return value;
}

bool yes(const pugi::xml_node& node, const char* name) {
  // An absent attribute reads as an empty value, so it counts as no.
  const std::string_view v = node.attribute(name).value();
  return v == "yes" || v == "1" || v == "true";
}

unsigned frameSides(std::string_view letters, const pugi::xml_node& node) {
  // Letters may come in any order and may repeat: "lrtb" gives 15 and an empty text gives 0; any
  // other character, a space included, throws.
  unsigned sides = 0;
  for (char c : letters) {
    switch (c) {
      case 'l':
        sides |= kFrameLeft;
        break;
      case 'r':
        sides |= kFrameRight;
        break;
      case 't':
        sides |= kFrameTop;
        break;
      case 'b':
        sides |= kFrameBottom;
        break;
      default:
        fail("неизвестные стороны рамки \"" + std::string(letters) + "\" в элементе " +
             node.name());
    }
  }
  return sides;
}

TemplateItem readItem(const pugi::xml_node& node) {
  TemplateItem item;
  const std::string_view name = node.name();
  if (name == "text") {
    item.kind = TemplateItemKind::Text;
  } else if (name == "frame") {
    item.kind = TemplateItemKind::Frame;
  } else if (name == "picture") {
    item.kind = TemplateItemKind::Picture;
  } else {
    fail("неизвестный элемент <" + std::string(name) + ">");
  }
  // Missing x and y default to 0, but width and height must come out positive.
  item.rect = {number(node, "x", 0), number(node, "y", 0), number(node, "width", 0),
               number(node, "height", 0)};
  if (item.rect.width <= 0 || item.rect.height <= 0)
    fail("у элемента <" + std::string(name) + "> нет ширины или высоты");
  // An absent align attribute keeps Left.
  const std::string_view align = node.attribute("align").value();
  if (align == "center")
    item.align = TextAlign::Center;
  else if (align == "right")
    item.align = TextAlign::Right;
  else if (!align.empty() && align != "left")
    fail("неизвестное выравнивание \"" + std::string(align) + "\"");
  item.bold = yes(node, "bold");
  // An absent size gives 0, which the layout turns into the page font size.
  item.fontSize = number(node, "size", 0);
  const pugi::xml_attribute frame = node.attribute("frame");
  // An explicit frame attribute always wins; without it, frame elements get all four sides (15)
  // and other items none.
  item.frame = frame ? frameSides(frame.value(), node)
               : item.kind == TemplateItemKind::Frame
                   ? kFrameLeft | kFrameRight | kFrameTop | kFrameBottom
                   : 0u;
  // child_value is the first text child; parse_ws_pcdata keeps texts made only of spaces.
  if (item.kind == TemplateItemKind::Picture)
    item.pictureData = node.child_value();
  else if (item.kind == TemplateItemKind::Text)
    item.text = node.child_value();
  return item;
}

BandKind bandKind(std::string_view kind) {
  if (kind == "title") return BandKind::Title;
  if (kind == "header") return BandKind::Header;
  if (kind == "data") return BandKind::Data;
  if (kind == "pageFooter") return BandKind::PageFooter;
  // fail never returns, so no value follows it.
  fail("неизвестный вид полосы \"" + std::string(kind) + "\"");
}

}  // namespace

ReportTemplate parseReportTemplate(std::string_view text) {
  pugi::xml_document document;
  // Keep the spaces of the texts as written: the legend aligns with them.
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!parsed)
    fail(std::string(parsed.description()) + " (позиция " + std::to_string(parsed.offset) + ")");
  const pugi::xml_node root = document.child("report");
  if (!root) fail("нет элемента <report>");

  ReportTemplate result;
  PageSetup& page = result.page;
  // Each attribute that is absent keeps its PageSetup default.
  page.width = number(root, "pageWidth", page.width);
  page.height = number(root, "pageHeight", page.height);
  page.marginLeft = number(root, "marginLeft", page.marginLeft);
  page.marginTop = number(root, "marginTop", page.marginTop);
  page.marginRight = number(root, "marginRight", page.marginRight);
  page.marginBottom = number(root, "marginBottom", page.marginBottom);
  // An absent or empty font keeps the default family.
  if (const char* font = root.attribute("font").value(); *font) page.fontFamily = font;
  page.fontSize = number(root, "fontSize", page.fontSize);
  // number already rejects negative values, so only 0 is left to catch here.
  if (page.fontSize <= 0) fail("размер шрифта равен нулю");
  // Example: width 210 with margins 20 and 10 leaves 180 mm; margins summing to 210 or more throw.
  if (page.marginLeft + page.marginRight >= page.width ||
      page.marginTop + page.marginBottom >= page.height)
    fail("поля не оставляют места на странице");

  bool footer = false;
  for (const pugi::xml_node node : root.children()) {
    // Comments and whitespace between bands are skipped; only elements are checked.
    if (node.type() != pugi::node_element) continue;
    if (std::string_view(node.name()) != "band")
      fail("неизвестный элемент <" + std::string(node.name()) + "> в <report>");
    TemplateBand band;
    band.kind = bandKind(node.attribute("kind").value());
    band.id = node.attribute("id").value();
    band.dataSet = node.attribute("dataset").value();
    band.header = node.attribute("header").value();
    band.height = number(node, "height", 0);
    if (band.height <= 0) fail("у полосы нет высоты");
    if (band.kind == BandKind::Data && band.dataSet.empty()) fail("у полосы данных нет dataset");
    // At most one page footer is accepted.
    if (band.kind == BandKind::PageFooter) {
      if (footer) fail("больше одного подвала страницы");
      footer = true;
    }
    for (const pugi::xml_node child : node.children())
      if (child.type() == pugi::node_element) band.items.push_back(readItem(child));
    result.bands.push_back(std::move(band));
  }
  // This is a second pass because a band may name a header that comes later in the file.
  for (const TemplateBand& band : result.bands) {
    if (band.header.empty()) continue;
    bool found = false;
    for (const TemplateBand& other : result.bands)
      found = found || (other.kind == BandKind::Header && other.id == band.header);
    if (!found) fail("нет заголовка \"" + band.header + "\"");
  }
  return result;
}

ReportTemplate loadReportTemplate(const std::filesystem::path& file,
                                  const std::vector<std::filesystem::path>& places) {
  std::error_code ec;
  // The error_code form makes a filesystem error count as a missing file instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    const std::string missing = kReportTemplateMissingText;
    // Without search places the message names the file; otherwise it lists the places looked in.
    if (places.empty()) throw ReportTemplateError(missing + " " + file.string());
    throw ReportTemplateError(missing + "\n" + placesLookedIn(places));
  }
  // The text is read as raw bytes; pugixml is told it is UTF-8.
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof())
    throw ReportTemplateError(kReportTemplateReadErrorText + file.string());
  try {
    return parseReportTemplate(text);
  } catch (const ReportTemplateError& e) {
    throw ReportTemplateError(std::string(e.what()) + "\n" + file.string());
  }
}

}  // namespace vesk
