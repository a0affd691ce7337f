/*
 * Window around DiagramArea that builds an EventDiagram from the journals page's event and fault
 * journals, lists its lanes with check boxes, and shows cursor and operation readouts. rebuild
 * refills diagram_, the bursts, the hidden flags, the lane list and the readouts. The area borrows
 * a pointer to diagram_, so every change to diagram_ must be followed by setDiagram so the rows
 * are relaid out. The diagram and the event grid follow each other's selection, with following_
 * stopping each side from echoing the other.
 */
#include "ui/journals/event_diagram_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>

#include "common/message_texts.h"
#include "journals/comtrade_record.h"
#include "journals/journal_reading.h"
#include "ui/app/help.h"
#include "ui/app/window_geometry.h"
#include "ui/journals/diagram_area.h"
#include "ui/journals/diagram_ruler.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace vesk::ui {

namespace {

constexpr const char* kImageFilter = "Изображение PNG или PDF|*.png;*.pdf";
constexpr const char* kComtradeFilter = "Запись COMTRADE|*.cfg";
constexpr const char* kSaveError = kFileSaveErrorText;

// Identifies a lane by block, side and signal rather than by index, so hidden choices survive a
// rebuild that shifts lanes. Block 2, output signal 5 gives 2 × 64 + 32 + 5 = 165; keys stay
// distinct while signal is below 32.
unsigned laneKey(const DiagramLane& lane) {
  return lane.block * 64u + (lane.input ? 0u : 32u) + lane.signal;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

QString changesText(std::size_t n) { return QStringLiteral("Изменений: %1").arg(n); }

// The caption is read as UTF-8 and the object name as Latin-1.
QPushButton* button(const char* caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

EventDiagramWindow::EventDiagramWindow(JournalsPage& page, QWidget* parent)
    : QWidget(parent, Qt::Window),
      page_(page),
      area_(new DiagramArea(this)),
      laneList_(new QTreeWidget(this)),
      readout_(new QLabel(this)),
      operation_(new QLabel(this)),
      leftOut_(new QLabel(this)),
      showAll_(button("Показать всё", "ShowAllButton", this)),
      first_(button("Первое срабатывание", "FirstOperationButton", this)),
      next_(button("Следующее срабатывание", "NextOperationButton", this)),
      saveImage_(button("Сохранить изображение…", "SaveImageButton", this)),
      exportComtrade_(button("Экспорт в COMTRADE…", "ExportComtradeButton", this)) {
  setObjectName(QStringLiteral("EventDiagramWindow"));
  setWindowTitle(QStringLiteral("Диаграмма событий"));
  installHelp(this, kHelpJournalDiagram);
  setAccessibleName(QStringLiteral("Диаграмма событий"));

  auto* commands = new QHBoxLayout;
  for (QPushButton* b : {showAll_, first_, next_}) commands->addWidget(b);
  commands->addStretch();
  commands->addWidget(saveImage_);
  commands->addWidget(exportComtrade_);

  laneList_->setObjectName(QStringLiteral("LaneList"));
  laneList_->setAccessibleName(QStringLiteral("Дорожки"));
  laneList_->setToolTip(QStringLiteral("Снимите отметку, чтобы скрыть дорожку"));
  laneList_->setHeaderHidden(true);
  laneList_->setColumnCount(1);
  // Long names scroll sideways instead of being cut.
  laneList_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  laneList_->header()->setStretchLastSection(false);
  auto* lanesBox = new QWidget(this);
  auto* lanesLayout = new QVBoxLayout(lanesBox);
  lanesLayout->setContentsMargins(0, 0, 0, 0);
  auto* lanesTitle = new QLabel(QStringLiteral("Дорожки:"), lanesBox);
  lanesTitle->setBuddy(laneList_);
  lanesLayout->addWidget(lanesTitle);
  lanesLayout->addWidget(laneList_);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(lanesBox);
  splitter->addWidget(area_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 780});

  readout_->setObjectName(QStringLiteral("CursorReadout"));
  readout_->setAccessibleName(QStringLiteral("Курсоры"));
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  readout_->setWordWrap(true);
  operation_->setObjectName(QStringLiteral("OperationReadout"));
  operation_->setAccessibleName(QStringLiteral("Время срабатывания"));
  operation_->setToolTip(QString::fromUtf8(kResolutionHint));
  operation_->setAccessibleDescription(QString::fromUtf8(kResolutionHint));
  operation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  operation_->setWordWrap(true);
  leftOut_->setObjectName(QStringLiteral("LeftOutLabel"));
  leftOut_->setWordWrap(true);

  auto* hint =
      new QLabel(QStringLiteral("Колесо — масштаб, перетаскивание — сдвиг, Shift+перетаскивание — "
                                "увеличить полосу; щелчок — курсор A, Ctrl+щелчок — курсор B"),
                 this);
  hint->setWordWrap(true);
  hint->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commands);
  layout->addWidget(splitter, 1);
  layout->addWidget(readout_);
  layout->addWidget(operation_);
  layout->addWidget(leftOut_);
  layout->addWidget(hint);

  connect(showAll_, &QPushButton::clicked, this, &EventDiagramWindow::showAll);
  connect(first_, &QPushButton::clicked, this, &EventDiagramWindow::firstOperation);
  connect(next_, &QPushButton::clicked, this, &EventDiagramWindow::nextOperation);
  connect(saveImage_, &QPushButton::clicked, this, &EventDiagramWindow::saveImage);
  connect(exportComtrade_, &QPushButton::clicked, this, &EventDiagramWindow::exportComtrade);
  connect(laneList_, &QTreeWidget::itemChanged, this, &EventDiagramWindow::laneToggled);
  connect(area_, &DiagramArea::cursorsChanged, this, &EventDiagramWindow::updateReadout);
  connect(area_, &DiagramArea::changeClicked, this, &EventDiagramWindow::changeClicked);
  // This runs after updateReadout, which was connected first. showBurst clears burst_ before it
  // moves the view, so its own cursor move does not trigger this.
  connect(area_, &DiagramArea::cursorsChanged, this, [this] {
    // A cursor moved by hand ends the operation the readout named.
    const auto& a = area_->view().cursorA;
    if (burst_ && (!a || *a != diagram_.rows[bursts_[*burst_].inputRow].ms)) {
      burst_.reset();
      operation_->clear();
    }
  });

  // Choosing a row in the event grid moves cursor A to its change.
  QTableView* grid = page_.eventPage().grid();
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) gridRowChosen(current.row());
          });

  // 1000 × 640 is used when no size was saved.
  restoreWindowSize(*this, QString::fromLatin1(kEventDiagramSizeKey), QSize(1000, 640));
  rebuild();
}

