// The guide and its window: F1 in every window opens that window's page,
// the window stays usable over a modal dialog, the search reaches every
// page, a missing guide says where it was looked for; and the guide the
// build writes holds every message of the programs with a cause and a
// remedy, and no link or picture that leads nowhere.
#include "ui/help/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/help_topics.h"
#include "common/message_catalogue.h"
#include "common/messages.h"
#include "config/configuration_editor.h"
#include "project/import_flow.h"
#include "ui/app/help.h"
#include "ui/app/main_window.h"
#include "ui/app/window_test_support.h"
#include "ui/config/configuration_editor_window.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/string_editor.h"
#include "ui/journals/event_diagram_window.h"
#include "ui/journals/journals_page.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/exchange_monitor.h"
#include "ui/link/line_scan_dialog.h"
#include "ui/link/password_dialog.h"
#include "ui/logic/logic_writer_dialog.h"
#include "ui/modules/module_setup_dialog.h"
#include "ui/reports/report_window.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;
using testing::waitFor;

// Both folders come from compile-time definitions. The parent of kData is also taken as the folder
// that holds the src tree, which NoMessageCallWritesItsTextInline scans.
const fs::path kGuide = VESK_GUIDE_DIR;
const fs::path kData = VESK_TEST_DATA_DIR;

// Reads the whole file as bytes. If the file cannot be opened, nothing is inserted and the result
// is an empty string, which is what the ASSERT_FALSE on messages.html catches.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes a catalogue text the way messages.html must hold it, so that a plain substring search can
// find it. Each character is mapped once, so "&lt;" is never escaped again. A newline becomes
// <br>, and single quotes stay as they are. Example: a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '\n')
      out += "<br>";
    else
      out += c;
  }
  return out;
}

// HelpWindow::instance() is one window shared by every test. Each test therefore points it back at
// the built guide, since AMissingGuideSaysWhereItWasLookedFor moves it elsewhere, and hides it
// afterwards, so the next test starts from a hidden window.
struct HelpTest : ::testing::Test {
  void SetUp() override { help()->useGuideFolder(QString::fromStdString(kGuide.string())); }
  void TearDown() override { help()->hide(); }
  static HelpWindow* help() { return HelpWindow::instance(); }
  RecordingMessages messages;
};

// Presses F1 in `window` as a user would and says which page the guide shows.
QString pageAfterF1(QWidget& window) {
  // Resetting the page and hiding the window first means that a visible window and its page can
  // only come from this F1 press, not from the previous case.
  HelpWindow::instance()->showPage(QStringLiteral("index.html"));
  HelpWindow::instance()->hide();
  window.show();
  window.activateWindow();
  // activateWindow is only a request to the window system. Setting the active window through
  // QApplication as well makes the key reach a window that was never focused under test.
  QApplication::setActiveWindow(&window);
  QTest::keyClick(&window, Qt::Key_F1);
  // Gives up after 5000 ms. The empty QString then fails the caller's EXPECT_EQ with a readable
  // value.
  if (!waitFor([] { return HelpWindow::instance()->isVisible(); }, 5000)) return {};
  return HelpWindow::instance()->currentPage();
}

