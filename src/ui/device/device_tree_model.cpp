/*
 * Maps the flat node list model_.tree to a Qt tree. From each node's parent index, reload()
 * derives the per-node child lists, the roots and each node's row. Every QModelIndex carries the
 * node index as its internal id, so index, parent and data all lead back to the same list. Text,
 * icon and background are read from the live node on each data call.
 */
#include "ui/device/device_tree_model.h"

#include <QColor>

#include "device/device_tree.h"
#include "ui/device/state_icons.h"

namespace vesk::ui {

DeviceTreeModel::DeviceTreeModel(const DeviceModel& model, QObject* parent)
    : QAbstractItemModel(parent), model_(model) {
  reload();
}

void DeviceTreeModel::reload() {
  beginResetModel();
  const std::size_t n = model_.tree.size();
  // Example: parents -1, 0, 0, 1 give roots_ {0}, children_[0] {1, 2}, children_[1] {3} and row_
  // {0, 0, 1, 0}.
  children_.assign(n, {});
  roots_.clear();
  row_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const int parent = model_.tree[i].parent;
    // The builder puts parents before children; a node naming a later or
    // absent parent is shown as a root rather than lost.
    std::vector<int>& siblings =
        parent >= 0 && static_cast<std::size_t>(parent) < i ? children_[parent] : roots_;
    row_[i] = static_cast<int>(siblings.size());
    siblings.push_back(static_cast<int>(i));
  }
  endResetModel();
}

void DeviceTreeModel::nodeChanged(int node) {
  const QModelIndex at = indexOf(node);
  if (at.isValid()) emit dataChanged(at, at);
}

int DeviceTreeModel::nodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  const auto node = static_cast<std::size_t>(index.internalId());
  // Checks both sizes: if the node list has changed since the last reload, an id beyond either
  // size is treated as no item.
  return node < model_.tree.size() && node < row_.size() ? static_cast<int>(node) : -1;
}

QModelIndex DeviceTreeModel::indexOf(int node) const {
  if (node < 0 || static_cast<std::size_t>(node) >= row_.size()) return {};
  return createIndex(row_[node], 0, static_cast<quintptr>(node));
}

QModelIndex DeviceTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const std::vector<int>* siblings = &roots_;
  if (parent.isValid()) {
    const int p = nodeOf(parent);
    if (p < 0) return {};
    // p is below row_.size(), and after reload that equals children_.size().
    siblings = &children_[p];
  }
  if (static_cast<std::size_t>(row) >= siblings->size()) return {};
  return createIndex(row, 0, static_cast<quintptr>((*siblings)[row]));
}

QModelIndex DeviceTreeModel::parent(const QModelIndex& child) const {
  const int node = nodeOf(child);
  if (node < 0) return {};
  const int parent = model_.tree[node].parent;
  // Applies reload's rule in reverse: a parent index that is negative, or not before the node,
  // makes the node a root.
  if (parent < 0 || parent >= node) return {};
  return indexOf(parent);
}

int DeviceTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(roots_.size());
  const int p = nodeOf(parent);
  return p < 0 ? 0 : static_cast<int>(children_[p].size());
}

int DeviceTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant DeviceTreeModel::data(const QModelIndex& index, int role) const {
  const int n = nodeOf(index);
  if (n < 0) return {};
  const TreeNode& node = model_.tree[n];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(node.text);
    case Qt::DecorationRole:
      return stateIcon(node.state);
    case Qt::ToolTipRole:  // a name the tree's edge cuts, whole
    case Qt::AccessibleTextRole: {
      const QString meaning = stateMeaning(node.state);
      const QString text = QString::fromStdString(node.text);
      // With no state meaning this gives the bare text; otherwise it gives the text followed by
      // the meaning in parentheses.
      return meaning.isEmpty() ? text : text + QStringLiteral(" (") + meaning + QStringLiteral(")");
    }
    case Qt::AccessibleDescriptionRole:
      return stateMeaning(node.state);
    case Qt::BackgroundRole:
      // Taken from the link table as it stands when the item is drawn.
      switch (nodeBackground(model_, node.data)) {
        case NodeBackground::Olive:
          return QColor(128, 128, 0);
        case NodeBackground::Red:
          return QColor(255, 0, 0);
        default:
          // Any other background gives no colour, which leaves the view's default.
          return {};
      }
    default:
      return {};
  }
}

}  // namespace vesk::ui
