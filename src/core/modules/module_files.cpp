/*
 * Finds a module's service files, copies them into the temp folder, loads them into fixed-size
 * arrays, decodes them and writes a changed parameter block back. FetchModuleFiles tries the
 * device files path, then mounted drives, then the folder picker, copying through copyToTemp and
 * calling LoadModuleFiles, which reads and deletes the temp copies. DecodeModuleData and
 * StoreParameterBlock both take the type code from the loaded parameter block to choose per-family
 * offsets. StoreParameterBlock needs a block loaded from the current device files path.
 */
#include "modules/module_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "common/crc16.h"
#include "common/message_texts.h"
#include "modules/crc8.h"
#include "modules/ini_file.h"
#include "text/cp1251.h"

namespace vesk {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogicL2 = "logic.vl2";
constexpr const char* kParamL2 = "param.vl2";
constexpr const char* kLogicL6 = "logic.vl6";
constexpr const char* kParamL6 = "param.vl6";
constexpr const char* kVersionsL6 = "versions.vl6";

bool endsWithSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// L6 needs only one of its two files, L2 needs both.
bool holdsL6(const std::string& folder) {
  return isFile(joinFolder(folder, kLogicL6)) || isFile(joinFolder(folder, kParamL6));
}

bool holdsL2(const std::string& folder) {
  return isFile(joinFolder(folder, kLogicL2)) && isFile(joinFolder(folder, kParamL2));
}

// Replaces the temp copy; a missing source leaves no copy behind.
void copyToTemp(const ModuleSettings& settings, const std::string& folder, const char* name) {
  std::error_code ec;
  const fs::path target = joinFolder(settings.tempFolder, name);
  fs::remove(target, ec);
  // Errors are ignored here: LoadModuleFiles treats a missing copy as an absent file.
  fs::copy_file(joinFolder(folder, name), target, fs::copy_options::overwrite_existing, ec);
}


// Little-endian 32-bit read; the top byte is cast so shifting it by 24 cannot overflow a promoted
// int. E.g. bytes 01 02 03 04 give 0x04030201.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t offset) {
  return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 |
         static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

void putLe32(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct FamilyOffsets {
  std::size_t compatibility;  // L6
  std::size_t bitRate;        // L6
  std::size_t markA;          // L2
  std::size_t markB;          // L2
};

// Per-family byte offsets into the parameter block: the L6 compatibility flag and bit-rate word,
// and the two L2 mark bytes; None has no offsets.
std::optional<FamilyOffsets> offsetsOf(ModuleFamily family) {
  switch (family) {
    case ModuleFamily::Lks: return FamilyOffsets{96, 100, 80, 84};
    case ModuleFamily::Rmn: return FamilyOffsets{44, 48, 36, 40};
    case ModuleFamily::Tkz: return FamilyOffsets{68, 72, 52, 56};
    case ModuleFamily::None: break;
  }
  return std::nullopt;
}

// Indexed by bitRateIndex, in the same order DecodeModuleData maps rates back to indexes.
constexpr std::uint32_t kBitRates[3] = {125000, 500000, 1000000};

// Reads a whole file of at most `limit` bytes; nothing when it is missing;
// a message and an error mark when it is longer.
struct ReadFile {
  bool present = false;
  bool tooLong = false;
  std::vector<std::uint8_t> bytes;
};

// Reads one byte past the limit, which arrives only for a longer file. E.g. limit 164: a 200-byte
// file yields 165 bytes and tooLong, while a 100-byte file keeps its 100.
ReadFile readLimited(const fs::path& path, std::size_t limit) {
  ReadFile r;
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened counts as missing, not as an error.
  if (!in) return r;
  r.present = true;
  r.bytes.resize(limit + 1);
  in.read(reinterpret_cast<char*>(r.bytes.data()), static_cast<std::streamsize>(limit + 1));
  r.bytes.resize(static_cast<std::size_t>(in.gcount()));
  r.tooLong = r.bytes.size() > limit;
  return r;
}

}  // namespace

bool HoldsModuleFiles(const std::string& folder) { return holdsL6(folder) || holdsL2(folder); }

std::vector<fs::path> MountedFolders(const std::vector<fs::path>& roots) {
  const auto subfolders = [](const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<fs::path> out;
  for (const fs::path& root : roots) {
    // Sorted per level, so each first-level folder is followed by its own sorted subfolders before
    // the next one.
    for (const fs::path& first : subfolders(root)) {
      out.push_back(first);
      for (const fs::path& second : subfolders(first)) out.push_back(second);
    }
  }
  return out;
}

std::optional<std::string> FindMountedModule(const std::vector<fs::path>& roots) {
  for (const fs::path& folder : MountedFolders(roots))
    if (HoldsModuleFiles(folder.string())) return folder.string();
  return std::nullopt;
}

fs::path joinFolder(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, which resolves against the working directory.
  if (folder.empty()) return fs::path(name);
  if (endsWithSeparator(folder)) return fs::path(folder + name);
  return fs::path(folder + static_cast<char>(fs::path::preferred_separator) + name);
}

ModuleSettings LoadSettings(const fs::path& settingsFile,
                            const std::optional<fs::path>& documentsFolder, Messages& messages,
                            const std::string& defaultDevFilesPath) {
  ModuleSettings settings;
  settings.settingsFile = settingsFile;
  // A missing file or key falls back to the default.
  settings.devFilesPath =
      readIniValue(settingsFile, kSettingsSection, kDevFilesPathKey).value_or(defaultDevFilesPath);
  if (!documentsFolder) return settings;
  const std::string zelvo = joinFolder(documentsFolder->string(), "ZELVO").string();
  const std::string temp = joinFolder(zelvo, "Temp").string();
  // A new account or a server may have no documents folder yet: every
  // missing folder on the way is made.
  std::error_code ec;
  fs::create_directories(temp, ec);
  // Success is judged by the folder existing afterwards, not by ec, so an already present folder
  // passes.
  if (!fs::is_directory(temp, ec)) {
    messages.error(kTempFolderErrorText);
    // On failure tempFolder keeps its default and nothing is written.
    return settings;
  }
  settings.tempFolder = temp;
  // Stored without a trailing separator, unlike SetTempFolder; joinFolder accepts both forms.
  writeIniValue(settingsFile, kSettingsSection, kTempFolderKey, temp);
  return settings;
}

void SetDevFilesPath(ModuleSettings& settings, const std::string& folder) {
  settings.devFilesPath = folder;
  writeIniValue(settings.settingsFile, kSettingsSection, kDevFilesPathKey, folder);
}

void SetTempFolder(ModuleSettings& settings, const std::string& folder) {
  settings.tempFolder =
      endsWithSeparator(folder) ? folder : folder + static_cast<char>(fs::path::preferred_separator);
  writeIniValue(settings.settingsFile, kSettingsSection, kTempFolderKey, settings.tempFolder);
}

FetchResult FetchModuleFiles(ModuleSettings& settings, ModuleFileSet& files,
                             const FetchEnvironment& environment, Messages& messages) {
  FetchResult result;
  // Reset before searching; only fetchFrom sets it again.
  files.l6 = false;
  const auto fetchFrom = [&](const std::string& folder, bool l6) {
    files.l6 = l6;
    if (l6) {
      for (const char* name : {kLogicL6, kParamL6, kVersionsL6}) copyToTemp(settings, folder, name);
    } else {
      for (const char* name : {kLogicL2, kParamL2}) copyToTemp(settings, folder, name);
    }
    // LoadModuleFiles records settings.devFilesPath as the source, which is why adopt must run
    // before fetchFrom.
    const bool loaded = LoadModuleFiles(settings, files, l6, messages);
    result.outcome = !loaded ? FetchOutcome::NotLoaded
                     : l6    ? FetchOutcome::L6Loaded
                             : FetchOutcome::L2Loaded;
  };
  const auto adopt = [&](const std::string& folder) {
    SetDevFilesPath(settings, folder);
    result.folderAdopted = true;
  };

  // L6 is tested first here, so a device files path holding both kinds loads as L6.
  if (holdsL6(settings.devFilesPath)) {
    fetchFrom(settings.devFilesPath, true);
    return result;
  }
  if (holdsL2(settings.devFilesPath)) {
    fetchFrom(settings.devFilesPath, false);
    return result;
  }
  // The module's drive is mounted somewhere under the mount roots here,
  // rather than at a fixed drive letter: look there before asking.
  std::optional<std::string> folder = FindMountedModule(environment.mountRoots);
  if (!folder && environment.pickFolder) folder = environment.pickFolder();
  // No module and no pick: the outcome stays NothingFound and the settings are untouched.
  if (!folder) return result;
  // Here L2 is tested first, the reverse of the device files path, so a found folder holding both
  // kinds loads as L2.
  if (holdsL2(*folder)) {
    adopt(*folder);
    fetchFrom(*folder, false);
  } else if (holdsL6(*folder)) {
    adopt(*folder);
    fetchFrom(*folder, true);
  }
  return result;
}

bool LoadModuleFiles(const ModuleSettings& settings, ModuleFileSet& files, bool l6,
                     Messages& messages) {
  // Cleared first so every early return leaves the set marked as not loaded.
  files.loaded = false;
  struct Item {
    const char* name;
    std::span<std::uint8_t> area;
  };
  // Each item pairs a file name with the array it fills; the array's size is also the read limit.
  std::vector<Item> items = {{l6 ? kLogicL6 : kLogicL2, files.logic},
                             {l6 ? kParamL6 : kParamL2, files.parameters}};
  if (l6) items.push_back({kVersionsL6, files.versions});

  std::vector<ReadFile> read;
  // Every file is read before any is judged, and the temp copies are deleted right after, whatever
  // the outcome.
  for (const Item& item : items) read.push_back(readLimited(joinFolder(settings.tempFolder, item.name), item.area.size()));
  std::error_code ec;
  for (const Item& item : items) fs::remove(joinFolder(settings.tempFolder, item.name), ec);

  // One too-long file refuses the whole set before any array changes, so no module's files are
  // mixed with another's.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (read[k].tooLong) {
      messages.error(fmt::format(kModuleFileTooLongFormat, items[k].name, items[k].area.size()));
      return false;
    }
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!read[k].present) continue;  // the block keeps what it held
    // A short file must not leave bytes of another module behind: no stale
    // parameters, no old instructions in the listing, no old version text.
    std::fill(items[k].area.begin(), items[k].area.end(), 0);
    std::copy(read[k].bytes.begin(), read[k].bytes.end(), items[k].area.begin());
  }
  // read[1] is always the parameter file; a missing logic or versions file does not stop the load.
  files.loaded = read[1].present;
  // The source is the current devFilesPath, so that path must name the fetched folder before
  // loading.
  if (files.loaded) files.sourceFolder = settings.devFilesPath;
  return files.loaded;
}

