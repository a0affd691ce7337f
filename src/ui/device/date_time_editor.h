#pragma once
// TDateTimeEditor "Установка даты и времени": the device clock, refreshed
// every 500 ms, and setting it.
#include <QDialog>

#include "common/messages.h"
#include "link/link.h"

namespace vesk::ui {

class TDateTimeEditor : public QDialog {
  Q_OBJECT
 public:
  TDateTimeEditor(TSprintM& link, Messages& messages, QWidget* parent = nullptr);

 private:
  TSprintM& link_;
  Messages& messages_;
};

}  // namespace vesk::ui
