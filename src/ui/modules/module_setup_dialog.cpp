/*
 * Shows and edits the data of a module whose files sit in a folder or on a removable drive. The
 * constructor loads settings from config.dat, shows their folders, takes a snapshot of the drives
 * and starts watching them. fetch runs FetchModuleFiles into files_, then fills the data labels
 * and, for L2 files, the logic listing. Quick operations change files_, write the parameter block
 * back and fetch again. Watcher events are debounced through settle_ into drivesChanged, which
 * fetches on an arrival and clears on a removal. busy_ keeps a fetch from starting inside another
 * one.
 */
#include "ui/modules/module_setup_dialog.h"

#include "ui/app/help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "modules/module_logic_listing.h"
#include "modules/module_quick_operations.h"
#include "ui/modules/elided_path_label.h"
#include "platform/user_places.h"
#include "ui/app/window_geometry.h"

namespace vesk::ui {
namespace fs = std::filesystem;

namespace {

// Indexed like dataLabels_: type, address, hardware version, software version, date.
// resetDataLabels(false) restores only the first four.
const char* const kInitialCaptions[5] = {"Тип блока: Нет данных", "Адрес блока: Нет данных",
                                         "Версия АП: Нет данных", "Версия ПО: Нет данных",
                                         "Дата ПО: Нет данных"};
constexpr const char* kPathCaption = "Путь к файлам устройства: ";

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The platform's folder picker in its folder-picking mode; the module's
// files stay visible in it so the engineer sees which folder holds them.
std::optional<std::string> pickFolderWithDialog(QWidget* parent, const QString& title) {
  // Returns nothing on cancel or an empty selection; otherwise the folder with native separators.
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setNameFilters(
      {QStringLiteral("VESK-L2 Files (*.vl2)"), QStringLiteral("VESK-L6 Files (*.vl6)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
}

}  // namespace

TAddUnitConf::TAddUnitConf(Messages& messages, fs::path settingsFolder, QWidget* parent)
    : QDialog(parent), messages_(messages) {
  setWindowTitle(QStringLiteral("Настройка модулей"));
  installHelp(this, kHelpContext);
  // pickFolder_ is used both by fetch and by pickTempFolder; when it is empty, neither asks for a
  // folder.
  pickFolder_ = [this](const QString& title) { return pickFolderWithDialog(this, title); };
  buildLayout();

  // Per-user places only: beside the program (/usr/bin once installed) is
  // no place for a user's settings or files.
  if (settingsFolder.empty()) settingsFolder = userSettingsFolder();
  settings_ = LoadSettings(settingsFolder / "config.dat", documentsFolderOrHome(), messages_,
                           removableMediaFolder());
  tempFolderEdit_->setText(text(settings_.tempFolder));
  pathLabel_->setPath(text(settings_.devFilesPath));
  // Until a fetch succeeds, files_ is not loaded and the quick operations do nothing.
  files_.loaded = false;

  settle_.setSingleShot(true);
  // Every directory change restarts the single-shot timer, so a burst of changes gives one
  // drivesChanged 250 ms after the last of them.
  settle_.setInterval(250);
  connect(&settle_, &QTimer::timeout, this, &TAddUnitConf::drivesChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
  // The first snapshot is the baseline that drivesChanged compares against.
  drives_ = TakeModuleDriveSnapshot(settings_.devFilesPath, mountRoots_);
  rearmWatcher();
}

void TAddUnitConf::buildLayout() {
  auto* root = new QVBoxLayout(this);

  auto* top = new QGroupBox(this);
  auto* topGrid = new QGridLayout(top);
  fetchButton_ = new QPushButton(QStringLiteral("Получить"), top);
  fetchButton_->setObjectName(QStringLiteral("fetchButton"));
  connect(fetchButton_, &QPushButton::clicked, this, &TAddUnitConf::Button1Click);
  auto* tempCaption = new QLabel(QStringLiteral("Папка для временных файлов"), top);
  tempFolderEdit_ = new QLineEdit(QString::fromUtf8(kDefaultTempFolder), top);
  tempFolderEdit_->setObjectName(QStringLiteral("tempFolderEdit"));
  tempFolderEdit_->setReadOnly(true);  // changed through the folder button only
  tempFolderEdit_->setAccessibleName(tempCaption->text());
  tempCaption->setBuddy(tempFolderEdit_);
  tempFolderButton_ = new QToolButton(top);
  tempFolderButton_->setObjectName(QStringLiteral("tempFolderButton"));
  tempFolderButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  tempFolderButton_->setToolTip(QStringLiteral("Выбрать папку для временных файлов"));
  tempFolderButton_->setAccessibleName(tempFolderButton_->toolTip());
  connect(tempFolderButton_, &QToolButton::clicked, this, &TAddUnitConf::pickTempFolder);
  pathLabel_ = new ElidedPathLabel(QString::fromUtf8(kPathCaption), top);
  pathLabel_->setObjectName(QStringLiteral("pathLabel"));
  topGrid->addWidget(fetchButton_, 0, 0);
  topGrid->addWidget(tempCaption, 0, 1);
  topGrid->addWidget(tempFolderEdit_, 0, 2);
  topGrid->addWidget(tempFolderButton_, 0, 3);
  topGrid->addWidget(pathLabel_, 1, 0, 1, 4);
  topGrid->setColumnStretch(2, 1);
  root->addWidget(top);

  auto* middle = new QHBoxLayout;
  root->addLayout(middle, 1);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  auto* quick = new QWidget(pages_);
  auto* quickLayout = new QHBoxLayout(quick);
  auto* typeGroup = new QGroupBox(QStringLiteral("Установить тип блока"), quick);
  auto* typeGrid = new QGridLayout(typeGroup);
  // One row per family: ЛКС, РМН, ТКЗ.
  int column[3] = {0, 0, 0};
  for (const ModuleTypeButton& b : moduleTypeButtons()) {
    auto* button = new QPushButton(text(std::string(b.caption)), typeGroup);
    // Narrower than the platform's usual button where the form's width asks
    // for it, never narrower than the caption with its margins.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    // ЛКС goes to row 0, РМН to row 1, and every other family to row 2.
    const int row = b.family == ModuleFamily::Lks ? 0 : b.family == ModuleFamily::Rmn ? 1 : 2;
    typeGrid->addWidget(button, row, column[row]++);
    const ModuleTypeButton* chosen = &b;
    connect(button, &QPushButton::clicked, this, [this, chosen] {
      quickOperation([chosen](ModuleFileSet& f) { return SetModuleType(f, *chosen); });
    });
  }
  quickLayout->addWidget(typeGroup, 1);

  auto* addressGroup = new QGroupBox(QStringLiteral("Установить адрес"), quick);
  auto* addressLayout = new QHBoxLayout(addressGroup);
  auto* address1 = new QPushButton(QStringLiteral("Адрес 1"), addressGroup);
  connect(address1, &QPushButton::clicked, this,
          [this] { quickOperation([](ModuleFileSet& f) { return SetModuleAddress(f, 1); }); });
  addressEdit_ = new QSpinBox(addressGroup);
  addressEdit_->setObjectName(QStringLiteral("addressEdit"));
  // The largest value, 125, fits the uint8_t cast used when the address is set.
  addressEdit_->setRange(0, 125);
  addressEdit_->setValue(1);
  addressEdit_->setAccessibleName(QStringLiteral("Адрес"));
  QFont big = addressEdit_->font();
  big.setBold(true);
  // A font sized in pixels reports a point size of -1, so 18 points is used instead of doubling.
  big.setPointSize(big.pointSize() > 0 ? big.pointSize() * 2 : 18);
  addressEdit_->setFont(big);
  auto* setAddress = new QPushButton(QStringLiteral("Установить"), addressGroup);
  connect(setAddress, &QPushButton::clicked, this, [this] {
    const auto address = static_cast<std::uint8_t>(addressEdit_->value());
    quickOperation([address](ModuleFileSet& f) { return SetModuleAddress(f, address); });
  });
  addressLayout->addWidget(address1);
  addressLayout->addWidget(addressEdit_);
  addressLayout->addWidget(setAddress);
  quickLayout->addWidget(addressGroup);
  pages_->addTab(quick, QStringLiteral("Быстрые операции"));

  listing_ = new QPlainTextEdit(pages_);
  listing_->setObjectName(QStringLiteral("listing"));
  listing_->setAccessibleName(QStringLiteral("Логика"));
  listing_->setReadOnly(true);
  listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listing_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listing_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listing_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pages_->addTab(listing_, QStringLiteral("Логика"));
  // The logic page is shown first, although it is added second.
  pages_->setCurrentWidget(listing_);
  middle->addWidget(pages_, 1);

  auto* data = new QGroupBox(QStringLiteral("Данные блока"), this);
  data->setFixedWidth(260);
  auto* dataLayout = new QVBoxLayout(data);
  const char* const names[5] = {"typeLabel", "addressLabel", "hardwareLabel", "softwareLabel",
                                "dateLabel"};
  for (int i = 0; i < 5; ++i) {
    dataLabels_[i] = new QLabel(QString::fromUtf8(kInitialCaptions[i]), data);
    dataLabels_[i]->setObjectName(QString::fromLatin1(names[i]));
    dataLayout->addWidget(dataLabels_[i]);
  }
  l2Check_ = new QCheckBox(QStringLiteral("Совместимость с Л2"), data);
  l2Check_->setObjectName(QStringLiteral("l2Check"));
  dataLayout->addWidget(l2Check_);
  bitRateList_ = new QComboBox(data);
  bitRateList_->setObjectName(QStringLiteral("bitRateList"));
  bitRateList_->addItems({QStringLiteral("125 кбит/сек"), QStringLiteral("500 кбит/сек"),
                          QStringLiteral("1000 кбит/сек")});
  bitRateList_->setAccessibleName(QStringLiteral("Скорость CAN"));
  dataLayout->addWidget(bitRateList_);
  dataLayout->addStretch(1);
  middle->addWidget(data);
  // The form's client area, or more where the captions need it.
  fixSizeAtLeast(*this, QSize(1099, 410));
}

// The snapshot and the watched folders are rebuilt for the new roots, so later comparisons do not
// count the change of roots as a drive arriving or leaving.
void TAddUnitConf::setMountRoots(std::vector<fs::path> roots) {
  mountRoots_ = std::move(roots);
  drives_ = TakeModuleDriveSnapshot(settings_.devFilesPath, mountRoots_);
  rearmWatcher();
}

void TAddUnitConf::Button1Click() { fetch(true); }

void TAddUnitConf::fetch(bool mayAskForFolder) {
  // A folder dialog or a message box runs its own event loop: a drive event
  // or a second click meanwhile must not start another fetch over this one.
  if (busy_) return;
  busy_ = true;
  FetchEnvironment environment;
  environment.mountRoots = mountRoots_;
  // The picker is passed on only when a folder may be asked for; drive arrivals fetch with
  // mayAskForFolder false.
  if (mayAskForFolder && pickFolder_)
    environment.pickFolder = [this] {
      return pickFolder_(QStringLiteral("Папка с файлами модуля"));
    };
  const FetchResult result = FetchModuleFiles(settings_, files_, environment, messages_);
  // When the fetch adopts another folder, the path label follows settings_.devFilesPath.
  if (result.folderAdopted)
    pathLabel_->setPath(text(settings_.devFilesPath));
  if (result.outcome == FetchOutcome::L6Loaded || result.outcome == FetchOutcome::L2Loaded) {
    showModuleData();
    if (result.outcome == FetchOutcome::L2Loaded) {
      QStringList lines;
      for (const std::string& line : ListModuleLogic(files_.logic)) lines << text(line);
      // Appended to what the listing already holds, so each L2 fetch adds its lines after the
      // earlier ones.
      listing_->appendPlainText(lines.join(QLatin1Char('\n')));
    }
  }
  // The snapshot is retaken and the watch list rebuilt, since devFilesPath may have changed during
  // the fetch.
  drives_ = TakeModuleDriveSnapshot(settings_.devFilesPath, mountRoots_);
  rearmWatcher();
  // busy_ is cleared only after the rewatch, so a timer that fires meanwhile is deferred by
  // drivesChanged.
  busy_ = false;
}

void TAddUnitConf::showModuleData() {
  const ModuleData d = DecodeModuleData(files_);
  // What this module does not say shows as "Нет данных", never as what the
  // module fetched before it said.
  resetDataLabels(true);
  // The address is always shown. The versions and the date are shown only for L6 files, and the
  // type only when moduleTypeName knows its code.
  dataLabels_[1]->setText(QStringLiteral("Адрес блока: %1").arg(static_cast<int>(d.address)));
  if (files_.l6) {
    dataLabels_[2]->setText(QStringLiteral("Версия АП: ") + text(d.hardwareVersion));
    dataLabels_[3]->setText(QStringLiteral("Версия ПО: ") + text(d.softwareVersion));
    dataLabels_[4]->setText(QStringLiteral("Дата ПО: ") + text(d.softwareDate));
    l2Check_->setEnabled(true);
    // The check box and the bit-rate list keep their previous state when the module does not
    // report these values.
    if (d.l2Compatible) l2Check_->setChecked(*d.l2Compatible);
    if (d.bitRateIndex) bitRateList_->setCurrentIndex(*d.bitRateIndex);
  } else {
    // L2 files have no L2 compatibility setting, so the box is unticked and disabled.
    l2Check_->setChecked(false);
    l2Check_->setEnabled(false);
  }
  if (const auto name = moduleTypeName(d.typeCode))
    dataLabels_[0]->setText(QStringLiteral("Тип блока: ") + text(std::string(*name)));
}

void TAddUnitConf::resetDataLabels(bool withDate) {
  // withDate false resets the first four labels only, leaving the date label as it was.
  for (int i = 0; i < (withDate ? 5 : 4); ++i)
    dataLabels_[i]->setText(QString::fromUtf8(kInitialCaptions[i]));
}

void TAddUnitConf::clearModule() {
  files_.loaded = false;
  resetDataLabels(true);
  l2Check_->setChecked(false);
  l2Check_->setEnabled(false);
}

void TAddUnitConf::quickOperation(const std::function<bool(ModuleFileSet&)>& change) {
  // Does nothing while a fetch runs or before a module is loaded.
  if (busy_ || !files_.loaded) return;
  if (!change(files_)) return;  // a type of another family: nothing to do, nothing said
  // A write-back that fails is not reported: the fetch below shows what the
  // module's files hold now.
  StoreParameterBlock(settings_, files_, bitRateList_->currentIndex(), l2Check_->isChecked());
  // Marked unloaded and labels reset before the refetch, so a failed fetch leaves no stale data
  // shown.
  files_.loaded = false;
  resetDataLabels(false);
  fetch(true);
}

void TAddUnitConf::pickTempFolder() {
  if (!pickFolder_) return;
  const auto picked = pickFolder_(QStringLiteral("Папка для временных файлов"));
  if (!picked) return;
  // The field shows settings_.tempFolder after SetTempFolder, not the picked text itself.
  SetTempFolder(settings_, *picked);
  tempFolderEdit_->setText(text(settings_.tempFolder));
}

void TAddUnitConf::drivesChanged() {
  if (busy_) {
    // Restarting the timer defers the comparison until the running fetch is over.
    settle_.start();  // look again once the fetch in progress is over
    return;
  }
  const ModuleDriveSnapshot now = TakeModuleDriveSnapshot(settings_.devFilesPath, mountRoots_);
  const ModuleDriveChange change = CompareModuleDrives(drives_, now);
  // The new snapshot becomes the baseline, so each change is acted on once.
  drives_ = now;
  if (change == ModuleDriveChange::Arrival) {
    clearModule();
    // A drive that arrives is fetched from where it is; no folder dialog
    // pops up on its own.
    fetch(false);
  } else if (change == ModuleDriveChange::Removal) {
    clearModule();
  }
  rearmWatcher();
}

// Brings the watched folders in line with ModuleDriveWatchList while folders that stay wanted are
// never removed. For example, with A and B watched and B and C wanted, A is removed and C added.
void TAddUnitConf::rearmWatcher() {
  QStringList wanted;
  for (const std::string& folder : ModuleDriveWatchList(settings_.devFilesPath, mountRoots_))
    wanted << text(folder);
  QStringList gone;
  for (const QString& watched : watcher_.directories())
    if (!wanted.contains(watched)) gone << watched;
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  QStringList added;
  const QStringList watched = watcher_.directories();
  for (const QString& folder : wanted)
    if (!watched.contains(folder)) added << folder;
  if (!added.isEmpty()) watcher_.addPaths(added);
}

}  // namespace vesk::ui
