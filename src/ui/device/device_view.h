#pragma once
// The left half of the page "Данные устройства и управление": the device
// tree and the group "Параметры" (parameter grid, "Сохранить", "Описание
// параметра"). It shows the main window's device model and forwards edits to
// the core parameter operations.
#include <QWidget>
#include <functional>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "link/link.h"

namespace vesk::ui {

class DeviceView : public QWidget {
  Q_OBJECT
 public:
  DeviceView(DeviceModel& model, TSprintM& link, Catalogue& catalogue, Messages& messages,
             QWidget* parent = nullptr);

  // The main window's connect on demand; true when the link is connected.
  void setConnectOnDemand(std::function<bool()> connect);

  // Shows model.tree anew (after a load, an import, a project or journal
  // file open) and clears the parameter grid.
  void refreshTree();

  // "Загрузить конфигурацию": connects on demand, reads the device into the
  // model and shows the new tree. False when nothing was loaded.
  bool loadConfiguration();

 private:
  DeviceModel& model_;
  TSprintM& link_;
  Catalogue& catalogue_;
  Messages& messages_;
  std::function<bool()> connect_;
};

}  // namespace vesk::ui
