#pragma once
// A band report template: page setup and a list of bands, each a fixed-height
// strip of text cells, frames and pictures placed in millimetres. Read from
// our own XML template format (described at the top of data/MBrep.fr3); the
// layout step (report_layout.h) fills it with data and cuts it into pages.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr const char* kReportTemplateFileName = "MBrep.fr3";

// A template that cannot be used. what() is the Russian text for the user.
class ReportTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RectMm {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

enum class TextAlign { Left, Center, Right };

// Frame sides of a cell, as bits.
enum FrameSide : unsigned { kFrameLeft = 1, kFrameRight = 2, kFrameTop = 4, kFrameBottom = 8 };

enum class TemplateItemKind { Text, Frame, Picture };

struct TemplateItem {
  TemplateItemKind kind = TemplateItemKind::Text;
  RectMm rect;       // relative to the band's top left corner
  std::string text;  // with [DataSet."Field"] and [Page#] placeholders
  TextAlign align = TextAlign::Left;
  bool bold = false;
  double fontSize = 0;      // points; 0 = the report's font size
  unsigned frame = 0;       // FrameSide bits
  std::string pictureData;  // base64 image data (pictures)
};

enum class BandKind { Title, Header, Data, PageFooter };

struct TemplateBand {
  BandKind kind = BandKind::Data;
  std::string id;       // headers: the name data bands refer to
  std::string dataSet;  // data bands: the data set whose rows they print
  std::string header;   // data bands: id of the header printed above the rows
  double height = 0;    // millimetres
  std::vector<TemplateItem> items;
};

struct PageSetup {
  double width = 210;  // A4 portrait
  double height = 297;
  double marginLeft = 20;
  double marginTop = 10;
  double marginRight = 10;
  double marginBottom = 10;
  std::string fontFamily = "DejaVu Sans";
  double fontSize = 9;
};

struct ReportTemplate {
  PageSetup page;
  std::vector<TemplateBand> bands;  // in template order; the page footer anywhere
};

// Parses template text; throws ReportTemplateError naming what is wrong.
ReportTemplate parseReportTemplate(std::string_view text);

// Reads and parses a template file; throws ReportTemplateError when the file
// is missing, unreadable or broken. `places`: where the file was looked for,
// named by the message when it is missing (empty: the file itself).
ReportTemplate loadReportTemplate(const std::filesystem::path& file,
                                  const std::vector<std::filesystem::path>& places = {});

}  // namespace vesk
