/*
 * Opens the start file through the window's own commands and describes what the window then shows.
 * For a journal, the journals page's file chooser is swapped for one that returns the given path.
 * The open command then runs its usual course without asking the user, and the chooser that shows
 * a dialog is put back afterwards.
 */
#include "ui/app/start_file_opening.h"

#include <QTabWidget>
#include <filesystem>
#include <optional>

#include "platform/native_path.h"
#include "ui/app/main_window.h"
#include "ui/journals/journal_file_dialog.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace vesk::ui {

void openStartFile(TForm1& window, StartFileKind kind, const QString& file) {
  if (kind == StartFileKind::Project) {
    window.openProjectFile(file);
    return;
  }
  // Kinds other than a project or the two journal kinds open nothing here.
  if (kind != StartFileKind::EventJournal && kind != StartFileKind::FaultJournal) return;
  JournalsPage& page = *window.journalsPage();
  // The journal command's own path, its dialog answered with this file once.
  const std::filesystem::path path = toNativePath(file);
  // The lambda ignores the request and answers every question with the same path.
  page.setFileChooser([path](const FileRequest&) { return std::optional(path); });
  const bool events = kind == StartFileKind::EventJournal;
  if (events)
    page.openEventJournal();
  else
    page.openFaultJournal();
  // Put back right after the command, so that later journal commands ask the user through the
  // dialog again.
  page.setFileChooser(
      [&page](const FileRequest& request) { return chooseFileWithDialog(&page, request); });
  window.pages()->setCurrentWidget(&page);
  // Tab 0 is the event journal and tab 1 the fault journal, the same order describeShown relies
  // on.
  page.tabs()->setCurrentIndex(events ? 0 : 1);
}

QStringList describeShown(TForm1& window) {
  QStringList lines;
  QTabWidget& pages = *window.pages();
  lines << QStringLiteral("Окно: «%1»").arg(window.windowTitle());
  lines << QStringLiteral("Страница: «%1»").arg(pages.tabText(pages.currentIndex()));
  // On the journals page only the current journal tab's row count is reported, not the tree.
  if (pages.currentWidget() == window.journalsPage()) {
    JournalsPage& journals = *window.journalsPage();
    const bool events = journals.tabs()->currentIndex() == 0;
    JournalSubPage& sub = events ? journals.eventPage() : journals.faultPage();
    lines << QStringLiteral("%1: строк %2")
                 .arg(journals.tabs()->tabText(journals.tabs()->currentIndex()))
                 .arg(sub.table().rowCount());
    return lines;
  }
  const auto& tree = window.model().tree;
  lines << QStringLiteral("Дерево: узлов %1").arg(tree.size());
  // Only nodes of depth 0 and 1 are listed, indented two spaces per level plus one, e.g. depth 1
  // gets four spaces.
  for (const TreeNode& node : tree)
    if (node.depth <= 1)
      lines << QStringLiteral("  ").repeated(node.depth + 1) + QString::fromStdString(node.text);
  return lines;
}

}  // namespace vesk::ui
