#pragma once
// TForm2 "Настройки соединения": the serial port, USB or RS-485 with its
// line parameters, and the OK step that writes the choice into the link and
// runs the connection test (with the password prompt when the device asks).
// Created afresh for every use.
#include <QComboBox>
#include <QDialog>

#include "common/messages.h"
#include "link/connection_step.h"
#include "link/line_scan.h"
#include "link/link.h"
#include "link/port_list.h"

class QRadioButton;
class QSpinBox;
class QGroupBox;
class QLabel;

namespace vesk::ui {

// The port list's drop-down, which fills itself anew each time it opens.
class PortComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
 signals:
  void aboutToDropDown();
};

// The environment variable that names the port the list selects first
// (a port name or a simulator's name), for demonstrations and screenshots.
inline constexpr const char* kPreselectPortVariable = "VESK_PORT";

// The index of the item whose port name (inside the parentheses) is
// `portName`, or -1.
int findPortItem(const std::vector<std::string>& items, const std::string& portName);

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  TForm2(TSprintM& link, Messages& messages, bool automaticPortChoice, QWidget* parent = nullptr);

  // Lists the ports anew (when shown, on drop-down, in automatic mode).
  void fillPortList();
  // The "OK" button: closes the dialog accepted when the link connected,
  // rejected otherwise.
  ConnectionOutcome okStep();
  // The unattended start-up: lists the ports with the automatic choice and
  // runs the OK step without showing the dialog. True when connected.
  bool connectAutomatically();

  // Fills the dialog with a unit the line scan found on port item
  // `portText`: RS-485, its address, speed, parity and stop bits.
  void preset(const std::string& portText, const FoundUnit& unit);

  // The password prompt; TPasswordDlg unless replaced.
  void setPasswordPrompt(PasswordPrompt prompt) { askPassword_ = std::move(prompt); }

  // The controls, for the window tests.
  PortComboBox* portBox() const { return ports_; }
  QRadioButton* usbButton() const { return usb_; }
  QRadioButton* rs485Button() const { return rs485_; }
  QSpinBox* addressBox() const { return address_; }
  QComboBox* speedBox() const { return speed_; }
  QRadioButton* parityButton(int index) const { return parity_[index]; }
  QRadioButton* stopBitsButton(int index) const { return stopBits_[index]; }
  QGroupBox* rs485Group() const { return rs485Group_; }
  // Under the port list: why the chosen port will not open, empty when it does.
  QLabel* portProblem() const { return portProblem_; }

  ConnectionChoice choice() const;

 private:
  TSprintM& link_;
  Messages& messages_;
  bool automatic_;
  bool listEmpty_ = false;
  PasswordPrompt askPassword_;
  PortComboBox* ports_;
  QRadioButton* usb_;
  QRadioButton* rs485_;
  QGroupBox* rs485Group_;
  QSpinBox* address_;
  QComboBox* speed_;
  QRadioButton* parity_[3];
  QRadioButton* stopBits_[2];
  QLabel* portProblem_;
  // Tries the chosen port and shows what is wrong with it.
  void showPortProblem();
};

}  // namespace vesk::ui
