/*
 * Tests the module-side code: the INI settings file and temp folder, fetching a module's param,
 * logic and versions files in their .vl2 or .vl6 forms, decoding the parameter block, quick type
 * and address changes, and writing the block back with its checksums. Each test gets its own
 * scratch tree of documents folder, module drive and settings file. FetchModuleFiles looks in the
 * device files path, then under the mount roots, then in a picked folder. It fills a ModuleFileSet
 * that DecodeModuleData and the Set* operations work on. StoreParameterBlock writes that set back
 * only while it is still loaded and only to the module it came from, and a successful store clears
 * `loaded`.
 */
#include "modules/module_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "common/crc16.h"
#include "modules/crc8.h"
#include "modules/ini_file.h"
#include "modules/module_quick_operations.h"

namespace vesk {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A scratch folder tree per test: a documents folder, a module drive and
// the settings file.
class ModuleFilesTest : public ::testing::Test {
 protected:
  // The test name in the path keeps tests from sharing folders within one process.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vesk_modules_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "docs");
    fs::create_directories(root / "drive");
    settingsFile = root / "config.dat";
  }
  void TearDown() override { fs::remove_all(root); }

  static void put(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Loading here reports to a separate silent sink, so `messages` holds only what the test itself
  // provokes.
  ModuleSettings settingsFor(const fs::path& drive) {
    SilentMessages silent;
    ModuleSettings s = LoadSettings(settingsFile, root / "docs", silent);
    s.devFilesPath = drive.string();  // no trailing separator, as a picked folder
    return s;
  }

  fs::path root;
  fs::path settingsFile;
  RecordingMessages messages;
};

// Address in byte 0, type as a 32-bit little-endian value in bytes 4..7, and the fixed bytes 0x5A,
// 0xA5 at 162..163, which an L2 write-back must leave alone.
Bytes l2Block(std::uint32_t type, std::uint8_t address) {
  Bytes b(kParameterBlockSize, 0);
  b[0] = address;
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(type >> (8 * i));
  b[162] = 0x5A;
  b[163] = 0xA5;
  return b;
}

// An L6 block with garbage in every CRC-8 byte.
Bytes l6Block(std::uint16_t lowPart, std::uint32_t bitRate, std::size_t rateOffset) {
  // Address 17; bytes 4..5 hold 0x0101 and bytes 8..9 `lowPart`, so lowPart 0x102 decodes as type
  // 0x01010102. The bit rate goes in 3 bytes, low first, at `rateOffset`. Byte 3 of each of the 40
  // four-byte words gets 0x90 + w, so any CRC-8 byte found correct after a store was recomputed.
  Bytes b(kParameterBlockSize, 0);
  b[0] = 17;
  b[4] = 0x01;
  b[5] = 0x01;
  b[8] = static_cast<std::uint8_t>(lowPart);
  b[9] = static_cast<std::uint8_t>(lowPart >> 8);
  for (int i = 0; i < 3; ++i) b[rateOffset + i] = static_cast<std::uint8_t>(bitRate >> (8 * i));
  for (std::size_t w = 0; w < 40; ++w) b[4 * w + 3] = static_cast<std::uint8_t>(0x90 + w);
  return b;
}

TEST(ModuleChecksums, Crc8RohcCheckValue) {
  const std::string check = "123456789";
  // 0xD0 is the standard CRC-8/ROHC check value for "123456789"; with no input the result is the
  // initial value 0xFF.
  EXPECT_EQ(crc8Rohc(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xD0);
  EXPECT_EQ(crc8Rohc({}), 0xFF);
}

TEST_F(ModuleFilesTest, SettingsFileAndTempFolder) {
  // A comment line, CRLF line ends, a Cyrillic path and a second section, all of which must
  // survive the rewrites below.
  std::ofstream(settingsFile) << "; kept\r\n[MainParams]\r\nDevFilesPath=F:\\Модуль\\\r\n[Other]\r\nX=1\r\n";
  ModuleSettings s = LoadSettings(settingsFile, root / "docs", messages);
  EXPECT_EQ(s.devFilesPath, "F:\\Модуль\\");
  EXPECT_EQ(s.tempFolder, (root / "docs" / "ZELVO" / "Temp").string());
  EXPECT_TRUE(fs::is_directory(s.tempFolder));
  // The temp folder made under documents/ZELVO/Temp is also saved to the settings file.
  EXPECT_EQ(readIniValue(settingsFile, "MainParams", "TempFolder"), s.tempFolder);
  SetDevFilesPath(s, "G:\\");
  SetTempFolder(s, (root / "t").string());
  // SetTempFolder adds a trailing "/" to the folder it is given.
  EXPECT_EQ(s.tempFolder, (root / "t").string() + "/");
  // Section and key lookups ignore case.
  EXPECT_EQ(readIniValue(settingsFile, "mainparams", "devfilespath"), "G:\\");
  EXPECT_EQ(readIniValue(settingsFile, "Other", "X"), "1");
  const std::string text(std::istreambuf_iterator<char>(std::ifstream(settingsFile).rdbuf()), {});
  EXPECT_EQ(text.rfind("; kept", 0), 0u);
  EXPECT_TRUE(messages.entries.empty());

  // Defaults: no settings file, no documents folder.
  const ModuleSettings d = LoadSettings(root / "none.dat", std::nullopt, messages, "/media/u");
  EXPECT_EQ(d.devFilesPath, "/media/u");
  EXPECT_EQ(d.tempFolder, kDefaultTempFolder);
  EXPECT_FALSE(fs::exists(root / "none.dat"));
#ifndef _WIN32
  // Drive letters are a Windows matter.
  EXPECT_EQ(ModuleSettings{}.devFilesPath.find(':'), std::string::npos);
  EXPECT_EQ(ModuleSettings{}.tempFolder.find(':'), std::string::npos);
#endif

  // A documents "folder" that is a file: the temp folder cannot be made.
  put(root / "docfile", {1});
  // docfile is a regular file, so no folder can be made under it; the default temp folder is used
  // and one message is posted.
  const ModuleSettings bad = LoadSettings(root / "bad.dat", root / "docfile", messages);
  EXPECT_EQ(bad.tempFolder, kDefaultTempFolder);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Cannot create temp directory.");

  // A settings file that cannot be written keeps the value for this run.
  ModuleSettings readOnly;
  // This settings path lies under a file, so it cannot be written.
  readOnly.settingsFile = root / "docfile" / "config.dat";
  SetDevFilesPath(readOnly, "H:\\");
  EXPECT_EQ(readOnly.devFilesPath, "H:\\");

  // joinFolder adds a separator only when the folder lacks one, and keeps the backslash of a
  // drive-letter path.
  EXPECT_EQ(joinFolder("E:\\", "param.vl6").string(), "E:\\param.vl6");
  EXPECT_EQ(joinFolder("/mnt/m", "param.vl6").string(), "/mnt/m/param.vl6");
  EXPECT_EQ(joinFolder("/mnt/m/", "param.vl6").string(), "/mnt/m/param.vl6");
}

// A new account: neither the documents folder nor the settings folder exist
// yet. Both are made, with every folder on the way, at the first start.
TEST_F(ModuleFilesTest, FirstStartInAHomeWithoutDocumentsFolder) {
  const fs::path home = root / "home";
  fs::create_directories(home);
  const fs::path settings = home / ".config" / "vesk-configurator" / "config.dat";
  // Neither ".config" nor "Documents" exists yet under the new home folder.
  const ModuleSettings s = LoadSettings(settings, home / "Documents", messages, "/media/u");
  EXPECT_EQ(s.tempFolder, (home / "Documents" / "ZELVO" / "Temp").string());
  EXPECT_TRUE(fs::is_directory(s.tempFolder));
  EXPECT_EQ(readIniValue(settings, "MainParams", "TempFolder"), s.tempFolder);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ModuleFilesTest, FetchTellsTheKindByItsFiles) {
  // Only "param.vl6": an L6 module.
  put(root / "drive" / "param.vl6", l6Block(0x102, 500000, 96));
  ModuleSettings s = settingsFor(root / "drive");
  ModuleFileSet files;
  FetchEnvironment env;
  // Clears the default mount roots so real mounted drives on the test machine are not searched.
  env.mountRoots.clear();
  FetchResult r = FetchModuleFiles(s, files, env, messages);
  EXPECT_EQ(r.outcome, FetchOutcome::L6Loaded);
  EXPECT_TRUE(files.l6);
  EXPECT_TRUE(files.loaded);
  // The load works on copies in the temp folder, which are deleted afterwards while the module's
  // own file stays.
  EXPECT_TRUE(fs::is_empty(s.tempFolder));  // copies are gone after the load
  EXPECT_TRUE(fs::exists(root / "drive" / "param.vl6"));

  // Only "param.vl2": not an L2 module, so the folder dialog is asked.
  fs::remove(root / "drive" / "param.vl6");
  put(root / "drive" / "param.vl2", l2Block(0x01010101, 3));
  int asked = 0;
  // This picker counts how often it is asked and then cancels.
  env.pickFolder = [&]() -> std::optional<std::string> { return ++asked, std::nullopt; };
  r = FetchModuleFiles(s, files, env, messages);
  EXPECT_EQ(r.outcome, FetchOutcome::NothingFound);
  EXPECT_EQ(asked, 1);

  // A picked folder with both L2 files becomes the device files path.
  fs::create_directories(root / "picked");
  put(root / "picked" / "param.vl2", l2Block(0x01010201, 9));
  put(root / "picked" / "logic.vl2", Bytes(900, 0x11));
  // Choosing a folder adopts it as the device files path and saves it to the settings file.
  env.pickFolder = [&]() -> std::optional<std::string> { return (root / "picked").string(); };
  r = FetchModuleFiles(s, files, env, messages);
  EXPECT_EQ(r.outcome, FetchOutcome::L2Loaded);
  EXPECT_TRUE(r.folderAdopted);
  EXPECT_FALSE(files.l6);
  EXPECT_EQ(files.logic[899], 0x11);
  EXPECT_EQ(s.devFilesPath, (root / "picked").string());
  EXPECT_EQ(readIniValue(settingsFile, "MainParams", "DevFilesPath"), (root / "picked").string());
  EXPECT_EQ(DecodeModuleData(files).address, 9);

  // A module drive mounted under a mount root is found before asking.
  fs::create_directories(root / "media" / "user" / "MODULE");
  put(root / "media" / "user" / "MODULE" / "logic.vl6", Bytes(10, 0x22));
  put(root / "media" / "user" / "MODULE" / "param.vl6", l6Block(0x201, 125000, 48));
  // The device files path points at nothing, so the search goes on to the mount roots and finds
  // the module without asking.
  s.devFilesPath = (root / "nowhere").string();
  env.mountRoots = {root / "media"};
  asked = 0;
  env.pickFolder = [&]() -> std::optional<std::string> { return ++asked, std::nullopt; };
  r = FetchModuleFiles(s, files, env, messages);
  EXPECT_EQ(r.outcome, FetchOutcome::L6Loaded);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(s.devFilesPath, (root / "media" / "user" / "MODULE").string());
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ModuleFilesTest, FilesLongerThanTheirAreasAreRefused) {
  // 165 bytes, one more than the block holds.
  put(root / "drive" / "param.vl6", Bytes(kParameterBlockSize + 1, 1));
  ModuleSettings s = settingsFor(root / "drive");
  ModuleFileSet files;
  // The 0x77 fill shows that a refused fetch leaves the earlier parameter bytes untouched.
  files.parameters.fill(0x77);
  FetchEnvironment env;
  env.mountRoots.clear();
  EXPECT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::NotLoaded);
  EXPECT_FALSE(files.loaded);
  EXPECT_EQ(files.parameters[0], 0x77);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Файл param.vl6 длиннее 164 байт: данные модуля не загружены");

  // Only a logic file: found, but there is no parameter block to write back.
  fs::remove(root / "drive" / "param.vl6");
  put(root / "drive" / "logic.vl6", Bytes(20, 3));
  // `loaded` is set first, so the NotLoaded results below show that a fetch with no parameter file
  // clears it.
  files.loaded = true;
  EXPECT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::NotLoaded);
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::NotLoaded);
  EXPECT_FALSE(fs::exists(root / "drive" / "param.vl6"));
}

