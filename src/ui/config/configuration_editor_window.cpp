/*
 * Builds the modal configuration editor: a box of four information labels, nested tab pages with
 * the address table, the module order table and three signal order tables, and two read-only panes
 * for the compiled logic. Each table shows one of the ConfigurationEditor's TextTables through a
 * TextTableModel kept in models_. Drags in an OrderTableView are passed to moveSignalRow or
 * moveModuleRow on that same table. Each user action calls into the editor first, then
 * showEditorState refills the labels, mode buttons, models and panes from it. The window size is
 * restored when the dialog is built and saved in done.
 */
#include "ui/config/configuration_editor_window.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/app/column_fit.h"
#include "ui/app/help.h"
#include "ui/app/window_geometry.h"
#include "ui/config/node_id_dialog.h"
#include "ui/config/order_table_view.h"
#include "ui/config/text_table_model.h"

namespace vesk::ui {
namespace {

// Widths given, not measured from the cells: sizing to contents would read
// every cell of a thousand-row table each time the window opens. A title
// wider than its column widens it; a longer name shows whole in its hint,
// and a double-click on a column border fits the column.
void setColumnWidths(QTableView* view, std::initializer_list<int> widths) {
  widenColumnsToTitles(*view, widths);
  // The last column takes whatever width is left, so the grid fills the view at any window width.
  view->horizontalHeader()->setStretchLastSection(true);
  // One text line a row, as in a grid: more rows on screen, long texts elided.
  view->setWordWrap(false);
  // A row is one font line plus 6 pixels: with a 16-pixel line height each row is 22 pixels tall.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

// Every line, the last included, ends with a newline: an empty vector gives an empty text, and
// lines "a" and "b" give "a\nb\n".
QString joinedLines(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) {
    text += QString::fromStdString(line);
    text += QLatin1Char('\n');
  }
  return text;
}

// No wrapping keeps each listing line on one row. Keeping the vertical scroll bar always on stops
// the text width from changing once the content starts to overflow.
QPlainTextEdit* logicPane(const QString& name, QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setAccessibleName(name);
  return pane;
}

}  // namespace

TZUNDAImt::TZUNDAImt(ConfigurationEditor& editor, Messages& messages, QWidget* parent)
    : QDialog(parent), editor_(editor), messages_(messages) {
  setObjectName(QStringLiteral("ZUNDAImt"));
  setWindowTitle(QStringLiteral("Редактор конфигурации"));
  setModal(true);
  installHelp(this, kHelpContext);

  // "Информация о файле конфигурации"
  GroupBox1 = new QGroupBox(QStringLiteral("Информация о файле конфигурации"), this);
  auto* info = new QGridLayout(GroupBox1);
  // Row i%2 and column i/2 lay the labels two to a column: Label1 and Label2 go in column 0,
  // Label3 and Label4 in column 1.
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = new QLabel(GroupBox1);
    labels_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    info->addWidget(labels_[i], static_cast<int>(i % 2), static_cast<int>(i / 2));
  }

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  // "CAN адреса"
  auto* addressPage = new QWidget(PageControl1);
  RadioGroup1 = new QGroupBox(QStringLiteral("Режим отображения карты"), addressPage);
  hideUnused_ = new QRadioButton(QStringLiteral("Скрыть неиспользуемые"), RadioGroup1);
  showAll_ = new QRadioButton(QStringLiteral("Показать все"), RadioGroup1);
  // The group makes the two mode buttons exclusive of each other.
  modeGroup_ = new QButtonGroup(this);
  modeGroup_->addButton(hideUnused_);
  modeGroup_->addButton(showAll_);
  auto* modes = new QHBoxLayout(RadioGroup1);
  modes->addWidget(hideUnused_);
  modes->addWidget(showAll_);
  modes->addStretch();
  // The address model takes slot 0 directly. orderView fills the other slots in call order: module
  // order in 1, ВОД in 2, inputs in 3 and outputs in 4.
  models_[0] = new TextTableModel(editor_.tables.addressTable, this);
  StringGrid1 = new QTableView(addressPage);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setAccessibleName(QStringLiteral("CAN адреса"));
  StringGrid1->setModel(models_[0]);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->verticalHeader()->setVisible(false);
  // Six columns of the address table.
  setColumnWidths(StringGrid1, {60, 80, 220, 120, 110, 90});
  auto* addressLayout = new QVBoxLayout(addressPage);
  addressLayout->addWidget(RadioGroup1);
  addressLayout->addWidget(StringGrid1);
  PageControl1->addTab(addressPage, QStringLiteral("CAN адреса"));

  // "Порядок модулей"
  StringGrid2 =
      orderView(editor_.tables.moduleOrderTable, false, QStringLiteral("Порядок модулей"));
  // orderView was given false here, so a drag in this table calls moveModuleRow; the three signal
  // tables pass true and call moveSignalRow.
  StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
  setColumnWidths(StringGrid2, {70, 90, 300});
  PageControl1->addTab(StringGrid2, QStringLiteral("Порядок модулей"));

  // "Порядок входных сигналов"
  PageControl2 = new QTabWidget(PageControl1);
  // The inner tab widget holds the two input tables and is itself one page of the outer tabs.
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  StringGrid3 = orderView(editor_.tables.fosTable, true, QStringLiteral("ВОД"));
  StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
  StringGrid4 =
      orderView(editor_.tables.dinTable, true, QStringLiteral("Дискретные и токовые входы"));
  StringGrid4->setObjectName(QStringLiteral("StringGrid4"));
  PageControl2->addTab(StringGrid3, QStringLiteral("ВОД"));
  PageControl2->addTab(StringGrid4, QStringLiteral("Дискретные и токовые входы"));
  PageControl1->addTab(PageControl2, QStringLiteral("Порядок входных сигналов"));

