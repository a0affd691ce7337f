#pragma once
// TDateTimeEditor "Установка даты и времени": the device clock, refreshed
// every 500 ms, and setting it from a date and time picked on the PC.
#include <QDialog>

#include "common/messages.h"
#include "link/link.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTimer;

namespace vesk::ui {

class TDateTimeEditor : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kRefreshMs = 500;
  static constexpr int kHelpContext = 15;

  TDateTimeEditor(TSprintM& link, Messages& messages, QWidget* parent = nullptr);

  // One refresh: the device clock into the status line. Skipped while the
  // link is not connected or busy; a failed read keeps the last text.
  void refreshClock();
  // "Установить дату и время": the picked date and time to the device,
  // milliseconds 0. Silent, as the next refresh shows the result.
  void setClock();

 protected:
  void done(int result) override;

 private:
  TSprintM& link_;
  Messages& messages_;
  QLabel* Label1;  // status line
  QTimeEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QPushButton* Button1;  // "Установить дату и время"
  QPushButton* Button2;  // "Выход"
  QTimer* Timer1;
};

}  // namespace vesk::ui