TEST_F(ModuleFilesTest, ShortFilesLeaveNothingOfThePreviousModule) {
  ModuleSettings s = settingsFor(root / "drive");
  ModuleFileSet files;
  files.logic.fill(0x0B);
  files.versions.fill('9');
  put(root / "drive" / "param.vl6", l6Block(0x102, 500000, 100));
  put(root / "drive" / "logic.vl6", Bytes(20, 0x22));
  // Hardware and software versions take four characters each, so this text stops before the date.
  const std::string versions = "2.015.16";  // no date, no closing zero
  put(root / "drive" / "versions.vl6", Bytes(versions.begin(), versions.end()));
  FetchEnvironment env;
  env.mountRoots.clear();
  ASSERT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::L6Loaded);
  EXPECT_EQ(files.logic[19], 0x22);
  // The logic area is zero-filled past the 20 bytes read, up to its last byte 1036, so nothing of
  // the earlier 0x0B fill remains.
  EXPECT_EQ(files.logic[20], 0);
  EXPECT_EQ(files.logic[1036], 0);
  const ModuleData d = DecodeModuleData(files);
  EXPECT_EQ(d.softwareVersion, "5.16");
  EXPECT_EQ(d.softwareDate, "");
}

TEST_F(ModuleFilesTest, DecodeL6FieldsWhateverTheirCheckBytes) {
  ModuleFileSet files;
  files.l6 = true;
  // The CRC-8 bytes stay wrong; decoding does not check them.
  const Bytes block = l6Block(0x102, 500000, 100);
  std::copy(block.begin(), block.end(), files.parameters.begin());
  // For type 0x102 byte 96 is the L2-compatibility flag and the rate sits at 100, where 500000
  // decodes as rate index 1.
  files.parameters[96] = 1;
  const std::string versions = "2.015.1612.03.2024";
  std::copy(versions.begin(), versions.end(), files.versions.begin());
  const ModuleData d = DecodeModuleData(files);
  EXPECT_EQ(d.typeCode, 0x01010102u);
  EXPECT_EQ(d.address, 17);
  EXPECT_EQ(d.bitRateIndex, 1);
  EXPECT_EQ(d.l2Compatible, true);
  EXPECT_EQ(d.hardwareVersion, "2.01");
  EXPECT_EQ(d.softwareVersion, "5.16");
  EXPECT_EQ(d.softwareDate, "12.03.2024");

  // A type outside the families has no compatibility and no bit rate;
  // an L2 block reads its type as one 32-bit value.
  files.parameters[9] = 0x07;
  EXPECT_FALSE(DecodeModuleData(files).bitRateIndex.has_value());
  files.l6 = false;
  const Bytes l2 = l2Block(0x01010302, 4);
  std::copy(l2.begin(), l2.end(), files.parameters.begin());
  EXPECT_EQ(DecodeModuleData(files).typeCode, 0x01010302u);
  // An L2 block has no L2-compatibility value at all.
  EXPECT_FALSE(DecodeModuleData(files).l2Compatible.has_value());
}

