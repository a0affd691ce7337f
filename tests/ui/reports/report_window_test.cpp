// TForm3 with real files: the PDF it writes read back with pdftotext, the
// message for a missing or broken template, the preview before printing, and
// `vesk report --pdf` end to end.
#include "ui/reports/report_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "device/device_model.h"
#include "reports/report_template.h"
#include "ui/reports/signal_map_fixture.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Template from the test data directory, used by the tests that need a working report template.
const fs::path kTemplate = fs::path(VESK_TEST_DATA_DIR) / "MBrep.fr3";

// Each test gets its own temporary directory, named after the process id and the test name, so
// parallel test processes and successive tests never share files.
class ReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vesk-report-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // Removes the directory with every PDF and template file the test wrote into it.
  void TearDown() override { fs::remove_all(dir_); }

  // The pages of a PDF as pdftotext reads them.
  static std::vector<std::string> pdfPages(const fs::path& pdf) {
    // Runs pdftotext with "-" as output, so the text arrives on the pipe; if popen fails the
    // result is empty and page-count assertions fail instead of crashing.
    std::string out;
    FILE* pipe = popen(("pdftotext " + test::quoted(pdf.string()) + " -").c_str(), "r");
    if (!pipe) return {};
    char buffer[4096];
    // Reads the whole output in 4096-byte chunks until fread returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    std::vector<std::string> pages;
    std::size_t at = 0;
    // Pages are split on form feeds, and text after the last form feed is dropped: "a\fb\f" gives
    // the pages "a" and "b".
    for (std::size_t ff; (ff = out.find('\f', at)) != std::string::npos; at = ff + 1)
      pages.push_back(out.substr(at, ff - at));
    return pages;
  }

  // Counts non-overlapping matches, because the search resumes after the whole match: "aaa" holds
  // "aa" once.
  static int occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size())
      ++n;
    return n;
  }

  fs::path dir_;
  // Collects the messages the form shows, so tests can check their title and text instead of a
  // dialog appearing.
  RecordingMessages messages_;
  ProjectInfo info_;
};

// Enough signals for three pages: each page must carry the header word, its own page number and
// the five legend lines once, and every signal must appear exactly once across all pages, neither
// lost nor repeated at a page break.
TEST_F(ReportWindowTest, ThreePagePdfHasTheLegendPageNumbersAndEverySignalOnce) {
  DeviceModel model;
  // Twelve modules carrying 50 sensor, 20 discrete input and 25 output signals, each with a unique
  // name.
  model.blocks = test::signalMapConfiguration(12, 50, 20, 25);
  info_.serialNumber = "Заводской номер: 0042";
  ui::TForm3 form(model, info_, messages_);
  form.setTemplatePath(kTemplate);
  const auto report = form.prepareReport();
  ASSERT_TRUE(report);
  ASSERT_EQ(report->pages.size(), 3u);
  // A Cyrillic file name checks that a non-ASCII path survives the conversion to QString.
  const fs::path pdf = dir_ / "Сигналы.pdf";
  ASSERT_TRUE(form.saveReportPdf(*report, QString::fromStdString(pdf.string())));
  EXPECT_TRUE(messages_.entries.empty());

  const auto pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string& page = pages[p];
    EXPECT_EQ(occurrences(page, "Страница"), 1) << page;
    // The page number must stand alone on a line: for the first page the search is for "\n1\n".
    EXPECT_NE(page.find("\n" + std::to_string(p + 1) + "\n"), std::string::npos) << page;
    for (const char* legend :
         {"Название сигнала, как указано в схеме логики работы",
          "Название блока устройства, содержащего данный сигнал",
          "Номер сигнала в в блоке (см. РЭ)",
          "Десятичный адрес регистра, содержащего состояние сигнала",
          "номер бита, содержащего состояние сигнала (нумерация бит начинается с 0)"})
      EXPECT_EQ(occurrences(page, legend), 1) << legend << " on page " << p + 1;
    all += page;
  }
  for (unsigned i = 1; i <= 50; ++i) EXPECT_EQ(occurrences(all, test::fosName(i)), 1) << i;
  for (unsigned i = 1; i <= 20; ++i) EXPECT_EQ(occurrences(all, test::dinName(i)), 1) << i;
  for (unsigned i = 1; i <= 25; ++i) EXPECT_EQ(occurrences(all, test::outName(i)), 1) << i;
  EXPECT_EQ(occurrences(all, "Заводской номер: 0042"), 1);
  // The two halves of the report title are counted separately, so they must appear the same number
  // of times.
  EXPECT_EQ(occurrences(all, "РАСПРЕДЕЛЕНИЕ СИГНАЛОВ УСТРОЙСТВА"),
            occurrences(all, "В РЕГИСТРАХ MODBUS"));
}

