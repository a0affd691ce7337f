// QtMessages shows modal boxes on top with their icon and title and maps
// the pressed button back; Qt's own buttons speak Russian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/app/about_box.h"
#include "ui/app/application_setup.h"
#include "ui/app/qt_messages.h"
#include "ui/app/window_test_support.h"

namespace vesk::ui {
namespace {

using testing::ModalWatcher;

// Each case pairs a MessageIcon and a MessageButtons value with the QMessageBox icon the box must
// show and the button to press, and then checks which answer show() maps that button to. For
// example, OkCancel with Cancel pressed must return MessageAnswer::Cancel.
TEST(QtMessagesTest, BoxesCarryTitleIconAndAnswer) {
  struct Case {
    MessageIcon icon;
    MessageButtons buttons;
    QMessageBox::Icon shown;
    QMessageBox::StandardButton press;
    MessageAnswer answer;
  };
  const Case cases[] = {
      {MessageIcon::Error, MessageButtons::Ok, QMessageBox::Critical, QMessageBox::Ok,
       MessageAnswer::Ok},
      {MessageIcon::Question, MessageButtons::OkCancel, QMessageBox::Question, QMessageBox::Cancel,
       MessageAnswer::Cancel},
      {MessageIcon::Warning, MessageButtons::YesNo, QMessageBox::Warning, QMessageBox::Yes,
       MessageAnswer::Yes},
      {MessageIcon::Information, MessageButtons::YesNoCancel, QMessageBox::Information,
       QMessageBox::No, MessageAnswer::No},
  };
  QtMessages messages;
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    // show() runs the box modally and blocks. The watcher therefore reads the title, text, icon
    // and stay-on-top flag from its timer, then clicks the case's button, which ends the modal
    // loop and lets show() return.
    ModalWatcher press([&](QDialog& d) {
      auto* box = qobject_cast<QMessageBox*>(&d);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      // Each case presses a button that its MessageButtons value puts on the box, for example No
      // for YesNoCancel. QMessageBox::button gives null for a button that is absent.
      box->button(c.press)->click();
    });
    EXPECT_EQ(messages.show("Подтверждение печати", "Вывести данные об устройстве на печать?",
                            c.icon, c.buttons),
              c.answer);
    EXPECT_EQ(title, QStringLiteral("Подтверждение печати"));
    EXPECT_EQ(text, QStringLiteral("Вывести данные об устройстве на печать?"));
    EXPECT_EQ(icon, c.shown);
    EXPECT_TRUE(onTop);
  }
}

TEST(QtMessagesTest, StandardButtonsSpeakRussian) {
  // The button box is built after setUpRussian, so its Cancel text comes from the installed
  // Russian translation. Removing '&' strips the mnemonic marker before comparing.
  ASSERT_TRUE(setUpRussian(*QCoreApplication::instance()));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Отмена"));
  EXPECT_EQ(QLocale().name(), QStringLiteral("ru_RU"));
}

TEST(AboutBoxTest, ShowsNameAndFourVersionNumbers) {
  TAboutBox about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  // The version line must be "Build" followed by four dot-separated numbers, such as Build
  // 1.2.3.4. The streamed text shows the actual line when the match fails.
  EXPECT_TRUE(buildVersionLine().contains(
      QRegularExpression(QStringLiteral("^Build \\d+\\.\\d+\\.\\d+\\.\\d+$"))))
      << buildVersionLine().toStdString();
  bool named = false;
  for (auto* label : about.findChildren<QLabel*>())
    named |= label->text() == QStringLiteral("Конфигуратор ВЕСК");
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace vesk::ui

// A group inside a group is read by its own title, not its parent's.
TEST(ScreenReaderNames, NestedGroupsCarryTheirOwnTitle) {
  // The inner group box sits in a layout inside the outer one, and the window is shown before
  // querying. The accessible Name must then be the inner title, not the outer.
  QWidget window;
  auto* outer = new QGroupBox(QStringLiteral("Упорядочивание и фильтрация"), &window);
  auto* inner = new QGroupBox(QStringLiteral("Порядок вывода событий"), outer);
  auto* layout = new QVBoxLayout(outer);
  layout->addWidget(inner);
  window.show();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(inner);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Порядок вывода событий"));
}