TEST_F(HelpTest, F1InEveryWindowOpensThePageOfItsHelpContext) {
  MainWindowOptions options;
  options.programDir = VESK_BUILD_DIR;
  TForm1 main(messages, options);
  // A null make means the case tests the main window itself. window is the label shown by
  // SCOPED_TRACE, and page is the file F1 must open.
  struct Case {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* page;
  };
  // The module setup dialog is given this folder, so it is created before the dialog is built.
  const fs::path moduleFolder = fs::temp_directory_path() / "vesk-help-modules";
  fs::create_directories(moduleFolder);
  const std::vector<Case> cases = {
      {"main window", nullptr, "device-page.html"},
      {"connection", [&] { return std::make_unique<TForm2>(main.link(), messages, false, &main); },
       "connection.html"},
      {"password", [&] { return std::make_unique<TPasswordDlg>(&main); }, "connection.html"},
      {"clock", [&] { return std::make_unique<TDateTimeEditor>(main.link(), messages, &main); },
       "clock.html"},
      {"text editor", [&] { return std::make_unique<TStringEditor>(&main); }, "text-editor.html"},
      {"module setup",
       [&] { return std::make_unique<TAddUnitConf>(messages, moduleFolder, &main); },
       "module-setup.html"},
      {"logic writer", [&] { return std::make_unique<TForm5>(main.link(), messages, &main); },
       "logic-writer.html"},
      {"report",
       [&] { return std::make_unique<TForm3>(main.model(), main.projectInfo(), messages, &main); },
       "report.html"},
      {"line scan", [&] { return std::make_unique<LineScanDialog>(main.link(), &main); },
       "line-scan.html"},
      {"event diagram",
       [&] {
         // Built over the journals page that the main window holds as a child widget.
         return std::make_unique<EventDiagramWindow>(*main.findChild<JournalsPage*>(), &main);
       },
       "journal-diagram.html"},
      {"exchange monitor",
       [&] { return std::make_unique<ExchangeMonitor>(main.link(), messages, &main); },
       "exchange-monitor.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The unique_ptr deletes each window at the end of its pass. Qt removes a deleted child from
    // its parent, so main does not delete it a second time.
    std::unique_ptr<QWidget> window = c.make ? c.make() : nullptr;
    // The cast gives both branches of the conditional the common type QWidget&.
    EXPECT_EQ(pageAfterF1(window ? *window : static_cast<QWidget&>(main)),
              QString::fromLatin1(c.page));
  }

  // The configuration editor, as an import shows it.
  Catalogue catalogue(kData / "zelvo_devs.xml", messages);
  // The import fills these four targets. The test keeps them only so the import can run to the
  // point where it shows the editor.
  auto model = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logic = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  QString editorPage;
  importConfigurationOutcome({model.get(), &info, logic.get(), &listing}, catalogue,
                             kData / "examples" / "substation.xml", messages,
                             [&](ConfigurationEditor& editor) {
                               // The editor window exists only inside this callback. F1 is pressed
                               // here, and the page is kept for the check made after the import
                               // returns.
                               TZUNDAImt window(editor, messages);
                               editorPage = pageAfterF1(window);
                               return false;
                             });
  // Walks every page listed by guidePages() and requires a regular file of that name in the built
  // guide.
  EXPECT_EQ(editorPage, QStringLiteral("configuration-editor.html"));

  // Every help context has a page of the guide.
  for (const GuidePage& page : guidePages())
    EXPECT_TRUE(fs::is_regular_file(kGuide / std::string(page.file))) << page.file;
}

// The F1 window must open over a modal dialog and still take keys while the dialog is open.
TEST_F(HelpTest, TheGuideOpenedFromAModalDialogTakesKeysWhileTheDialogIsOpen) {
  QDialog dialog;
  // kHelpDateTime is the context that the clock.html check below expects.
  installHelp(&dialog, kHelpDateTime);
  QString typed;
  bool shown = false;
  // A zero timer fires only once exec() below is running its own loop, so every step happens while
  // the dialog is modal. accept() at the end is what lets exec() return.
  QTimer::singleShot(0, &dialog, [&] {
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(&dialog, Qt::Key_F1);
    shown = waitFor([] { return HelpWindow::instance()->isVisible(); }, 5000);
    // Typed through the window system, where a blocked window gets nothing.
    auto* field = help()->findChild<QLineEdit*>(QStringLiteral("SearchField"));
    field->setFocus();
    // The key goes through the window handle, so the window system's modal blocking applies. A
    // click sent straight to the widget would bypass that blocking and prove nothing.
    QTest::keyClick(help()->windowHandle(), Qt::Key_A);
    typed = field->text();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(shown);
  EXPECT_EQ(typed, QStringLiteral("a"));
  EXPECT_EQ(help()->currentPage(), QStringLiteral("clock.html"));
  // The dialog is gone; the guide stays open on its own.
  EXPECT_TRUE(help()->isVisible());
  // The guide has no parent, so closing and destroying the dialog does not take the guide with it.
  EXPECT_EQ(help()->parentWidget(), nullptr);
}

// Starting on index.html gives the Back button a page to return to at the end.
TEST_F(HelpTest, SearchFindsAWordOnAnotherPageAndOpensIt) {
  help()->showPage(QStringLiteral("index.html"));
  // Case does not matter; every page that holds the word is listed.
  const QStringList found = help()->search(QStringLiteral("DIALOUT"));
  EXPECT_TRUE(found.contains(QStringLiteral("getting-started.html")))
      << found.join(' ').toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("messages.html")));
  EXPECT_FALSE(found.contains(QStringLiteral("clock.html")));
  // Every word must be on the page.
  EXPECT_TRUE(help()->search(QStringLiteral("dialout несуществующееслово")).isEmpty());
  // A word of one other page only: its line opens it, "Назад" comes back.
  ASSERT_EQ(help()->search(QStringLiteral("Резисторы")),
            QStringList{QStringLiteral("getting-started.html")});
  auto* results = help()->findChild<QListWidget*>(QStringLiteral("SearchResults"));
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->count(), 1);
  // Emitting itemActivated acts as a double click or Enter on the only result line.
  emit results->itemActivated(results->item(0));
  EXPECT_EQ(help()->currentPage(), QStringLiteral("getting-started.html"));
  EXPECT_TRUE(help()->browser()->textCursor().hasSelection());  // the word found on the page
  // Back must return to index.html, the page shown before the result was opened, so search
  // navigation goes into the history.
  help()->findChild<QToolButton*>(QStringLiteral("BackButton"))->click();
  EXPECT_EQ(help()->currentPage(), QStringLiteral("index.html"));
}

