#pragma once
// What the two halves of TForm1 share: main_window.cpp builds the window,
// main_window_commands.cpp runs its commands; the buttons and menus built in
// the one start commands through runCommand and runCancellable. Only these
// two files include this one.
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <filesystem>

#include "platform/native_path.h"
#include "ui/app/main_window.h"

namespace vesk::ui {

namespace main_window_parts {

inline constexpr const char* kProgramTitle = "Конфигуратор ВЕСК";

inline std::filesystem::path toPath(const QString& file) { return toNativePath(file); }

}  // namespace main_window_parts

template <class Command>
void TForm1::runCommand(Command&& command, bool modal) {
  // One thread: a command that waits on the device lets events run, so a
  // second one could start in its middle; it is refused instead.
  if (commandRunning_ || link_->Busy) {
    QApplication::beep();
    return;
  }
  commandRunning_ = true;
  // A modal window keeps the user off this one by itself; greying the
  // window behind it would only hide what it shows.
  if (!modal) updateCommandStates();
  try {
    command();
  } catch (const std::exception& e) {
    messages_.error(e.what());
  }
  commandRunning_ = false;
  if (!modal) updateCommandStates();
  mirror();
  if (closePending_) {
    closePending_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

template <class Command>
void TForm1::runCancellable(Command&& command) {
  runCommand([&] {
    // The button is on only while the read runs, whatever way it ends.
    struct Listening {
      QToolButton* button;
      CancelRequest& request;
      Listening(QToolButton* b, CancelRequest& r) : button(b), request(r) {
        request.clear();
        button->setEnabled(true);
      }
      ~Listening() {
        button->setEnabled(false);
        request.clear();
      }
    } listening(cancelButton_, cancel_);
    command();
  });
}

}  // namespace vesk::ui
