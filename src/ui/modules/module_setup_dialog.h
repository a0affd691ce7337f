#pragma once
// TAddUnitConf "Настройка модулей": one module's service files (it appears
// as a drive), its type, CAN address, bit rate, versions and logic listing.
#include <QDialog>
#include <filesystem>

#include "common/messages.h"

namespace vesk::ui {

class TAddUnitConf : public QDialog {
  Q_OBJECT
 public:
  // programDir: where "config.dat" lies.
  TAddUnitConf(Messages& messages, std::filesystem::path programDir, QWidget* parent = nullptr);

 private:
  Messages& messages_;
  std::filesystem::path programDir_;
};

}  // namespace vesk::ui
