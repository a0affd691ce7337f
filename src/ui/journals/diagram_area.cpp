/*
 * Draws and drives the scrollable lanes of the event diagram. layoutRows turns the visible lanes
 * into a list of rows: the fault lane first, then a heading before each block, then that block's
 * lanes. Each row has a pixel top, and all painting, hit tests and vertical scrolling work from
 * that list. The horizontal bar maps a fixed integer range onto the diagram's time span, padded on
 * both sides, while the vertical bar scrolls rows beneath the fault lane, which is always painted
 * at the top. Mouse handlers change view_ in place and then call viewChanged, which resyncs the
 * bars, repaints and emits cursorsChanged.
 */
#include "ui/journals/diagram_area.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/journals/diagram_ruler.h"

namespace vesk::ui {

namespace {

// A bar position is a fraction of the padded span times this count; a view showing a quarter of
// the span gets a page step of 25000.
constexpr int kTimeSteps = 100000;  // the horizontal scroll bar's resolution
const QColor kActiveFill(60, 170, 80, 70);
const QColor kTraceColour(20, 110, 40);
const QColor kFaultColour(200, 30, 30);
const QColor kCursorA(0, 90, 200);
const QColor kCursorB(190, 0, 140);

// fromStdString reads the bytes as UTF-8.
QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// view_ is declared before ruler_, so it already exists when the ruler is given a reference to it.
DiagramArea::DiagramArea(QWidget* parent)
    : QAbstractScrollArea(parent), ruler_(new DiagramRuler(view_, this)) {
  setAccessibleName(QStringLiteral("Диаграмма событий"));
  viewport()->setAccessibleName(QStringLiteral("Дорожки сигналов"));
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The range stays empty until a diagram with events arrives.
  horizontalScrollBar()->setRange(0, 0);
  horizontalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка по времени"));
  verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка дорожек"));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DiagramArea::timeScrolled);
  // Row heights follow the font: with a 16-pixel font a lane gets 26 pixels and a heading 20.
  const int h = fontMetrics().height();
  laneHeight_ = h + 10;
  headingHeight_ = h + 4;
  // The top margin is the strip that resizeEvent gives to the ruler.
  setViewportMargins(0, ruler_->sizeHint().height(), 0, 0);
  layoutRows();
}

void DiagramArea::setDiagram(const EventDiagram* diagram, bool fitAll) {
  diagram_ = diagram;
  // Flags are reset to all-shown only when the lane count differs, so flags set by setHiddenLanes
  // for the same lanes survive this call.
  if (hidden_.size() != (diagram_ ? diagram_->lanes.size() : 0))
    hidden_.assign(diagram_ ? diagram_->lanes.size() : 0, false);
  layoutRows();
  if (fitAll) showAll();
  viewChanged();
}

// Only relays out and repaints; it neither emits cursorsChanged nor touches the time scale.
void DiagramArea::setHiddenLanes(std::vector<bool> hidden) {
  hidden_ = std::move(hidden);
  layoutRows();
  viewport()->update();
}

void DiagramArea::layoutRows() {
  // Rows are appended with rising tops, which the binary searches in rowAt and paintDiagram rely
  // on. The fault row is always first, at top 0.
  rows_.clear();
  const std::size_t lanes = diagram_ ? diagram_->lanes.size() : 0;
  rowOfLane_.assign(lanes, -1);
  int y = 0;
  const QFontMetrics fm = fontMetrics();
  // The names column is never narrower than the fault lane's label.
  int widest = fm.horizontalAdvance(QStringLiteral("Неисправности"));
  rows_.push_back({RowKind::Faults, 0, y, laneHeight_});
  y += laneHeight_;
  int lastBlock = -1;
  for (std::size_t i = 0; i < lanes; ++i) {
    if (i < hidden_.size() && hidden_[i]) continue;
    const DiagramLane& lane = diagram_->lanes[i];
    // A heading is added before the first shown lane of each block, so a block whose lanes are all
    // hidden gets no heading, and the heading's lane index is that first shown lane.
    if (lane.block != lastBlock) {
      lastBlock = lane.block;
      rows_.push_back({RowKind::Heading, i, y, headingHeight_});
      y += headingHeight_;
      widest = std::max(widest, fm.horizontalAdvance(text(lane.blockText)));
    }
    rowOfLane_[i] = static_cast<int>(rows_.size());
    rows_.push_back({RowKind::Lane, i, y, laneHeight_});
    y += laneHeight_;
    // Signal names are indented two average characters under their heading, so the indent counts
    // toward the widest.
    widest =
        std::max(widest, fm.horizontalAdvance(text(lane.signalText)) + fm.averageCharWidth() * 2);
  }
  // This includes the fault lane and sets the vertical scroll range.
  contentHeight_ = y;
  // The names keep their room up to two fifths of the view; a longer name
  // shows whole in its hint and in the lane list.
  nameWidth_ =
      std::min(widest + fm.averageCharWidth() * 2, std::max(viewport()->width() * 2 / 5, 120));
  // The ruler's axis starts at the same x as the traces.
  ruler_->setTimeOffset(nameWidth_);
  view_.width = timeWidth();
  updateScrollBars();
}

// At least one pixel, even when the names column takes the whole viewport.
int DiagramArea::timeWidth() const { return std::max(viewport()->width() - nameWidth_, 1); }

void DiagramArea::updateScrollBars() {
  // setValue below fires timeScrolled; the flag makes that call return, so the rounded bar
  // position is not fed back into view_.leftMs.
  updatingBars_ = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(contentHeight_ - viewport()->height(), 0));
  v->setPageStep(viewport()->height());
  v->setSingleStep(laneHeight_);
  QScrollBar* h = horizontalScrollBar();
  if (diagram_ && !diagram_->empty()) {
    // Events from 1000 to 11000 ms give span 12000 and start 0, so the bar covers 0 to 12000 ms:
    // 1000 ms of room before the first event and 1000 after the last. A single instant still gets
    // a 1.2 ms span.
    const double first = static_cast<double>(diagram_->firstMs());
    const double span = std::max(static_cast<double>(diagram_->lastMs()) - first, 1.0) * 1.2;
    const double start = first - span / 12;
    const double visible = view_.width * view_.msPerPixel;
    // If 3000 ms are visible in that span, the page is 25000 and the range is 0 to 75000. A view
    // wider than the whole span gets a page of 100000 and an empty range.
    const int page = static_cast<int>(std::clamp(visible / span, 0.0, 1.0) * kTimeSteps);
    h->setPageStep(std::max(page, 1));
    h->setSingleStep(std::max(page / 10, 1));
    h->setRange(0, kTimeSteps - page);
    // A leftMs of 3000 gives 25000; QScrollBar clamps any value beyond its range.
    h->setValue(static_cast<int>(std::clamp((view_.leftMs - start) / span, 0.0, 1.0) * kTimeSteps));
  } else {
    h->setRange(0, 0);
  }
  updatingBars_ = false;
}

void DiagramArea::timeScrolled(int value) {
  // This is the inverse of updateScrollBars. With the example above, value 25000 gives 0 + 12000 ×
  // 0.25 = 3000. The bars are not recomputed here, and no cursorsChanged is emitted.
  if (updatingBars_ || !diagram_ || diagram_->empty()) return;
  const double first = static_cast<double>(diagram_->firstMs());
  const double span = std::max(static_cast<double>(diagram_->lastMs()) - first, 1.0) * 1.2;
  view_.leftMs = first - span / 12 + span * value / kTimeSteps;
  ruler_->update();
  viewport()->update();
}

void DiagramArea::viewChanged() {
  // The width is set first because updateScrollBars reads view_.width.
  view_.width = timeWidth();
  updateScrollBars();
  ruler_->update();
  viewport()->update();
  emit cursorsChanged();
}

void DiagramArea::showAll() {
  // The width is refreshed so that fit scales to the current time area.
  view_.width = timeWidth();
  if (diagram_ && !diagram_->empty()) view_.fit(diagram_->firstMs(), diagram_->lastMs());
  viewChanged();
}

void DiagramArea::bringIntoView(std::int64_t ms, std::optional<std::size_t> lane) {
  view_.ensureVisible(ms);
  // Unknown or hidden lanes leave only the time adjustment.
  if (lane && *lane < rowOfLane_.size() && rowOfLane_[*lane] >= 0) {
    // A row partly under the pinned fault lane or below the bottom edge is centred. With a
    // 400-pixel viewport, a row at top 1000 sets the value to 800, which the bar clamps to its
    // range.
    const Row& row = rows_[static_cast<std::size_t>(rowOfLane_[*lane])];
    QScrollBar* v = verticalScrollBar();
    // The fault lane stays on top: lanes scroll beneath it.
    if (row.top < v->value() + laneHeight_ ||
        row.top + row.height > v->value() + viewport()->height())
      v->setValue(row.top - viewport()->height() / 2);
  }
  viewChanged();
}

void DiagramArea::placeCursor(bool b, std::optional<std::int64_t> ms) {
  (b ? view_.cursorB : view_.cursorA) = ms;
  viewChanged();
}

std::optional<int> DiagramArea::laneCentre(std::size_t lane) const {
  if (lane >= rowOfLane_.size() || rowOfLane_[lane] < 0) return std::nullopt;
  const Row& row = rows_[static_cast<std::size_t>(rowOfLane_[lane])];
  // This is a viewport y. It can fall under the fault lane or outside the viewport when the lane
  // is scrolled away.
  return row.top + row.height / 2 - verticalScrollBar()->value();
}

const DiagramArea::Row* DiagramArea::rowAt(int y) const {
  if (rows_.empty() || y < 0) return nullptr;
  // The top strip is the fault lane whatever the scroll, matching where paintDiagram pins it.
  if (y < laneHeight_) return &rows_.front();  // the fault lane, always on top
  const int content = y + verticalScrollBar()->value();
  // upper_bound finds the first row starting below the point, so the one before it is the
  // candidate. With rows at 0, 26 and 46 (heights 26, 20, 26), content y 50 lands in the lane at
  // 46, since 50 < 72.
  const auto it = std::upper_bound(rows_.begin(), rows_.end(), content,
                                   [](int c, const Row& r) { return c < r.top; });
  if (it == rows_.begin()) return nullptr;
  const Row& row = *std::prev(it);
  // Past the last row's bottom there is no row.
  return content < row.top + row.height ? &row : nullptr;
}

std::optional<std::size_t> DiagramArea::laneAt(int y) const {
  const Row* row = rowAt(y);
  if (!row || row->kind != RowKind::Lane) return std::nullopt;
  return row->lane;
}

int DiagramArea::xOfTime(std::int64_t ms) const {
  // floor keeps times left of the view rounding left rather than toward zero.
  return nameWidth_ + static_cast<int>(std::floor(view_.xOf(static_cast<double>(ms))));
}

void DiagramArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const QRect r = viewport()->geometry();
  // The ruler fills the margin strip directly above the viewport.
  ruler_->setGeometry(r.left(), r.top() - ruler_->sizeHint().height(), r.width(),
                      ruler_->sizeHint().height());
  // The names column is capped by the viewport width, so it is relaid out on every resize.
  layoutRows();
  viewChanged();
}

