/*
 * On Windows, attaches to the parent's console and reopens only the unredirected streams there as
 * UTF-8; elsewhere it returns false.
 */
#include "app/parent_console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

namespace vesk {

bool attachToParentConsole() {
#ifdef _WIN32
  const auto redirected = [](DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  const bool outputRedirected = redirected(STD_OUTPUT_HANDLE);
  const bool errorsRedirected = redirected(STD_ERROR_HANDLE);
  // With both streams redirected nothing is attached; AttachConsole fails when no parent console
  // exists.
  if ((outputRedirected && errorsRedirected) || !::AttachConsole(ATTACH_PARENT_PROCESS))
    return false;
  ::SetConsoleOutputCP(CP_UTF8);
  if (!outputRedirected) std::freopen("CONOUT$", "w", stdout);
  if (!errorsRedirected) std::freopen("CONOUT$", "w", stderr);
  return true;
#else
  return false;
#endif
}

}  // namespace vesk
