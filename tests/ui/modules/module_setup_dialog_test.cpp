// The module setup dialog over real module folders on disk: fetch, the data
// labels and the listing, quick operations written back (and decoded again
// through core), and the module's drive coming and going.
#include "ui/modules/module_setup_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <iterator>

#include "common/crc16.h"
#include "modules/crc8.h"
#include "modules/ini_file.h"
#include "modules/module_logic_listing.h"
#include "platform/user_places.h"

namespace vesk::ui {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each subfolder ("L2", "L6") holds one example module's files, which putModule copies into the
// drive or into a picked folder.
const fs::path kExamples = fs::path(VESK_TEST_DATA_DIR) / "examples" / "modules";

// Reads the whole file as raw bytes through a stream iterator; a missing file yields an empty
// vector, which writtenModule's size check then reports as a failure.
Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A program folder with its settings file, a module drive (the device files
// path, absent until a test puts a module there) and a mount root.
class ModuleSetupDialogTest : public ::testing::Test {
 public:
  // The root joins the process id and the test's name, so each test and each concurrent run of the
  // program gets a tree of its own. remove_all first clears whatever an earlier run with the same
  // pid left behind. The settings point DevFilesPath at `drive`, which is not created here, so
  // every test opens with no module until it puts one there.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vesk_setup_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "program");
    fs::create_directories(root / "media");
    drive = root / "drive";
    writeIniValue(root / "program" / "config.dat", "MainParams", "DevFilesPath", drive.string());
  }
  void TearDown() override {
    // The dialog is destroyed before the folders it reads and watches are removed.
    dialog.reset();
    fs::remove_all(root);
  }

  // The settings in the program folder of the fixture; `userFolder`: in the
  // user's settings folder, as the window opens the dialog.
  void open(bool userFolder = false) {
    // With no folder argument the dialog finds its settings by itself: the last test shows they
    // land in the user settings folder. With root/program it uses the fixture's config.dat. The
    // picker counts each call and returns `picked`, so an empty optional plays a cancelled folder
    // dialog.
    dialog = userFolder ? std::make_unique<TAddUnitConf>(messages)
                        : std::make_unique<TAddUnitConf>(messages, root / "program");
    dialog->setMountRoots({root / "media"});
    dialog->setFolderPicker([this](const QString&) {
      ++picks;
      return picked;
    });
  }
  // A module folder copied from the examples ("L2" or "L6").
  static void putModule(const fs::path& folder, const char* kind) {
    fs::create_directories(folder);
    // Copies each top-level entry of the example folder; overwrite_existing lets a module be put
    // over files already there.
    for (const auto& e : fs::directory_iterator(kExamples / kind))
      fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  QString label(const char* name) const { return dialog->findChild<QLabel*>(name)->text(); }
  QCheckBox* l2Check() const { return dialog->findChild<QCheckBox*>("l2Check"); }
  QComboBox* bitRates() const { return dialog->findChild<QComboBox*>("bitRateList"); }
  QPlainTextEdit* listing() const { return dialog->findChild<QPlainTextEdit*>("listing"); }
  // Clicks the first push button whose caption matches exactly. FAIL inside a void helper returns
  // only from the helper, so the calling test goes on after recording the failure.
  void click(const QString& caption) const {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == caption) return QTest::mouseClick(b, Qt::LeftButton);
    FAIL() << "no button " << caption.toStdString();
  }

  fs::path root;
  fs::path drive;
  RecordingMessages messages;
  std::unique_ptr<TAddUnitConf> dialog;
  std::optional<std::string> picked;
  int picks = 0;
};

TEST_F(ModuleSetupDialogTest, OpensEmptyWithItsTempFolder) {
  open();
  EXPECT_EQ(dialog->windowTitle(), "Настройка модулей");
  EXPECT_EQ(dialog->size(), dialog->size().expandedTo(QSize(1099, 410)));  // at least the form's
  EXPECT_EQ(dialog->findChild<QTabWidget*>("pages")->currentWidget(), listing());
  EXPECT_EQ(label("typeLabel"), "Тип блока: Нет данных");
  EXPECT_EQ(label("pathLabel"),
            QString::fromStdString("Путь к файлам устройства: " + drive.string()));
  // HOME here is the private folder the test environment sets, so the temp folder the dialog
  // creates and saves as TempFolder never touches a real documents folder.
  const fs::path temp = fs::path(qgetenv("HOME").toStdString()) / "Documents" / "ZELVO" / "Temp";
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(dialog->findChild<QLineEdit*>("tempFolderEdit")->text().toStdString(), temp.string());
  EXPECT_EQ(readIniValue(root / "program" / "config.dat", "MainParams", "TempFolder"),
            temp.string());
  EXPECT_EQ(dialog->findChild<QSpinBox*>("addressEdit")->value(), 1);
  EXPECT_EQ(bitRates()->currentText(), "125 кбит/сек");

  // The folder button makes the picked folder, with a separator, the temp
  // folder.
  fs::create_directories(root / "scratch");
  // The picked path has no trailing separator; the dialog adds "/" before showing it.
  picked = (root / "scratch").string();
  QTest::mouseClick(dialog->findChild<QWidget*>("tempFolderButton"), Qt::LeftButton);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("tempFolderEdit")->text().toStdString(),
            (root / "scratch").string() + "/");
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ModuleSetupDialogTest, FetchesAnL2ModuleAndAppendsItsListingEachTime) {
  putModule(drive, "L2");
  open();
  click("Получить");
  EXPECT_EQ(label("typeLabel"), "Тип блока: РМН-2-Л");
  EXPECT_EQ(label("addressLabel"), "Адрес блока: 5");
  EXPECT_EQ(label("hardwareLabel"), "Версия АП: Нет данных");
  EXPECT_FALSE(l2Check()->isEnabled());
  EXPECT_FALSE(l2Check()->isChecked());
  // The listing is compared with core's own ListModuleLogic over the same logic.vl2, so the test
  // does not depend on the listing's exact text.
  const auto expected = ListModuleLogic(readBytes(drive / "logic.vl2"));
  QStringList lines = listing()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 450);
  EXPECT_EQ(lines.front().toStdString(), expected.front());
  EXPECT_EQ(lines.back().toStdString(), expected.back());
  // A second fetch appends rather than replaces: the line count doubles from 450 to 900, and index
  // 450 is the first line of the second copy.
  click("Получить");
  lines = listing()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 900);
  EXPECT_EQ(lines[450].toStdString(), expected.front());
  // The module's own files are never left in the temp folder.
  EXPECT_TRUE(fs::is_empty(dialog->settings().tempFolder));
  // The drive held a module, so the fetch never asked for a folder.
  EXPECT_EQ(picks, 0);
}