// Painting reads the vertical bar value directly, and time scrolling goes through timeScrolled, so
// a full repaint is enough here.
void DiagramArea::scrollContentsBy(int, int) { viewport()->update(); }

void DiagramArea::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  paintDiagram(p, viewport()->rect());
}

// Everything is offset by area, so image export can paint into any rectangle. The order is:
// scrolled rows clipped below the fault strip, then the fault lane on top, then the names divider,
// then the cursors and the rubber band clipped to the time area.
void DiagramArea::paintDiagram(QPainter& p, const QRect& area) const {
  p.fillRect(area, palette().base());
  const int scroll = verticalScrollBar()->value();
  const QFontMetrics fm = fontMetrics();
  const QColor grid = palette().mid().color();
  const auto paintRow = [&](const Row& row, int top) {
    const QRect band(area.left(), top, area.width(), row.height);
    const QRect names(band.left(), band.top(), nameWidth_, band.height());
    const QRect time(band.left() + nameWidth_, band.top(), band.width() - nameWidth_,
                     band.height());
    p.setPen(grid);
    p.drawLine(band.bottomLeft(), band.bottomRight());
    p.setPen(palette().text().color());
    switch (row.kind) {
      case RowKind::Faults:
        p.fillRect(band.adjusted(0, 0, 0, -1), palette().base());
        p.drawText(names.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Неисправности"));
        paintFaults(p, time);
        p.setPen(QPen(grid, 2));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        break;
      case RowKind::Heading: {
        p.fillRect(band.adjusted(0, 0, 0, -1), palette().alternateBase());
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   text(diagram_->lanes[row.lane].blockText));
        p.setFont(font());
        break;
      }
      case RowKind::Lane: {
        const DiagramLane& lane = diagram_->lanes[row.lane];
        // The text is elided to the column minus 4-pixel margins and the indent.
        p.drawText(names.adjusted(4 + fm.averageCharWidth() * 2, 0, -4, 0),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(text(lane.signalText), Qt::ElideRight,
                                 names.width() - 8 - fm.averageCharWidth() * 2));
        paintLane(p, lane, time);
        break;
      }
    }
  };
  // Only the rows in view; they scroll beneath the fault lane, which stays
  // on top.
  p.setClipRect(QRect(area.left(), area.top() + laneHeight_, area.width(),
                      std::max(area.height() - laneHeight_, 0)));
  // The search skips the fault row and finds the first row below the first visible content y;
  // stepping back one adds a row that is partly hidden. With scroll 100 and lane height 26, rows
  // at 98, 124 and 150 give 150, then 124.
  auto it = std::upper_bound(rows_.begin() + 1, rows_.end(), scroll + laneHeight_,
                             [](int c, const Row& r) { return c < r.top; });
  if (it != rows_.begin() + 1) --it;
  // Stops at the first row whose top is past the bottom.
  for (; it != rows_.end() && it->top - scroll < area.height(); ++it)
    paintRow(*it, area.top() + it->top - scroll);
  p.setClipping(false);
  if (!rows_.empty()) paintRow(rows_.front(), area.top());
  p.setPen(grid);
  p.drawLine(area.left() + nameWidth_ - 1, area.top(), area.left() + nameWidth_ - 1, area.bottom());
  // Cursors over everything.
  p.setClipRect(
      QRect(area.left() + nameWidth_, area.top(), area.width() - nameWidth_, area.height()));
  const auto cursor = [&](const std::optional<std::int64_t>& at, const QColor& colour) {
    if (!at) return;
    // xOfTime is relative to the viewport, so area.left is added for export rectangles.
    const int x = area.left() + xOfTime(*at);
    p.setPen(QPen(colour, 1, Qt::DashLine));
    p.drawLine(x, area.top(), x, area.bottom());
  };
  cursor(view_.cursorA, kCursorA);
  cursor(view_.cursorB, kCursorB);
  // The band shows only once the drag passed the move threshold, and it covers the full height
  // between the press and the current x.
  if (drag_ == Drag::Band && moved_) {
    const QRect rubber = QRect(QPoint(std::min(pressAt_.x(), lastAt_.x()), area.top()),
                               QPoint(std::max(pressAt_.x(), lastAt_.x()), area.bottom()));
    p.fillRect(rubber, QColor(0, 90, 200, 40));
  }
  p.setClipping(false);
}

