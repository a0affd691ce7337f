#pragma once
// TAddUnitConf "Настройка модулей": one module's service files (it appears
// as a drive), its type, CAN address, bit rate, versions and logic listing.
// The files and their bytes are core's (modules/); the dialog shows what
// core decodes, forwards the quick operations and follows the module's
// drive as it is plugged in and pulled out.
#include <QDialog>
#include <QFileSystemWatcher>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "modules/module_drive.h"
#include "modules/module_files.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vesk::ui {

class ElidedPathLabel;

class TAddUnitConf : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 18;

  // settingsFolder: where "config.dat" lies; empty: the user's settings
  // folder (platform/user_places.h).
  explicit TAddUnitConf(Messages& messages, std::filesystem::path settingsFolder = {},
                        QWidget* parent = nullptr);

  // The folder picker of "Получить" and of the temp-folder button; returns
  // nothing on cancel. By default the platform's folder dialog.
  using FolderPicker = std::function<std::optional<std::string>(const QString& title)>;
  void setFolderPicker(FolderPicker picker) { pickFolder_ = std::move(picker); }

  // Where removable drives are mounted (by default /media and /run/media);
  // they are searched for a module and watched for drives that come and go.
  void setMountRoots(std::vector<std::filesystem::path> roots);

  const ModuleSettings& settings() const { return settings_; }
  const ModuleFileSet& moduleFiles() const { return files_; }

 private:
  void buildLayout();
  void Button1Click();  // "Получить"
  void fetch(bool mayAskForFolder);
  void showModuleData();
  void resetDataLabels(bool withDate);
  void clearModule();
  void quickOperation(const std::function<bool(ModuleFileSet&)>& change);
  void pickTempFolder();
  // The watched folders changed: compare with the last look and follow.
  void drivesChanged();
  void rearmWatcher();

  Messages& messages_;
  ModuleSettings settings_;
  ModuleFileSet files_;
  std::vector<std::filesystem::path> mountRoots_ = {"/media", "/run/media"};
  FolderPicker pickFolder_;
  ModuleDriveSnapshot drives_;
  bool busy_ = false;
  QFileSystemWatcher watcher_;
  // Folder events come in bursts (a mount, a copy of several files): one
  // look after they settle.
  QTimer settle_;

  QPushButton* fetchButton_ = nullptr;
  QLineEdit* tempFolderEdit_ = nullptr;
  QToolButton* tempFolderButton_ = nullptr;
  ElidedPathLabel* pathLabel_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* listing_ = nullptr;
  QSpinBox* addressEdit_ = nullptr;
  std::array<QLabel*, 5> dataLabels_{};  // type, address, hardware, software, date
  QCheckBox* l2Check_ = nullptr;
  QComboBox* bitRateList_ = nullptr;
};

}  // namespace vesk::ui
