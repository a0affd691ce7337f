/*
 * Asks for a numeric password of up to four digits in a modal dialog with OK and Cancel. ask()
 * shows it, then returns the field's text converted by passwordFromText, or nothing when the user
 * cancels.
 */
#include "ui/link/password_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "link/connection_step.h"
#include "ui/app/help.h"
#include "ui/app/window_geometry.h"

namespace vesk::ui {

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("PasswordDlg"));
  setWindowTitle(QStringLiteral("Ввод пароля"));
  installHelp(this, kHelpConnection);

  auto* label = new QLabel(QStringLiteral("Введите пароль:"), this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("Password"));
  field_->setAccessibleName(QStringLiteral("Введите пароль:"));
  label->setBuddy(field_);
  // The length limit and the validator together accept only 0 to 4 decimal digits, and the empty
  // field is accepted too.
  field_->setMaxLength(4);
  field_->setEchoMode(QLineEdit::Password);
  field_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  field_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), field_));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this,
          &QDialog::reject);  // Escape rejects as well

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(field_);
  layout->addLayout(buttons);

  // The size is fixed at no less than the layout's hint, so the dialog cannot be resized smaller.
  fixSizeAtLeast(*this, sizeHint());
  // Centred on the screen rather than on the window that asked.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

std::uint32_t TPasswordDlg::password() const {
  // Text that passwordFromText cannot convert, including an empty field, gives 0.
  return passwordFromText(field_->text().toStdString()).value_or(0);
}

std::optional<std::uint32_t> TPasswordDlg::ask(QWidget* parent) {
  TPasswordDlg dialog(parent);
  // Cancel, Escape and closing the window all give nothing; OK with an empty field still returns
  // 0.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.password();
}

}  // namespace vesk::ui