// Coordinates are relative to the time band. Each run from x to the next mark is a filled box and
// the top line while active, or the bottom line while inactive.
void DiagramArea::paintLane(QPainter& p, const DiagramLane& lane, const QRect& band) const {
  const int high = band.top() + 4;
  const int low = band.bottom() - 4;
  const int left = band.left();
  const std::size_t first = lane.firstAtOrAfter(view_.leftMs);
  // This is the state just before the first change at or after leftMs: the lane's initial state
  // when no change precedes.
  int level = first == 0 ? lane.stateBefore() : lane.changes[first - 1].state;
  int x = 0;
  const auto run = [&](int to) {
    if (to <= x) return;
    if (level) p.fillRect(QRect(left + x, high, to - x, low - high), kActiveFill);
    p.drawLine(left + x, level ? high : low, left + to, level ? high : low);
  };
  p.setPen(QPen(kTraceColour, 1));
  for (const LaneMark& mark : laneMarks(lane, view_)) {
    // Marks left of the view are drawn at its left edge.
    const int at = std::max(mark.x, 0);
    run(at);
    x = at;
    const int next = lane.changes[mark.last].state;
    // A vertical edge is drawn when a pixel holds several changes or the state flips.
    if (mark.several || next != level) p.drawLine(left + at, high, left + at, low);
    level = next;
  }
  // This last run carries the final level to the right edge.
  run(band.width());
}

