/*
 * Builds the connection settings dialog (a port list, a USB or RS-485 choice and the RS-485 line
 * parameters) and turns the controls into a ConnectionChoice, which okStep hands to
 * RunConnectionStep together with the password prompt. The port list comes from listPorts, or
 * holds only the link's own port while connected, and is read again each time it drops down,
 * through PortComboBox's signal. A red label under the list shows what probePortOpen reports for
 * the chosen port, except in automatic mode or while connected. preset and connectAutomatically
 * set the controls from outside before the same OK step runs.
 */
#include "ui/link/connection_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "link/port_open_error.h"
#include "platform/port_list.h"
#include "platform/serial_port_factory.h"
#include "ui/app/help.h"
#include "ui/link/password_dialog.h"

namespace vesk::ui {

void PortComboBox::showPopup() {
  // Emitted before the base class opens the popup, so a slot can refill the items the popup is
  // about to show.
  emit aboutToDropDown();
  QComboBox::showPopup();
}

int findPortItem(const std::vector<std::string>& items, const std::string& portName) {
  // An empty name returns -1 at once, so an unset variable never matches an item whose port name
  // comes out empty.
  if (portName.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (portNameFromConnectionString(items[i]) == portName) return static_cast<int>(i);
  return -1;
}

namespace {

// A radio group laid out in `columns` columns, the first choice selected.
QGroupBox* radioGroup(const QString& title, const QStringList& captions, QRadioButton** buttons,
                      QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  auto* group = new QButtonGroup(box);
  // buttons must have room for captions.size() entries (three for parity_, two for stopBits_), and
  // captions must not be empty because buttons[0] is checked below.
  for (int i = 0; i < captions.size(); ++i) {
    buttons[i] = new QRadioButton(captions[i], box);
    group->addButton(buttons[i], i);
    // Every choice goes in row 0, one column per caption, so the group lays out in a single row.
    grid->addWidget(buttons[i], 0, i);
  }
  buttons[0]->setChecked(true);
  return box;
}

}  // namespace

TForm2::TForm2(TSprintM& link, Messages& messages, bool automaticPortChoice, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      link_(link),
      messages_(messages),
      automatic_(automaticPortChoice) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Настройки соединения"));
  installHelp(this, kHelpConnection);
  // The default prompt; setPasswordPrompt can replace it before OK is pressed.
  askPassword_ = [this] { return TPasswordDlg::ask(this); };

  ports_ = new PortComboBox(this);
  ports_->setObjectName(QStringLiteral("ComboBox1"));
  ports_->setEditable(false);
  ports_->setMinimumWidth(300);
  ports_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* portLabel = new QLabel(QStringLiteral("COM порт"), this);
  portLabel->setBuddy(ports_);
  ports_->setAccessibleName(QStringLiteral("COM порт"));
  portProblem_ = new QLabel(this);
  portProblem_->setObjectName(QStringLiteral("PortProblem"));
  portProblem_->setWordWrap(true);
  portProblem_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
  portProblem_->setAccessibleName(QStringLiteral("Состояние порта"));
  portProblem_->hide();

  auto* typeGroup = new QGroupBox(QStringLiteral("Тип соединения"), this);
  usb_ = new QRadioButton(QStringLiteral("Соединение по USB"), typeGroup);
  rs485_ = new QRadioButton(QStringLiteral("Соединение по RS-485"), typeGroup);
  usb_->setChecked(true);
  auto* typeLayout = new QVBoxLayout(typeGroup);
  typeLayout->addWidget(usb_);
  typeLayout->addWidget(rs485_);

  rs485Group_ = new QGroupBox(QStringLiteral("Параметры RS-485"), this);
  address_ = new QSpinBox(rs485Group_);
  address_->setObjectName(QStringLiteral("ModbusAddress"));
  address_->setRange(1, 247);
  address_->setValue(1);
  address_->setAccessibleName(QStringLiteral("Адрес MODBUS"));
  speed_ = new QComboBox(rs485Group_);
  speed_->setObjectName(QStringLiteral("Speed"));
  // The order matters: choice() passes the index, not the text, as baudIndex, and preset sets the
  // index from unit.line.baudIndex.
  speed_->addItems({QStringLiteral("4800 бит/с"), QStringLiteral("9600 бит/с"),
                    QStringLiteral("19200 бит/с"), QStringLiteral("38400 бит/с")});
  speed_->setCurrentIndex(0);
  speed_->setAccessibleName(QStringLiteral("Скорость"));
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Адрес MODBUS"), address_);
  fields->addRow(QStringLiteral("Скорость"), speed_);
  auto* parityBox =
      radioGroup(QStringLiteral("Четность"),
                 {QStringLiteral("Нет"), QStringLiteral("Чет"), QStringLiteral("Нечет")}, parity_,
                 rs485Group_);
  auto* stopBox =
      radioGroup(QStringLiteral("Стоповые биты"),
                 {QStringLiteral("1 бит"), QStringLiteral("2 бита")}, stopBits_, rs485Group_);
  auto* rsLayout = new QVBoxLayout(rs485Group_);
  rsLayout->addLayout(fields);
  rsLayout->addWidget(parityBox);
  rsLayout->addWidget(stopBox);
  // Disabled until RS-485 is checked. Checking USB unchecks RS-485 (both buttons share typeGroup),
  // so the toggled connection keeps the group in step both ways.
  rs485Group_->setEnabled(false);
  connect(rs485_, &QRadioButton::toggled, rs485Group_, &QWidget::setEnabled);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // okStep closes the dialog itself, accepted or rejected, so its outcome is not needed here.
  connect(ok, &QPushButton::clicked, this, [this] { okStep(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* portRow = new QHBoxLayout;
  portRow->addWidget(portLabel);
  portRow->addWidget(ports_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(portRow);
  layout->addWidget(portProblem_);
  layout->addWidget(typeGroup);
  layout->addWidget(rs485Group_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Runs after the toggled connection exists, so restoring RS-485 mode from the link also enables
  // the parameter group.
  if (link_.LinkMode == kLinkRs485) rs485_->setChecked(true);
  fillPortList();
  // The list is read again whenever it drops down, so a simulator or an
  // adapter plugged in meanwhile appears; the chosen port stays chosen.
  connect(ports_, &PortComboBox::aboutToDropDown, this, [this] {
    // The choice is kept by its text, because clear() in fillPortList loses the index. If the port
    // has gone, the selection made by fillPortList stays.
    const QString chosen = ports_->currentText();
    fillPortList();
    const int again = ports_->findText(chosen);
    if (again >= 0) ports_->setCurrentIndex(again);
  });
  connect(ports_, &QComboBox::currentIndexChanged, this, [this] { showPortProblem(); });
  if (!automatic_) showPortProblem();
}

void TForm2::showPortProblem() {
  // The port the link is connected through is known to work; trying it
  // again would only compete with the watchdog's exchanges.
  std::string problem;
  // No probe while connected or in automatic mode: problem stays empty and the label is hidden.
  if (!link_.Connected && !automatic_) {
    // A new port object for every probe, released when the block ends.
    const std::unique_ptr<SerialPort> port = makeSerialPort();
    problem = probePortOpen(*port, ports_->currentText().toStdString());
  }
  portProblem_->setText(QString::fromStdString(problem));
  portProblem_->setVisible(!problem.empty());
}

void TForm2::fillPortList() {
  ports_->clear();
  // While connected the list holds only the link's own port, so no other port can be chosen.
  if (link_.Connected) {
    ports_->addItem(QString::fromStdString(link_.PortName));
    ports_->setCurrentIndex(0);
    return;
  }
  const PortList list = listPorts(automatic_);
  for (const std::string& item : list.items) ports_->addItem(QString::fromStdString(item));
  int selected = list.selected;
  if (!automatic_) {
    // getenv gives null when the variable is unset; that becomes an empty string, which
    // findPortItem rejects. If the variable names the port in the third item, selected becomes 2
    // instead of listPorts' own choice.
    const char* wanted = std::getenv(kPreselectPortVariable);
    const int found = findPortItem(list.items, wanted != nullptr ? wanted : "");
    if (found >= 0) selected = found;
  }
  ports_->setCurrentIndex(selected);
}

ConnectionChoice TForm2::choice() const {
  ConnectionChoice c;
  // With no current item (for instance an empty list) the text is empty rather than whatever
  // currentText returns.
  c.selectedText = ports_->currentIndex() >= 0 ? ports_->currentText().toStdString() : "";
  c.listEmpty = ports_->count() == 0;
  c.rs485 = rs485_->isChecked();
  c.modbusAddress = address_->value();
  c.baudIndex = speed_->currentIndex();
  for (int i = 0; i < 3; ++i)
    if (parity_[i]->isChecked()) c.parityIndex = i;
  for (int i = 0; i < 2; ++i)
    if (stopBits_[i]->isChecked()) c.stopBitsIndex = i;
  return c;
}

ConnectionOutcome TForm2::okStep() {
  const ConnectionOutcome outcome = RunConnectionStep(link_, choice(), askPassword_, messages_);
  if (outcome == ConnectionOutcome::Connected)
    accept();
  else
    reject();
  return outcome;
}

void TForm2::preset(const std::string& portText, const FoundUnit& unit) {
  const QString text = QString::fromStdString(portText);
  // A port text that is not in the list is added as a new last item, so a port found by the scan
  // can be chosen even if listing did not produce it.
  int item = ports_->findText(text);
  if (item < 0) {
    ports_->addItem(text);
    item = ports_->count() - 1;
  }
  ports_->setCurrentIndex(item);
  rs485_->setChecked(true);
  address_->setValue(unit.address);
  speed_->setCurrentIndex(unit.line.baudIndex);
  // The indices from the scan are clamped to the array bounds, e.g. a parityIndex of 5 checks
  // parity_[2].
  parity_[std::clamp(unit.line.parityIndex, 0, 2)]->setChecked(true);
  stopBits_[std::clamp(unit.line.stopBitsIndex, 0, 1)]->setChecked(true);
}

bool TForm2::connectAutomatically() {
  // Set before fillPortList so the list makes the automatic choice and ignores the environment
  // variable. It also stops showPortProblem from probing while the selection changes.
  automatic_ = true;
  usb_->setChecked(true);
  fillPortList();
  return okStep() == ConnectionOutcome::Connected;
}

}  // namespace vesk::ui
