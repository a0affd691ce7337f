#pragma once
// A grid of one of the order tables whose rows are reordered by dragging
// them with the mouse: the drag starts once the pointer has moved 5 pixels
// with the button held, and a table takes a drop only from itself. The view
// only names the pressed and the dropped row; the move callback decides.
#include <QPoint>
#include <QTableView>
#include <functional>

namespace vesk::ui {

class OrderTableView : public QTableView {
  Q_OBJECT
 public:
  // Source and target are view rows; true when the rows were moved.
  using MoveRows = std::function<bool(int source, int target)>;

  explicit OrderTableView(QWidget* parent = nullptr);
  ~OrderTableView() override;

  void setMoveRows(MoveRows move) { moveRows_ = std::move(move); }
  bool isDragging() const { return dragging_; }

  static constexpr int kDragThreshold = 5;

 signals:
  // A drop moved the rows between source and target.
  void rowsMoved(int source, int target);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void endDrag();

  MoveRows moveRows_;
  int pressedRow_ = -1;
  QPoint pressedAt_;
  bool dragging_ = false;
};

}  // namespace vesk::ui
