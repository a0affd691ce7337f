#pragma once
// The file the window was started with, opened by its type: a project
// (.kr5) as "Открыть проект" does, a journal file (.ke5, .kf5) loaded as
// "Открыть журнал" does, its page brought to front. Design exports go
// through the start-up automation instead (MainWindowOptions::arguments).
#include <QString>
#include <QStringList>

#include "app/start_file.h"

namespace vesk::ui {

class TForm1;

void openStartFile(TForm1& window, StartFileKind kind, const QString& file);

// What the window shows, for the first-start check's report: the page, the
// project's tree (its node count and top nodes) or the journal's row count.
QStringList describeShown(TForm1& window);

}  // namespace vesk::ui
