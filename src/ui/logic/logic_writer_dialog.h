#pragma once
// TForm5 "Запись логики": module logic from a logic transfer file written
// over CAN through the control unit, with read-back.
#include <QDialog>

#include "common/messages.h"
#include "link/link.h"

namespace vesk::ui {

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  TForm5(TSprintM& link, Messages& messages, QWidget* parent = nullptr);

 private:
  TSprintM& link_;
  Messages& messages_;
};

}  // namespace vesk::ui
