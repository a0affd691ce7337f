#include "ui/device/parameter_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

namespace vesk::ui {

ParameterGrid::ParameterGrid(QWidget* parent) : QTableView(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setDefaultSectionSize(20);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // The editor appears as soon as an editable value cell becomes current.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(false);
  setMouseTracking(true);  // the pointer over the column border shows it can be taken
}

void ParameterGrid::editCell(const QModelIndex& cell) {
  setCurrentIndex(cell);
  if (!editing()) edit(cell);
}

void ParameterGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const int row = currentIndex().row();
  QTableView::closeEditor(editor, hint);
  if (hint == QAbstractItemDelegate::SubmitModelCache) emit checkRequested();
  if (hint == QAbstractItemDelegate::RevertModelCache && row >= 0) emit cancelRequested(row);
}

void ParameterGrid::keyPressEvent(QKeyEvent* event) {
  // While an editor is open its own Enter and Escape end the edit
  // (closeEditor above); what reaches here then is the editor's leftover.
  const QModelIndex at = currentIndex();
  if (state() != QAbstractItemView::EditingState && at.isValid() && at.column() == 1 &&
      (at.flags() & Qt::ItemIsEditable)) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      emit checkRequested();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      emit cancelRequested(at.row());
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

namespace {
constexpr int kBorderGrip = 3;  // pixels either side of the border that take it
}

bool ParameterGrid::onColumnBorder(const QPoint& at) const {
  const int border = columnViewportPosition(0) + columnWidth(0);
  return std::abs(at.x() - border) <= kBorderGrip;
}

void ParameterGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (dragFrom_ >= 0) {
    setColumnWidth(0, std::max(kBorderGrip * 4, dragWidth_ + at.x() - dragFrom_));
    return;
  }
  if (event->buttons() == Qt::NoButton) {
    if (onColumnBorder(at))
      viewport()->setCursor(Qt::SplitHCursor);
    else
      viewport()->unsetCursor();
  }
  QTableView::mouseMoveEvent(event);
}

void ParameterGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (dragFrom_ >= 0) {
    dragFrom_ = -1;
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

void ParameterGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onColumnBorder(event->position().toPoint())) {
    dragFrom_ = -1;
    resizeColumnToContents(0);
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void ParameterGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onColumnBorder(event->position().toPoint())) {
    // Taking the border is no click in a cell: nothing is checked or edited.
    dragFrom_ = event->position().toPoint().x();
    dragWidth_ = columnWidth(0);
    return;
  }
  QTableView::mousePressEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  const int row = at.isValid() ? at.row() : currentIndex().row();
  if (row >= 0) emit clickedRow(row);
}

}  // namespace vesk::ui