TEST_F(ModuleSetupDialogTest, FetchesAnL6ModuleWithoutListing) {
  putModule(drive, "L6");
  open();
  click("Получить");
  EXPECT_EQ(label("typeLabel"), "Тип блока: ЛКС-2-Л");
  EXPECT_EQ(label("addressLabel"), "Адрес блока: 17");
  EXPECT_EQ(label("hardwareLabel"), "Версия АП: 2.01");
  EXPECT_EQ(label("softwareLabel"), "Версия ПО: 5.16");
  EXPECT_EQ(label("dateLabel"), "Дата ПО: 12.03.2024");
  EXPECT_TRUE(l2Check()->isEnabled());
  EXPECT_TRUE(l2Check()->isChecked());
  // The bit rate list follows the module's stored index, not the default "125 кбит/сек".
  EXPECT_EQ(bitRates()->currentIndex(), 1);
  EXPECT_TRUE(listing()->toPlainText().isEmpty());
}

TEST_F(ModuleSetupDialogTest, AsksForAFolderWhenTheDriveHoldsNoModule) {
  open();
  // With no module at the drive, a fetch asks for a folder; an empty optional makes the pick a
  // cancel, and nothing loads.
  picked.reset();  // cancelled: nothing changes
  click("Получить");
  EXPECT_EQ(picks, 1);
  EXPECT_FALSE(dialog->moduleFiles().loaded);
  EXPECT_EQ(label("addressLabel"), "Адрес блока: Нет данных");

  const fs::path elsewhere = root / "picked";
  putModule(elsewhere, "L2");
  // A picked folder that holds a module is loaded and adopted: both the path label and
  // DevFilesPath in config.dat change to it.
  picked = elsewhere.string();
  click("Получить");
  EXPECT_EQ(label("addressLabel"), "Адрес блока: 5");
  EXPECT_EQ(label("pathLabel"),
            QString::fromStdString("Путь к файлам устройства: " + elsewhere.string()));
  EXPECT_EQ(readIniValue(root / "program" / "config.dat", "MainParams", "DevFilesPath"),
            elsewhere.string());
}

// The parameter file as the module holds it after a quick operation, with
// its checksums checked and its fields decoded again by core.
struct Written {
  // The parameter file's raw bytes, for offset checks.
  Bytes bytes;
  // The same bytes decoded by core, for field checks.
  ModuleData data;
};

