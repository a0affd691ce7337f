// vesk-configurator: the window. Started with a file it opens it by its
// type: a project, an event or fault journal; any other file is taken for a
// design export, imported, written into the device, and the program quits;
// any failure leaves the window open and the program ends non-zero later.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line_answers.h"
#include "app/parent_console.h"
#include "app/start_file.h"
#include "ui/app/application_setup.h"
#include "ui/app/main_window.h"
#include "ui/app/screenshot_tour.h"
#include "ui/app/self_check.h"
#include "ui/app/start_file_opening.h"
#include "ui/logic/logic_writer_dialog.h"
#include "ui/reports/report_window.h"

namespace {

int run(QApplication& application) {
  QApplication::setApplicationName(QStringLiteral("vesk-configurator"));
  vesk::ui::setUpRussian(application);
  vesk::ui::nameGroupsForScreenReaders(application);
  vesk::ui::setUpFont();

  vesk::ui::MainWindowOptions options;
  const QStringList words = QApplication::arguments();
  const vesk::StartFileKind startKind = words.size() > 1
                                            ? vesk::startFileKind(words[1].toStdString())
                                            : vesk::StartFileKind::DesignExport;
  if (startKind == vesk::StartFileKind::DesignExport)
    for (qsizetype i = 1; i < words.size(); ++i)
      options.arguments.push_back(words[i].toStdString());

  vesk::ui::TForm1 window(std::move(options));
  // The logic writer and the report exist from the start, hidden; their
  // commands show fresh instances of their own.
  vesk::ui::TForm5 logicWriter(window.link(), window.messages(), &window);
  vesk::ui::TForm3 report(window.model(), window.projectInfo(), window.messages(), &window);
  QObject::connect(&window, &vesk::ui::TForm1::quitRequested, &application,
                   [](int status) { QCoreApplication::exit(status); });
  window.show();

  if (const char* folder = std::getenv(vesk::ui::kScreenshotFolderVariable);
      folder != nullptr && *folder != '\0')
    QTimer::singleShot(0, &window,
                       [&window, folder] { vesk::ui::runScreenshotTour(window, folder); });
  else if (const char* report = std::getenv(vesk::ui::kSelfCheckVariable);
           report != nullptr && *report != '\0')
    QTimer::singleShot(0, &window, [&window, report] {
      vesk::ui::runSelfCheck(window, QString::fromLocal8Bit(report));
    });
  // After the check has begun to watch for message boxes.
  if (startKind != vesk::StartFileKind::DesignExport)
    QTimer::singleShot(0, &window, [&window, startKind, file = words[1]] {
      vesk::ui::openStartFile(window, startKind, file);
    });

  const int status = QApplication::exec();
  return status != 0 ? status : window.exitStatus();
}

}  // namespace

int main(int argc, char* argv[]) {
  vesk::attachToParentConsole();
  if (int status = 0; vesk::app::answerCommandLine(argc, argv, status)) return status;
  QApplication application(argc, argv);
  try {
    return run(application);
  } catch (const std::exception& e) {
    // Whatever escapes start-up or the loop is shown before the program ends.
    QMessageBox::critical(nullptr, QStringLiteral("Конфигуратор ВЕСК"),
                          QString::fromUtf8(e.what()));
    return 1;
  }
}
