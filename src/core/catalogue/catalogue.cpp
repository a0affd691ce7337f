/*
 * Reads the hardware description XML into a pugixml document and answers lookups of module types,
 * error codes and parameter lists from it. Every public lookup first calls load(), which compares
 * the file's modification time and size with those kept in Loaded and parses again only when
 * either differs. parse() converts bytes declared as cp1251 to UTF-8 and indexes the direct
 * `device` and `errors` children of the document element by code. A failed load becomes a message
 * through messages_, and CatalogueMessageScope swaps that pointer for a filter that shows each
 * distinct message once while the scope lives.
 */
#include "catalogue/catalogue.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <system_error>
#include <unordered_map>

#include "common/data_file.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

// A decimal integer as the file's numeric attributes hold it: optional
// surrounding blanks and sign, digits, nothing else, within 32 bits.
bool parseDecimal(std::string_view text, std::int32_t& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Only '+' is stripped here because std::from_chars accepts a leading '-' but not '+': " +42\t"
  // trims to "+42", then "42", which parses to 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // A partial parse fails: "12abc" stops at 'a', and "4294967296" is out of the 32-bit range; both
  // return false.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A missing attribute reads as empty text and gives 0, as does "3.5". The local value keeps a
// partial parse such as the 12 from "12abc" from leaking out.
std::int32_t decimalOrZero(std::string_view text) {
  std::int32_t value = 0;
  return parseDecimal(text, value) ? value : 0;
}

// The encoding the XML declaration names, lower-cased; empty without one.
std::string declaredEncoding(std::string_view text) {
  // The declaration must be the very first bytes. A byte-order mark or a leading blank means no
  // declared encoding, and pugixml's automatic detection is used instead.
  if (text.substr(0, 5) != "<?xml") return {};
  // Without a closing "?>" the find yields npos, and the whole text is searched.
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const auto at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  // 8 is the length of "encoding". For `encoding = 'CP1251'` the steps below skip blanks, require
  // '=', skip blanks, take the quote character and copy up to its match, which gives "cp1251".
  std::size_t i = at + 8;
  const auto blank = [&](std::size_t k) {
    return k < declaration.size() && (declaration[k] == ' ' || declaration[k] == '\t' ||
                                      declaration[k] == '\r' || declaration[k] == '\n');
  };
  while (blank(i)) ++i;
  if (i >= declaration.size() || declaration[i] != '=') return {};
  ++i;
  while (blank(i)) ++i;
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
  const char quote = declaration[i++];
  const auto close = declaration.find(quote, i);
  if (close == std::string_view::npos) return {};
  std::string name(declaration.substr(i, close - i));
  // Only ASCII letters are lowered, so "Windows-1251" and "windows-1251" compare equal in parse().
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

std::vector<CatalogueParameter> parametersOf(const pugi::xml_node& parent) {
  std::vector<CatalogueParameter> list;
  for (pugi::xml_node p = parent.child("Parameter"); p; p = p.next_sibling("Parameter")) {
    // The aggregate order must match the CatalogueParameter fields. A missing attribute gives
    // pugixml's empty value text.
    list.push_back({p.attribute("acc_type").value(), p.attribute("rw_def").value(),
                    p.attribute("num").value(), p.attribute("name_ru").value(),
                    p.attribute("type").value(), p.attribute("min_val").value(),
                    p.attribute("max_val").value(), p.attribute("decription").value(),
                    p.attribute("Index").value(), p.attribute("SubIndex").value()});
  }
  return list;
}

}  // namespace

// The parsed file with indexes that keep the first element of each code, so
// a lookup costs one hash probe instead of a walk over the document.
struct Catalogue::Loaded {
  std::filesystem::file_time_type modified{};
  std::uintmax_t size = 0;
  // The state is kept for failed parses too, so an unchanged unreadable file is reported again
  // without being reparsed.
  State state = State::Ready;
  pugi::xml_document document;
  // Both maps hold node handles into `document` and are valid only while it lives. try_emplace
  // keeps the first element of each code in document order.
  std::unordered_map<std::int32_t, pugi::xml_node> devices;
  std::unordered_map<std::string, pugi::xml_node> errors;
};

Catalogue::Catalogue(std::filesystem::path file, Messages& messages,
                     std::vector<std::filesystem::path> places)
    : file_(std::move(file)), places_(std::move(places)), messages_(&messages) {}

Catalogue::Catalogue(const DataFileLookup& lookup, Messages& messages)
    : Catalogue(lookup.path, messages, lookup.places) {}

// The contents are parsed at once, so loaded_ is never null for a fixed catalogue and load() can
// return its state directly.
Catalogue::Catalogue(CatalogueContents contents, Messages& messages)
    : messages_(&messages), fixed_(true) {
  loaded_ = std::make_unique<Loaded>();
  parse(std::move(contents.bytes), *loaded_);
}

void Catalogue::showMissing() {
  if (places_.empty()) {
    messages_->show(kCatalogueMessageTitle, kCatalogueMissingText, MessageIcon::Error);
    return;
  }
  messages_->show(kCatalogueMessageTitle,
                  std::string(kCatalogueMissingText) + "\n" + placesLookedIn(places_),
                  MessageIcon::Error);
}

Catalogue::~Catalogue() = default;

Catalogue::State Catalogue::load() {
  // Contents given once have no file to change under them.
  if (fixed_) return loaded_->state;
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    // Dropping the old parse means a file that reappears is always read afresh, even if its stamp
    // is the same.
    loaded_.reset();
    return State::Missing;
  }
  const auto modified = std::filesystem::last_write_time(file_, ec);
  // If the time could not be read, ec is already set and file_size is not called; the check below
  // catches both cases.
  const auto size = ec ? 0 : std::filesystem::file_size(file_, ec);
  if (ec) {
    loaded_.reset();
    return State::Missing;
  }
  // With the same time and size, the cached state is returned without reading, whether or not it
  // is Ready.
  if (loaded_ && loaded_->modified == modified && loaded_->size == size) return loaded_->state;

  // The result is built aside and swapped in only after a successful read, so a failed read never
  // leaves a half-filled Loaded.
  auto fresh = std::make_unique<Loaded>();
  fresh->modified = modified;
  fresh->size = size;
  std::ifstream in(file_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    // Gone or unreadable between the check and the read: report it as
    // missing and do not keep the result.
    loaded_.reset();
    return State::Missing;
  }
  parse(std::move(bytes), *fresh);
  loaded_ = std::move(fresh);
  return loaded_->state;
}