Written writtenModule(const fs::path& drive, bool l6) {
  Written w;
  // Reads param.vl6 or param.vl2 from the drive, according to the module kind.
  w.bytes = readBytes(drive / (l6 ? "param.vl6" : "param.vl2"));
  EXPECT_EQ(w.bytes.size(), kParameterBlockSize);
  // On a wrong size it returns with default data, so the caller's field checks fail as well
  // instead of reading past the end.
  if (w.bytes.size() != kParameterBlockSize) return w;
  const std::span<const std::uint8_t> b(w.bytes);
  if (l6) {
    // L6: each of the 40 four-byte groups ends in a CRC-8/ROHC of its first three bytes; bytes 162
    // and 163 then hold the CRC-16/Modbus of the first 162, the crcHigh part first.
    for (std::size_t k = 0; k < 40; ++k)
      EXPECT_EQ(b[4 * k + 3], crc8Rohc(b.subspan(4 * k, 3))) << k;
    const std::uint16_t crc = crc16Modbus(b.first(162));
    EXPECT_EQ(b[162], crcHigh(crc));
    EXPECT_EQ(b[163], crcLow(crc));
  } else {
    // L2: the CRC-16/Modbus of the first 160 bytes sits at 160 and 161, the crcHigh part first.
    const std::uint16_t crc = crc16Modbus(b.first(160));
    EXPECT_EQ(b[160], crcHigh(crc));
    EXPECT_EQ(b[161], crcLow(crc));
  }
  ModuleFileSet files;
  files.l6 = l6;
  // The size check above keeps this copy to kParameterBlockSize bytes.
  std::copy(w.bytes.begin(), w.bytes.end(), files.parameters.begin());
  w.data = DecodeModuleData(files);
  return w;
}