EventDiagramWindow::~EventDiagramWindow() = default;

void EventDiagramWindow::rebuild() {
  // Only a diagram that was empty before is fitted to the view; otherwise the current zoom and
  // position stay.
  const bool wasEmpty = diagram_.empty();
  const EventJournal& events = page_.eventJournal();
  const FaultJournal& faults = page_.faultJournal();
  const BlockTable& blocks = page_.model().blocks;
  // What the grid shows: nothing while its journal has not been read.
  diagram_ = events.empty ? EventDiagram{} : BuildEventDiagram(events.items, events.range, blocks);
  if (!faults.empty) {
    const auto lookup = catalogueErrorLookup(page_.catalogue());
    AddFaultMarks(diagram_, faults.items, faults.range, [&](const FaultItem& item) {
      // Fault blocks outside the block table get a fixed placeholder name.
      const std::string block = item.block != kUnknownJournalEntry && item.block < blocks.size()
                                    ? blocks[item.block].name
                                    : "НЕИЗВЕСТНЫЙ УЗЕЛ";
      return block + ": " + faultDescription(item, blocks, lookup);
    });
  }
  // Old burst indices mean nothing in the new diagram, so the shown operation is dropped.
  bursts_ = FindBursts(diagram_);
  burst_.reset();
  operation_->clear();

  std::vector<bool> hidden(diagram_.lanes.size());
  for (std::size_t i = 0; i < diagram_.lanes.size(); ++i)
    hidden[i] = hiddenKeys_.count(laneKey(diagram_.lanes[i])) != 0;
  area_->setHiddenLanes(std::move(hidden));
  // Cursors stay where they were only while their time is still drawn.
  DiagramView& view = area_->view();
  if (diagram_.empty()) view.cursorA = view.cursorB = std::nullopt;
  // Hidden flags are set first: with the lane count unchanged, setDiagram keeps them.
  area_->setDiagram(&diagram_, wasEmpty);
  fillLaneList();

  const std::size_t left = diagram_.unknownRows.size();
  leftOut_->setText(left == 0
                        ? QString()
                        : QStringLiteral("Не показаны события неизвестных блоков: %1").arg(left));
  leftOut_->setVisible(left != 0);
  // Navigation and COMTRADE export need at least one event row.
  const bool any = !diagram_.rows.empty();
  first_->setEnabled(any);
  next_->setEnabled(any);
  exportComtrade_->setEnabled(any);
  updateReadout();
}