  // "Порядок выходных сигналов"
  StringGrid5 =
      orderView(editor_.tables.outTable, true, QStringLiteral("Порядок выходных сигналов"));
  StringGrid5->setObjectName(QStringLiteral("StringGrid5"));
  PageControl1->addTab(StringGrid5, QStringLiteral("Порядок выходных сигналов"));
  // The three signal tables share one set of column widths.
  for (OrderTableView* view : {StringGrid3, StringGrid4, StringGrid5})
    setColumnWidths(view, {70, 60, 180, 80, 260, 130});

  // "Команды логики отключений": the compiled listing and the compiled outputs.
  auto* logicPage = new QWidget(PageControl1);
  // Memo1 shows the compiled listing and Memo2 the output list; showEditorState fills both.
  Memo1 = logicPane(QStringLiteral("Команды логики отключений"), logicPage);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo2 = logicPane(QStringLiteral("Выходы логики отключений"), logicPage);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  auto* logicLayout = new QHBoxLayout(logicPage);
  logicLayout->addWidget(Memo1);
  logicLayout->addWidget(Memo2);
  PageControl1->addTab(logicPage, QStringLiteral("Команды логики отключений"));

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  // Stretch factor 1 gives all spare height to the tabs, while the info box and buttons keep their
  // hinted heights.
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
  // The form's size at first; the user may enlarge the window for long
  // names, and it opens again as it was left.
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // The size grip and maximise button let the user enlarge the dialog, and done keeps whatever
  // size results.
  setSizeGripEnabled(true);
  // Restored only after every widget is in the layout, because restoreWindowSize reads the
  // layout's minimum size. 900x640 is used when no size is kept.
  restoreWindowSize(*this, QString::fromLatin1(kEditorWindowSizeKey), QSize(900, 640));

  connect(Button1, &QPushButton::clicked, this, &TZUNDAImt::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // A view row is passed on, and StringGrid1DblClick turns it into a table row.
  connect(StringGrid1, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { StringGrid1DblClick(index.row()); });
  // clicked, unlike toggled, is not emitted by setChecked, so checking a button in showEditorState
  // does not call RadioGroup1Click again.
  connect(hideUnused_, &QRadioButton::clicked, this,
          [this] { RadioGroup1Click(MapMode::HideUnused); });
  connect(showAll_, &QRadioButton::clicked, this, [this] { RadioGroup1Click(MapMode::ShowAll); });

  // Must follow the building of all five models, since showEditorState reloads every slot of
  // models_.
  showEditorState();
}

// Makes a model and view pair, both children of the dialog. The drag callback captures `table` by
// reference, so the table must outlive the view.
OrderTableView* TZUNDAImt::orderView(TextTable& table, bool signalTable, const QString& name) {
  auto* model = new TextTableModel(table, this);
  auto* view = new OrderTableView(this);
  view->setModel(model);
  view->setAccessibleName(name);
  view->setMoveRows([&table, signalTable](int source, int target) {
    // Drag positions are view rows; tableRow turns each one into the TextTable row the move
    // functions take.
    const std::size_t from = TextTableModel::tableRow(source);
    const std::size_t to = TextTableModel::tableRow(target);
    return signalTable ? moveSignalRow(table, from, to) : moveModuleRow(table, from, to);
  });
  // A move that succeeded emits rowsMoved, and rowsChanged lets the model know the table changed
  // under it.
  connect(view, &OrderTableView::rowsMoved, model, &TextTableModel::rowsChanged);
  // The model is stored in the first empty slot, so showEditorState reloads it along with the
  // others.
  for (auto& slot : models_)
    if (!slot) {
      slot = model;
      break;
    }
  return view;
}

void TZUNDAImt::showEditorState() {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setText(QString::fromStdString(editor_.labels[i]));
  (editor_.mapMode == MapMode::HideUnused ? hideUnused_ : showAll_)->setChecked(true);
  // Each slot is dereferenced, so all five models must exist before the first call.
  for (TextTableModel* model : models_) model->reload();
  Memo1->setPlainText(joinedLines(editor_.compiledListing));
  Memo2->setPlainText(joinedLines(editor_.outputList));
}

// Closing by OK, Cancel, Escape or the close box all ends in done, so the size is saved on every
// path.
void TZUNDAImt::done(int result) {
  saveWindowSize(*this, QString::fromLatin1(kEditorWindowSizeKey));
  QDialog::done(result);
}

void TZUNDAImt::Button1Click() {
  // The dialog closes only when vesk::accept reports success; otherwise it stays open.
  if (vesk::accept(editor_, messages_)) accept();
}

void TZUNDAImt::StringGrid1DblClick(int viewRow) {
  // A negative row is ignored. After an accepted address dialog every widget is refilled, because
  // the editor's tables changed.
  if (viewRow < 0) return;
  TNodeID dialog(editor_, TextTableModel::tableRow(viewRow), messages_, this);
  if (dialog.exec() == QDialog::Accepted) showEditorState();
}

void TZUNDAImt::RadioGroup1Click(MapMode mode) {
  // The editor changes the mode first, then every widget is refilled from the editor's new state.
  selectMapMode(editor_, mode);
  showEditorState();
}

}  // namespace vesk::ui
