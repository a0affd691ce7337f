/*
 * Drives the configuration editor window TZUNDAImt through the import flow and checks what each
 * action leaves in the model. MainWindowState holds the main window's model, project info, logic
 * table, listing, messages and catalogue, and hands them to importConfigurationOutcome together
 * with an EditorReview. There are two ways to review. shownWindow builds and shows the window
 * without a modal loop and returns false. editorWindowReview runs the window modally; for it,
 * whenEditorShown must be queued first, so that its steps run once exec() shows the window and
 * then press OK or Отмена. Mouse helpers press, move and release over OrderTableView rows. The
 * tests compare the stored orders and addresses, or the unchanged tables, with what the window
 * showed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/can_address.h"
#include "logic/logic_compiler.h"
#include "project/import_flow.h"
#include "ui/config/configuration_editor_window.h"
#include "ui/config/editor_review.h"
#include "ui/config/node_id_dialog.h"
#include "ui/config/order_table_view.h"

namespace vesk::ui::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = VESK_TEST_DATA_DIR;
const fs::path kSubstation = kData / "examples" / "substation.xml";

// The main window's side of "Импорт конфигурации".
struct MainWindowState {
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  ProjectInfo projectInfo;
  std::unique_ptr<LogicTable> logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  RecordingMessages messages;
  Catalogue catalogue{kData / "zelvo_devs.xml", messages};

  // The owner holds raw pointers into this state's unique_ptrs and members, so it is valid only
  // while this MainWindowState lives.
  ConfigurationOwner owner() { return {model.get(), &projectInfo, logicTable.get(), &listing}; }
  // Every import uses this state's catalogue and recorder, so messages from all imports in one
  // test collect in the same entries list. Without a file it imports the substation example.
  ImportOutcome import(const EditorReview& review, const fs::path& file = kSubstation) {
    return importConfigurationOutcome(owner(), catalogue, file, messages, review);
  }
  // Only in-use blocks are searched. A block moved to a new address is found there by name, and
  // its old, now unused slot is skipped. Returns null when no in-use block has that name.
  const BlockRecord* block(const std::string& name) const {
    for (const BlockRecord& b : model->blocks)
      if (b.inUse && b.name == name) return &b;
    return nullptr;
  }
};

// Runs `steps` on the editor window once exec() has shown it, then presses
// "OK" or "Отмена". A window that is still open afterwards (a failed OK, a
// failed step) is closed so that the test never hangs.
void whenEditorShown(std::function<void(TZUNDAImt&)> steps, bool pressOk) {
  // A zero-delay single shot runs on the next event-loop turn, which happens inside the editor's
  // exec(). This is why it must be queued before the import that opens the window. If another
  // modal widget is active, that widget is closed so its exec() does not block the test.
  QTimer::singleShot(0, [steps = std::move(steps), pressOk] {
    auto* window = qobject_cast<TZUNDAImt*>(QApplication::activeModalWidget());
    if (!window) {
      ADD_FAILURE() << "the editor window is not the active modal window";
      if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
      return;
    }
    steps(*window);
    // OK can refuse and leave the window open. Rejecting it then lets exec() return, so the test
    // reports the failure instead of hanging.
    QTest::mouseClick(pressOk ? window->okButton() : window->cancelButton(), Qt::LeftButton);
    if (window->isVisible()) {
      ADD_FAILURE() << "the editor window stayed open";
      window->reject();
    }
  });
}

// Review that shows the window without a modal loop, for checks that need
// no OK.
EditorReview shownWindow(Messages& messages, std::function<void(TZUNDAImt&)> steps) {
  // The review captures messages by reference, so the Messages must outlive the returned review.
  // The window lives on the review's stack and is destroyed when the review returns.
  return [&messages, steps = std::move(steps)](ConfigurationEditor& editor) {
    TZUNDAImt window(editor, messages);
    window.show();
    steps(window);
    return false;
  };
}

// Gives the viewport point 10 px inside column 2, at the row's vertical middle. For example, a row
// at y 40 with height 30 gives y 55. Rows scrolled off the viewport give points outside it.
QPoint rowPoint(const QTableView* view, int row) {
  return {view->columnViewportPosition(2) + 10,
          view->rowViewportPosition(row) + view->rowHeight(row) / 2};
}

// Press on `row`, move past the drag threshold, move on to `at` of
// `releaseOn` and release there.
void dragRow(OrderTableView* view, int row, QWidget* releaseOn, QPoint at) {
  const QPoint start = rowPoint(view, row);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
  // One pixel past kDragThreshold from the press point is the smallest move that starts a drag.
  // The following move and the release go to releaseOn, which may be a different widget.
  QTest::mouseMove(view->viewport(), start + QPoint(0, OrderTableView::kDragThreshold + 1));
  QTest::mouseMove(releaseOn, at);
  QTest::mouseRelease(releaseOn, Qt::LeftButton, {}, at);
}

void dragRow(OrderTableView* view, int row, int target) {
  // Scrolling to the target first and then asserting that both rows fit inside the viewport keeps
  // rowPoint meaningful. A failed ASSERT returns from this helper before any mouse event is sent.
  view->scrollTo(view->model()->index(target, 0));
  for (int r : {row, target}) {
    ASSERT_GE(view->rowViewportPosition(r), 0) << "row " << r << " is not on screen";
    ASSERT_LE(view->rowViewportPosition(r) + view->rowHeight(r), view->viewport()->height())
        << "row " << r << " is not on screen";
  }
  dragRow(view, row, view->viewport(), rowPoint(view, target));
}

std::vector<QString> headerTexts(const QTableView* view) {
  std::vector<QString> titles;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    titles.push_back(view->model()->headerData(c, Qt::Horizontal).toString());
  return titles;
}

QString cellText(const QTableView* view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

TEST(EditorWindow, ShowsTheImportedConfigurationAsLaidOut) {
  MainWindowState main;
  main.import(shownWindow(main.messages, [](TZUNDAImt& w) {
    EXPECT_EQ(w.windowTitle(), "Редактор конфигурации");
    EXPECT_EQ(w.property("helpContext").toInt(), 12);
    EXPECT_EQ(w.infoLabel(0)->text(), "Клиент: АО «Северные электрические сети»");
    EXPECT_EQ(w.infoLabel(3)->text(), "№ заказа: ДЗ-2024/117");
    const std::vector<QString> tabs{"CAN адреса", "Порядок модулей", "Порядок входных сигналов",
                                    "Порядок выходных сигналов", "Команды логики отключений"};
    for (int i = 0; i < w.pages()->count(); ++i) EXPECT_EQ(w.pages()->tabText(i), tabs.at(i));
    EXPECT_EQ(w.pages()->count(), 5);
    EXPECT_EQ(w.inputPages()->tabText(0), "ВОД");
    EXPECT_EQ(w.inputPages()->tabText(1), "Дискретные и токовые входы");

    using Titles = std::vector<QString>;
    EXPECT_EQ(headerTexts(w.addressView()), (Titles{"Адрес", "Тип блока", "Имя блока", "Тип адреса",
                                                    "Номер в группе", "Виртуальный"}));
    EXPECT_EQ(headerTexts(w.moduleOrderView()), (Titles{"Позиция", "Тип блока", "Имя блока"}));
    EXPECT_EQ(headerTexts(w.fosView()), (Titles{"Позиция", "Адрес", "Имя блока", "№ сигнала",
                                                "Имя ВОД", "Идентификато ВОД"}));
    EXPECT_EQ(headerTexts(w.dinView()), (Titles{"Позиция", "Адрес", "Имя блока", "№ сигнала",
                                                "Имя ДВх", "Идентификатор ДВх"}));
    EXPECT_EQ(headerTexts(w.outView()), (Titles{"Позиция", "Адрес", "Имя блока", "№ сигнала",
                                                "Имя ДВых", "Идентификатор ДВых"}));
    EXPECT_EQ(cellText(w.moduleOrderView(), 0, 2), "ВОД Сш1 яч.1-4");
    EXPECT_EQ(w.moduleOrderView()->model()->rowCount(), 11);

    // The logic panes hold what the compiler wrote.
    const QStringList listing = w.listingPane()->toPlainText().split('\n', Qt::SkipEmptyParts);
    // The listing pane holds one non-empty line per entry of the compiled listing, with the same
    // last line. Blank lines are dropped by SkipEmptyParts before counting.
    ASSERT_EQ(listing.size(), static_cast<qsizetype>(w.editor().compiledListing.size()));
    EXPECT_TRUE(listing.front().startsWith("NODE,"));
    EXPECT_EQ(listing.back().toStdString(), w.editor().compiledListing.back());
    EXPECT_TRUE(w.listingPane()->isReadOnly());
    EXPECT_FALSE(w.outputPane()->toPlainText().isEmpty());

    // "Режим отображения карты": the import shows the used addresses only,
    // "Показать все" every address 1..125.
    const int used = w.addressView()->model()->rowCount();
    EXPECT_EQ(used, 11);
    QTest::mouseClick(w.showAllButton(), Qt::LeftButton);
    EXPECT_EQ(w.addressView()->model()->rowCount(), 125);
    EXPECT_EQ(cellText(w.addressView(), 124, 0), "125");
    QTest::mouseClick(w.hideUnusedButton(), Qt::LeftButton);
    // Switching back to hiding unused addresses restores the count seen right after import, 11
    // rows.
    EXPECT_EQ(w.addressView()->model()->rowCount(), used);
  }));
  EXPECT_TRUE(main.messages.entries.empty());
}

TEST(EditorWindow, RowsDraggedWithTheMouseAreTheOrdersThatOkStores) {
  MainWindowState main;
  std::vector<std::string> modules;              // module order rows 1..3 as imported
  std::vector<std::pair<std::string, int>> fos;  // FOS rows 1..3: block, signal number
  std::vector<std::string> fosTitles;

  whenEditorShown(
      [&](TZUNDAImt& w) {
        const TextTable& order = w.editor().tables.moduleOrderTable;
        const TextTable& fosTable = w.editor().tables.fosTable;
        // TextTable rows 1 to 3 match view rows 0 to 2. This is why dragging view row 0 onto row 2
        // later shows modules[0] in view row 2. Column 2 holds the block name and column 3 holds
        // the signal number.
        for (std::size_t r = 1; r <= 3; ++r) {
          modules.push_back(order.cell(r, 2));
          fos.emplace_back(fosTable.cell(r, 2), std::stoi(fosTable.cell(r, 3)));
        }
        // Tab 1 is the module order. Tab 2 with input tab 0 is the FOS order, as the titles in the
        // first test show.
        w.pages()->setCurrentIndex(1);
        dragRow(w.moduleOrderView(), 0, 2);
        // The view shows the move at once; column 0 keeps its numbers.
        EXPECT_EQ(cellText(w.moduleOrderView(), 2, 2).toStdString(), modules[0]);
        EXPECT_EQ(cellText(w.moduleOrderView(), 0, 2).toStdString(), modules[1]);
        EXPECT_EQ(cellText(w.moduleOrderView(), 0, 0), "1");

        w.pages()->setCurrentIndex(2);
        w.inputPages()->setCurrentIndex(0);
        // Dragging view row 2 onto row 0 puts fos[2] first and pushes the other two down, giving
        // positions {2, 3, 1} in the order the rows were read.
        dragRow(w.fosView(), 2, 0);
        EXPECT_EQ(cellText(w.fosView(), 0, 2).toStdString(), fos[2].first);
      },
      true);
  // The review is modal here. The steps queued by whenEditorShown run inside it and press OK, and
  // the import must adopt what the drags left.
  ASSERT_EQ(main.import(editorWindowReview(nullptr, main.messages)), ImportOutcome::Adopted);
  EXPECT_TRUE(main.messages.entries.empty());

  // Module order: the first module went to position 3, the next two moved up.
  ASSERT_EQ(modules.size(), 3u);
  const int expectedModule[] = {3, 1, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    const BlockRecord* b = main.block(modules[i]);
    ASSERT_NE(b, nullptr) << modules[i];
    EXPECT_EQ(b->orderPosition, expectedModule[i]) << modules[i];
  }
  // FOS order: the third signal went first, the first two moved down.
  const int expectedFos[] = {2, 3, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    const BlockRecord* b = main.block(fos[i].first);
    ASSERT_NE(b, nullptr) << fos[i].first;
    // Signal numbers are 1-based, so signal n is inputs[n - 1]. For example, signal 3 is
    // inputs.at(2).
    EXPECT_EQ(b->inputs.at(fos[i].second - 1).orderPosition, expectedFos[i]) << fos[i].first;
  }
}

TEST(EditorWindow, RefusedDragsChangeNothing) {
  MainWindowState main;
  main.import(shownWindow(main.messages, [](TZUNDAImt& w) {
    // The snapshot is a copy. unchanged() compares only the rows of the four order tables with it.
    const WorkingTables before = w.editor().tables;
    auto unchanged = [&] {
      const WorkingTables& now = w.editor().tables;
      return now.moduleOrderTable.rows == before.moduleOrderTable.rows &&
             now.fosTable.rows == before.fosTable.rows &&
             now.dinTable.rows == before.dinTable.rows && now.outTable.rows == before.outTable.rows;
    };

    w.pages()->setCurrentIndex(1);
    OrderTableView* modules = w.moduleOrderView();
    const int last = modules->model()->rowCount() - 1;
    // The module order refuses its last two rows, a signal order its last.
    dragRow(modules, 0, last);
    EXPECT_TRUE(unchanged()) << "dropped on the last module row";
    dragRow(modules, 0, last - 1);
    EXPECT_TRUE(unchanged()) << "dropped on the second-to-last module row";

    // Less than the threshold is a click, not a drag.
    const QPoint start = rowPoint(modules, 0);
    QTest::mousePress(modules->viewport(), Qt::LeftButton, {}, start);
    // The pointer stops one pixel short of the threshold. A release over row 2 is therefore still
    // a click and moves nothing.
    QTest::mouseMove(modules->viewport(), start + QPoint(0, OrderTableView::kDragThreshold - 1));
    QTest::mouseRelease(modules->viewport(), Qt::LeftButton, {}, rowPoint(modules, 2));
    EXPECT_TRUE(unchanged()) << "released before the drag began";

    w.pages()->setCurrentIndex(2);
    w.inputPages()->setCurrentIndex(0);
    OrderTableView* fos = w.fosView();
    const int lastFos = fos->model()->rowCount() - 1;
    // The source row is two above the last FOS row and the target is the last row, which a signal
    // order refuses.
    dragRow(fos, lastFos - 2, lastFos);
    EXPECT_TRUE(unchanged()) << "dropped on the last FOS row";
    // The previous drag scrolled to the end of the table. The drags that follow use rows 0 and 1,
    // which dragRow with a widget and point does not scroll into view.
    fos->scrollToTop();
    // Outside the grid, on the header, and on another table.
    dragRow(fos, 0, fos->viewport(), QPoint(10, -10));
    EXPECT_TRUE(unchanged()) << "dropped above the rows";
    dragRow(fos, 0, w.dinView()->viewport(), rowPoint(w.dinView(), 0));
    // A drag released over another table's viewport must still end the drag state of the view it
    // started in.
    EXPECT_FALSE(fos->isDragging());
    dragRow(fos, 1, modules->viewport(), rowPoint(modules, 0));
    EXPECT_TRUE(unchanged()) << "dropped on another table";

    // A drag that is allowed still works afterwards.
    dragRow(fos, 0, 1);
    // Dragging row 0 onto row 1 is allowed and does change the tables. This shows the refused
    // drags left the view able to drag again.
    EXPECT_FALSE(unchanged());
  }));
}

// Double-clicks the address table row and answers TNodeID with each of
// `typed` in turn until it closes; what the dialog did shows in the tables.
void answerNodeId(TZUNDAImt& w, int row, const std::vector<QString>& typed) {
  // The lambda captures by reference. The test relies on the double click opening TNodeID modally,
  // so the queued lambda runs before this function returns and the captures stay valid.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TNodeID*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "TNodeID is not shown";
      return;
    }
    EXPECT_EQ(dialog->windowTitle(), "Установка CAN адреса");
    EXPECT_EQ(dialog->addressField()->text(), cellText(w.addressView(), row, 0));
    // Each text is tried only while the dialog is still open, so texts after an accepted OK are
    // skipped. A dialog still open after the last text is rejected.
    for (const QString& text : typed) {
      if (!dialog->isVisible()) break;
      dialog->addressField()->setText(text);
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    }
    if (dialog->isVisible()) dialog->reject();
  });
  const QPoint at = rowPoint(w.addressView(), row);
  QTest::mouseClick(w.addressView()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.addressView()->viewport(), Qt::LeftButton, {}, at);
}

TEST(EditorWindow, NodeIdMovesABlockOrSaysWhyNot) {
  MainWindowState main;
  std::string movedName;
  int freeAddress = 0;
  whenEditorShown(
      [&](TZUNDAImt& w) {
        BlockTable& blocks = *w.editor().links.blocks;
        // The address view row 0 gives the block to move. The block table is indexed by address
        // minus 1, so address 5 is blocks[4].
        const int from = std::stoi(cellText(w.addressView(), 0, 0).toStdString());
        movedName = blocks[from - 1].name;
        const auto occupancy = addressOccupancy(blocks);
        // The target is the first address from 1 to 125 whose occupancy entry equals 127. Without
        // one, the ASSERT stops the steps before any dialog opens.
        for (int a = 1; a <= 125 && !freeAddress; ++a)
          if (occupancy[a - 1] == 127) freeAddress = a;
        ASSERT_NE(freeAddress, 0);
        // Row 1 supplies an address that is already taken and the name of its block, which the
        // overlap message must quote.
        const std::string occupied = cellText(w.addressView(), 1, 0).toStdString();
        const std::string occupant = cellText(w.addressView(), 1, 2).toStdString();

        RecordingMessages& messages = main.messages;
        const auto tablesBefore = w.editor().tables.addressTable.rows;
        // None of the three texts closes the dialog: 126 lies past the 125 addresses the map
        // shows, the occupied address overlaps, and the empty text is refused. This yields exactly
        // three messages, with the tables and the block's slot unchanged.
        answerNodeId(w, 0, {"126", QString::fromStdString(occupied), ""});
        ASSERT_EQ(messages.entries.size(), 3u);
        EXPECT_EQ(messages.entries[0].text, "Не соответствубщий адрес блока");
        EXPECT_EQ(messages.entries[0].title, "Ошибка");
        EXPECT_EQ(messages.entries[1].text,
                  "Новй адрес перекрывается с " + occupant + " по адресу " + occupied);
        EXPECT_EQ(messages.entries[2].text, "Не соответствубщий адрес блока");
        EXPECT_EQ(w.editor().tables.addressTable.rows, tablesBefore);
        EXPECT_EQ(blocks[from - 1].name, movedName);

        // Its own address overlaps with itself.
        messages.entries.clear();
        // The block's own address counts as occupied too. The overlap message names the block
        // itself at its current address.
        answerNodeId(w, 0, {QString::number(from)});
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text,
                  "Новй адрес перекрывается с " + movedName + " по адресу " + std::to_string(from));

        messages.entries.clear();
        // A free address is taken without a message. The block's name and address move to slot
        // freeAddress - 1, and its old slot's inUse becomes 0.
        answerNodeId(w, 0, {QString::number(freeAddress)});
        EXPECT_TRUE(messages.entries.empty());
        EXPECT_EQ(blocks[freeAddress - 1].name, movedName);
        EXPECT_EQ(blocks[freeAddress - 1].address, freeAddress);
        EXPECT_EQ(blocks[from - 1].inUse, 0);
        // The window shows the refilled map.
        bool listed = false;
        for (int r = 0; r < w.addressView()->model()->rowCount(); ++r)
          listed = listed || (cellText(w.addressView(), r, 0) == QString::number(freeAddress) &&
                              cellText(w.addressView(), r, 2).toStdString() == movedName);
        EXPECT_TRUE(listed);
      },
      true);
  // After OK, the adopted model keeps the move. main.block finds the block by name among in-use
  // blocks at the new address.
  ASSERT_EQ(main.import(editorWindowReview(nullptr, main.messages)), ImportOutcome::Adopted);
  ASSERT_NE(freeAddress, 0);
  const BlockRecord* moved = main.block(movedName);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->address, freeAddress);
}

TEST(EditorWindow, CancelLeavesTheConfigurationAsItWas) {
  MainWindowState main;
  // Adopting once without the window gives the images, blocks and listing that a later cancelled
  // review must leave alone.
  ASSERT_EQ(main.import(acceptAtOnce(main.messages)), ImportOutcome::Adopted);
  const auto image = main.model->configurationImage;
  const auto logic = main.model->logicImage;
  const auto blocks = main.model->blocks;
  const auto listing = main.listing;

  whenEditorShown(
      [](TZUNDAImt& w) {
        w.pages()->setCurrentIndex(1);
        dragRow(w.moduleOrderView(), 0, 2);
      },
      false);
  // Отмена after a drag makes the import return Cancelled. The images, the listing, and each
  // block's name and order position still equal the snapshot.
  EXPECT_EQ(main.import(editorWindowReview(nullptr, main.messages)), ImportOutcome::Cancelled);
  EXPECT_EQ(main.model->configurationImage, image);
  EXPECT_EQ(main.model->logicImage, logic);
  EXPECT_EQ(main.listing, listing);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(main.model->blocks[i].name, blocks[i].name);
    EXPECT_EQ(main.model->blocks[i].orderPosition, blocks[i].orderPosition);
  }
}

// editConfiguration reopens the editor on the configuration already adopted. The window must start
// with only the 11 used addresses shown, and OK without edits keeps the configuration image
// identical and the listing filled.
TEST(EditorWindow, EditingTheCurrentConfigurationOpensOnTheUsedAddresses) {
  MainWindowState main;
  ASSERT_EQ(main.import(acceptAtOnce(main.messages)), ImportOutcome::Adopted);
  const auto image = main.model->configurationImage;
  whenEditorShown(
      [](TZUNDAImt& w) {
        EXPECT_TRUE(w.hideUnusedButton()->isChecked());
        EXPECT_FALSE(w.showAllButton()->isChecked());
        EXPECT_EQ(w.addressView()->model()->rowCount(), 11);
      },
      true);
  EXPECT_TRUE(
      editConfiguration(main.owner(), main.messages, editorWindowReview(nullptr, main.messages)));
  EXPECT_TRUE(main.messages.entries.empty());
  EXPECT_EQ(main.model->configurationImage, image);
  EXPECT_FALSE(main.listing.empty());
}

}  // namespace
}  // namespace vesk::ui::test

namespace vesk::ui::test {
namespace {

// The design file is written into the temp folder under a name with the pid. It holds one FOS
// signal and an output device whose signals carry numbers 25 and 23. Importing it through the
// editor with OK must record no message at all. Its SAV R listing lines, cut at the first comma,
// must read SAV RP2 then SAV RT4, and the logic image must exceed the empty length.
TEST(EditorWindow, OutputsNumberedAboveTwentyImportAndCompileWithoutAMessage) {
  const fs::path file =
      fs::temp_directory_path() / ("vesk-second-group-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project>"
         "<device type=\"18\" name=\"ВОД\" number=\"1\">"
         "<signal type=\"FOS\" number=\"1\" description=\"Датч. 1\" ID=\"1\"/></device>"
         "<device type=\"25\" name=\"Выходы\" number=\"1\">"
         "<signal type=\"OUT_T\" number=\"25\" description=\"Отключение - 1\" ID=\"1\"/>"
         "<signal type=\"OUT_P\" number=\"23\" description=\"Пуск - 2\" ID=\"2\"/></device>"
         "<Logic><Range List=\"FOS1\" Number=\"0\"/><Range List=\"OUT_T1, OUT_P2\" Number=\"1\"/>"
         "<Logicblock ID=\"OUT_T1\" InputList=\"FOS1\" Inversion=\"0\"/>"
         "<Logicblock ID=\"OUT_P2\" InputList=\"FOS1\" Inversion=\"0\"/></Logic></Project>\n";
  MainWindowState main;
  whenEditorShown([](TZUNDAImt&) {}, true);
  EXPECT_EQ(main.import(editorWindowReview(nullptr, main.messages), file), ImportOutcome::Adopted);
  fs::remove(file);
  // Each recorded message is reported as its own failure, so its text appears in the output.
  for (const auto& m : main.messages.entries) ADD_FAILURE() << m.text;
  std::vector<std::string> relays;
  for (const std::string& line : main.listing)
    if (line.starts_with("SAV R")) relays.push_back(line.substr(0, line.find(',')));
  EXPECT_EQ(relays, (std::vector<std::string>{"SAV RP2", "SAV RT4"}));
  EXPECT_GT(main.model->logicLength, static_cast<std::uint32_t>(kEmptyLogicImageLength));
}

}  // namespace
}  // namespace vesk::ui::test
