#include "ui/reports/report_window.h"

namespace vesk::ui {

TForm3::TForm3(const DeviceModel& model, const ProjectInfo& info, Messages& messages,
               QWidget* parent)
    : QDialog(parent), model_(model), info_(info), messages_(messages) {
  setWindowTitle(QStringLiteral("Отчет Сигналы MODBUS и CAN адреса"));
}

}  // namespace vesk::ui