TEST_F(HelpTest, AMissingGuideSaysWhereItWasLookedFor) {
  const QString nowhere = QStringLiteral("/nonexistent/vesk-guide");
  help()->useGuideFolder(nowhere);
  // showPage reports failure with false and puts a notice in the browser instead of a page.
  EXPECT_FALSE(help()->showPage(QStringLiteral("index.html")));
  const QString text = help()->browser()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Искали в:"))) << text.toStdString();
  EXPECT_TRUE(text.contains(nowhere)) << text.toStdString();
  // The real lookup names the places beside the program and in the package.
  help()->useGuideFolder(QString::fromStdString(kGuide.string()));
  // Pointing the same instance back at the real folder makes it work again after the failed
  // lookup.
  EXPECT_TRUE(help()->showPage(QStringLiteral("clock.html")));
}

// The guide must hold every catalogue message, each with its text, cause and remedy.
TEST(Guide, EveryHeldMessageIsOnTheMessagePageWithItsCauseAndRemedy) {
  const std::string page = readFile(kGuide / "messages.html");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> ids;
  for (const MessageEntry& entry : messageCatalogue()) {
    SCOPED_TRACE(entry.id);
    EXPECT_FALSE(entry.text.empty());
    EXPECT_FALSE(entry.cause.empty());
    EXPECT_FALSE(entry.remedy.empty());
    // Each id is compared with all earlier ones, so a repeated id fails here.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), entry.id), 0) << "id twice";
    ids.push_back(entry.id);
    // The row is found only by this exact opening tag. ASSERT ends the test at the first id
    // without a row.
    const auto row = page.find("<tr id=\"" + entry.id + "\">");
    ASSERT_NE(row, std::string::npos);
    // If no </tr> follows, find returns npos and substr takes the rest of the page.
    const std::string line = page.substr(row, page.find("</tr>", row) - row);
    // The text must appear in guillemets. The cause and remedy may appear anywhere in the same
    // row.
    EXPECT_NE(line.find("«" + htmlEscaped(entry.text) + "»"), std::string::npos);
    EXPECT_NE(line.find(htmlEscaped(entry.cause)), std::string::npos);
    EXPECT_NE(line.find(htmlEscaped(entry.remedy)), std::string::npos);
  }
}

