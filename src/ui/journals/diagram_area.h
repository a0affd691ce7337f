#pragma once
// The painted part of "Диаграмма событий": a scroll area whose viewport
// draws the lanes in view (names on the left, step traces on a common time
// axis, the fault marks, the two cursors) and whose ruler sits above it.
// The mouse zooms (wheel), pans (left drag), zooms to a band (Shift + drag)
// and puts the cursors (click: A, Ctrl + click: B). It paints only what is
// on screen: the rows in view and, on each, a binary search per pixel
// column.
#include <QAbstractScrollArea>
#include <QPoint>
#include <optional>
#include <set>
#include <vector>

#include "journals/diagram_view.h"
#include "journals/event_diagram.h"

namespace vesk::ui {

class DiagramRuler;

class DiagramArea : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit DiagramArea(QWidget* parent = nullptr);

  // The diagram to show (kept by the caller, alive while shown). With
  // `fitAll` the whole time span is brought into view.
  void setDiagram(const EventDiagram* diagram, bool fitAll);
  // Lanes hidden through the lane list (indices into diagram->lanes).
  void setHiddenLanes(std::vector<bool> hidden);

  DiagramView& view() { return view_; }
  const DiagramView& view() const { return view_; }
  // Call after changing view() from outside.
  void viewChanged();

  void showAll();
  // Scrolls, without zooming, so that `ms` and `lane` are in view.
  void bringIntoView(std::int64_t ms, std::optional<std::size_t> lane);
  void placeCursor(bool b, std::optional<std::int64_t> ms);

  // Geometry the tests and the window use.
  int nameWidth() const { return nameWidth_; }
  // The viewport's y of a lane's middle, when the lane is laid out.
  std::optional<int> laneCentre(std::size_t lane) const;
  // The lane at a viewport y (none on a block heading or the fault lane).
  std::optional<std::size_t> laneAt(int y) const;
  // The viewport's x of a time.
  int xOfTime(std::int64_t ms) const;

  // Paints the viewport's picture into `painter` (used for the image export).
  void paintDiagram(QPainter& painter, const QRect& area) const;
  DiagramRuler* ruler() const { return ruler_; }

 signals:
  // A cursor moved or the scale changed: the readout follows.
  void cursorsChanged();
  // A click put a cursor on a change of this journal item.
  void changeClicked(std::size_t journalItem);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  enum class RowKind { Faults, Heading, Lane };
  struct Row {
    RowKind kind;
    std::size_t lane = 0;  // the lane (Lane), or the first lane of the block (Heading)
    int top = 0;
    int height = 0;
  };

  void layoutRows();
  void updateScrollBars();
  void timeScrolled(int value);
  int timeWidth() const;
  void paintLane(QPainter& p, const DiagramLane& lane, const QRect& band) const;
  void paintFaults(QPainter& p, const QRect& band) const;
  const Row* rowAt(int y) const;

  const EventDiagram* diagram_ = nullptr;
  DiagramView view_;
  std::vector<bool> hidden_;
  std::vector<Row> rows_;
  std::vector<int> rowOfLane_;  // index into rows_, -1 when hidden
  int contentHeight_ = 0;
  int nameWidth_ = 120;
  int laneHeight_ = 20;
  int headingHeight_ = 18;
  DiagramRuler* ruler_;
  bool updatingBars_ = false;

  enum class Drag { None, Pan, Band };
  Drag drag_ = Drag::None;
  QPoint pressAt_;
  QPoint lastAt_;
  bool moved_ = false;
};

}  // namespace vesk::ui
