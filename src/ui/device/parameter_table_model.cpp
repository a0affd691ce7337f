/*
 * Presents the ParameterTable as a two-column Qt model without copying it. data reads names and
 * descriptions from rows and values from cells on every call, and setData writes typed text into
 * cells only. After changing the table, the owner calls reload for a rebuilt table, refresh for
 * changed rows, or cellChanged for one value, so the views read it again.
 */
#include "ui/device/parameter_table_model.h"

#include <QColor>
#include <QFont>

#include "device/parameter_edit.h"

namespace vesk::ui {

ParameterTableModel::ParameterTableModel(ParameterTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void ParameterTableModel::reload() {
  // Nothing is held to rebuild, so an empty reset is enough. The views drop their editors and
  // selection and ask for everything again.
  beginResetModel();
  endResetModel();
}

void ParameterTableModel::refresh() {
  // The range spans both columns, so bold names follow changed modified flags as well.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void ParameterTableModel::cellChanged(int row) {
  const QModelIndex cell = index(row, ValueColumn);
  if (cell.isValid()) emit dataChanged(cell, cell);
}

// An empty table still shows one blank line, as the cleared grid does.
int ParameterTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Rows past kParameterRowCount stay hidden even when count is larger.
  return table_.count == 0 ? 1 : static_cast<int>(std::min(table_.count, kParameterRowCount));
}

int ParameterTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ParameterTableModel::data(const QModelIndex& index, int role) const {
  // The blank line of an empty table answers no role in either column.
  if (!index.isValid() || table_.count == 0) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= table_.count || row >= kParameterRowCount) return {};
  const ParameterRow& r = table_.rows[row];
  if (index.column() == NameColumn) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return QString::fromStdString(r.name);
      case Qt::BackgroundRole:
        return QColor(192, 192, 192);  // silver
      case Qt::ForegroundRole:
        return QColor(Qt::black);
      case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
      case Qt::FontRole: {
        QFont font;
        font.setBold(r.modified != 0);
        return font;
      }
      case Qt::ToolTipRole: {
        // The name whole, then what it means.
        const QString name = QString::fromStdString(r.name);
        return r.description.empty()
                   ? name
                   : name + QLatin1Char('\n') + QString::fromStdString(r.description);
      }
      default:
        return {};
    }
  }
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:  // a value longer than its column, whole
      // These roles all give the same cell text, so an editor opens on exactly what is shown.
      return QString::fromStdString(table_.cells[row]);
    case Qt::AccessibleDescriptionRole:
      return QString::fromStdString(r.name);
    default:
      return {};
  }
}

bool ParameterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only EditRole writes into cells that cellEditable accepts; everything else returns false and
  // changes nothing.
  if (role != Qt::EditRole || !index.isValid() ||
      !cellEditable(table_, index.column(), index.row()))
    return false;
  table_.cells[static_cast<std::size_t>(index.row())] = value.toString().toStdString();
  // The signal lets the grid redraw the typed value at once.
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags ParameterTableModel::flags(const QModelIndex& index) const {
  // A disabled grid returns no flags at all, so no cell can be selected or edited.
  if (!index.isValid() || !table_.gridEnabled) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (cellEditable(table_, index.column(), index.row())) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace vesk::ui
