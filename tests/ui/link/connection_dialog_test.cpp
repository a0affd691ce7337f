// TForm2 "Настройки соединения" and TPasswordDlg against real simulators.
#include "ui/link/connection_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <string>

#include "common/messages.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "sim/sim_process.h"
#include "ui/app/window_test_support.h"
#include "ui/link/password_dialog.h"

namespace vesk::ui {
namespace {

using sim::testing::SimProcess;
using testing::ModalWatcher;

// For "ui-usb" gives "(ui-usb)Симулятор ВЕСК", the form in which a simulator is listed in the
// dialogs.
std::string simItem(const std::string& name) { return "(" + name + ")Симулятор ВЕСК"; }

struct Fixture : ::testing::Test {
  // Declared before link, so the port exists when link takes it by reference.
  std::unique_ptr<SerialPort> port = makeSerialPort();
  TSprintM link{*port};
  RecordingMessages messages;

  // The link's notices go to messages, so each test can check what was reported.
  void SetUp() override { link.Notices = &messages; }
  // Undoes the environment variable the preselection test sets, so later dialogs do not preselect
  // a port.
  void TearDown() override { ::unsetenv(kPreselectPortVariable); }

  // Picks the simulator's item in the list the dialog shows.
  static void choose(TForm2& dialog, const std::string& name) {
    // A failed ASSERT returns only from this helper; the calling test goes on.
    const int index = dialog.portBox()->findText(QString::fromStdString(simItem(name)));
    ASSERT_GE(index, 0) << "the simulator is not listed";
    dialog.portBox()->setCurrentIndex(index);
  }
};

using ConnectionDialogTest = Fixture;

TEST_F(ConnectionDialogTest, ListsTheSimulatorAndConnectsOverUsb) {
  SimProcess sim({"--name", "ui-usb"});
  ASSERT_FALSE(sim.port().empty());
  TForm2 dialog(link, messages, false);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки соединения"));
  // USB is the starting mode, and the RS-485 settings stay disabled until RS-485 is chosen.
  EXPECT_TRUE(dialog.usbButton()->isChecked());
  EXPECT_FALSE(dialog.rs485Group()->isEnabled());
  choose(dialog, "ui-usb");
  dialog.show();
  // The dialog is shown so the click reaches the OK button.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(link.Connected, 1);
  EXPECT_EQ(link.PortName, simItem("ui-usb"));
  EXPECT_EQ(link.LinkMode, kLinkUsb);
  EXPECT_TRUE(messages.entries.empty());

  // Shown again while connected: only the link's port is offered.
  TForm2 again(link, messages, false);
  // While connected only the link's port is offered.
  ASSERT_EQ(again.portBox()->count(), 1);
  EXPECT_EQ(again.portBox()->currentText().toStdString(), link.PortName);
}

TEST_F(ConnectionDialogTest, PreselectsThePortNamedInTheEnvironment) {
  // Two simulators, so the preselection has to choose between them.
  SimProcess first({"--name", "ui-a"});
  SimProcess second({"--name", "ui-b"});
  ::setenv(kPreselectPortVariable, "ui-b", 1);
  TForm2 dialog(link, messages, false);
  EXPECT_EQ(dialog.portBox()->currentText().toStdString(), simItem("ui-b"));
  // Dropped down, the list is read again and the choice stays.
  dialog.show();
  // Dropping the list down reads the ports again; the chosen item must survive that.
  dialog.portBox()->showPopup();
  dialog.portBox()->hidePopup();
  EXPECT_EQ(dialog.portBox()->currentText().toStdString(), simItem("ui-b"));
}

TEST_F(ConnectionDialogTest, Rs485WithAddressAndSpeed) {
  SimProcess sim({"--name", "ui-485", "--rs485", "--address", "17"});
  TForm2 dialog(link, messages, false);
  choose(dialog, "ui-485");
  dialog.rs485Button()->setChecked(true);
  EXPECT_TRUE(dialog.rs485Group()->isEnabled());
  // RS-485 addresses run from 1 to 247, and four speeds are offered; 3 is the last index.
  EXPECT_EQ(dialog.addressBox()->minimum(), 1);
  EXPECT_EQ(dialog.addressBox()->maximum(), 247);
  EXPECT_EQ(dialog.speedBox()->count(), 4);
  dialog.addressBox()->setValue(17);
  dialog.speedBox()->setCurrentIndex(3);
  EXPECT_EQ(dialog.okStep(), ConnectionOutcome::Connected);
  EXPECT_EQ(link.LinkMode, kLinkRs485);
  EXPECT_EQ(link.ModbusAddress, 17);
  EXPECT_EQ(link.BaudIndex, 3);
  // Parity and stop bits were not touched and go to the link at index 0.
  EXPECT_EQ(link.ParityIndex, 0);
  EXPECT_EQ(link.StopBitsIndex, 0);

  // The next dialog starts in RS-485, its fields at their defaults.
  link.Connected = 0;
  TForm2 next(link, messages, false);
  EXPECT_TRUE(next.rs485Button()->isChecked());
  EXPECT_TRUE(next.rs485Group()->isEnabled());
  // The mode is remembered, but the address starts at 1 again, not at the 17 just used.
  EXPECT_EQ(next.addressBox()->value(), 1);
}

TEST_F(ConnectionDialogTest, WrongAddressGetsNoAnswer) {
  SimProcess sim({"--name", "ui-485b", "--rs485", "--address", "17"});
  TForm2 dialog(link, messages, false);
  choose(dialog, "ui-485b");
  dialog.rs485Button()->setChecked(true);
  // The simulator answers only at address 17, so 18 gets no reply.
  dialog.addressBox()->setValue(18);
  dialog.speedBox()->setCurrentIndex(3);  // the shortest time-outs
  EXPECT_EQ(dialog.okStep(), ConnectionOutcome::NoAnswer);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // A failed connection leaves the link without a port name and reports the missing answer.
  EXPECT_EQ(link.Connected, 0);
  EXPECT_TRUE(link.PortName.empty());
  EXPECT_TRUE(messages.contains("Нет ответа от устройства"));
}

TEST_F(ConnectionDialogTest, PasswordPromptTakesDigitsAndCancels) {
  SimProcess sim({"--name", "ui-pw", "--password", "42"});
  {
    TForm2 dialog(link, messages, false);
    choose(dialog, "ui-pw");
    ModalWatcher typeIt([](QDialog& d) {
      auto* prompt = qobject_cast<TPasswordDlg*>(&d);
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Ввод пароля"));
      // The field keeps only digits and at most four: "0x0425" loses the x, and of 0, 0, 4, 2, 5
      // the fifth digit is refused, leaving "0042".
      QTest::keyClicks(prompt->passwordField(), QStringLiteral("0x0425"));
      EXPECT_EQ(prompt->passwordField()->text(), QStringLiteral("0042"));
      EXPECT_EQ(prompt->passwordField()->echoMode(), QLineEdit::Password);
      QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.okStep(), ConnectionOutcome::Connected);
    // The prompt appears exactly once during the OK step.
    EXPECT_EQ(typeIt.seen, 1);
    EXPECT_EQ(link.PasswordRequired, 1);
    EXPECT_EQ(link.Password, 42u);
    // The password is sent from now on: the device answers a clock read.
    FrameData clock{};
    // The device was started with a password, so a successful clock read shows the password is
    // being sent.
    EXPECT_EQ(link.ReadClock(clock), kSuccess);
  }
  // Connection and password are reset so the second dialog connects afresh and prompts again.
  link.Connected = 0;
  link.Password = 0;
  {
    TForm2 dialog(link, messages, false);
    choose(dialog, "ui-pw");
    // Escape on the prompt cancels the password; the connection is then dropped and no port is
    // kept.
    ModalWatcher cancel([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.okStep(), ConnectionOutcome::PasswordCancelled);
    EXPECT_EQ(link.Connected, 0);
    EXPECT_TRUE(link.PortName.empty());
  }
}

TEST(PasswordPrompt, EmptyFieldIsZero) {
  TPasswordDlg prompt;
  // An empty field reads as 0; with four digits 9999 is the largest value.
  EXPECT_EQ(prompt.password(), 0u);
  EXPECT_EQ(prompt.passwordField()->maxLength(), 4);
  prompt.passwordField()->setText(QStringLiteral("9999"));
  EXPECT_EQ(prompt.password(), 9999u);
}

TEST(PortItems, FindsAPortByTheNameInsideTheParentheses) {
  const std::vector<std::string> items = {"(sim)Симулятор ВЕСК", "(ttyS0)",
                                          "(ttyUSB0)Silicon Labs"};
  // The name must equal the whole text inside the parentheses: "ttyS" does not match "ttyS0", and
  // an empty name matches no item.
  EXPECT_EQ(findPortItem(items, "ttyUSB0"), 2);
  EXPECT_EQ(findPortItem(items, "sim"), 0);
  EXPECT_EQ(findPortItem(items, "ttyS"), -1);
  EXPECT_EQ(findPortItem(items, ""), -1);
}

}  // namespace
}  // namespace vesk::ui
