#include "ui/device/device_tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vesk::ui {

DeviceTreeView::DeviceTreeView(QWidget* parent) : QTreeView(parent) {
  header()->hide();
  // Long signal names scroll sideways rather than lose their ends.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setTextElideMode(Qt::ElideNone);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(16, 16));
}

void DeviceTreeView::mousePressEvent(QMouseEvent* event) {
  pressing_ = true;
  pressSelects_ = false;
  QTreeView::mousePressEvent(event);
  pressing_ = false;
  if (event->button() != Qt::LeftButton || !pressSelects_) return;
  const QModelIndex at = indexAt(event->position().toPoint());
  if (at.isValid()) emit nodeChosen(at);
}

QItemSelectionModel::SelectionFlags DeviceTreeView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
  // The tree view asks this only for a press that selects; a press on the
  // expand arrow opens or closes the node without asking.
  if (pressing_) pressSelects_ = true;
  return QTreeView::selectionCommand(index, event);
}

void DeviceTreeView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      currentIndex().isValid()) {
    emit nodeChosen(currentIndex());
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace vesk::ui