QTreeWidgetItem* EventDiagramWindow::laneItem(std::size_t lane) const {
  // Out-of-range indices give null.
  return lane < laneItems_.size() ? laneItems_[lane] : nullptr;
}

void EventDiagramWindow::fillLaneList() {
  // The blocker keeps check states set here from reaching laneToggled.
  const QSignalBlocker blocker(laneList_);
  laneList_->clear();
  laneItems_.clear();
  QTreeWidgetItem* block = nullptr;
  int lastBlock = -1;
  for (std::size_t i = 0; i < diagram_.lanes.size(); ++i) {
    const DiagramLane& lane = diagram_.lanes[i];
    if (lane.block != lastBlock) {
      lastBlock = lane.block;
      block = new QTreeWidgetItem(laneList_, {text(lane.blockText)});
      // Auto-tristate block boxes check or uncheck all their lanes, each of which raises its own
      // itemChanged.
      block->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      block->setExpanded(true);
    }
    auto* item = new QTreeWidgetItem(block, {text(lane.signalText)});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The lane's index into diagram_.lanes, which laneToggled reads back.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    item->setCheckState(0, hiddenKeys_.count(laneKey(lane)) ? Qt::Unchecked : Qt::Checked);
    const QString name = text(lane.blockText + " " + lane.signalText);
    item->setToolTip(0, name + QStringLiteral("\n") + changesText(lane.changes.size()));
    // On the accessibility bus: the lane's name and how often it changed.
    item->setData(0, Qt::AccessibleTextRole, name);
    item->setData(0, Qt::AccessibleDescriptionRole, changesText(lane.changes.size()));
    // laneItems_ runs parallel to diagram_.lanes.
    laneItems_.push_back(item);
  }
  area_->setAccessibleDescription(QStringLiteral("Дорожек: %1, неисправностей: %2")
                                      .arg(diagram_.lanes.size())
                                      .arg(diagram_.faults.size()));
}

void EventDiagramWindow::laneToggled(QTreeWidgetItem* item) {
  // Block boxes are ignored; their lanes arrive as separate calls.
  if (!item || !item->parent()) return;  // a block's box: its lanes follow
  const std::size_t lane = item->data(0, Qt::UserRole).toULongLong();
  if (lane >= diagram_.lanes.size()) return;
  const unsigned key = laneKey(diagram_.lanes[lane]);
  if (item->checkState(0) == Qt::Checked)
    hiddenKeys_.erase(key);
  else
    hiddenKeys_.insert(key);
  // Flags are rebuilt from all keys rather than just this lane, keeping them consistent with
  // rebuild.
  std::vector<bool> hidden(diagram_.lanes.size());
  for (std::size_t i = 0; i < diagram_.lanes.size(); ++i)
    hidden[i] = hiddenKeys_.count(laneKey(diagram_.lanes[i])) != 0;
  area_->setHiddenLanes(std::move(hidden));
}

