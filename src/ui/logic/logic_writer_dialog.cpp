#include "ui/logic/logic_writer_dialog.h"

namespace vesk::ui {

TForm5::TForm5(TSprintM& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
  setWindowTitle(QStringLiteral("Запись логики"));
}

}  // namespace vesk::ui
