/*
 * Serves a TextTable to Qt views with the table's row 0 as the horizontal header and each later
 * row as one view row, read through tableRow on every request. reload() and rowsChanged() are the
 * two ways callers announce changes, whole or in place.
 */
#include "ui/config/text_table_model.h"

namespace vesk::ui {

TextTableModel::TextTableModel(const TextTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  // A table with only its header row, or with no rows at all, gives zero view rows: 1 table row
  // gives 0, 4 table rows give 3.
  if (parent.isValid() || table_.rowCount() == 0) return 0;
  return static_cast<int>(table_.rowCount() - 1);
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columnCount());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  // The hint shows a name whole where its column cuts it.
  if (!index.isValid() ||
      (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole))
    return {};
  return QString::fromStdString(
      table_.cell(tableRow(index.row()), static_cast<std::size_t>(index.column())));
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  // Vertical headers number the data rows from 1 rather than from 0.
  if (orientation == Qt::Vertical) return section + 1;
  return QString::fromStdString(table_.cell(0, static_cast<std::size_t>(section)));
}

void TextTableModel::reload() {
  beginResetModel();
  endResetModel();
}

void TextTableModel::rowsChanged(int first, int last) {
  if (first > last) std::swap(first, last);
  emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace vesk::ui