void EventDiagramWindow::updateReadout() {
  // cursorsChanged calls this after every view change.
  const QString readout = text(cursorReadout(area_->view()));
  readout_->setText(readout);
  readout_->setAccessibleDescription(readout);
}

void EventDiagramWindow::showAll() { area_->showAll(); }

void EventDiagramWindow::showBurst(std::size_t index) {
  const Burst& burst = bursts_[index];
  DiagramView& view = area_->view();
  const DiagramRow& input = diagram_.rows[burst.inputRow];
  view.cursorA = input.ms;
  // B marks the output row when the burst has one, and is cleared otherwise.
  view.cursorB = burst.outputRow ? std::optional(diagram_.rows[*burst.outputRow].ms) : std::nullopt;
  // The operation fills a third of the width, A on the left.
  const std::int64_t span = burst.operatingMs.value_or(0);
  // Operating 40 ms over a 600-pixel width gives 120 / 600 = 0.2 ms per pixel, and leftMs ends up
  // 30 ms before A. A then sits a quarter in, and the 200-pixel operation fills a third. Without
  // an operating time, 20 ms spans the width.
  view.msPerPixel =
      std::clamp(std::max<double>(static_cast<double>(span) * 3, 20.0) / std::max(view.width, 1),
                 kMinMsPerPixel, kMaxMsPerPixel);
  view.leftMs = static_cast<double>(input.ms) - view.width * view.msPerPixel / 4;
  // bringIntoView emits cursorsChanged; with burst_ cleared, the handler in the constructor does
  // not clear the readout, and only afterwards is the new index set.
  burst_.reset();
  area_->bringIntoView(input.ms, input.lane);
  burst_ = index;
  operation_->setText(text(burstText(diagram_, burst)));
  operation_->setAccessibleDescription(operation_->text() + QStringLiteral(". ") +
                                       QString::fromUtf8(kResolutionHint));
}

void EventDiagramWindow::firstOperation() {
  if (bursts_.empty()) {
    // With no bursts, the view and cursors stay unchanged.
    operation_->setText(QString::fromUtf8(kNoBurstsText));
    return;
  }
  showBurst(0);
}

void EventDiagramWindow::nextOperation() {
  if (bursts_.empty()) {
    operation_->setText(QString::fromUtf8(kNoBurstsText));
    return;
  }
  // After the operation shown, else after cursor A, else the first.
  std::size_t next = 0;
  // Bursts are taken in index order; from cursor A, each burst whose input time is at or before A
  // is skipped.
  if (burst_) {
    next = *burst_ + 1;
  } else if (const auto a = area_->view().cursorA) {
    while (next < bursts_.size() && diagram_.rows[bursts_[next].inputRow].ms <= *a) ++next;
  }
  // Running past the last burst clears the shown one and leaves the view as it was.
  if (next >= bursts_.size()) {
    burst_.reset();
    operation_->setText(QString::fromUtf8(kNoNextBurstText));
    return;
  }
  showBurst(next);
}

void EventDiagramWindow::gridRowChosen(int row) {
  // Set while changeClicked selects the grid row, so the grid cannot move the cursor back.
  if (following_) return;
  const auto& rows = page_.eventPage().table().rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
  const std::size_t at = diagram_.rowOfJournalItem(rows[static_cast<std::size_t>(row)].item);
  // Grid rows with no drawn change leave the diagram alone.
  if (at == kNoDiagramRow) return;
  following_ = true;
  area_->view().cursorA = diagram_.rows[at].ms;
  // This emits cursorsChanged, so a shown operation whose input differs from the new A is cleared.
  area_->bringIntoView(diagram_.rows[at].ms, diagram_.rows[at].lane);
  following_ = false;
}