// Maps a type code to its family by fixed inclusive ranges; a code outside them gives None.
ModuleFamily moduleFamily(std::uint32_t code) {
  if (code >= 0x01010101 && code <= 0x01010110) return ModuleFamily::Lks;
  if (code >= 0x01010201 && code <= 0x01010205) return ModuleFamily::Rmn;
  if (code >= 0x01010301 && code <= 0x01010302) return ModuleFamily::Tkz;
  return ModuleFamily::None;
}

std::uint32_t moduleTypeCode(const ModuleFileSet& files) {
  // L2 keeps the code as the word at offset 4; L6 puts the low 16 bits of that word on top and ORs
  // in the low 24 bits of the word at 8. E.g. 0x0101 and 0x000103 give 0x01010103.
  if (!files.l6) return le32(files.parameters, 4);
  return (le32(files.parameters, 4) << 16) | (le32(files.parameters, 8) & 0xFFFFFF);
}

ModuleData DecodeModuleData(const ModuleFileSet& files) {
  ModuleData data;
  // The module address is the first parameter byte in both kinds.
  data.address = files.parameters[0];
  data.typeCode = moduleTypeCode(files);
  if (!files.l6) return data;

  // The versions text ends at the first zero byte, or at the array's end.
  const auto end = std::find(files.versions.begin(), files.versions.end(), 0);
  const std::string text(files.versions.begin(), end);
  const auto part = [&](std::size_t from, std::size_t count) {
    // A part starting past the text is empty and substr clips one running over it; e.g. a 6-byte
    // text gives hardware 0..3, software 4..5 and an empty date.
    return from < text.size() ? cp1251ToUtf8(text.substr(from, count)) : std::string();
  };
  data.hardwareVersion = part(0, 4);
  data.softwareVersion = part(4, 4);
  data.softwareDate = part(8, 16);

  if (const auto offsets = offsetsOf(moduleFamily(data.typeCode))) {
    data.l2Compatible = files.parameters[offsets->compatibility] != 0;
    const std::uint32_t rate = le32(files.parameters, offsets->bitRate) & 0xFFFFFF;
    // Only the low 24 bits count; any rate other than 500000 or 1000000 shows as index 0.
    data.bitRateIndex = rate == 500000 ? 1 : rate == 1000000 ? 2 : 0;
  }
  return data;
}

