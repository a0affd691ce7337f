#pragma once
// The time axis above the diagram: ticks and labels from days down to single
// milliseconds as the scale goes, and the flags of cursors A and B.
#include <QWidget>

#include "journals/diagram_view.h"

namespace vesk::ui {

class DiagramRuler : public QWidget {
  Q_OBJECT
 public:
  DiagramRuler(const DiagramView& view, QWidget* parent = nullptr);

  // Pixels left of the time area (the names' column).
  void setTimeOffset(int x);
  // The least room between two labels: the widest label and a gap.
  int labelSpacing() const;
  QSize sizeHint() const override;
  void paintRuler(QPainter& painter, const QRect& area) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DiagramView& view_;
  int offset_ = 0;
};

}  // namespace vesk::ui
