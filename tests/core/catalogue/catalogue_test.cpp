/*
 * Tests Catalogue, the reader of the hardware description XML. It finds devices by numeric code,
 * lists device parameters and the parameters of a numbered input or output, and finds error
 * descriptions by exact code text. It reads either a file, reloaded when its size or time stamp
 * changes, or contents given once. A missing or unreadable source posts an error on every lookup,
 * except that inside a CatalogueMessageScope each text is shown once. The tests also cover
 * windows-1251 files, the default path search beside the program and then in the installed data
 * folder, and the shipped catalogue against the module type traits.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

#include "config/configuration_model.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

class CatalogueFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins gtest's random seed and the test name, so each test gets its own
    // folder.
    dir_ = fs::temp_directory_path() /
           ("vesk_catalogue_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = dir_ / kCatalogueFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& text) {
    // Binary and trunc write exactly the given bytes. Code page text passes through unchanged, and
    // shorter contents leave no tail of the previous file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path dir_;
  fs::path path_;
  RecordingMessages messages_;
};

// The sample holds two devices with code 7 (the first must win), a non-Parameter child, and inputs
// numbered "x" and twice "2". It also has a non-numeric InCount and a device code "abc". Its error
// codes differ only by letter case, lack the 0x prefix, or sit inside a group, and a second errors
// element follows the first.
constexpr const char* kSample = R"(<?xml version="1.0" encoding="utf-8"?>
<any>
  <device code="7" InCount="2" OutCount="1" NIDsUsed="1" name_ru="Первый" name_eng="First">
    <Parameter acc_type="CAN_ACCESS" rw_def="RW" num="2" name_ru="Задержка" type="UNSIGNED16"
               min_val="0" max_val="1000" decription="Время" Index="8961" SubIndex="1"/>
    <Other/>
    <Parameter acc_type="STATIC" name_ru="Второй"/>
    <input number="x"><Parameter name_ru="never"/></input>
    <input number="2"><Parameter name_ru="вход 2"/></input>
    <input number="2"><Parameter name_ru="shadowed"/></input>
    <output number="1"><Parameter name_ru="выход 1"/><Parameter name_ru="выход 1б"/></output>
  </device>
  <device code="7" InCount="9" name_ru="Второй с тем же кодом"><Parameter name_ru="dup"/></device>
  <device code="8" InCount="x" name_ru="Без параметров"/>
  <device code="abc" name_ru="Не тип"/>
  <errors>
    <e Ecode="0x01AB" num="2" type="InSignal" Description_short_ru="Обрыв" Description_short_eng="Broken"
       Description_full_ru="Обрыв волокна" Description_full_eng="Fibre broken"/>
    <e Ecode="0x01ab" num="9" type="Node" Description_short_ru="lower"/>
    <e Ecode="01AC" num="9" Description_short_ru="no prefix"/>
    <group><e Ecode="0x0777" Description_short_ru="nested"/></group>
  </errors>
  <errors><e Ecode="0x0002" type="Node" Description_short_ru="Во втором списке"/></errors>
</any>
)";

TEST_F(CatalogueFile, DeviceLookupsFirstInDocumentOrderWins) {
  write(kSample);
  Catalogue catalogue(path_, messages_);
  sDDFdevice d;
  ASSERT_EQ(catalogue.FindDevice(7, d), 1);
  EXPECT_EQ(d.InCount, 2);
  EXPECT_EQ(d.OutCount, 1);
  EXPECT_EQ(d.NIDsUsed, 1);
  EXPECT_EQ(d.name_ru, "Первый");
  EXPECT_EQ(d.name_eng, "First");

  const auto params = catalogue.ListDeviceParameters(7);
  ASSERT_EQ(params.size(), 2u);  // <Other/> is skipped, the duplicate device never counts
  EXPECT_EQ(params[0].acc_type, "CAN_ACCESS");
  EXPECT_EQ(params[0].rw_def, "RW");
  EXPECT_EQ(params[0].num, "2");
  EXPECT_EQ(params[0].type, "UNSIGNED16");
  EXPECT_EQ(params[0].max_val, "1000");
  EXPECT_EQ(params[0].decription, "Время");
  EXPECT_EQ(params[0].Index, "8961");
  EXPECT_EQ(params[0].SubIndex, "1");
  EXPECT_EQ(params[1].name_ru, "Второй");
  EXPECT_EQ(params[1].rw_def, "");  // a missing attribute is an empty text

  // A found device without parameters, with a non-numeric count.
  ASSERT_EQ(catalogue.FindDevice(8, d), 1);
  // The count "x" reads as 0.
  EXPECT_EQ(d.InCount, 0);
  EXPECT_TRUE(catalogue.ListDeviceParameters(8).empty());
  // Unknown codes, and a device whose code is not a number.
  EXPECT_EQ(catalogue.FindDevice(9, d), 0);
  // The device with code "abc" is not found as code 0.
  EXPECT_EQ(catalogue.FindDevice(0, d), 0);
  EXPECT_TRUE(catalogue.ListDeviceParameters(9).empty());
  EXPECT_TRUE(messages_.entries.empty());
}

// Signal entries are zero-based, so entry k matches the element numbered k+1. Entry 1 finds the
// first input numbered 2 and never the later duplicate. Input entry 0 finds nothing because no
// input is numbered 1. Output entry 0 returns both parameters of output 1 in document order.
TEST_F(CatalogueFile, SignalParametersByNumber) {
  write(kSample);
  Catalogue catalogue(path_, messages_);
  struct Case {
    bool output;
    int entry;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {false, 1, {"вход 2"}},                  // first input numbered 2
      {false, 0, {}},                          // number 1 absent
      {false, -1, {}},                         // "x" reads as 0, yet entries start at 0
      {true, 0, {"выход 1", "выход 1б"}},
      {true, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const auto& p : catalogue.ListSignalParameters(7, c.output, c.entry)) names.push_back(p.name_ru);
    EXPECT_EQ(names, c.names) << "output " << c.output << " entry " << c.entry;
  }
  EXPECT_TRUE(catalogue.ListSignalParameters(9, false, 1).empty());
}

// FindError matches the Ecode text exactly among the direct e children of every errors element,
// and reads num as a number.
TEST_F(CatalogueFile, ErrorCodesMatchExactlyAmongDirectChildren) {
  write(kSample);
  Catalogue catalogue(path_, messages_);
  sDDFError e;
  ASSERT_EQ(catalogue.FindError("0x01AB", e), 1);
  EXPECT_EQ(e.num, 2);
  EXPECT_EQ(e.type, "InSignal");
  EXPECT_EQ(e.Description_short_ru, "Обрыв");
  EXPECT_EQ(e.Description_short_eng, "Broken");
  EXPECT_EQ(e.Description_full_ru, "Обрыв волокна");
  EXPECT_EQ(e.Description_full_eng, "Fibre broken");
  ASSERT_EQ(catalogue.FindError("0x0002", e), 1);  // a later errors element
  EXPECT_EQ(e.Description_short_ru, "Во втором списке");
  // Lower-case letters and a missing prefix in the file never match what
  // the fault journal asks for; nested descriptions are not found.
  EXPECT_EQ(catalogue.FindError("0x01AC", e), 0);
  EXPECT_EQ(catalogue.FindError("0x0777", e), 0);
  EXPECT_EQ(catalogue.FindError("0x01ab", e), 1);  // exact text still matches itself
  EXPECT_EQ(e.num, 9);
  EXPECT_TRUE(messages_.entries.empty());
}

// With no file, FindDevice and FindError each post the not-found text, while a parameter listing
// posts the read-error text.
TEST_F(CatalogueFile, MissingAndBrokenFilesAreReportedOnEveryLookup) {
  Catalogue catalogue(path_, messages_);
  sDDFdevice d;
  sDDFError e;
  EXPECT_EQ(catalogue.FindDevice(7, d), 0);
  EXPECT_EQ(catalogue.FindError("0x01AB", e), 0);
  EXPECT_TRUE(catalogue.ListDeviceParameters(7).empty());
  ASSERT_EQ(messages_.entries.size(), 3u);
  EXPECT_EQ(messages_.entries[0].title, "Ошибка");
  EXPECT_EQ(messages_.entries[0].icon, MessageIcon::Error);
  EXPECT_EQ(messages_.entries[0].text, "Не найден файл описания аппаратуры");
  EXPECT_EQ(messages_.entries[1].text, "Не найден файл описания аппаратуры");
  EXPECT_EQ(messages_.entries[2].text, "Ошибка чтения файла описания аппаратуры");

  struct Case {
    const char* content;
    const char* deviceText;
    const char* errorText;
  };
  // For each content, the device lookup posts the read-error text. The error lookup posts
  // read-error for broken markup but not-found for an empty file or one with only a declaration.
  // The signal listing always posts read-error.
  const Case cases[] = {
      {"<a><device code=\"7\"></a>", "Ошибка чтения файла описания аппаратуры",
       "Ошибка чтения файла описания аппаратуры"},
      {"", "Ошибка чтения файла описания аппаратуры", "Не найден файл описания аппаратуры"},
      {"<?xml version=\"1.0\"?><!-- nothing -->", "Ошибка чтения файла описания аппаратуры",
       "Не найден файл описания аппаратуры"},
  };
  for (const Case& c : cases) {
    write(c.content);
    // A fresh reader, one that saw another file and one given the same
    // contents give the same answers.
    Catalogue fresh(path_, messages_);
    Catalogue given(CatalogueContents{c.content}, messages_);
    for (Catalogue* cat : {&catalogue, &fresh, &given}) {
      // Running two rounds shows that the first lookup's message does not silence the second.
      for (int round = 0; round < 2; ++round) {
        messages_.entries.clear();
        EXPECT_EQ(cat->FindDevice(7, d), 0);
        EXPECT_EQ(cat->FindError("0x01AB", e), 0);
        EXPECT_TRUE(cat->ListSignalParameters(7, false, 1).empty());
        ASSERT_EQ(messages_.entries.size(), 3u) << c.content;
        EXPECT_EQ(messages_.entries[0].text, c.deviceText) << c.content;
        EXPECT_EQ(messages_.entries[1].text, c.errorText) << c.content;
        EXPECT_EQ(messages_.entries[2].text, "Ошибка чтения файла описания аппаратуры");
      }
    }
  }
}

// A file in the Russian 8-bit code page that says so reads like the same
// file in UTF-8; one without the declaration is taken as UTF-8.
TEST_F(CatalogueFile, DeclaredWindows1251TextsReadAsUtf8) {
  const std::string body =
      R"(<d><device code="5" name_ru="Модуль реле"><Parameter name_ru="Задержка"/></device>)"
      R"(<errors><e Ecode="0x0002" Description_short_ru="Нет связи"/></errors></d>)";
  // Both declarations must be recognised: double or single quotes, upper or lower case, and spaces
  // around the equals sign.
  for (const char* declaration : {R"(<?xml version="1.0" encoding="windows-1251"?>)",
                                  R"(<?xml version='1.0' encoding = 'CP1251' ?>)"}) {
    write(declaration + utf8ToCp1251(body));
    Catalogue catalogue(path_, messages_);
    sDDFdevice d;
    ASSERT_EQ(catalogue.FindDevice(5, d), 1) << declaration;
    EXPECT_EQ(d.name_ru, "Модуль реле");
    const auto params = catalogue.ListDeviceParameters(5);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].name_ru, "Задержка");
    sDDFError e;
    ASSERT_EQ(catalogue.FindError("0x0002", e), 1);
    EXPECT_EQ(e.Description_short_ru, "Нет связи");
  }
  // With a utf-8 declaration, the same body is read as UTF-8, and no message is posted by any case
  // in this test.
  write(R"(<?xml version="1.0" encoding="utf-8"?>)" + body);
  Catalogue catalogue(path_, messages_);
  sDDFdevice d;
  ASSERT_EQ(catalogue.FindDevice(5, d), 1);
  EXPECT_EQ(d.name_ru, "Модуль реле");
  EXPECT_TRUE(messages_.entries.empty());
}

// Contents given once answer as the same file does, with no file at all,
// including in the Russian 8-bit code page.
TEST_F(CatalogueFile, GivenContentsAnswerAsTheFile) {
  write(kSample);
  Catalogue file(path_, messages_);
  Catalogue given(CatalogueContents{kSample}, messages_);
  // Given contents keep answering after the file is gone, and readable() is true. The file-based
  // reader notices the removal at its next lookup.
  fs::remove(path_);
  sDDFdevice d;
  ASSERT_EQ(given.FindDevice(7, d), 1);
  EXPECT_EQ(d.name_ru, "Первый");
  EXPECT_EQ(d.InCount, 2);
  EXPECT_EQ(given.FindDevice(9, d), 0);
  sDDFError e;
  ASSERT_EQ(given.FindError("0x0002", e), 1);
  EXPECT_EQ(e.Description_short_ru, "Во втором списке");
  ASSERT_EQ(given.ListSignalParameters(7, true, 0).size(), 2u);
  EXPECT_TRUE(given.readable());
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_EQ(file.FindDevice(7, d), 0);  // the file reader sees the file gone

  Catalogue codePage(CatalogueContents{R"(<?xml version="1.0" encoding="windows-1251"?>)" +
                                       utf8ToCp1251(R"(<d><device code="5" name_ru="Реле"/></d>)")},
                     messages_);
  ASSERT_EQ(codePage.FindDevice(5, d), 1);
  EXPECT_EQ(d.name_ru, "Реле");
}

TEST_F(CatalogueFile, EditsTakeEffectAtTheNextLookup) {
  write(R"(<d><device code="1" name_ru="AAAA"/></d>)");
  Catalogue catalogue(path_, messages_);
  sDDFdevice d;
  ASSERT_EQ(catalogue.FindDevice(1, d), 1);
  EXPECT_EQ(d.name_ru, "AAAA");

  // Same size, newer time stamp.
  write(R"(<d><device code="1" name_ru="BBBB"/></d>)");
  // Moving the stamp 5 seconds forward guarantees it differs even if both writes fall in the same
  // file time tick.
  fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(5));
  ASSERT_EQ(catalogue.FindDevice(1, d), 1);
  EXPECT_EQ(d.name_ru, "BBBB");

  // Different size, whatever the time stamp.
  const auto stamp = fs::last_write_time(path_);
  write(R"(<d><device code="2" name_ru="C"/></d>)");
  // Restoring the old stamp leaves only the size change to reveal the edit.
  fs::last_write_time(path_, stamp);
  EXPECT_EQ(catalogue.FindDevice(1, d), 0);
  EXPECT_EQ(catalogue.FindDevice(2, d), 1);

  fs::remove(path_);
  EXPECT_EQ(catalogue.FindDevice(2, d), 0);
  EXPECT_TRUE(messages_.contains("Не найден файл описания аппаратуры"));
}

// Inside the scope, 125 failed device lookups and two parameter listings post only two messages:
// one not-found and one read-error. After the scope closes, the next lookup posts again.
TEST_F(CatalogueFile, MessageScopeShowsEachMessageOnce) {
  Catalogue catalogue(path_, messages_);
  sDDFdevice d;
  {
    CatalogueMessageScope once(catalogue);
    for (int code = 0; code < 125; ++code) EXPECT_EQ(catalogue.FindDevice(code, d), 0);
    catalogue.ListDeviceParameters(1);
    catalogue.ListDeviceParameters(2);
  }
  EXPECT_EQ(messages_.entries.size(), 2u);
  catalogue.FindDevice(1, d);
  EXPECT_EQ(messages_.entries.size(), 3u);
}

// An installed program: bin/ beside share/vesk-configurator/. Nothing there:
// the message names both places; the installed file is found; a file beside
// the program wins over it.
TEST_F(CatalogueFile, DefaultPathLooksBesideTheProgramThenInTheInstalledDataFolder) {
  const fs::path exeDir = dir_ / "usr" / "bin";
  const fs::path installed = dir_ / "usr" / "share" / "vesk-configurator";
  fs::create_directories(exeDir);
  fs::create_directories(installed);

  // With neither file present, the lookup reports the path beside the program. The message lists
  // the program path and then the installed path, each on its own line after the searched-in
  // heading.
  const DataFileLookup none = lookUpCatalogue(exeDir);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.path, exeDir / kCatalogueFileName);
  Catalogue missing(none, messages_);
  sDDFdevice d;
  EXPECT_EQ(missing.FindDevice(7, d), 0);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].text, "Не найден файл описания аппаратуры\nИскали в:\n" +
                                           (exeDir / kCatalogueFileName).string() + "\n" +
                                           (installed / kCatalogueFileName).string());

  std::ofstream(installed / kCatalogueFileName) << "<d/>";
  EXPECT_EQ(defaultCataloguePath(exeDir), installed / kCatalogueFileName);
  EXPECT_TRUE(lookUpCatalogue(exeDir).found);
  // Once both files exist, the one beside the program is chosen.
  std::ofstream(exeDir / kCatalogueFileName) << "<d/>";
  EXPECT_EQ(defaultCataloguePath(exeDir), exeDir / kCatalogueFileName);
}

// The catalogue shipped with the program describes every module type the
// configuration knows, with counts that agree with the type traits.
TEST(ShippedCatalogue, AgreesWithTheModuleTypeTraits) {
  // Each code with an unknown address pool must be absent from the catalogue. Every other code
  // must be present, with InCount equal to inputSlotsA plus inputSlotsB, OutCount equal to
  // outputSlots and NIDsUsed equal to addressSpan, and with both names set. Every input entry must
  // have parameters, and none may exist past the last. The access kinds and types seen must equal
  // the fixed sets.
  RecordingMessages messages;
  Catalogue catalogue(fs::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages);
  int listed = 0;
  std::set<std::string> access, types;
  for (unsigned code = 0; code < kModuleTypeCount; ++code) {
    const ModuleTypeTraits& t = moduleTypeTraits(code);
    sDDFdevice d;
    const bool found = catalogue.FindDevice(static_cast<int>(code), d) == 1;
    if (t.addressPool == kPoolUnknown) {
      EXPECT_FALSE(found) << code;
      continue;
    }
    ++listed;
    ASSERT_TRUE(found) << code;
    EXPECT_EQ(d.InCount, t.inputSlotsA + t.inputSlotsB) << code;
    EXPECT_EQ(d.OutCount, t.outputSlots) << code;
    EXPECT_EQ(d.NIDsUsed, t.addressSpan) << code;
    EXPECT_FALSE(d.name_ru.empty());
    EXPECT_FALSE(d.name_eng.empty());
    for (const auto& p : catalogue.ListDeviceParameters(static_cast<int>(code))) {
      access.insert(p.acc_type);
      types.insert(p.type);
    }
    for (int k = 0; k < d.InCount; ++k)
      EXPECT_FALSE(catalogue.ListSignalParameters(static_cast<int>(code), false, k).empty()) << code;
    for (int k = 0; k < d.OutCount; ++k)
      for (const auto& p : catalogue.ListSignalParameters(static_cast<int>(code), true, k))
        types.insert(p.type);
    EXPECT_TRUE(catalogue.ListSignalParameters(static_cast<int>(code), false, d.InCount).empty());
  }
  // The shipped catalogue must list exactly 53 module types.
  EXPECT_EQ(listed, 53);
  sDDFdevice unit;
  ASSERT_EQ(catalogue.FindDevice(12, unit), 1);
  EXPECT_EQ(unit.name_ru, "Блок управления ЦМК");
  EXPECT_EQ(access, (std::set<std::string>{"STATIC", "LIST", "CU_INT_SET", "CAN_ACCESS"}));
  EXPECT_EQ(types, (std::set<std::string>{"UNSIGNED16", "UNSIGNED8", "STRING", "NIDLIST",
                                          "ONOFFINV", "ONOFF"}));
  sDDFError e;
  ASSERT_EQ(catalogue.FindError("0x0102", e), 1);
  EXPECT_EQ(e.type, "InSignal");
  EXPECT_EQ(e.num, 2);
  ASSERT_EQ(catalogue.FindError("0x0001", e), 1);
  EXPECT_NE(e.type, "InSignal");
  EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
}  // namespace vesk
