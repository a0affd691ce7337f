// The signal map report as the template lays it out: values on their rows,
// pages cut between rows, headers repeated, the footer on every page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reports/report_template.h"
#include "reports/signal_map_report.h"
#include "ui/reports/signal_map_fixture.h"

namespace vesk {
namespace {

const std::filesystem::path kTemplate = std::filesystem::path(VESK_TEST_DATA_DIR) / "MBrep.fr3";

// The texts of the table row whose first cell is `first`, left to right.
std::vector<std::string> rowOf(const LaidOutReport& report, const std::string& first) {
  for (const LaidOutPage& page : report.pages)
    for (const PlacedItem& item : page.items) {
      if (item.text != first) continue;
      std::vector<const PlacedItem*> row;
      for (const PlacedItem& other : page.items)
        if (other.kind == TemplateItemKind::Text && other.rect.y == item.rect.y)
          row.push_back(&other);
      std::sort(row.begin(), row.end(),
                [](const PlacedItem* a, const PlacedItem* b) { return a->rect.x < b->rect.x; });
      std::vector<std::string> texts;
      for (const PlacedItem* cell : row) texts.push_back(cell->text);
      return texts;
    }
  return {};
}

TEST(SignalMapLayout, SeventeenLightSensorsPutTheLastOneInRegister0593) {
  const BlockTable blocks = test::signalMapConfiguration(3, 17, 0, 0);
  ProjectInfo info;
  info.client = "Клиент: Подстанция";
  const LaidOutReport report = layOutSignalMap(loadReportTemplate(kTemplate), blocks, info);
  using Row = std::vector<std::string>;
  EXPECT_EQ(rowOf(report, test::fosName(1)), (Row{"ВОД-001", "Блок ВОД 1", "1", "0592", "00"}));
  EXPECT_EQ(rowOf(report, test::fosName(16)), (Row{"ВОД-016", "Блок ВОД 2", "8", "0592", "15"}));
  EXPECT_EQ(rowOf(report, test::fosName(17)), (Row{"ВОД-017", "Блок ВОД 3", "1", "0593", "00"}));
  // The control unit by its report name, the information band filled.
  EXPECT_EQ(rowOf(report, "Блок управления ЦМК"), (Row{"Блок управления ЦМК", "127"}));
  const auto texts = pageTexts(report.pages.front());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Клиент: Подстанция"), texts.end());
  EXPECT_EQ(report.pages.size(), 1u);
}

TEST(SignalMapLayout, PagesBreakBetweenRowsWithTheHeaderAndFooterOnEach) {
  const BlockTable blocks = test::signalMapConfiguration(125, 200, 200, 200);
  const ReportTemplate tpl = loadReportTemplate(kTemplate);
  const LaidOutReport report = layOutSignalMap(tpl, blocks, {});
  ASSERT_GT(report.pages.size(), 10u);
  double footerTop = tpl.page.height - tpl.page.marginBottom;
  for (const TemplateBand& band : tpl.bands)
    if (band.kind == BandKind::PageFooter) footerTop -= band.height;

  std::map<std::string, int> seen;
  for (std::size_t p = 0; p < report.pages.size(); ++p) {
    const auto texts = pageTexts(report.pages[p]);
    auto count = [&](const std::string& t) { return std::count(texts.begin(), texts.end(), t); };
    EXPECT_EQ(count("Страница"), 1) << "page " << p + 1;
    EXPECT_GE(count(std::to_string(p + 1)), 1) << "page number " << p + 1;
    EXPECT_EQ(count("\"Бит в рег.\" - номер бита, содержащего состояние сигнала (нумерация бит "
                    "начинается с 0)"),
              1);
    // A page that goes on with a table starts with its header.
    if (p > 0) {
      const bool caption = count("Имя сигнала") == 1 || count("CAN адрес блока") == 1;
      EXPECT_TRUE(caption) << "page " << p + 1;
    }
    for (const PlacedItem& item : report.pages[p].items) {
      if (item.rect.y >= footerTop) continue;  // the footer itself
      EXPECT_LE(item.rect.y + item.rect.height, footerTop + 1e-6) << item.text;
      ++seen[item.text];
    }
  }
  for (unsigned i = 1; i <= 200; ++i)
    for (const std::string& name : {test::fosName(i), test::dinName(i), test::outName(i)})
      EXPECT_EQ(seen[name], 1) << name;
  EXPECT_EQ(seen["0604"], 8);  // the last light-sensor register: 200 = 12 * 16 + 8
  EXPECT_EQ(seen["Блок управления ЦМК"], 1);
}

}  // namespace
}  // namespace vesk
