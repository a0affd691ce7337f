/*
 * Ties the device tree, the parameter grid and the core parameter operations together around one
 * ParameterTable, table_, which the core fills and edits and the grid model displays. A chosen
 * node goes through selectNode, which clears table_ and lets ShowBlockParameters or
 * ShowSignalParameters read through device_; showTable then pushes the result into the grid, the
 * Сохранить button and the description. Edits come back as focus leaving the grid, clicks, cancel
 * and ellipsis requests. Each one calls a core routine on table_ and then refreshes the grid
 * model.
 */
#include "ui/device/device_view.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "device/device_load.h"
#include "device/link_wait.h"
#include "device/parameter_edit.h"
#include "device/parameter_table.h"
#include "ui/device/device_tree_model.h"
#include "ui/device/device_tree_view.h"
#include "ui/device/parameter_delegate.h"
#include "ui/device/parameter_grid.h"
#include "ui/device/parameter_table_model.h"
#include "ui/device/string_editor.h"

namespace vesk::ui {
namespace {

constexpr int kNameColumnWidth = 120;

// True for outer itself or for any widget inside it, and false for null, as when focus comes from
// or goes to no widget.
bool within(const QWidget* outer, const QWidget* w) {
  return w && (w == outer || outer->isAncestorOf(w));
}

}  // namespace

DeviceView::DeviceView(DeviceModel& model, TSprintM& link, Catalogue& catalogue, Messages& messages,
                       QWidget* parent)
    : QWidget(parent),
      model_(model),
      link_(link),
      catalogue_(catalogue),
      messages_(messages),
      device_(link),
      treeModel_(new DeviceTreeModel(model, this)),
      TreeView1(new DeviceTreeView(this)),
      GroupBox1(new QGroupBox(QStringLiteral("Параметры"), this)),
      Button3(new QPushButton(QStringLiteral("Сохранить"), GroupBox1)),
      gridModel_(new ParameterTableModel(table_, this)),
      gridDelegate_(new ParameterDelegate(table_, this)),
      StringGrid1(new ParameterGrid(GroupBox1)),
      RichEdit1(new QPlainTextEdit(GroupBox1)) {
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setAccessibleName(QStringLiteral("Дерево устройства"));
  TreeView1->setModel(treeModel_);

  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setEnabled(false);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setAccessibleName(QStringLiteral("Параметры"));
  StringGrid1->setModel(gridModel_);
  StringGrid1->setItemDelegate(gridDelegate_);
  StringGrid1->setColumnWidth(ParameterTableModel::NameColumn, kNameColumnWidth);
  StringGrid1->setEnabled(false);
  auto* descriptionLabel = new QLabel(QStringLiteral("Описание параметра"), GroupBox1);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  RichEdit1->setAccessibleName(QStringLiteral("Описание параметра"));
  descriptionLabel->setBuddy(RichEdit1);
  RichEdit1->setMaximumHeight(90);

  auto* group = new QVBoxLayout(GroupBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addStretch(1);
  group->addLayout(buttons);
  group->addWidget(StringGrid1, 1);
  group->addWidget(descriptionLabel);
  group->addWidget(RichEdit1);
  // The user moves the border between the tree and the parameters; a
  // larger window gives both more room.
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("TreeSplitter"));
  split->setChildrenCollapsible(false);
  split->addWidget(TreeView1);
  split->addWidget(GroupBox1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);

  connect(TreeView1, &DeviceTreeView::nodeChosen, this,
          [this](const QModelIndex& index) { selectNode(treeModel_->nodeOf(index)); });
  connect(Button3, &QPushButton::clicked, this, &DeviceView::saveClicked);
  connect(StringGrid1, &ParameterGrid::checkRequested, this, &DeviceView::checkValues);
  connect(StringGrid1, &ParameterGrid::cancelRequested, this, &DeviceView::cancelEdit);
  connect(StringGrid1, &ParameterGrid::clickedRow, this, &DeviceView::gridClicked);
  connect(gridDelegate_, &ParameterDelegate::ellipsisClicked, this, &DeviceView::editText);
  connect(qApp, &QApplication::focusChanged, this, &DeviceView::focusMoved);

  clearParameterTable(table_);
  refreshTree();
}

DeviceView::~DeviceView() = default;

void DeviceView::setConnectOnDemand(std::function<bool()> connect) {
  connect_ = std::move(connect);
}

void DeviceView::setLogicListing(std::vector<std::string>* listing) {
  // A null pointer falls back to the view's own list, so listing_ is never null.
  listing_ = listing ? listing : &ownListing_;
}

void DeviceView::refreshTree() {
  // The selection is reset first, because node indices of the old tree may mean other nodes, or
  // none, in the new one.
  selectedNode_ = -1;
  selectedData_ = {};
  clearParameterTable(table_);
  showTable();
  treeModel_->reload();
  // Groups open, blocks closed: every block is in sight, signals one click
  // away.
  for (std::size_t i = 0; i < model_.tree.size(); ++i)
    if (model_.tree[i].data.kind == NodeKind::GroupCaption)
      TreeView1->expand(treeModel_->indexOf(static_cast<int>(i)));
}

bool DeviceView::loadConfiguration() {
  // Without a connect callback, only the link's current state counts.
  const bool connected = connect_ ? connect_() : link_.Connected != 0;
  // The link flag is checked again even when the callback reports success.
  if (!connected || !link_.Connected) return false;
  // Waits for Busy to clear, with QThread::msleep as the pause between tests. False from
  // waitForFreeLink leaves the model untouched.
  if (!waitForFreeLink([this] { return link_.Busy != 0; },
                       [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }))
    return false;
  const bool loaded = LoadDeviceModel(model_, catalogue_, messages_, link_, readMode_);
  // The tree is shown anew whatever LoadDeviceModel returned.
  refreshTree();
  return loaded;
}

void DeviceView::selectNode(int node) {
  // The reads below let events run; a second click meanwhile is dropped.
  if (selecting_) return;
  selecting_ = true;
  clearParameterTable(table_);
  // An index outside model_.tree selects nothing, and the grid stays empty.
  selectedNode_ = node >= 0 && static_cast<std::size_t>(node) < model_.tree.size() ? node : -1;
  // The node's data is kept by value, for saveClicked to use later.
  selectedData_ = selectedNode_ >= 0 ? model_.tree[selectedNode_].data : TreeNodeData{};
  // The table is shown once, empty, before the reads, and again with their result at the end.
  showTable();
  if (selectedNode_ >= 0) {
    // The link refuses at once while it is not connected, so a model read
    // from a device that has since gone shows "Ошибка при доступе к данным"
    // in its device-held rows; offline models say "Нет данных" (core).
    ParameterDevice* device = &device_;
    const TreeNodeData data = selectedData_;
    switch (data.kind) {
      case NodeKind::ConfiguredBlock:
      case NodeKind::UnknownTypeBlock:
        ShowBlockParameters(table_, model_, catalogue_, device, data.address, false);
        break;
      case NodeKind::UnconfiguredBlock:
      case NodeKind::ConflictBlock:
        // Unconfigured and conflicting blocks pass true, where configured and unknown-type blocks
        // pass false.
        ShowBlockParameters(table_, model_, catalogue_, device, data.address, true);
        break;
      case NodeKind::ControlUnit:
        // The control unit is addressed as kBlockCount rather than by data.address.
        ShowBlockParameters(table_, model_, catalogue_, device, kBlockCount, false);
        break;
      case NodeKind::InputSignal:
        ShowSignalParameters(table_, model_, catalogue_, device, data.address, false, data.entry);
        break;
      case NodeKind::OutputSignal:
        ShowSignalParameters(table_, model_, catalogue_, device, data.address, true, data.entry);
        break;
      case NodeKind::GroupCaption:
        // A group caption reads nothing from the device; its text only goes to the description
        // pane.
        table_.descriptionPane += data.caption;
        break;
    }
    showTable();
  }
  selecting_ = false;
}

void DeviceView::showTable() {
  gridModel_->reload();
  // No cell is current after a reload, so no old row position carries over to the new rows.
  StringGrid1->setCurrentIndex(QModelIndex());
  StringGrid1->setEnabled(table_.gridEnabled);
  fitNameColumn();
  Button3->setEnabled(table_.saveEnabled);
  RichEdit1->setPlainText(QString::fromStdString(table_.descriptionPane));
}

void DeviceView::fitNameColumn() {
  // The form's 120 pixels, or the longest name of the node in the bold face
  // a name takes while its value waits for "Сохранить".
  QFont bold = StringGrid1->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // Worked example: with a focus frame margin of 1 pixel, padding = 2 * (1 + 1) + 8 = 12 pixels,
  // added to each name's advance.
  const int padding = 2 * (StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
  int width = kNameColumnWidth;
  // Stops at table_.count or kParameterRowCount, whichever is smaller, so rows past either are not
  // measured.
  for (std::size_t i = 0; i < table_.count && i < kParameterRowCount; ++i)
    width = std::max(width,
                     fm.horizontalAdvance(QString::fromStdString(table_.rows[i].name)) + padding);
  // The width never drops below kNameColumnWidth.
  StringGrid1->setColumnWidth(ParameterTableModel::NameColumn, width);
}

void DeviceView::checkValues() { checkValuesAfter(-1); }

void DeviceView::checkValuesAfter(int clickedRow) {
  // The refusal's message box takes the focus from the grid, which would
  // check again while the refused text is still in its cell.
  if (checking_) return;
  checking_ = true;
  // A click runs the core's gridClicked for that row, and anything else runs checkAndAccept;
  // either returns the refused row, if there is one.
  const auto refused =
      clickedRow >= 0 ? vesk::gridClicked(table_, static_cast<std::size_t>(clickedRow), messages_)
                      : checkAndAccept(table_, messages_);
  checking_ = false;
  // The grid, Сохранить and the description are refreshed from table_ in every case, refused or
  // not.
  gridModel_->refresh();
  Button3->setEnabled(table_.saveEnabled);
  RichEdit1->setPlainText(QString::fromStdString(table_.descriptionPane));
  if (!refused) return;
  const int row = static_cast<int>(*refused);
  // The refused row is also redrawn on its own.
  gridModel_->cellChanged(row);
  // Made current once the view has finished the click or key that led here.
  QTimer::singleShot(0, this, [this, row] {
    const QModelIndex cell = gridModel_->index(row, ParameterTableModel::ValueColumn);
    StringGrid1->setFocus();
    StringGrid1->editCell(cell);
  });
}

void DeviceView::cancelEdit(int row) {
  // Negative rows are ignored.
  if (row < 0) return;
  cancelCellEdit(table_, static_cast<std::size_t>(row));
  gridModel_->cellChanged(row);
}

void DeviceView::gridClicked(int row) {
  if (row >= 0) checkValuesAfter(row);
}

void DeviceView::saveClicked() {
  // Null when no node is selected; otherwise a pointer to the copy taken by selectNode.
  const TreeNodeData* selected = selectedNode_ >= 0 ? &selectedData_ : nullptr;
  saveParameters(table_, selected, device_, messages_);
  gridModel_->refresh();
  Button3->setEnabled(table_.saveEnabled);
}

void DeviceView::editText(int row) {
  // Goes on only for rows where the core says the string editor opens.
  if (row < 0 || !opensStringEditor(table_, static_cast<std::size_t>(row))) return;
  const auto at = static_cast<std::size_t>(row);
  // A modal dialog over the window; cancelling it leaves table_ untouched.
  TStringEditor editor(window());
  editor.setText(QString::fromStdString(stringEditorInitialText(table_.cells[at])));
  if (editor.exec() != QDialog::Accepted) return;
  // When the core refuses the text, the grid, the tree and the signal stay as they were.
  if (!acceptStringEditor(table_, at, editor.text().toStdString(), model_, selectedNode_, *listing_,
                          messages_))
    return;
  gridModel_->cellChanged(row);
  // The renamed node is redrawn in the tree, and then listeners learn that the configuration
  // changed.
  treeModel_->nodeChanged(selectedNode_);
  emit configurationRenamed();
}

void DeviceView::focusMoved(QWidget* from, QWidget* to) {
  // Leaving the grid (its editors included) checks what was typed.
  if (within(StringGrid1, from) && !within(StringGrid1, to)) checkValues();
}

}  // namespace vesk::ui
