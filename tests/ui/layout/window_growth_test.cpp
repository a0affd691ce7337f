// The main window and the configuration editor grown by the user: the tree,
// the grids and the journal tables take the room, and the size comes back
// on the next start. Data longer than its column: the parameter names fit,
// a value shows whole in its hint and on the accessibility bus, and a
// double-click on the border between names and values fits the names.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "project/import_flow.h"
#include "ui/app/main_window.h"
#include "ui/app/window_geometry.h"
#include "ui/app/window_test_support.h"
#include "ui/config/configuration_editor_window.h"
#include "ui/device/device_view.h"
#include "ui/device/parameter_grid.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;
const fs::path kData = VESK_TEST_DATA_DIR;

// No backup folder is set; only the program folder is needed to open the window.
MainWindowOptions options() {
  MainWindowOptions o;
  o.programDir = VESK_BUILD_DIR;
  return o;
}

// Three rounds of sending pending layout requests and processing events, since one layout pass can
// post more requests for nested widgets and a single round may leave sizes stale.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
}

struct WindowGrowth : ::testing::Test {
  // The saved window group is removed before and after each test, so no earlier run sets the
  // starting sizes and this test leaves none behind.
  void SetUp() override { programSettings().remove(QStringLiteral("windows")); }
  void TearDown() override { programSettings().remove(QStringLiteral("windows")); }
  RecordingMessages messages;
};

TEST_F(WindowGrowth, GridsTakeTheRoomAndTheSizeComesBack) {
  std::vector<QSize> before;
  std::vector<QWidget*> grids;
  {
    TForm1 window(messages, options());
    window.show();
    settle();
    // The default size, with room to grow wider.
    EXPECT_EQ(window.size(), QSize(793, 753));
    EXPECT_GT(window.maximumWidth(), 793);
    JournalsPage* journals = window.journalsPage();
    // Looked up by object name; findChild gives null when no such widget exists, which the loop
    // below asserts against.
    grids = {window.findChild<QTreeView*>(QStringLiteral("TreeView1")),
             window.findChild<ParameterGrid*>(QStringLiteral("StringGrid1")),
             journals->eventPage().grid(), journals->faultPage().grid()};
    // Each grid measured on its page as the user sees it.
    const auto measure = [&](std::size_t i) {
      // Grids 0 and 1 sit on page 0, grids 2 and 3 on the journals page; grid 3 is on the
      // journals' second tab. For i = 2: page 1, tab 0.
      window.pages()->setCurrentIndex(i < 2 ? 0 : 1);
      journals->tabs()->setCurrentIndex(i == 3 ? 1 : 0);
      settle();
      return grids[i]->size();
    };
    for (std::size_t i = 0; i < grids.size(); ++i) {
      ASSERT_NE(grids[i], nullptr);
      before.push_back(measure(i));
    }
    window.resize(1240, 960);
    for (std::size_t i = 0; i < grids.size(); ++i) {
      const QSize after = measure(i);
      // Each grid must gain over 100 pixels in both directions; the stream index names the grid
      // that failed.
      EXPECT_GT(after.width(), before[i].width() + 100) << i;
      EXPECT_GT(after.height(), before[i].height() + 100) << i;
    }
    // Closed before the block ends; the next window must start at the size reached here.
    window.close();
  }
  {
    TForm1 again(messages, options());
    // Checked before show(), so the size comes from the saved settings, not from a layout pass.
    EXPECT_EQ(again.size(), QSize(1240, 960));
    again.showMaximized();
    settle();
    ASSERT_TRUE(again.isMaximized());
    again.close();
    // Closing the maximised window stores the maximised state under windows/main.
    EXPECT_TRUE(programSettings().value(QStringLiteral("windows/main/maximized")).toBool());
  }
  {
    TForm1 maximised(messages, options());
    // A third window starts maximised from that stored state.
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
  }

  // The editor likewise.
  auto model = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logic = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  Catalogue catalogue(kData / "zelvo_devs.xml", messages);
  int shown = 0;
  // Called once per import run: the first run checks the default size and grows the window, the
  // second expects the grown size back.
  const auto review = [&](ConfigurationEditor& editor) {
    TZUNDAImt window(editor, messages);
    window.show();
    settle();
    if (shown++ == 0) {
      EXPECT_EQ(window.size(), QSize(900, 640));
      const int grid = window.addressView()->width();
      window.resize(1300, 900);
      settle();
      // The address grid takes at least 300 of the 400 added pixels of width.
      EXPECT_GT(window.addressView()->width(), grid + 300);
    } else {
      EXPECT_EQ(window.size(), QSize(1300, 900));
    }
    // Rejected so the editor window closes, which the second run needs for the saved size.
    window.reject();
    return false;
  };
  const ConfigurationOwner owner{model.get(), &info, logic.get(), &listing};
  // Two imports of the same example, so the second sees what the first saved; shown must then be
  // 2.
  for (int run = 0; run < 2; ++run)
    importConfigurationOutcome(owner, catalogue, kData / "examples" / "substation.xml", messages,
                               review);
  EXPECT_EQ(shown, 2);
}

TEST_F(WindowGrowth, NamesFitAndLongValuesShowWhole) {
  TForm1 window(messages, options());
  window.show();
  testing::importAccepted(window, (kData / "examples" / "substation.xml").string());
  const auto& tree = window.model().tree;
  int block = -1;
  // No break: the last configured block in the tree is chosen.
  for (std::size_t i = 0; i < tree.size(); ++i)
    if (tree[i].data.kind == NodeKind::ConfiguredBlock) block = static_cast<int>(i);
  ASSERT_GE(block, 0);
  window.deviceView()->selectNode(block);
  settle();
  auto* grid = window.findChild<ParameterGrid*>(QStringLiteral("StringGrid1"));
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel* rows = grid->model();
  ASSERT_GT(rows->rowCount(), 3);

  // longest holds the pixel width of the widest name in the grid's own font.
  int longest = 0;
  for (int r = 0; r < rows->rowCount(); ++r) {
    const QString name = rows->index(r, 0).data().toString();
    longest = std::max(longest, grid->fontMetrics().horizontalAdvance(name));
    // The name's hint starts with the name and may carry more; a value's hint is exactly the
    // value.
    EXPECT_TRUE(rows->index(r, 0).data(Qt::ToolTipRole).toString().startsWith(name)) << r;
    const QString value = rows->index(r, 1).data().toString();
    EXPECT_EQ(rows->index(r, 1).data(Qt::ToolTipRole).toString(), value) << r;
  }
  EXPECT_GT(grid->columnWidth(0), longest);

  // The value cell on the accessibility bus carries the whole text, however
  // narrow its column.
  grid->setColumnWidth(0, 300);
  // After the names column is set to 300 pixels the value column is narrow; row 2, column 1 exists
  // because more than three rows were asserted.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(2, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), rows->index(2, 1).data().toString());

  // A double-click on the border between names and values fits the names.
  grid->setColumnWidth(0, 40);
  // Column 1's left edge is the border; five pixels below the top of row 0 puts the click on the
  // first row.
  const QPoint border(grid->columnViewportPosition(1), grid->rowViewportPosition(0) + 5);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, border);
  EXPECT_GT(grid->columnWidth(0), longest);
}

}  // namespace
}  // namespace vesk::ui
