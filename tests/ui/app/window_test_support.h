#pragma once
// Helpers for window tests: waiting with the event loop running, and acting
// on the modal window that a command opens (it blocks the test otherwise).
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "ui/app/main_window.h"
#include "ui/config/configuration_editor_window.h"

namespace vesk::ui::testing {

// Runs the event loop until `done` holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Watches for modal dialogs while it lives and hands each new one to
// `act`; the default rejects it.
class ModalWatcher {
 public:
  using Action = std::function<void(QDialog&)>;
  explicit ModalWatcher(Action act = [](QDialog& d) { d.reject(); }) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog == last_) return;
      last_ = dialog;
      ++seen;
      act_(*dialog);
    });
    timer_.start(20);
  }
  int seen = 0;

 private:
  Action act_;
  QTimer timer_;
  QPointer<QDialog> last_;
};

// "Импорт конфигурации" of `design` with the editor window closed by its
// "OK", as an engineer who reviewed it would.
inline void importAccepted(TForm1& window, const std::string& design) {
  ModalWatcher ok([](QDialog& d) {
    if (auto* editor = qobject_cast<TZUNDAImt*>(&d))
      editor->Button1Click();
    else
      d.reject();
  });
  window.importConfigurationFile(QString::fromStdString(design));
}

}  // namespace vesk::ui::testing