void Catalogue::parse(std::string bytes, Loaded& fresh) {
  // Files written on the device maker's side may be in the Russian 8-bit
  // code page and say so in their declaration; the texts are kept in UTF-8.
  pugi::xml_encoding encoding = pugi::encoding_auto;
  const std::string declared = declaredEncoding(bytes);
  if (declared == "windows-1251" || declared == "cp1251") {
    bytes = cp1251ToUtf8(bytes);
    // The bytes are now UTF-8 whatever the declaration still says, so the encoding is given
    // explicitly.
    encoding = pugi::encoding_utf8;
  }
  const pugi::xml_parse_result parsed =
      fresh.document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, encoding);
  // A document without an element is kept apart from malformed XML because FindError reports the
  // two differently.
  if (parsed.status == pugi::status_no_document_element) {
    fresh.state = State::NoElement;
  } else if (!parsed) {
    fresh.state = State::Unreadable;
  } else {
    const pugi::xml_node root = fresh.document.document_element();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (name == "device") {
        std::int32_t code = 0;
        // A `device` whose code is not a number is no module type.
        if (parseDecimal(child.attribute("code").value(), code))
          fresh.devices.try_emplace(code, child);
      } else if (name == "errors") {
        // Every element child of every `errors` element counts, whatever its name. Across several
        // `errors` elements the first occurrence of a code still wins.
        for (pugi::xml_node e = child.first_child(); e; e = e.next_sibling()) {
          if (e.type() != pugi::node_element) continue;
          const pugi::xml_attribute ecode = e.attribute("Ecode");
          if (ecode) fresh.errors.try_emplace(ecode.value(), e);
        }
      }
    }
  }
  // This frees any partial tree a failed parse left behind. Both maps are empty in that case, so
  // nothing points into the freed tree.
  if (fresh.state != State::Ready) fresh.document.reset();
}

int Catalogue::FindDevice(int typeCode, sDDFdevice& record) {
  switch (load()) {
    case State::Missing:
      showMissing();
      return 0;
    case State::Unreadable:
    case State::NoElement:
      messages_->show(kCatalogueMessageTitle, kCatalogueUnreadableText, MessageIcon::Error);
      return 0;
    case State::Ready:
      break;
  }
  const auto it = loaded_->devices.find(typeCode);
  if (it == loaded_->devices.end()) return 0;
  const pugi::xml_node d = it->second;
  record.InCount = decimalOrZero(d.attribute("InCount").value());
  record.OutCount = decimalOrZero(d.attribute("OutCount").value());
  record.NIDsUsed = decimalOrZero(d.attribute("NIDsUsed").value());
  record.name_ru = d.attribute("name_ru").value();
  record.name_eng = d.attribute("name_eng").value();
  return 1;
}

