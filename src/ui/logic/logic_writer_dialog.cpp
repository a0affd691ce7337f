/*
 * Loads a logic transfer file and writes one of its records to a module, with a write bar and a
 * read-back bar. Button1Click clears the list, asks pickFile_ for a path, parses it with
 * LoadTransferFile into file_ and lists its lines. Button2Click writes the record at the selected
 * row through WriteModuleLogic. It passes the checked CAN speed id, the two LogicProgressBar
 * wrappers and connector_, and sets writing_ and disables the controls for the whole call, since
 * the write lets pending events run.
 */
#include "ui/logic/logic_writer_dialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/native_path.h"
#include "ui/app/help.h"
#include "ui/app/window_geometry.h"
#include "ui/logic/logic_progress_bar.h"

namespace vesk::ui {

namespace {

// Returns nothing when the dialog is cancelled or yields no file; otherwise the first selected
// file in native form.
std::optional<std::filesystem::path> pickTransferFile(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(QStringLiteral("Файл передачи логики (*.tmd)"));
  dialog.setDefaultSuffix(QStringLiteral("tmd"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return toNativePath(dialog.selectedFiles().front());
}

}  // namespace

TForm5::TForm5(TSprintM& link, Messages& messages, QWidget* parent)
    : QDialog(parent),
      link_(link),
      messages_(messages),
      file_(std::make_unique<LogicTransferFile>()) {
  setWindowTitle(QStringLiteral("Запись логики"));
  installHelp(this, kHelpLogicWriter);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The default picker can be replaced with setFilePicker; Button1Click does nothing after
  // clearing the list if the picker is empty.
  pickFile_ = [this] { return pickTransferFile(this); };

  auto* root = new QVBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(QStringLiteral("Модули"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm5::Button2Click);
  root->addWidget(ListBox1, 1);

  auto* bars = new QGridLayout;
  const auto addBar = [&](int row, const QString& caption, const char* name) {
    auto* label = new QLabel(caption, this);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAccessibleName(caption);
    // Bars start at 0..100 until a write sets its own maximum through the wrappers.
    bar->setRange(0, 100);
    bar->setValue(0);
    label->setBuddy(bar);
    bars->addWidget(label, row, 0);
    bars->addWidget(bar, row, 1);
    return bar;
  };
  writeBar_ = addBar(0, QStringLiteral("Запись:"), "writeBar");
  readBar_ = addBar(1, QStringLiteral("Чтение:"), "readBar");
  // The wrappers hold references to the bars. The unique_ptr members are destroyed before the
  // QDialog base deletes its child widgets, so the references never outlive the bars.
  writeProgress_ = std::make_unique<LogicProgressBar>(*writeBar_);
  readProgress_ = std::make_unique<LogicProgressBar>(*readBar_);
  root->addLayout(bars);

  auto* rates = new QGroupBox(QStringLiteral("Скорость CAN"), this);
  auto* ratesLayout = new QGridLayout(rates);
  RadioGroup1 = new QButtonGroup(this);
  const QString captions[2] = {QStringLiteral("125 кбит/сек"), QStringLiteral("500 кбит/сек")};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(captions[i], rates);
    // Button ids 0 and 1 are passed on as the CAN speed byte, 0 for 125 and 1 for 500 kbit/s.
    RadioGroup1->addButton(radio, i);
    ratesLayout->addWidget(radio, 0, i);  // two columns
  }
  RadioGroup1->button(0)->setChecked(true);
  root->addWidget(rates);

  auto* buttons = new QHBoxLayout;
  loadButton_ = new QPushButton(QStringLiteral("Загрузить из файла"), this);
  writeButton_ = new QPushButton(QStringLiteral("Записать логику"), this);
  connect(loadButton_, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(writeButton_, &QPushButton::clicked, this, &TForm5::Button2Click);
  buttons->addWidget(loadButton_);
  buttons->addWidget(writeButton_);
  root->addLayout(buttons);
  // The form's client area, or more where the captions need it.
  fixSizeAtLeast(*this, QSize(449, 471));
}

// Defined here, where LogicProgressBar is a complete type, so the unique_ptr members can delete
// it.
TForm5::~TForm5() = default;

void TForm5::Button1Click() {
  if (writing_) return;
  // The list is cleared before the file is chosen, so a cancelled pick leaves an empty list and
  // nothing can be written until another file loads.
  ListBox1->clear();
  const auto path = pickFile_ ? pickFile_() : std::nullopt;
  if (!path) return;
  try {
    // On a false return the list stays empty.
    if (!LoadTransferFile(*path, *file_, messages_)) return;
  } catch (const std::exception& e) {
    // A file that cannot be read or holds more than the writer keeps: the
    // records already held stay as they were, none is listed.
    messages_.error(e.what());
    return;
  }
  // Lines are listed in file order, and Button2Click takes the list row as the index of the record
  // to write.
  for (const std::string& line : file_->lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line), ListBox1);
    item->setToolTip(item->text());  // a line wider than the list, whole
  }
}

void TForm5::Button2Click() {
  if (writing_) return;
  const int row = ListBox1->currentRow();
  // The row must also be selected and below file_->count, because it indexes file_->records
  // directly.
  if (row < 0 || !ListBox1->currentItem()->isSelected() ||
      static_cast<std::size_t>(row) >= file_->count)
    return;
  // The link runs pending events between frames: a second click or a new
  // file must wait until this write is over.
  writing_ = true;
  setControlsEnabled(false);
  WriteModuleLogic(link_, file_->records[static_cast<std::size_t>(row)],
                   static_cast<std::uint8_t>(RadioGroup1->checkedId()), messages_,
                   {writeProgress_.get(), readProgress_.get()}, connector_);
  // Controls come back only after WriteModuleLogic returns, whatever the outcome of the write.
  setControlsEnabled(true);
  writing_ = false;
}

void TForm5::setControlsEnabled(bool enabled) {
  ListBox1->setEnabled(enabled);
  loadButton_->setEnabled(enabled);
  writeButton_->setEnabled(enabled);
  for (QAbstractButton* radio : RadioGroup1->buttons()) radio->setEnabled(enabled);
}

}  // namespace vesk::ui
