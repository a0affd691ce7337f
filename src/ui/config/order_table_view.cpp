#include "ui/config/order_table_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <cstdlib>

namespace vesk::ui {
namespace {

// The one view whose drag is under way: a release anywhere else drops
// nothing, whichever table it lands on.
OrderTableView* activeDrag = nullptr;

}  // namespace

OrderTableView::OrderTableView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows move through our own mouse handling, not through Qt's drag and drop.
  setDragEnabled(false);
  setAcceptDrops(false);
  verticalHeader()->setVisible(false);
}

OrderTableView::~OrderTableView() {
  if (activeDrag == this) activeDrag = nullptr;
}

void OrderTableView::mousePressEvent(QMouseEvent* event) {
  endDrag();
  if (event->button() == Qt::LeftButton) {
    pressedAt_ = event->position().toPoint();
    pressedRow_ = rowAt(pressedAt_.y());
  }
  QTableView::mousePressEvent(event);
}

void OrderTableView::mouseMoveEvent(QMouseEvent* event) {
  if (pressedRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    const QPoint moved = event->position().toPoint() - pressedAt_;
    if (!dragging_ &&
        (std::abs(moved.x()) >= kDragThreshold || std::abs(moved.y()) >= kDragThreshold)) {
      if (activeDrag && activeDrag != this) activeDrag->endDrag();
      dragging_ = true;
      activeDrag = this;
      viewport()->setCursor(Qt::DragMoveCursor);
    }
  }
  // While dragging the selection stays on the pressed row.
  if (!dragging_) QTableView::mouseMoveEvent(event);
}

void OrderTableView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTableView::mouseReleaseEvent(event);
    return;
  }
  if (activeDrag && activeDrag != this) {
    // A row of another table dropped here: refused.
    activeDrag->endDrag();
    endDrag();
    return;
  }
  if (!dragging_) {
    endDrag();
    QTableView::mouseReleaseEvent(event);
    return;
  }
  const int source = pressedRow_;
  const QPoint at = event->position().toPoint();
  // Only a drop on a row of this table's own grid counts.
  const int target = viewport()->rect().contains(at) ? rowAt(at.y()) : -1;
  endDrag();
  if (source < 0 || target < 0 || !moveRows_) return;
  if (moveRows_(source, target)) {
    emit rowsMoved(source, target);
    selectRow(target);
  }
}

void OrderTableView::endDrag() {
  if (activeDrag == this) activeDrag = nullptr;
  if (dragging_) viewport()->unsetCursor();
  dragging_ = false;
  pressedRow_ = -1;
}

}  // namespace vesk::ui