int Catalogue::FindError(std::string_view code, sDDFError& record) {
  switch (load()) {
    case State::Missing:
      showMissing();
      return 0;
    // Unlike FindDevice, a document without an element is reported here with the missing-file
    // text.
    case State::NoElement:
      messages_->show(kCatalogueMessageTitle, kCatalogueMissingText, MessageIcon::Error);
      return 0;
    case State::Unreadable:
      messages_->show(kCatalogueMessageTitle, kCatalogueUnreadableText, MessageIcon::Error);
      return 0;
    case State::Ready:
      break;
  }
  // The code is matched as given, so "0x00ff" does not find "0x00FF".
  const auto it = loaded_->errors.find(std::string(code));
  if (it == loaded_->errors.end()) return 0;
  const pugi::xml_node e = it->second;
  record.num = decimalOrZero(e.attribute("num").value());
  record.type = e.attribute("type").value();
  record.Description_short_ru = e.attribute("Description_short_ru").value();
  record.Description_short_eng = e.attribute("Description_short_eng").value();
  record.Description_full_ru = e.attribute("Description_full_ru").value();
  record.Description_full_eng = e.attribute("Description_full_eng").value();
  return 1;
}

std::vector<CatalogueParameter> Catalogue::ListDeviceParameters(int typeCode) {
  // Every state other than Ready, a missing file included, shows the unreadable text here, not the
  // missing-file text with its places.
  if (load() != State::Ready) {
    messages_->show(kCatalogueMessageTitle, kCatalogueUnreadableText, MessageIcon::Error);
    return {};
  }
  const auto it = loaded_->devices.find(typeCode);
  if (it == loaded_->devices.end()) return {};
  return parametersOf(it->second);
}

std::vector<CatalogueParameter> Catalogue::ListSignalParameters(int typeCode, bool output,
                                                               int entry) {
  if (load() != State::Ready) {
    messages_->show(kCatalogueMessageTitle, kCatalogueUnreadableText, MessageIcon::Error);
    return {};
  }
  const auto it = loaded_->devices.find(typeCode);
  // Entries are 0-based: a `number` that is not a number reads as 0 and so
  // must never match.
  if (it == loaded_->devices.end() || entry < 0) return {};
  const char* const name = output ? "output" : "input";
  for (pugi::xml_node s = it->second.child(name); s; s = s.next_sibling(name)) {
    // Both sides are widened to 64 bits so entry + 1 cannot overflow at INT_MAX. Entry 0 matches
    // number="1", and entry 2 matches number="3".
    if (static_cast<std::int64_t>(decimalOrZero(s.attribute("number").value())) ==
        static_cast<std::int64_t>(entry) + 1)
      return parametersOf(s);
  }
  return {};
}

// Runs the same load as the lookups, so it also refreshes the cache, but it shows no message.
bool Catalogue::readable() { return load() == State::Ready; }

CatalogueMessageScope::CatalogueMessageScope(Catalogue& catalogue)
    : catalogue_(catalogue), previous_(catalogue.messages_), once_(*catalogue.messages_) {
  catalogue_.messages_ = &once_;
}

// Restores the saved pointer. Overlapping scopes on one catalogue must end in the reverse order of
// their creation, or a pointer to an ended scope's filter is restored.
CatalogueMessageScope::~CatalogueMessageScope() { catalogue_.messages_ = previous_; }

MessageAnswer CatalogueMessageScope::Once::show(std::string_view title, std::string_view text,
                                                MessageIcon icon, MessageButtons buttons) {
  // Icon and buttons are not part of the key, so the same title and text with another icon count
  // as already shown.
  std::string key = std::string(title) + '\n' + std::string(text);
  for (const std::string& seen : shown_)
    if (seen == key) return MessageAnswer::Ok;
  shown_.push_back(std::move(key));
  return target_.show(title, text, icon, buttons);
}

DataFileLookup lookUpCatalogue(const std::filesystem::path& executableDir) {
  // The path is the first place even when no file was found, so a Catalogue built from it reports
  // Missing when it loads.
  return lookUpDataFile(executableDir, kCatalogueFileName);
}

std::filesystem::path defaultCataloguePath(const std::filesystem::path& executableDir) {
  return lookUpCatalogue(executableDir).path;
}

}  // namespace vesk