TEST_F(ReportWindowTest, MissingOrBrokenTemplateGivesTheMessageAndNoPreview) {
  struct Case {
    const char* file;
    const char* content;  // nullptr: no file
    const char* message;  // the start of the message text
  };
  // Each case gives the start of the expected message; a nullptr content leaves the file absent.
  const Case cases[] = {
      {"absent.fr3", nullptr, "Не найден файл шаблона отчета "},
      {"truncated.fr3", "<report><band kind=\"title\" height=\"5\">", "Ошибка в шаблоне отчета: "},
      {"badnumber.fr3", "<report><band kind=\"title\" height=\"пять\"/></report>",
       "Ошибка в шаблоне отчета: "},
      {"notemplate.fr3", "<html/>", "Ошибка в шаблоне отчета: нет элемента <report>"},
      {"toohigh.fr3", "<report><band kind=\"title\" height=\"400\"/></report>",
       "Ошибка в шаблоне отчета: полоса не помещается на странице"},
      {"footer.fr3", "<report><band kind=\"pageFooter\" height=\"290\"/></report>",
       "Ошибка в шаблоне отчета: полоса не помещается на странице"},
      {"side.fr3",
       "<report><band kind=\"title\" height=\"9\"><frame width=\"1\" height=\"1\" "
       "frame=\"лп\"/></band></report>",
       "Ошибка в шаблоне отчета: неизвестные стороны рамки \"лп\""},
  };
  DeviceModel model;
  model.blocks = test::signalMapConfiguration(2, 3, 0, 0);
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.file;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the form reads it.
    if (c.content) std::ofstream(file) << c.content;
    RecordingMessages messages;
    ui::TForm3 form(model, info_, messages);
    form.setTemplatePath(file);
    // Should a preview open after all, close it, and say so.
    bool previewShown = false;
    // Polls every 100 ms while the click runs; if a modal dialog appears, it is recorded and
    // rejected so the test cannot hang.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        previewShown = true;
        static_cast<QDialog*>(modal)->reject();
      }
    });
    closer.start(100);
    form.Button1->click();
    ASSERT_EQ(messages.entries.size(), 1u) << c.file;
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    // rfind with position 0 returns 0 only when the text starts with the expected message.
    EXPECT_EQ(messages.entries[0].text.rfind(c.message, 0), 0u) << messages.entries[0].text;
    EXPECT_FALSE(previewShown) << c.file;
  }

  // Where the programs look for it: the message names every place.
  RecordingMessages messages;
  ui::TForm3 form(model, info_, messages);
  // With the directory "bin" as the program's location, the lookup tries the file next to it and
  // the installed share path beside it; the message must list both, in that order.
  form.setTemplate(lookUpDataFile(dir_ / "bin", kReportTemplateFileName));
  // prepareReport yields nothing when the template is missing.
  EXPECT_FALSE(form.prepareReport());
  ASSERT_EQ(messages.entries.size(), 1u);
  const fs::path installed = dir_ / "share" / "vesk-configurator" / "MBrep.fr3";
  EXPECT_EQ(messages.entries[0].text, "Не найден файл шаблона отчета\nИскали в:\n" +
                                          (dir_ / "bin" / "MBrep.fr3").string() + "\n" +
                                          installed.string());
}

