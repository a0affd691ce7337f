#pragma once
// "Монитор обмена": every frame the link sends and receives, and why an
// exchange failed, live while the window is open: time, direction, the
// command and its target, result, and last the bytes, cut to the room left
// (the whole bytes in the cell's hint and in the line under the table for
// the chosen row). "Пауза" stops keeping events,
// "Очистить" forgets them, "Сохранить…" writes them in the trace file
// format of `vesk --trace`. The link is traced only while the window is
// shown; hidden, it costs the link nothing.
#include <QAbstractTableModel>
#include <QDialog>

#include "common/messages.h"
#include "link/link.h"
#include "link/trace_log.h"

class QFontMetrics;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace vesk::ui {

// The rows of a TraceLog for a table view.
class TraceTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // What happened first; the bytes, the widest, last.
  enum Column { Time, Direction, Command, Result, Bytes, ColumnCount };
  explicit TraceTableModel(const TraceLog& log, QObject* parent = nullptr)
      : QAbstractTableModel(parent), log_(log) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Tells the view what the log gained (or lost) since the last call.
  void refresh(std::size_t dropped);

 private:
  const TraceLog& log_;
  int shown_ = 0;
};

// The monitor's first size for a screen whose free room is `available`
// (logical pixels): room for a whole frame's bytes, but never more than
// nine tenths of the screen, where the bytes are cut instead.
QSize exchangeMonitorSize(const QFontMetrics& metrics, const QSize& available);

class ExchangeMonitor : public QDialog {
  Q_OBJECT
 public:
  ExchangeMonitor(TSprintM& link, Messages& messages, QWidget* parent = nullptr);
  ~ExchangeMonitor() override;

  const TraceLog& log() const { return log_; }
  // Writes the kept events to `file` in the trace format; false (and a
  // message) when the file cannot be written.
  bool saveTo(const QString& file);
  // Brings the view up to date now (a timer does it while shown).
  void refreshNow();

  QTableView* table() const { return table_; }
  // The whole bytes of the chosen row, under the table.
  QLabel* bytesLine() const { return bytesLine_; }
  QPushButton* pauseButton() const { return pause_; }
  QPushButton* clearButton() const { return clear_; }
  QPushButton* saveButton() const { return save_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void detach();
  void showChosenBytes(int row);

  TSprintM& link_;
  Messages& messages_;
  TraceLog log_;
  TraceTableModel* model_;
  QTableView* table_;
  QLabel* bytesLine_;
  QPushButton* pause_;
  QPushButton* clear_;
  QPushButton* save_;
  QTimer* refresh_;
};

}  // namespace vesk::ui