StoreOutcome StoreParameterBlock(const ModuleSettings& settings, ModuleFileSet& files,
                                 int bitRateIndex, bool l2Compatible) {
  const char* name = files.l6 ? kParamL6 : kParamL2;
  const fs::path target = joinFolder(settings.devFilesPath, name);
  // Refuses when the block was not loaded, came from a folder other than the current path, or the
  // module's file is gone.
  if (!files.loaded || files.sourceFolder != settings.devFilesPath || !isFile(target))
    return StoreOutcome::NotLoaded;
  // An index outside 0..2 writes 125000.
  const std::uint32_t rate = bitRateIndex >= 0 && bitRateIndex <= 2 ? kBitRates[bitRateIndex] : kBitRates[0];
  const auto offsets = offsetsOf(moduleFamily(moduleTypeCode(files)));
  if (!offsets) return StoreOutcome::UnknownFamily;

  auto& block = files.parameters;
  if (files.l6) {
    // The fields change before the checksums are computed, so the check bytes cover the new
    // values.
    block[offsets->compatibility] = l2Compatible ? 1 : 0;
    putLe32(block, offsets->bitRate, rate);
    // Each of the 40 four-byte words in bytes 0..159 gets a CRC-8 of its first three bytes in its
    // fourth; then a CRC-16 over bytes 0..161 goes into 162 and 163, high byte first.
    for (std::size_t word = 0; word < 40; ++word)
      block[4 * word + 3] = crc8Rohc(std::span(block).subspan(4 * word, 3));
    const std::uint16_t crc = crc16Modbus(std::span(block).first(162));
    block[162] = crcHigh(crc);
    block[163] = crcLow(crc);
  } else {
    // L2 gets both mark bytes set to 0x11 and a CRC-16 over bytes 0..159 in 160 and 161, high byte
    // first.
    block[offsets->markA] = 0x11;
    block[offsets->markB] = 0x11;
    const std::uint16_t crc = crc16Modbus(std::span(block).first(160));
    block[160] = crcHigh(crc);
    block[161] = crcLow(crc);
  }
  // The block now differs from the module's file whether or not the write succeeds, so another
  // store needs a fresh load.
  files.loaded = false;

  const fs::path temp = joinFolder(settings.tempFolder, name);
  const fs::path beside = joinFolder(settings.devFilesPath, std::string(name) + ".new");
  std::error_code ec;
  {
    // The block is written to the temp folder first; a failed write removes the partial copy.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (!out.flush()) {
      fs::remove(temp, ec);
      return StoreOutcome::Failed;
    }
  }
  // The new file goes beside the old one first and only then replaces it,
  // so a failed copy never leaves the module without a parameter file.
  const bool copied = fs::copy_file(temp, beside, fs::copy_options::overwrite_existing, ec) &&
                      fs::file_size(beside, ec) == block.size() && !ec;
  bool replaced = false;
  if (copied) {
    // rename replaces the existing parameter file; if it fails, the old file stays.
    fs::rename(beside, target, ec);
    replaced = !ec;
  }
  // A leftover .new file is removed after any failure, and the temp copy is always removed.
  if (!replaced) fs::remove(beside, ec);
  fs::remove(temp, ec);
  return replaced ? StoreOutcome::Written : StoreOutcome::Failed;
}

}  // namespace vesk
