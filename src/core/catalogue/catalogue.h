#pragma once
// The hardware catalogue: what the program knows about module types (names,
// signal counts, parameters) and error codes, all of it read from the
// hardware description file "zelvo_devs.xml". The program itself knows no
// module type; any file of the structure below is accepted.
//
// File structure (names case-sensitive, other attributes ignored): a document
// element of any name whose direct children are
//   <device code InCount OutCount NIDsUsed name_ru name_eng>
//     <Parameter .../>*                      the module's own parameters
//     <input number="1"> <Parameter .../>* </input>    per signal, 1-based
//     <output number="1"> <Parameter .../>* </output>
//   </device>
//   <errors> <anyname Ecode num type Description_short_ru ... /> </errors>
//
// The file is parsed again only when its modification time or size changed,
// so a tree of 125 blocks or a journal of 500 faults does not re-read it each
// time; the results are those of reading it afresh on every lookup.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_file.h"
#include "common/messages.h"

namespace vesk {

inline constexpr const char* kCatalogueFileName = "zelvo_devs.xml";

// One module type (a `device` element). Numeric attributes that are missing
// or not decimal integers read as 0.
struct sDDFdevice {
  std::int32_t InCount = 0;
  std::int32_t OutCount = 0;
  std::int32_t NIDsUsed = 0;
  std::string name_ru;
  std::string name_eng;
};

// One error code (a child of an `errors` element).
struct sDDFError {
  std::int32_t num = 0;
  std::string type;
  std::string Description_short_ru;
  std::string Description_short_eng;
  std::string Description_full_ru;
  std::string Description_full_eng;
};

// The ten attribute texts of one `Parameter` element, in the order the
// parameter table takes them. Missing attributes are empty texts.
struct CatalogueParameter {
  std::string acc_type;    // "STATIC", "LIST", "CU_INT_SET", "CAN_ACCESS"
  std::string rw_def;      // "R", "RW", "W"
  std::string num;         // setting number or byte length, decimal text
  std::string name_ru;
  std::string type;  // "UNSIGNED16", "UNSIGNED8", "STRING", "NIDLIST",
                     // "ONOFFINV", "ONOFF"
  std::string min_val;
  std::string max_val;
  std::string decription;  // spelled as in the file
  std::string Index;
  std::string SubIndex;
};

// Message texts (title "Ошибка", error icon, as every other failure: a
// missing or unreadable description fails the command that needed it).
inline constexpr const char* kCatalogueMissingText = "Не найден файл описания аппаратуры";
inline constexpr const char* kCatalogueUnreadableText = "Ошибка чтения файла описания аппаратуры";
inline constexpr const char* kCatalogueMessageTitle = "Ошибка";

// The bytes of a hardware description held in memory.
struct CatalogueContents {
  std::string bytes;
};

// Reader of one hardware description file. Not thread-safe (one UI thread).
class Catalogue {
 public:
  // `messages` must outlive the catalogue. `places`: where the file was
  // looked for; a message about a missing file names them.
  Catalogue(std::filesystem::path file, Messages& messages,
            std::vector<std::filesystem::path> places = {});
  // The file a program found (or did not find) in its data places.
  Catalogue(const DataFileLookup& lookup, Messages& messages);
  // A description read once from `contents` and never again: no file is
  // looked at, so lookups cost no file status calls (the device-model fuzz
  // target runs thousands of loads a second). Empty or malformed contents
  // answer as an unreadable file does; path() is empty.
  Catalogue(CatalogueContents contents, Messages& messages);
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::filesystem::path& path() const { return file_; }

  // 1 and `record` filled when a `device` with that code exists (the first in
  // document order wins), else 0. A missing file shows
  // "Не найден файл описания аппаратуры", a file that cannot be parsed
  // "Ошибка чтения файла описания аппаратуры"; both give 0.
  int FindDevice(int typeCode, sDDFdevice& record);

  // 1 and `record` filled for the first error whose `Ecode` equals `code`
  // exactly (the fault journal asks for "0x" + four upper-case hex digits),
  // else 0. Only direct children of `errors` elements count. A missing file
  // or a document without an element shows "Не найден файл описания
  // аппаратуры"; a file that is not well-formed XML shows
  // "Ошибка чтения файла описания аппаратуры".
  int FindError(std::string_view code, sDDFError& record);

  // The `Parameter` children of the first `device` with that code, in
  // document order; empty when the code is unknown. When the file is missing
  // or cannot be parsed: "Ошибка чтения файла описания аппаратуры", empty.
  std::vector<CatalogueParameter> ListDeviceParameters(int typeCode);

  // The `Parameter` children of the first `input` (or `output`) child of that
  // device whose `number` equals entry + 1 (a `number` that is not a decimal
  // integer counts as 0); empty when either is missing. Errors as above.
  std::vector<CatalogueParameter> ListSignalParameters(int typeCode, bool output, int entry);

  // Whether the file exists, parses and has a document element, that is
  // whether the list operations would give a list. Shows nothing.
  bool readable();

 private:
  struct Loaded;
  enum class State { Ready, Missing, Unreadable, NoElement };
  State load();
  static void parse(std::string bytes, Loaded& fresh);

  friend class CatalogueMessageScope;

  void showMissing();

  std::filesystem::path file_;
  std::vector<std::filesystem::path> places_;
  Messages* messages_;
  std::unique_ptr<Loaded> loaded_;
  bool fixed_ = false;  // made from contents: loaded_ is never re-read
};

// While it lives, each distinct message of the catalogue is shown once: a
// load that looks up 125 blocks with the file missing says so once, not 125
// times. Results of the lookups are unchanged.
class CatalogueMessageScope {
 public:
  explicit CatalogueMessageScope(Catalogue& catalogue);
  ~CatalogueMessageScope();
  CatalogueMessageScope(const CatalogueMessageScope&) = delete;
  CatalogueMessageScope& operator=(const CatalogueMessageScope&) = delete;

 private:
  class Once : public Messages {
   public:
    explicit Once(Messages& target) : target_(target) {}
    MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override;

   private:
    Messages& target_;
    std::vector<std::string> shown_;
  };

  Catalogue& catalogue_;
  Messages* previous_;
  Once once_;
};

// The catalogue the programs use: "zelvo_devs.xml" looked up as every file
// the programs ship with (common/data_file.h).
DataFileLookup lookUpCatalogue(const std::filesystem::path& executableDir);
std::filesystem::path defaultCataloguePath(const std::filesystem::path& executableDir);

}  // namespace vesk
