/*
 * Builds the CAN address dialog: a field of at most three digits, filled from column 0 of the
 * chosen address table row, and OK and Cancel buttons. OK passes the typed text to editAddress.
 * Its result either accepts the dialog, rejects it, or keeps it open with the text selected for
 * retyping.
 */
#include "ui/config/node_id_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "text/integer_text.h"
#include "ui/app/window_geometry.h"

namespace vesk::ui {

TNodeID::TNodeID(ConfigurationEditor& editor, std::size_t row, Messages& messages, QWidget* parent)
    : QDialog(parent), editor_(editor), row_(row), messages_(messages) {
  setObjectName(QStringLiteral("NodeID"));
  setWindowTitle(QStringLiteral("Установка CAN адреса"));
  setModal(true);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("CAN адрес"));
  Edit1->setMaxLength(3);
  // The pattern allows zero to three digits, so an empty field can still reach OK; editAddress
  // gets the text exactly as typed.
  Edit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), Edit1));
  // The cell's number is shown, with 1 as the fallback given to integerOr.
  const std::int64_t shown = integerOr(editor.tables.addressTable.cell(row, 0), 1);
  Edit1->setText(QString::number(shown));
  Edit1->selectAll();

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // As the default button, OK is pressed by Enter in the field.
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  // The width is at least 240 and the height is the layout's hint. A title wider than 120 pixels
  // widens it, for example a 150-pixel title gives 270.
  fixSizeAtLeast(*this, QSize(240, sizeHint().height()));

  connect(Button1, &QPushButton::clicked, this, &TNodeID::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TNodeID::Button1Click() {
  switch (editAddress(editor_, row_, Edit1->text().toStdString(), messages_)) {
    case CanAddressResult::Ok:
      accept();
      break;
    case CanAddressResult::Cancel:
      reject();
      break;
    // The dialog stays open, and the whole text is selected so the next keystrokes replace it.
    case CanAddressResult::StayOpen:
      Edit1->setFocus();
      Edit1->selectAll();
      break;
  }
}

}  // namespace vesk::ui
