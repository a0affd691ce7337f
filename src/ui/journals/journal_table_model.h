#pragma once
// The grid of either journal: a table model over the rows core shows, so a
// full event journal of 7,400 rows is shown without a widget per cell.
#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "journals/journal_view.h"

namespace vesk::ui {

class JournalTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Number = 0, Date, Time, Subject, Description, ColumnCount };

  explicit JournalTableModel(const std::array<const char*, 5>& titles, QObject* parent = nullptr);

  // Replaces every row at once (one model reset).
  void setRows(std::vector<JournalRow> rows);
  const std::vector<JournalRow>& rows() const { return rows_; }
  const std::array<const char*, 5>& titles() const { return titles_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The text of one cell as the grid shows it: the date in the system's
  // short date format, the time as hh:mm:ss:zzz.
  QString cellText(int row, int column) const;

 private:
  std::array<const char*, 5> titles_;
  std::vector<JournalRow> rows_;
};

}  // namespace vesk::ui