TEST_F(ModuleFilesTest, WriteBackOfBothKinds) {
  // L2 ЛКС: the two marks, CRC-16 over 0..159, bytes 162..163 untouched.
  put(root / "drive" / "param.vl2", l2Block(0x01010101, 3));
  put(root / "drive" / "logic.vl2", Bytes(900, 0));
  ModuleSettings s = settingsFor(root / "drive");
  ModuleFileSet files;
  FetchEnvironment env;
  env.mountRoots.clear();
  ASSERT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::L2Loaded);
  // This fetch loaded the block, so the address change is accepted.
  ASSERT_TRUE(SetModuleAddress(files, 42));
  EXPECT_EQ(StoreParameterBlock(s, files, 1, true), StoreOutcome::Written);
  // A successful store clears `loaded`, so writing again needs a new fetch.
  EXPECT_FALSE(files.loaded);
  Bytes written = get(root / "drive" / "param.vl2");
  ASSERT_EQ(written.size(), kParameterBlockSize);
  EXPECT_EQ(written[0], 42);
  // After this store bytes 80 and 84 read 0x11.
  EXPECT_EQ(written[80], 0x11);
  EXPECT_EQ(written[84], 0x11);
  const std::uint16_t crc = crc16Modbus(std::span(written).first(160));
  // The CRC-16 is stored high byte first at 160, low byte at 161.
  EXPECT_EQ(written[160], crcHigh(crc));
  EXPECT_EQ(written[161], crcLow(crc));
  EXPECT_EQ(written[162], 0x5A);
  EXPECT_EQ(written[163], 0xA5);
  EXPECT_FALSE(fs::exists(root / "drive" / "param.vl2.new"));
  // Neither the ".new" copy nor the temp copy is left over.
  EXPECT_FALSE(fs::exists(fs::path(s.tempFolder) / "param.vl2"));

  // L6 РМН: compatibility and bit rate, every CRC-8 byte, CRC-16 over 0..161.
  fs::remove(root / "drive" / "param.vl2");
  put(root / "drive" / "param.vl6", l6Block(0x203, 125000, 48));
  ASSERT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::L6Loaded);
  // For type 0x203, bytes 44 and 48 are the ones changed: the flag becomes 1 and rate index 2 is
  // written as 1000000.
  EXPECT_EQ(StoreParameterBlock(s, files, 2, true), StoreOutcome::Written);
  written = get(root / "drive" / "param.vl6");
  ASSERT_EQ(written.size(), kParameterBlockSize);
  EXPECT_EQ(written[44], 1);
  EXPECT_EQ(written[48] | written[49] << 8 | written[50] << 16, 1000000);
  for (std::size_t w = 0; w < 40; ++w)
    EXPECT_EQ(written[4 * w + 3], crc8Rohc(std::span(written).subspan(4 * w, 3))) << w;
  const std::uint16_t crc6 = crc16Modbus(std::span(written).first(162));
  EXPECT_EQ(written[162], crcHigh(crc6));
  EXPECT_EQ(written[163], crcLow(crc6));

  // Nothing loaded, or a type outside the families: nothing is written.
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::NotLoaded);
  files.loaded = true;
  // Changes the low type byte to 0x99.
  files.parameters[8] = 0x99;
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::UnknownFamily);
  // Neither refused store touched the module's file.
  EXPECT_EQ(get(root / "drive" / "param.vl6"), written);
}

