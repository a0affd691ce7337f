#pragma once
// The device tree's view. A node is taken as selected when it is pressed
// with the left mouse button, or activated from the keyboard (Enter), not
// each time the current node moves: stepping through the tree with the
// arrow keys reads nothing from the device.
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
};

}  // namespace vesk::ui
