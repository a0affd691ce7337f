#pragma once
// The parameter grid's view: a table view that reports the moments the
// grid checks its typed values (Enter, a click, an editor closed with a
// new current row) and Escape, which puts the row's value back.
#include <QTableView>

namespace vesk::ui {

class ParameterGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ParameterGrid(QWidget* parent = nullptr);

  // Makes the cell current and shows its editor (when the cell has one).
  void editCell(const QModelIndex& cell);
  bool editing() const { return state() == QAbstractItemView::EditingState; }

 signals:
  void checkRequested();          // Enter in the value column
  void cancelRequested(int row);  // Escape in the value column
  void clickedRow(int row);       // a click in the grid, after the current cell moved

 protected:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The grid has no title row: the border between the names and the values
  // is dragged, and a double-click on it fits the names, in the grid itself.
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool onColumnBorder(const QPoint& at) const;
  int dragFrom_ = -1;  // the pointer's x where a drag of the border began
  int dragWidth_ = 0;
};

}  // namespace vesk::ui
