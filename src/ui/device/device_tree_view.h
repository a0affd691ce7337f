#pragma once
// The device tree's view. A node is taken as selected when it is pressed
// with the left mouse button, or activated from the keyboard (Enter), not
// each time the current node moves: stepping through the tree with the
// arrow keys reads nothing from the device. A press on a node's expand
// arrow only opens or closes it: the selection stays where it was.
#include <QTreeView>

namespace vesk::ui {

class DeviceTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit DeviceTreeView(QWidget* parent = nullptr);

 signals:
  void nodeChosen(const QModelIndex& index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  bool pressing_ = false;
  // The press went to the node itself (the view asked how to select it),
  // not to its expand arrow.
  mutable bool pressSelects_ = false;
};

}  // namespace vesk::ui