TEST_F(ModuleSetupDialogTest, QuickOperationsWriteBackAndFetchAgain) {
  // Each case acts on a fresh copy of the example module, then checks the written file and the
  // labels the dialog shows after it fetches again.
  struct Case {
    const char* what;
    const char* kind;
    std::function<void(ModuleSetupDialogTest&)> act;
    std::uint32_t type;
    std::uint8_t address;
    const char* typeLabel;
  };
  const Case cases[] = {
      {"L2 type within the family", "L2", [](auto& t) { t.click("РМН-4"); }, 0x01010204, 5,
       "Тип блока: РМН-4-Л"},
      {"L2 address from the up-down", "L2",
       [](auto& t) {
         // `template` is needed because t is a generic lambda's auto& parameter, which makes
         // findChild a dependent member template.
         t.dialog->template findChild<QSpinBox*>("addressEdit")->setValue(42);
         t.click("Установить");
       },
       0x01010202, 42, "Тип блока: РМН-2-Л"},
      {"L6 address 1", "L6", [](auto& t) { t.click("Адрес 1"); }, 0x01010102, 1,
       "Тип блока: ЛКС-2-Л"},
      {"L6 up-down at 0 writes address 0", "L6",
       [](auto& t) {
         // The spin box at 0 is written as address 0, as the case name says, not raised to 1.
         t.dialog->template findChild<QSpinBox*>("addressEdit")->setValue(0);
         t.click("Установить");
       },
       0x01010102, 0, "Тип блока: ЛКС-2-Л"},
      {"L6 type ЛКС-2-NC", "L6", [](auto& t) { t.click("ЛКС-2-NC"); }, 0x01010110, 17,
       "Тип блока: ЛКС-2-Л-NC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool l6 = std::string(c.kind) == "L6";
    // Removing and recopying the drive gives every case the unmodified example file; open()
    // replaces the previous case's dialog.
    fs::remove_all(drive);
    putModule(drive, c.kind);
    open();
    click("Получить");
    c.act(*this);
    const Written w = writtenModule(drive, l6);
    EXPECT_EQ(w.data.typeCode, c.type);
    EXPECT_EQ(w.data.address, c.address);
    if (l6) {
      // Every quick operation also writes the check box and the bit rate.
      EXPECT_EQ(w.data.l2Compatible, std::optional<bool>(true));
      EXPECT_EQ(w.data.bitRateIndex, std::optional<int>(1));
    } else {
      EXPECT_EQ(w.bytes[36], 0x11);
      EXPECT_EQ(w.bytes[40], 0x11);
    }
    // The dialog fetched again and shows what the module now holds.
    EXPECT_TRUE(dialog->moduleFiles().loaded);
    EXPECT_EQ(label("typeLabel"), c.typeLabel);
    EXPECT_EQ(label("addressLabel"), QStringLiteral("Адрес блока: %1").arg(c.address));
  }
}

// A check box and a bit rate changed by hand before a quick write go into the file, and the fetch
// that follows shows them again: index 2 reads back as "1000 кбит/сек".
TEST_F(ModuleSetupDialogTest, L6BitRateAndCompatibilityGoWithTheWrite) {
  putModule(drive, "L6");
  open();
  click("Получить");
  l2Check()->setChecked(false);
  bitRates()->setCurrentIndex(2);
  click("Адрес 1");
  const Written w = writtenModule(drive, true);
  EXPECT_EQ(w.data.l2Compatible, std::optional<bool>(false));
  EXPECT_EQ(w.data.bitRateIndex, std::optional<int>(2));
  EXPECT_FALSE(l2Check()->isChecked());
  EXPECT_EQ(bitRates()->currentText(), "1000 кбит/сек");
}

// The file is compared byte for byte: a quick operation before any fetch, or a type button of the
// ЛКС module's other family, writes nothing and shows no message.
TEST_F(ModuleSetupDialogTest, QuickOperationsThatMustDoNothing) {
  // Before a fetch, and with a type button of another family.
  putModule(drive, "L6");
  const Bytes before = readBytes(drive / "param.vl6");
  open();
  click("Адрес 1");
  EXPECT_EQ(readBytes(drive / "param.vl6"), before);
  click("Получить");
  click("РМН-1");
  EXPECT_EQ(readBytes(drive / "param.vl6"), before);
  EXPECT_EQ(label("typeLabel"), "Тип блока: ЛКС-2-Л");
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ModuleSetupDialogTest, UnnamedTypeOfAKnownFamilyTakesItsButtons) {
  putModule(drive, "L2");
  Bytes param = readBytes(drive / "param.vl2");
  // The code after ЛКС-4 lies in the ЛКС range but has no name.
  param[4] = 0x05;
  param[5] = 0x01;
  // A temporary binary ofstream rewrites the file and closes at the end of the statement, before
  // open() reads it.
  std::ofstream(drive / "param.vl2", std::ios::binary)
      .write(reinterpret_cast<const char*>(param.data()),
             static_cast<std::streamsize>(param.size()));
  open();
  click("Получить");
  // A type code with no name shows "Нет данных", yet the ЛКС buttons still apply: ЛКС-1 writes its
  // code, and the fetch that follows shows its name.
  EXPECT_EQ(label("typeLabel"), "Тип блока: Нет данных");
  click("ЛКС-1");
  EXPECT_EQ(writtenModule(drive, false).data.typeCode, 0x01010101u);
  EXPECT_EQ(label("typeLabel"), "Тип блока: ЛКС-1-Л");
}

TEST_F(ModuleSetupDialogTest, FollowsTheDriveAsItComesAndGoes) {
  open();
  EXPECT_EQ(label("addressLabel"), "Адрес блока: Нет данных");
  // The drive appears whole, as a mount does.
  putModule(root / "staging", "L6");
  // The rename makes the whole folder appear at once. QTRY_COMPARE runs the event loop and polls
  // until the dialog has reloaded, or its timeout ends.
  fs::rename(root / "staging", drive);
  QTRY_COMPARE(label("addressLabel"), QStringLiteral("Адрес блока: 17"));
  EXPECT_EQ(label("dateLabel"), "Дата ПО: 12.03.2024");
  EXPECT_TRUE(dialog->moduleFiles().loaded);

  fs::remove_all(drive);
  QTRY_COMPARE(label("addressLabel"), QStringLiteral("Адрес блока: Нет данных"));
  EXPECT_EQ(label("dateLabel"), "Дата ПО: Нет данных");
  EXPECT_FALSE(l2Check()->isEnabled());
  EXPECT_FALSE(dialog->moduleFiles().loaded);

  // A folder made first and filled file by file arrives once it holds a module.
  fs::create_directories(drive);
  // The wait lets the dialog see the folder while it is still empty, so the load below checks that
  // it takes up files that arrive later.
  QTest::qWait(400);
  putModule(drive, "L2");
  QTRY_COMPARE(label("addressLabel"), QStringLiteral("Адрес блока: 5"));
  // Following the drive never opens the folder picker.
  EXPECT_EQ(picks, 0);
}

TEST_F(ModuleSetupDialogTest, ALongPathIsShortenedInTheMiddleAndWholeInItsHint) {
  open();
  dialog->show();
  // The size with a short path is taken as the baseline; the dialog is then rebuilt over a path of
  // 12 long Cyrillic components.
  const QSize usual = dialog->size();
  dialog.reset();

  fs::path deep = root;
  for (int i = 0; i < 12; ++i) deep /= "папка_с_файлами_модуля_" + std::to_string(i);
  deep /= "MODULE";
  writeIniValue(root / "program" / "config.dat", "MainParams", "DevFilesPath", deep.string());
  open();
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->size(), usual);  // the path does not widen the dialog
  auto* path = dialog->findChild<QLabel*>("pathLabel");
  const QString whole = QString::fromStdString(deep.string());
  EXPECT_EQ(path->toolTip(), whole);
  const QString shown = path->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Путь к файлам устройства: /")))
      << shown.toStdString();
  // The text keeps its prefix with the leading "/" and ends in "/MODULE"; the part between is cut
  // to an ellipsis (U+2026) so the text fits the label's contents width.
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("/MODULE"))) << shown.toStdString();
  EXPECT_LE(path->fontMetrics().horizontalAdvance(shown), path->contentsRect().width());
}

