#pragma once
// The band layout: a template filled with data and cut into pages, every
// item at its place on the paper in millimetres, placeholders replaced by
// their texts. The painter only draws what this gives, so what a report
// shows (and on which page) is decided and tested here.
#include <string>
#include <vector>

#include "reports/report_data.h"
#include "reports/report_template.h"

namespace vesk {

struct PlacedItem {
  TemplateItemKind kind = TemplateItemKind::Text;
  RectMm rect;  // from the paper's top left corner
  std::string text;
  TextAlign align = TextAlign::Left;
  bool bold = false;
  double fontSize = 0;  // points, never 0
  unsigned frame = 0;
  std::string pictureData;
};

struct LaidOutPage {
  std::vector<PlacedItem> items;
};

struct LaidOutReport {
  PageSetup page;
  std::vector<LaidOutPage> pages;  // at least one
};

// Lays the bands out in template order: the title once, each data band once
// per row of its data set (rows 0.. up to the row-count range, while the
// end-of-data test says no), a header before its data band's rows unless it
// was the last header printed, and again at the top of every page the rows
// continue on. A row never splits: one that does not fit above the page
// footer starts a new page, and so does a header that would stand alone at
// the foot of a page. The page footer is on every page. [Page#] is the page
// number, [TotalPages#] the page count. Throws ReportTemplateError when a band
// cannot fit on an empty page.
LaidOutReport layOutReport(const ReportTemplate& report, const ReportData& data);

// The texts of a page, top to bottom, left to right: what a reader of the
// page sees, for checks and for plain-text output.
std::vector<std::string> pageTexts(const LaidOutPage& page);

}  // namespace vesk
