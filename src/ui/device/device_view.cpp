#include "ui/device/device_view.h"

#include "device/device_load.h"

namespace vesk::ui {

DeviceView::DeviceView(DeviceModel& model, TSprintM& link, Catalogue& catalogue,
                       Messages& messages, QWidget* parent)
    : QWidget(parent), model_(model), link_(link), catalogue_(catalogue), messages_(messages) {}

void DeviceView::setConnectOnDemand(std::function<bool()> connect) { connect_ = std::move(connect); }

void DeviceView::refreshTree() {}

bool DeviceView::loadConfiguration() {
  if (!connect_ || !connect_()) return false;
  const bool loaded = LoadDeviceModel(model_, catalogue_, messages_, link_);
  refreshTree();
  return loaded;
}

}  // namespace vesk::ui