void EventDiagramWindow::changeClicked(std::size_t journalItem) {
  if (following_) return;
  const auto& rows = page_.eventPage().table().rows();
  // The grid's rows are searched one by one; an item not in the grid changes nothing.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].item != journalItem) continue;
    following_ = true;
    QTableView* grid = page_.eventPage().grid();
    // selectRow also moves the current row, which would call gridRowChosen if following_ were not
    // set.
    grid->selectRow(static_cast<int>(r));
    grid->scrollTo(grid->model()->index(static_cast<int>(r), 0));
    following_ = false;
    return;
  }
}

void EventDiagramWindow::saveImage() {
  const auto path = page_.fileChooser()({FileRequest::Mode::Save, kImageFilter, "png"});
  if (!path) return;
  const QString name = QString::fromStdWString(path->wstring());
  DiagramRuler* ruler = area_->ruler();
  // The picture is the ruler stacked on the viewport, both at the viewport's width.
  const QSize size(area_->viewport()->width(), ruler->height() + area_->viewport()->height());
  const QRect rulerRect(0, 0, size.width(), ruler->height());
  const QRect lanesRect(0, ruler->height(), size.width(), area_->viewport()->height());
  // QSaveFile replaces the target only on commit, so a failed write leaves any old file in place.
  QSaveFile file(name);
  bool written = file.open(QIODevice::WriteOnly);
  // Only an exact ".pdf" extension gives a PDF; any other gives PNG.
  if (written && path->extension() == ".pdf") {
    QPdfWriter pdf(&file);
    pdf.setCreator(QStringLiteral("Конфигуратор ВЕСК"));
    pdf.setTitle(QStringLiteral("Диаграмма событий"));
    pdf.setPageSize(QPageSize(QSizeF(size.width(), size.height()), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi one pixel is one point, matching the page size set in points.
    pdf.setResolution(72);
    QPainter painter(&pdf);
    ruler->paintRuler(painter, rulerRect);
    area_->paintDiagram(painter, lanesRect);
    written = painter.end();
  } else if (written) {
    // The image is scaled by the screen's pixel ratio so it matches what is shown.
    const qreal ratio = devicePixelRatioF();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    ruler->paintRuler(painter, rulerRect);
    area_->paintDiagram(painter, lanesRect);
    painter.end();
    written = image.save(&file, "PNG");
  }
  if (!written || !file.commit()) page_.messages().error(kSaveError);
}

void EventDiagramWindow::exportComtrade() {
  const auto path = page_.fileChooser()({FileRequest::Mode::Save, kComtradeFilter, "cfg"});
  if (!path) return;
  // Between the cursors when both are set, else the shown range.
  const DiagramView& view = area_->view();
  const EventJournal& events = page_.eventJournal();
  std::optional<TimeWindow> window;
  if (view.cursorA && view.cursorB)
    window =
        TimeWindow{std::min(*view.cursorA, *view.cursorB), std::max(*view.cursorA, *view.cursorB)};
  ComtradeHeader header;
  // Without a project name, the header keeps its own station name.
  if (!page_.projectName().empty()) header.stationName = page_.projectName();
  header.utcOffsetMinutes = localUtcOffsetMinutes(std::time(nullptr));
  try {
    const auto record = BuildComtradeRecord(
        window ? BuildEventDiagram(events.items, events.range, page_.model().blocks, window)
               : diagram_,
        header);
    SaveComtradeRecord(*path, record);
  } catch (const ComtradeError& e) {
    page_.messages().error(e.what());
  } catch (const std::exception&) {
    page_.messages().error(kSaveError);
  }
}

void EventDiagramWindow::closeEvent(QCloseEvent* event) {
  // The size is saved on close and on hide.
  saveWindowSize(*this, QString::fromLatin1(kEventDiagramSizeKey));
  QWidget::closeEvent(event);
}

void EventDiagramWindow::hideEvent(QHideEvent* event) {
  saveWindowSize(*this, QString::fromLatin1(kEventDiagramSizeKey));
  QWidget::hideEvent(event);
}

}  // namespace vesk::ui
