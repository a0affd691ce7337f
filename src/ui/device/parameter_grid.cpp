#include "ui/device/parameter_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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

void ParameterGrid::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  const int row = at.isValid() ? at.row() : currentIndex().row();
  if (row >= 0) emit clickedRow(row);
}

}  // namespace vesk::ui