TEST_F(ModuleSetupDialogTest, ADriveMountedUnderTheMediaFolderIsFetchedAndAdopted) {
  // root/media is the mount root given in open(); a module folder that appears one level under a
  // user folder there is fetched, and its path becomes devFilesPath.
  fs::create_directories(root / "media" / "engineer");
  open();
  putModule(root / "staging", "L2");
  fs::rename(root / "staging", root / "media" / "engineer" / "MODULE");
  QTRY_COMPARE(label("addressLabel"), QStringLiteral("Адрес блока: 5"));
  const fs::path mounted = root / "media" / "engineer" / "MODULE";
  EXPECT_EQ(dialog->settings().devFilesPath, mounted.string());
  EXPECT_EQ(label("pathLabel"),
            QString::fromStdString("Путь к файлам устройства: " + mounted.string()));

  // Another stick leaving changes nothing while the module is still there.
  fs::create_directories(root / "media" / "engineer" / "STICK");
  QTest::qWait(400);
  fs::remove_all(root / "media" / "engineer" / "STICK");
  QTest::qWait(400);
  EXPECT_TRUE(dialog->moduleFiles().loaded);
  EXPECT_EQ(label("addressLabel"), "Адрес блока: 5");

  // Removing the adopted mount unloads the module, as removing the plain drive does.
  fs::remove_all(mounted);
  QTRY_COMPARE(label("addressLabel"), QStringLiteral("Адрес блока: Нет данных"));
}

// As the window opens it: the settings live in the user's settings folder,
// the device files path starts at the removable-media folder, and a folder
// adopted by a fetch is there again when the dialog opens next time.
TEST_F(ModuleSetupDialogTest, KeepsItsSettingsInTheUsersFolderAcrossARestart) {
  const fs::path settings = userSettingsFolder() / "config.dat";
  // userSettingsFolder must resolve under XDG_CONFIG_HOME, which the test environment points into
  // its private home; the file is removed first so the dialog starts from defaults.
  ASSERT_EQ(settings, fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "vesk-configurator" /
                          "config.dat");
  fs::remove(settings);
  open(/*userFolder=*/true);
  // With no settings the device path starts at removableMediaFolder(), and neither shown path may
  // hold a drive-letter path.
  EXPECT_EQ(label("pathLabel").toStdString(),
            "Путь к файлам устройства: " + removableMediaFolder());
  for (const QString& shown :
       {label("pathLabel"), dialog->findChild<QLineEdit*>("tempFolderEdit")->text()}) {
    EXPECT_FALSE(shown.contains("C:\\") || shown.contains("E:\\")) << shown.toStdString();
  }

  putModule(root / "picked", "L2");
  picked = (root / "picked").string();
  click("Получить");
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(label("typeLabel"), "Тип блока: РМН-2-Л");

  dialog.reset();
  // Reopening reads the adopted folder back from the user settings, so the fetch finds the module
  // there without asking again, and no config.dat appears next to the executable.
  open(/*userFolder=*/true);
  EXPECT_EQ(label("pathLabel").toStdString(), "Путь к файлам устройства: " + *picked);
  click("Получить");
  EXPECT_EQ(picks, 1);  // found where it was left, no question
  EXPECT_EQ(label("typeLabel"), "Тип блока: РМН-2-Л");
  EXPECT_EQ(readIniValue(settings, "MainParams", "DevFilesPath"), *picked);
  EXPECT_FALSE(
      fs::exists(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "config.dat"));
  EXPECT_TRUE(messages.entries.empty());
  // The dialog goes first, then the settings file, so later tests again start without saved
  // settings.
  dialog.reset();
  fs::remove(settings);
}

}  // namespace
}  // namespace vesk::ui