// Printing must open the preview first and then the print dialog; the timer records each dialog's
// type and rejects it so the click returns.
TEST_F(ReportWindowTest, PrintShowsThePreviewBeforeThePrintDialog) {
  DeviceModel model;
  model.blocks = test::signalMapConfiguration(2, 3, 2, 1);
  ui::TForm3 form(model, info_, messages_);
  form.setTemplatePath(kTemplate);
  // The window size and the button captions are checked as fixed values.
  EXPECT_EQ(form.size(), QSize(1055, 736));
  EXPECT_EQ(form.Button1->text(), QStringLiteral("Показать отчет"));
  EXPECT_EQ(form.Button2->text(), QStringLiteral("Печать"));

  std::vector<std::string> shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // The form itself may be the active modal widget; it is skipped so only dialogs opened over it
    // are recorded.
    if (!modal || modal == &form) return;
    if (modal->inherits("QPrintPreviewDialog"))
      shown.push_back("preview");
    else if (modal->inherits("QPrintDialog"))
      shown.push_back("print");
    else
      shown.push_back(modal->metaObject()->className());
    static_cast<QDialog*>(modal)->reject();
  });
  closer.start(100);
  form.Button2->click();
  // Stopped before the assertions, so the lambda no longer touches the vector being compared.
  closer.stop();
  EXPECT_EQ(shown, (std::vector<std::string>{"preview", "print"}));
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(ReportWindowTest, CommandLineWritesThePdfWithoutADisplay) {
  const fs::path project = dir_ / "small.kr5";
  // Imports the example XML into a project file that the report runs then read.
  const auto imported = test::runVesk(
      dir_, {"import", (fs::path(VESK_TEST_DATA_DIR) / "examples" / "small.xml").string(), "-o",
             project.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;

  // A script on a server: no display and no platform chosen.
  const std::string savedPlatform = getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "";
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const fs::path pdf = dir_ / "out.pdf";
  // The child processes inherit the environment with no display and no platform set, so the report
  // must be produced without a window system.
  const auto report = test::runVesk(dir_, {"report", project.string(), "--pdf", pdf.string()});
  const fs::path noTemplate = dir_ / "none.fr3";
  const auto missing =
      test::runVesk(dir_, {"report", project.string(), "--pdf", (dir_ / "x.pdf").string(),
                           "--template", noTemplate.string()});
  // The platform variable is restored once both runs are done, so later tests in this process keep
  // their platform.
  if (!savedPlatform.empty()) ::setenv("QT_QPA_PLATFORM", savedPlatform.c_str(), 1);

  ASSERT_EQ(report.exitCode, 0) << report.err;
  const auto pages = pdfPages(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages[0].find("Страница"), std::string::npos);
  // Every block of the printed rows is in the PDF.
  bool blocks = false;
  // After the header line "Имя блока\tCAN адрес блока", each tab-separated line of the command's
  // output is a block row, and its first field, the block name, must occur in the PDF text.
  for (const std::string& line : test::lines(report.out)) {
    const auto tab = line.find('\t');
    if (line == "Имя блока\tCAN адрес блока") {
      blocks = true;
    } else if (blocks && tab != std::string::npos) {
      std::string all;
      for (const auto& p : pages) all += p;
      EXPECT_NE(all.find(line.substr(0, tab)), std::string::npos) << line;
    }
  }
  // The block table header must have been printed at all, or the loop above checked nothing.
  EXPECT_TRUE(blocks);

  // A missing template must end with exit code 1 and an error naming the path, and must not leave
  // a PDF behind.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Ошибка: Не найден файл шаблона отчета " + noTemplate.string()),
            std::string::npos)
      << missing.err;
  EXPECT_FALSE(fs::exists(dir_ / "x.pdf"));
}

}  // namespace
}  // namespace vesk