TEST_F(ModuleFilesTest, FailedWriteBackKeepsTheModulesFile) {
  const Bytes original = l2Block(0x01010201, 5);
  put(root / "drive" / "param.vl2", original);
  put(root / "drive" / "logic.vl2", Bytes(900, 0));
  ModuleSettings s = settingsFor(root / "drive");
  ModuleFileSet files;
  FetchEnvironment env;
  env.mountRoots.clear();
  ASSERT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::L2Loaded);
  // A folder already standing at the ".new" name keeps the new copy from being written.
  fs::create_directories(root / "drive" / "param.vl2.new" / "x");  // the copy cannot land
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::Failed);
  // The failed store leaves the original file unchanged.
  EXPECT_EQ(get(root / "drive" / "param.vl2"), original);

  // The block goes back only to the module it was read from.
  fs::remove_all(root / "drive" / "param.vl2.new");
  ASSERT_EQ(FetchModuleFiles(s, files, env, messages).outcome, FetchOutcome::L2Loaded);
  fs::create_directories(root / "other");
  put(root / "other" / "param.vl2", l2Block(0x01010301, 8));
  // The block was fetched from "drive"; pointing the path at another module is refused.
  s.devFilesPath = (root / "other").string();
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::NotLoaded);
  EXPECT_EQ(get(root / "other" / "param.vl2"), l2Block(0x01010301, 8));
  // Nor to a drive whose module has gone.
  s.devFilesPath = (root / "drive").string();
  // With the module's file gone, the store is refused and does not create it again.
  fs::remove(root / "drive" / "param.vl2");
  EXPECT_EQ(StoreParameterBlock(s, files, 0, false), StoreOutcome::NotLoaded);
  EXPECT_FALSE(fs::exists(root / "drive" / "param.vl2"));
}

