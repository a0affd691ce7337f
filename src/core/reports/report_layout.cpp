/*
 * Fills a band template with rows from a ReportData source and cuts it into pages of absolutely
 * placed items. Layout walks the bands in template order, keeping a cursor y_ that moves down from
 * the top margin toward bottom_, the limit left above the page footer. Titles and unreferenced
 * headers are placed once, and data bands once per row. Each new page first receives the footer.
 * Every band is placed by copying its items with offsets and substituted text. [TotalPages#] is
 * filled in only after the last page exists, and pageTexts reads a finished page back in reading
 * order.
 */
#include "reports/report_layout.h"

#include <algorithm>
#include <tuple>

#include "common/message_texts.h"

namespace vesk {
namespace {

// Every fit test adds this slack, so rounding in a sum of decimal heights cannot push a band that
// fits exactly onto a new page.
constexpr double kTolerance = 1e-6;  // millimetres summed from decimal heights
// substitute copies this marker unchanged through its fallback branch; run replaces it once the
// page count is known.
constexpr std::string_view kTotalPages = "[TotalPages#]";

// Replaces [Page#] and [DataSet."Field"]; leaves [TotalPages#] for the end and
// any other bracketed text as written. Fields of the band's own data set
// come from the row printed; those of other data sets from their first row.
std::string substitute(std::string_view text, const ReportData& data, std::string_view ownSet,
                       std::size_t row, std::size_t page) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('[', at);
    // When no '[' is left, close is npos too, so one test ends the loop; a '[' with no later ']'
    // also ends it, and the final append copies the rest as written.
    const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    const std::size_t dot = inside.find(".\"");
    if (inside == "Page#") {
      out += std::to_string(page);
    } else if (dot != std::string_view::npos && inside.size() >= dot + 3 && inside.back() == '"') {
      const std::string_view set = inside.substr(0, dot);
      const std::string_view field = inside.substr(dot + 2, inside.size() - dot - 3);
      // Fields of any other data set always read row 0.
      out += data.value(set, field, set == ownSet ? row : 0);
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    at = close + 1;
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

class Layout {
 public:
  Layout(const ReportTemplate& report, const ReportData& data) : report_(report), data_(data) {
    for (const TemplateBand& band : report.bands)
      if (band.kind == BandKind::PageFooter) footer_ = &band;
    const PageSetup& page = report.page;
    // Example: 297 high, 10 bottom margin and a 15 mm footer leave bottom_ at 272.
    bottom_ = page.height - page.marginBottom - (footer_ ? footer_->height : 0);
    if (bottom_ < page.marginTop - kTolerance) failTooHigh();
  }

  LaidOutReport run() {
    result_.page = report_.page;
    startPage();
    for (const TemplateBand& band : report_.bands) {
      switch (band.kind) {
        case BandKind::Title:
          flow(band);
          break;
        case BandKind::Header:
          // A header no data band refers to stands in the flow like a title.
          if (!referenced(band.id)) flow(band);
          break;
        case BandKind::Data:
          data(band);
          break;
        // Footers never enter the flow; startPage places them.
        case BandKind::PageFooter:
          break;
      }
    }
    const std::string total = std::to_string(result_.pages.size());
    for (LaidOutPage& page : result_.pages)
      for (PlacedItem& item : page.items)
        for (std::size_t at; (at = item.text.find(kTotalPages)) != std::string::npos;)
          item.text.replace(at, kTotalPages.size(), total);
    return std::move(result_);
  }

 private:
  bool referenced(const std::string& id) const {
    // An empty id never counts as referenced, so a header without an id always flows like a title.
    if (id.empty()) return false;
    return std::any_of(report_.bands.begin(), report_.bands.end(), [&](const TemplateBand& b) {
      return b.kind == BandKind::Data && b.header == id;
    });
  }

  const TemplateBand* header(const std::string& id) const {
    for (const TemplateBand& band : report_.bands)
      if (band.kind == BandKind::Header && band.id == id) return &band;
    return nullptr;
  }

  double room() const { return bottom_ - y_; }
  // The space of a fresh page, which is the most any band can get.
  double emptyRoom() const { return bottom_ - report_.page.marginTop; }

  [[noreturn]] static void failTooHigh() {
    throw ReportTemplateError(std::string(kReportTemplateErrorText) +
                              "полоса не помещается на странице");
  }

  void mustFit(double height) const {
    // This is checked before any page break, so a band too tall even for an empty page throws
    // instead of starting pages forever.
    if (height > emptyRoom() + kTolerance) failTooHigh();
  }

  void startPage() {
    result_.pages.emplace_back();
    y_ = report_.page.marginTop;
    // The footer sits at bottom_, directly above the bottom margin, and is filled with row 0 and
    // the new page's number.
    if (footer_) place(*footer_, bottom_, 0);
  }

  void place(const TemplateBand& band, double top, std::size_t row) {
    LaidOutPage& page = result_.pages.back();
    // The page being filled is the last one, so its number is the page count so far.
    const std::size_t number = result_.pages.size();
    for (const TemplateItem& item : band.items) {
      PlacedItem placed;
      placed.kind = item.kind;
      // Item offsets are relative to the band, so only the left margin and the band's top are
      // added.
      placed.rect = {report_.page.marginLeft + item.rect.x, top + item.rect.y, item.rect.width,
                     item.rect.height};
      if (item.kind == TemplateItemKind::Text)
        placed.text = substitute(item.text, data_, band.dataSet, row, number);
      placed.align = item.align;
      placed.bold = item.bold;
      placed.fontSize = item.fontSize > 0 ? item.fontSize : report_.page.fontSize;
      placed.frame = item.frame;
      placed.pictureData = item.pictureData;
      page.items.push_back(std::move(placed));
    }
  }

  void flow(const TemplateBand& band, std::size_t row = 0) {
    mustFit(band.height);
    if (band.height > room() + kTolerance) startPage();
    place(band, y_, row);
    y_ += band.height;
    // Clearing this makes a data band that follows print its header again.
    lastHeader_ = nullptr;
  }

  void data(const TemplateBand& band) {
    std::size_t rows = 0;
    const std::size_t range = data_.rangeCount(band.dataSet);
    while (rows < range && !data_.eof(band.dataSet, rows)) ++rows;

    const TemplateBand* head = band.header.empty() ? nullptr : header(band.header);
    const double headHeight = head ? head->height : 0;
    // A header repeats on every continuation page together with one row, so both together must fit
    // on an empty page.
    mustFit(headHeight + band.height);
    // A header just printed by the previous data band, with no band placed since, is not printed
    // twice.
    if (head && head != lastHeader_) {
      // The header goes with the first row, not alone at the foot of a page.
      if (headHeight + (rows > 0 ? band.height : 0) > room() + kTolerance) startPage();
      place(*head, y_, 0);
      y_ += headHeight;
    }
    for (std::size_t r = 0; r < rows; ++r) {
      // A continuation page repeats the header above the next row.
      if (band.height > room() + kTolerance) {
        startPage();
        if (head) {
          place(*head, y_, 0);
          y_ += headHeight;
        }
      }
      place(band, y_, r);
      y_ += band.height;
    }
    lastHeader_ = head;
  }

  const ReportTemplate& report_;
  const ReportData& data_;
  const TemplateBand* footer_ = nullptr;
  const TemplateBand* lastHeader_ = nullptr;
  double bottom_ = 0;
  double y_ = 0;
  LaidOutReport result_;
};

}  // namespace

LaidOutReport layOutReport(const ReportTemplate& report, const ReportData& data) {
  return Layout(report, data).run();
}

std::vector<std::string> pageTexts(const LaidOutPage& page) {
  std::vector<const PlacedItem*> texts;
  for (const PlacedItem& item : page.items)
    if (item.kind == TemplateItemKind::Text) texts.push_back(&item);
  // The stable sort keeps placement order for texts at equal y and x; the pointers stay valid only
  // while the page does.
  std::stable_sort(texts.begin(), texts.end(), [](const PlacedItem* a, const PlacedItem* b) {
    return std::tie(a->rect.y, a->rect.x) < std::tie(b->rect.y, b->rect.x);
  });
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const PlacedItem* item : texts) out.push_back(item->text);
  return out;
}

}  // namespace vesk
