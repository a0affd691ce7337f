#include "ui/device/date_time_editor.h"

namespace vesk::ui {

TDateTimeEditor::TDateTimeEditor(TSprintM& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
  setWindowTitle(QStringLiteral("Установка даты и времени"));
}

}  // namespace vesk::ui