// A message shown from a literal written at the call would be missing from
// the catalogue, and so from the guide: every call takes a held text.
TEST(Guide, NoMessageCallWritesItsTextInline) {
  // Source files live beside the test data folder, under src.
  const fs::path sources = kData.parent_path() / "src";
  // Four alternatives, each matching a string literal that opens where a message text goes. The
  // first is error( or warning( on an object. The second is show( or showWithDetails( after a
  // title that has no comma or parenthesis. The third is the third argument of a QMessageBox
  // static, optionally inside QStringLiteral(. The last is a literal starting "Ошибка: " or
  // "Предупреждение: " that contains no %, so texts with placeholders are not matched by it.
  const std::regex inline_(
      R"((\.|->)(error|warning)\(\s*")"                 // messages.error("...")
      R"(|(\.|->)show(WithDetails)?\(\s*[^,()]+,\s*")"  // messages.show(title,
                                                        // "...")
      R"(|QMessageBox::(critical|warning|information|question)\([^,]*,[^,]*,\s*(QStringLiteral\()?")"
      R"(|"(Ошибка|Предупреждение): [^"%]+")");  // a line of the command-line
                                                 // tool
  std::vector<std::string> found;
  for (const auto& item : fs::recursive_directory_iterator(sources)) {
    const auto ext = item.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    // These two headers are exempt from the scan.
    if (item.path().filename() == "messages.h" || item.path().filename() == "message_texts.h")
      continue;
    std::ifstream in(item.path());
    std::string line;
    // Lines are numbered from 1 for the report. Blank lines and lines whose first non-space
    // characters are // are skipped, and only spaces count as indent. Trailing comments and block
    // comments are still scanned.
    for (int number = 1; std::getline(in, line); ++number)
      if (line.find_first_not_of(' ') != std::string::npos &&
          line.compare(line.find_first_not_of(' '), 2, "//") != 0 &&
          std::regex_search(line, inline_))
        found.push_back(item.path().string() + ":" + std::to_string(number) + ": " + line);
  }
  // Every hit goes into one failure message, so a single run lists all the offending lines.
  std::string all;
  for (const auto& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

TEST(Guide, EveryLinkAndPictureResolvesInsideTheGuide) {
  // Group 2 is the value of each double-quoted href or src attribute.
  const std::regex reference(R"#((href|src)="([^"]*)")#");
  int pages = 0;
  // Only the top level of the guide folder is read, and only files ending in .html count as pages.
  for (const auto& item : fs::directory_iterator(kGuide)) {
    if (item.path().extension() != ".html") continue;
    ++pages;
    const std::string text = readFile(item.path());
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      const std::string target = (*it)[2];
      SCOPED_TRACE(item.path().filename().string() + " -> " + target);
      // Any colon fails, which rejects scheme links such as http: and mailto:.
      EXPECT_EQ(target.find(':'), std::string::npos) << "no outside links";
      // rfind with position 0 looks only at the first character, so the result is 0 exactly when
      // the target starts with '/'.
      EXPECT_NE(target.rfind('/', 0), 0u) << "no absolute paths";
      const auto hash = target.find('#');
      const std::string file = target.substr(0, hash);
      // A target such as "#cause" has an empty file part and refers to the page it is on. When
      // there is no '#', substr(0, npos) keeps the whole target.
      const fs::path resolved = file.empty() ? item.path() : kGuide / file;
      ASSERT_TRUE(fs::is_regular_file(resolved));
      if (hash != std::string::npos) {
        // The anchor must exist in the target page as an exact id="..." attribute.
        EXPECT_NE(readFile(resolved).find("id=\"" + target.substr(hash + 1) + "\""),
                  std::string::npos);
      }
    }
  }
  // With no pages the loop above would pass unchecked. This bound fails an empty or missing guide
  // folder.
  EXPECT_GE(pages, static_cast<int>(guidePages().size()));
}

}  // namespace
}  // namespace vesk::ui
