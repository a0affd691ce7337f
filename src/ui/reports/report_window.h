#pragma once
// TForm3 "Отчет Сигналы MODBUS и CAN адреса": the signal map report of the
// configuration the main window holds, shown, printed or saved as PDF.
#include <QDialog>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_model.h"
#include "device/device_model.h"

namespace vesk::ui {

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  TForm3(const DeviceModel& model, const ProjectInfo& info, Messages& messages,
         QWidget* parent = nullptr);

 private:
  const DeviceModel& model_;
  const ProjectInfo& info_;
  Messages& messages_;
};

}  // namespace vesk::ui
