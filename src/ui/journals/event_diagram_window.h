#pragma once
// "Диаграмма событий": the event journal of the "Журналы" page as digital
// traces on a common time axis, with the same date range as the grid, the
// fault journal as marks, two cursors and their Δ, the operating time of each
// protection operation, lanes that can be hidden, and the exports to an
// image and to a COMTRADE record. Not modal; it follows the grid and the
// grid follows it while both are open.
#include <QWidget>
#include <optional>
#include <set>
#include <vector>

#include "journals/diagram_view.h"
#include "journals/event_diagram.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace vesk::ui {

class DiagramArea;
class JournalsPage;

inline constexpr const char* kEventDiagramSizeKey = "windows/eventDiagram";

class EventDiagramWindow : public QWidget {
  Q_OBJECT
 public:
  explicit EventDiagramWindow(JournalsPage& page, QWidget* parent = nullptr);
  ~EventDiagramWindow() override;

  // Builds the diagram anew from the page's journals (after a read, a file,
  // a change of the date range or of the configuration).
  void rebuild();

  void showAll();
  void firstOperation();
  void nextOperation();
  void saveImage();
  void exportComtrade();

  const EventDiagram& diagram() const { return diagram_; }
  DiagramArea* area() const { return area_; }
  // The lanes, under their blocks, each checked while shown.
  QTreeWidget* laneList() const { return laneList_; }
  QTreeWidgetItem* laneItem(std::size_t lane) const;
  QLabel* readout() const { return readout_; }
  QLabel* operation() const { return operation_; }
  QLabel* leftOut() const { return leftOut_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillLaneList();
  void laneToggled(QTreeWidgetItem* item);
  void updateReadout();
  void showBurst(std::size_t index);
  void gridRowChosen(int row);
  void changeClicked(std::size_t journalItem);

  JournalsPage& page_;
  EventDiagram diagram_;
  std::vector<Burst> bursts_;
  std::optional<std::size_t> burst_;
  std::set<unsigned> hiddenKeys_;  // lanes hidden by the user, by block and signal
  bool following_ = false;         // a grid row and the diagram are being matched

  DiagramArea* area_;
  QTreeWidget* laneList_;
  std::vector<QTreeWidgetItem*> laneItems_;
  QLabel* readout_;
  QLabel* operation_;
  QLabel* leftOut_;
  QPushButton* showAll_;
  QPushButton* first_;
  QPushButton* next_;
  QPushButton* saveImage_;
  QPushButton* exportComtrade_;
};

}  // namespace vesk::ui
