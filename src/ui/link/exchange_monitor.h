#pragma once
// "Монитор обмена": every frame the link sends and receives, and why an
// exchange failed, live while the window is open: time, direction, bytes,
// the command and its target, result. "Пауза" stops keeping events,
// "Очистить" forgets them, "Сохранить…" writes them in the trace file
// format of `vesk --trace`. The link is traced only while the window is
// shown; hidden, it costs the link nothing.
#include <QAbstractTableModel>
#include <QDialog>

#include "common/messages.h"
#include "link/link.h"
#include "link/trace_log.h"

class QPushButton;
class QTableView;
class QTimer;

namespace vesk::ui {

// The rows of a TraceLog for a table view.
class TraceTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Time, Direction, Bytes, Command, Result, ColumnCount };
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
  QPushButton* pauseButton() const { return pause_; }
  QPushButton* clearButton() const { return clear_; }
  QPushButton* saveButton() const { return save_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void detach();

  TSprintM& link_;
  Messages& messages_;
  TraceLog log_;
  TraceTableModel* model_;
  QTableView* table_;
  QPushButton* pause_;
  QPushButton* clear_;
  QPushButton* save_;
  QTimer* refresh_;
};

}  // namespace vesk::ui
