#pragma once
// The guide's pages and the help contexts of the windows: F1 in a window
// opens the page of its context, the help window lists the pages in this
// order as its contents. The guide is a folder of HTML pages (data/guide,
// plus the command-line and message pages the build writes) found by the
// data lookup (common/data_file.h) under the name kGuideFolder.
#include <span>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kGuideFolder = "guide";
inline constexpr std::string_view kGuideStartPage = "index.html";

// Help contexts of the windows.
inline constexpr int kHelpMainWindow = 6;
inline constexpr int kHelpConfigurationEditor = 12;
inline constexpr int kHelpConnection = 13;
inline constexpr int kHelpDateTime = 15;
inline constexpr int kHelpTextEditor = 17;
inline constexpr int kHelpModuleSetup = 18;
inline constexpr int kHelpLogicWriter = 20;
inline constexpr int kHelpReport = 21;
inline constexpr int kHelpLineScan = 22;
inline constexpr int kHelpExchangeMonitor = 23;
inline constexpr int kHelpJournalDiagram = 24;

struct GuidePage {
  std::string_view file;   // relative to the guide folder
  std::string_view title;  // as the contents show it
  int context;             // help context that opens it, 0 for none
};

// Every page of the guide, in the order of its contents.
std::span<const GuidePage> guidePages();

// The page a help context opens; the start page for an unknown context.
std::string_view guidePageForContext(int context);

}  // namespace vesk
