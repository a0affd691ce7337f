#pragma once
// The parameter grid as a Qt table model over core's ParameterTable: column
// 0 the names (silver, centred, bold while the row waits for "Сохранить"),
// column 1 the value cells as shown and typed. Typed text lands in the
// table's cells; check-and-accept in core takes it into the rows.
#include <QAbstractTableModel>

#include "device/parameter_row.h"

namespace vesk::ui {

class ParameterTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { NameColumn = 0, ValueColumn = 1, ColumnCount = 2 };

  explicit ParameterTableModel(ParameterTable& table, QObject* parent = nullptr);

  // The table was rebuilt (a tree selection) or its rows changed.
  void reload();
  void refresh();
  // One value cell changed; an open editor on it shows the new text.
  void cellChanged(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  ParameterTable& table_;
};

}  // namespace vesk::ui
