#pragma once
// The device tree as a Qt item model over the device model's node list
// (DeviceModel::tree): node texts, state pictures, and the background each
// node gets from the current link table. It keeps no copy of the nodes,
// only which node is whose child; reload() after every BuildDeviceTree.
#include <QAbstractItemModel>
#include <vector>

#include "device/device_model.h"

namespace vesk::ui {

class DeviceTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit DeviceTreeModel(const DeviceModel& model, QObject* parent = nullptr);

  // Takes the node list anew (after a load, an import, a file open).
  void reload();
  // A node's text changed in place (a rename).
  void nodeChanged(int node);

  // The node list index of an item, -1 for none; and back.
  int nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(int node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const DeviceModel& model_;
  std::vector<std::vector<int>> children_;  // per node, its children in order
  std::vector<int> roots_;
  std::vector<int> row_;  // per node, its row under its parent
};

}  // namespace vesk::ui
