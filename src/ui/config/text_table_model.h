#pragma once
// A grid over one of the editor's working tables: row 0 of the table is the
// header, data rows follow. The model reads the cells on demand; after the
// table changed as a whole (a refill) one reset shows it.
#include <QAbstractTableModel>

#include "config/configuration_model.h"

namespace vesk::ui {

class TextTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TextTableModel(const TextTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The table was rebuilt: rows, titles and cells may all differ.
  void reload();
  // Rows first..last (view rows) changed their texts in place.
  void rowsChanged(int first, int last);

  // Table row of a view row and back: the title row has no view row.
  static std::size_t tableRow(int viewRow) { return static_cast<std::size_t>(viewRow) + 1; }

 private:
  const TextTable& table_;
};

}  // namespace vesk::ui