void DiagramArea::paintFaults(QPainter& p, const QRect& band) const {
  const auto& faults = diagram_->faults;
  // lower_bound needs faults sorted by ms. Marks start at the first fault at or after leftMs and
  // stop at the first past the width.
  auto it = std::lower_bound(
      faults.begin(), faults.end(), view_.leftMs,
      [](const DiagramFault& f, double t) { return static_cast<double>(f.ms) < t; });
  p.setPen(QPen(kFaultColour, 2));
  int lastX = -1;
  for (; it != faults.end(); ++it) {
    const int x = static_cast<int>(std::floor(view_.xOf(static_cast<double>(it->ms))));
    if (x >= band.width()) break;
    // Faults that share a pixel column draw one mark.
    if (x == lastX) continue;
    lastX = x;
    const QPoint top(band.left() + x, band.top() + 3);
    p.drawLine(top, QPoint(band.left() + x, band.bottom() - 3));
    const QPoint tri[3] = {top + QPoint(-4, 0), top + QPoint(4, 0), top + QPoint(0, 6)};
    p.setBrush(kFaultColour);
    p.drawPolygon(tri, 3);
    // The brush is reset so that later drawing is not filled.
    p.setBrush(Qt::NoBrush);
  }
}

void DiagramArea::wheelEvent(QWheelEvent* event) {
  const double x = event->position().x() - nameWidth_;
  // One wheel notch is 120 units, so the factor is 1.25 per notch and 0.8 for a notch the other
  // way. Fractional deltas from fine wheels give fractional powers.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  // Pointers over the names column zoom about the left edge of the time area.
  view_.zoomAbout(std::max(x, 0.0), std::pow(1.25, steps));
  viewChanged();
  event->accept();
}

void DiagramArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = lastAt_ = event->position().toPoint();
  moved_ = false;
  // Shift is read only at the press, which fixes the drag kind until release.
  drag_ = event->modifiers() & Qt::ShiftModifier ? Drag::Band : Drag::Pan;
}

void DiagramArea::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) return;
  const QPoint at = event->position().toPoint();
  // A move of 3 or more pixels from the press, counted as a Manhattan distance, turns the gesture
  // into a drag for good. Anything less is a click on release.
  if ((at - pressAt_).manhattanLength() >= 3) moved_ = true;
  if (drag_ == Drag::Pan && moved_) {
    // Panning follows the move since the last event: time horizontally, and rows by moving the bar
    // against the pointer.
    view_.pan(at.x() - lastAt_.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - (at.y() - lastAt_.y()));
    viewChanged();
  }
  lastAt_ = at;
  if (drag_ == Drag::Band) viewport()->update();
}

void DiagramArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_ == Drag::None) return;
  const Drag drag = drag_;
  drag_ = Drag::None;
  const QPoint at = event->position().toPoint();
  if (moved_) {
    // Both band edges are converted to time-area x before zooming.
    if (drag == Drag::Band) view_.zoomToBand(pressAt_.x() - nameWidth_, at.x() - nameWidth_);
    viewChanged();
    return;
  }
  // Clicks on the names column do nothing.
  if (!diagram_ || at.x() < nameWidth_) return;
  // The lane under the pointer, or none on a heading or the fault lane, is passed along with the
  // time under the pointer. When nothing is found, neither cursor moves.
  const auto snapped = SnapToChange(*diagram_, laneAt(at.y()), view_.msAt(at.x() - nameWidth_));
  if (!snapped) return;
  // Ctrl places cursor B, otherwise cursor A; the grid is then told the change's journal item.
  placeCursor(event->modifiers() & Qt::ControlModifier, snapped->ms);
  emit changeClicked(diagram_->lanes[snapped->lane].changes[snapped->change].item);
}

bool DiagramArea::viewportEvent(QEvent* event) {
  // Tooltips are answered here and returned as handled, so the base class never sees them.
  if (event->type() == QEvent::ToolTip && diagram_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const Row* row = rowAt(help->pos().y());
    QString tip;
    // Lane rows give the full name. Over the time area they add the time and the state there, both
    // at the pointer's time truncated to whole ms.
    if (row && row->kind == RowKind::Lane) {
      const DiagramLane& lane = diagram_->lanes[row->lane];
      tip = text(lane.blockText + " " + lane.signalText);
      if (help->pos().x() >= nameWidth_) {
        const double ms = view_.msAt(help->pos().x() - nameWidth_);
        tip += QStringLiteral("\n") + text(diagramTimeText(static_cast<std::int64_t>(ms))) +
               (lane.stateAt(static_cast<std::int64_t>(ms)) ? QStringLiteral(": активен")
                                                            : QStringLiteral(": не активен"));
      }
    } else if (row && row->kind == RowKind::Faults && help->pos().x() >= nameWidth_) {
      // The marks within three pixels of the pointer.
      const double from = view_.msAt(help->pos().x() - nameWidth_ - 3);
      const double to = view_.msAt(help->pos().x() - nameWidth_ + 3);
      // Every fault is scanned, and all within ±3 pixels are listed one per line.
      for (const DiagramFault& f : diagram_->faults)
        if (static_cast<double>(f.ms) >= from && static_cast<double>(f.ms) <= to)
          tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) +
                 text(diagramTimeText(f.ms) + " " + f.text);
    }
    // Headings and empty space hide any tip that is showing.
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace vesk::ui
