#include "ui/modules/module_setup_dialog.h"

namespace vesk::ui {

TAddUnitConf::TAddUnitConf(Messages& messages, std::filesystem::path programDir, QWidget* parent)
    : QDialog(parent), messages_(messages), programDir_(std::move(programDir)) {
  setWindowTitle(QStringLiteral("Настройка модулей"));
}

}  // namespace vesk::ui
