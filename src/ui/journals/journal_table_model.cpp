/*
 * A read-only flat table model over the rows it is given. setRows replaces them all in one reset.
 * cellText formats each of the five columns, and data serves that same text for display,
 * accessibility and tooltips. Only the title pointers are copied, so the title strings must
 * outlive the model.
 */
#include "ui/journals/journal_table_model.h"

#include <QDate>
#include <QLocale>

namespace vesk::ui {

JournalTableModel::JournalTableModel(const std::array<const char*, 5>& titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(titles) {}

void JournalTableModel::setRows(std::vector<JournalRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// A flat table: any valid parent has no children.
int JournalTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString JournalTableModel::cellText(int row, int column) const {
  // A row outside the vector gives an empty text instead of an out-of-range access.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
  const JournalRow& r = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case Number:
      return QString::number(r.number);
    case Date:
      // The date follows the current locale's short format, so its look depends on the system
      // settings.
      return QLocale().toString(QDate(r.time.year, r.time.month, r.time.day), QLocale::ShortFormat);
    case Time:
      return QString::fromStdString(timeOfDayText(r.time));
    case Subject:
      return QString::fromStdString(r.subject);
    case Description:
      return QString::fromStdString(r.description);
    default:
      return {};
  }
}

QVariant JournalTableModel::data(const QModelIndex& index, int role) const {
  // The hint shows a text whole where its column cuts it.
  if (!index.isValid() ||
      (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole))
    return {};
  // Every cell's tooltip carries its full text, whether or not the column cuts it.
  return cellText(index.row(), index.column());
}

// Other roles, the vertical header and out-of-range sections fall back to the base class.
QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      section >= ColumnCount)
    return QAbstractTableModel::headerData(section, orientation, role);
  return QString::fromUtf8(titles_[static_cast<std::size_t>(section)]);
}

}  // namespace vesk::ui