TEST_F(ModuleFilesTest, QuickOperationsStayInTheFamily) {
  ModuleFileSet files;
  // Type 0x01010105 has no name, yet the ЛКС-2-NC change below still accepts it.
  const Bytes l2 = l2Block(0x01010105, 1);  // ЛКС range, but no named type
  std::copy(l2.begin(), l2.end(), files.parameters.begin());
  const ModuleTypeButton* rmn = findModuleTypeButton("РМН-1");
  const ModuleTypeButton* nc = findModuleTypeButton("ЛКС-2-NC");
  ASSERT_TRUE(rmn && nc);
  // Type changes need loaded files.
  EXPECT_FALSE(SetModuleType(files, *nc));  // not loaded
  files.loaded = true;
  EXPECT_FALSE(moduleTypeName(moduleTypeCode(files)).has_value());
  // A РМН type is refused for a ЛКС block.
  EXPECT_FALSE(SetModuleType(files, *rmn));
  EXPECT_TRUE(SetModuleType(files, *nc));
  // ЛКС-2-NC sets type 0x01010110, shown under the longer name ЛКС-2-Л-NC.
  EXPECT_EQ(moduleTypeCode(files), 0x01010110u);
  EXPECT_EQ(moduleTypeName(0x01010110u), "ЛКС-2-Л-NC");

  files.l6 = true;
  const Bytes l6 = l6Block(0x104, 125000, 100);
  std::copy(l6.begin(), l6.end(), files.parameters.begin());
  EXPECT_FALSE(SetModuleType(files, *rmn));
  EXPECT_TRUE(SetModuleType(files, *findModuleTypeButton("ЛКС-1")));
  // In an L6 block both 16-bit type words, at 4..5 and 8..9, become 0x101.
  EXPECT_EQ(files.parameters[4] | files.parameters[5] << 8, 0x101);
  EXPECT_EQ(files.parameters[8] | files.parameters[9] << 8, 0x101);
  // Address 0 is accepted here.
  EXPECT_TRUE(SetModuleAddress(files, 0));
  EXPECT_EQ(files.parameters[0], 0);
}

}  // namespace
}  // namespace vesk
