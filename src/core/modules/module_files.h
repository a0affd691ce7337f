#pragma once
// A single module's service files: the settings that remember where they
// are ("config.dat", section "MainParams"), fetching them through a temp
// folder into memory, decoding type, address, versions, L2 compatibility and
// CAN bit rate, and writing a changed parameter file back to the module.
//
// An L2 module carries "logic.vl2" and "param.vl2"; an L6 module carries
// "logic.vl6", "param.vl6" and "versions.vl6". The module's own files are
// never changed in place: they are copied into the temp folder, read or
// written there and copied back.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/messages.h"

namespace vesk {

inline constexpr std::size_t kParameterBlockSize = 164;
inline constexpr std::size_t kModuleLogicBlockSize = 1037;
inline constexpr std::size_t kVersionsTextSize = 60;

inline constexpr const char* kSettingsSection = "MainParams";
inline constexpr const char* kDevFilesPathKey = "DevFilesPath";
inline constexpr const char* kTempFolderKey = "TempFolder";
// Defaults before the platform's own places are known: the module's drive
// and the folder root. Systems without drive letters have neither, and
// never show them.
#ifdef _WIN32
inline constexpr const char* kDefaultDevFilesPath = "E:\\";
inline constexpr const char* kDefaultTempFolder = "C:\\";
#else
inline constexpr const char* kDefaultDevFilesPath = "/media";
inline constexpr const char* kDefaultTempFolder = "/tmp";
#endif

// The in-memory state of one module.
struct ModuleFileSet {
  bool l6 = false;      // kind: L6 when set, L2 when clear
  bool loaded = false;  // the parameter block was read from this module
  std::array<std::uint8_t, kParameterBlockSize> parameters{};
  std::array<std::uint8_t, kModuleLogicBlockSize> logic{};
  std::array<std::uint8_t, kVersionsTextSize> versions{};
  // The device files path the parameter block was read from: a write-back
  // goes only there, so a block never lands on another module.
  std::string sourceFolder;
};

// Where the service files are looked for and where their copies go.
struct ModuleSettings {
  std::filesystem::path settingsFile;  // "config.dat" in the per-user settings folder
  std::string devFilesPath = kDefaultDevFilesPath;
  std::string tempFolder = kDefaultTempFolder;
};

// `folder` + one separator + `name`, whether or not `folder` already ends
// with "\" or "/".
std::filesystem::path joinFolder(const std::string& folder, const std::string& name);

// Reads "DevFilesPath" (default `defaultDevFilesPath`: the platform's
// removable-media folder), makes documents/ZELVO/Temp the temp folder
// (creating every missing folder on the way) and writes it to "TempFolder".
// Without a documents folder the temp folder stays kDefaultTempFolder and
// nothing is written; when the folders cannot be created "Cannot create temp
// directory." is shown. The settings file's folder is created when a value
// is written.
ModuleSettings LoadSettings(const std::filesystem::path& settingsFile,
                            const std::optional<std::filesystem::path>& documentsFolder,
                            Messages& messages,
                            const std::string& defaultDevFilesPath = kDefaultDevFilesPath);
//
// Settings are kept best-effort, as profile files always were: a settings
// file that cannot be written (a read-only program folder) leaves the value
// in force for this run only.
void SetDevFilesPath(ModuleSettings& settings, const std::string& folder);
// The picked folder with a separator appended becomes the temp folder.
void SetTempFolder(ModuleSettings& settings, const std::string& folder);

enum class FetchOutcome {
  L6Loaded,
  L2Loaded,
  NothingFound,  // no module files, or the folder dialog was cancelled
  NotLoaded,     // files found but no usable parameter file (see messages)
};

struct FetchEnvironment {
  // The folder picker; returns nothing on cancel. Null: there is no dialog.
  std::function<std::optional<std::string>()> pickFolder;
  // Where removable drives are mounted; searched (two levels deep) before
  // asking for a folder.
  std::vector<std::filesystem::path> mountRoots = {"/media", "/run/media"};
};

struct FetchResult {
  FetchOutcome outcome = FetchOutcome::NothingFound;
  // The device files path changed (picked in the dialog or found on a
  // mounted drive) and was written to the settings.
  bool folderAdopted = false;
};

// The folder holds an L6 module ("logic.vl6" or "param.vl6") or an L2 module
// (both "logic.vl2" and "param.vl2").
bool HoldsModuleFiles(const std::string& folder);

// The folders one and two levels under the mount roots (per-user folders and
// the drives in them), each root's in name order.
std::vector<std::filesystem::path> MountedFolders(const std::vector<std::filesystem::path>& roots);

// The first of MountedFolders that holds a module's files.
std::optional<std::string> FindMountedModule(const std::vector<std::filesystem::path>& roots);

FetchResult FetchModuleFiles(ModuleSettings& settings, ModuleFileSet& files,
                             const FetchEnvironment& environment, Messages& messages);

// Reads the temp copies into `files` and deletes them; the copies came from
// settings.devFilesPath. A file longer than its area is refused with a
// message and nothing is taken over. Returns whether the parameter block
// was read (`files.loaded`).
bool LoadModuleFiles(const ModuleSettings& settings, ModuleFileSet& files, bool l6,
                     Messages& messages);

enum class ModuleFamily { None, Lks, Rmn, Tkz };
ModuleFamily moduleFamily(std::uint32_t typeCode);

// The module type code the parameter block holds.
std::uint32_t moduleTypeCode(const ModuleFileSet& files);

struct ModuleData {
  std::uint8_t address = 0;
  std::uint32_t typeCode = 0;
  // L6 only.
  std::string hardwareVersion;
  std::string softwareVersion;
  std::string softwareDate;
  std::optional<bool> l2Compatible;  // L6 of a known family
  std::optional<int> bitRateIndex;   // 0 = 125000, 1 = 500000, 2 = 1000000
};

ModuleData DecodeModuleData(const ModuleFileSet& files);

enum class StoreOutcome {
  Written,
  NotLoaded,      // nothing read from this module (or the device files path
                  // now names another folder, or the module's file is gone)
  UnknownFamily,  // type outside the three families: nothing written
  Failed,         // the file could not be written; the module keeps its old file
};

// Writes the parameter block back to the module in the device files path:
// family fields and checksums first, then the file goes beside the old one
// on the module and replaces it. Clears `files.loaded` after a write.
StoreOutcome StoreParameterBlock(const ModuleSettings& settings, ModuleFileSet& files,
                                 int bitRateIndex, bool l2Compatible);

}  // namespace vesk
