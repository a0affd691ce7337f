/*
 * Routes the messages of the `vesk` commands to standard error and locates the folders the
 * commands depend on. StderrMessages prints each message and counts it in two places: its own
 * errors field counts by icon, and the process-wide counter read by errorLinesShown counts by
 * title. executableDir tries, in order, the Windows module name, /proc/self/exe, the argv[0]
 * stored by setProgramPath and the current folder, and the catalogue lookups are based on it.
 * ScratchEditor wires its freshly made tables into its editor.
 */
#include "cli/cli_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef VESK_NO_QT
#include <QCoreApplication>
#include <QStandardPaths>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include "catalogue/catalogue.h"

namespace vesk::cli {
namespace {

// A function-local static, so the counter exists on first use. It is shared by every
// StderrMessages instance.
int& errorLines() {
  static int count = 0;
  return count;
}

// Stays empty until setProgramPath succeeds; executableDir reads an empty path as "unknown".
std::filesystem::path& programPath() {
  static std::filesystem::path path;
  return path;
}

}  // namespace

MessageAnswer StderrMessages::show(std::string_view title, std::string_view text, MessageIcon icon,
                                   MessageButtons buttons) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
  // A message can raise this count, the title count below, both or neither, because one tests the
  // icon and the other the title.
  if (icon == MessageIcon::Error) ++errors;
  if (title == "Ошибка") ++errorLines();
  // Ok and OkCancel are answered Ok; every other button set gets Yes.
  return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                              : MessageAnswer::Yes;
}

int errorLinesShown() { return errorLines(); }

void setProgramPath(const char* argv0) {
  // A null or empty argv0, or a failing absolute(), leaves any earlier stored path unchanged.
  if (argv0 && *argv0) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(argv0, error);
    if (!error) programPath() = absolute;
  }
}

std::filesystem::path executableDir() {
  std::error_code error;
#ifdef _WIN32
  // argv[0] is whatever the shell typed ("vesk" found on PATH); the module
  // file name is the program itself.
  std::wstring module(32768, L'\0');
  const DWORD length =
      ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  // A length equal to the buffer size means the name was cut short, so only a strictly smaller,
  // nonzero length is used; otherwise the steps below are tried.
  if (length > 0 && length < module.size()) {
    module.resize(length);
    return std::filesystem::path(module).parent_path();
  }
#endif
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
  if (!programPath().empty()) return programPath().parent_path();
  // If current_path fails as well, the result is an empty path.
  return std::filesystem::current_path(error);
}

std::filesystem::path defaultCatalogue() { return defaultCataloguePath(executableDir()); }

std::vector<std::filesystem::path> cataloguePlaces(const std::filesystem::path& file) {
  DataFileLookup lookup = lookUpCatalogue(executableDir());
  // The default catalogue yields every place the lookup searched; a file given with --catalogue
  // yields only that file.
  if (file == lookup.path) return std::move(lookup.places);
  return {file};
}

std::filesystem::path backupFolder() {
#ifdef VESK_NO_QT
  // Where the window's QStandardPaths puts its application data on Windows:
  // %APPDATA%\vesk-configurator.
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || *appData == L'\0') return {};
  return std::filesystem::path(appData) / "vesk-configurator" / "backups";
#else
  // The window runs under its executable's name, which Qt takes as the
  // application name; the command-line tool borrows it for this lookup.
  const QString own = QCoreApplication::applicationName();
  // The application name is changed for this one lookup and then restored; an empty location gives
  // an empty path.
  QCoreApplication::setApplicationName(QStringLiteral("vesk-configurator"));
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QCoreApplication::setApplicationName(own);
  if (data.isEmpty()) return {};
  return std::filesystem::path(data.toStdString()) / "backups";
#endif
}

// Every member is built before this body runs. The links point into those members, so the copy
// (and the move) is not available.
ScratchEditor::ScratchEditor() {
  EditorLinks links;
  links.blocks = blocks.get();
  links.configurationImage = &model->configurationImage;
  links.configurationLength = &model->configurationLength;
  links.logicImage = &model->logicImage;
  links.logicLength = &logicLength;
  links.logicPresent = &model->logicPresent;
  links.logicTable = logicTable.get();
  links.logicListing = &listing;
  attachLinks(*editor, links);
}

}  // namespace vesk::cli
