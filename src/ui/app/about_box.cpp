/*
 * Builds the modal About dialog. A 64-pixel program picture sits beside a column with the enlarged
 * bold product name, the build line and a selectable web address. A single centred OK button
 * accepts the dialog.
 */
#include "ui/app/about_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/application_setup.h"

#ifndef VESK_VERSION_STRING
// A build made without a version string still shows a four-number line.
#define VESK_VERSION_STRING "0.0.0.0"
#endif

namespace vesk::ui {

namespace {
constexpr const char* kWebAddress = "https://vesk.example.org";
}

QString buildVersionLine() {
  return QStringLiteral("Build ") + QStringLiteral(VESK_VERSION_STRING);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  // Removes the context-help button from the title bar.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("ProgramIcon"));
  // Drawn from the SVG at the screen's scale: sharp on any screen.
  picture->setPixmap(
      QIcon(picturePath(QStringLiteral("program"))).pixmap(QSize(64, 64), devicePixelRatioF()));
  // The picture has no text of its own, so screen readers get the product name from it.
  picture->setAccessibleName(QStringLiteral("Конфигуратор ВЕСК"));

  auto* product = new QLabel(QStringLiteral("Конфигуратор ВЕСК"), this);
  product->setObjectName(QStringLiteral("ProductName"));
  QFont bold = product->font();
  bold.setBold(true);
  // The name is drawn at 1.3 times the label's point size; for example, 9 pt becomes 11.7 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  product->setFont(bold);
  auto* version = new QLabel(buildVersionLine(), this);
  version->setObjectName(QStringLiteral("Version"));
  auto* web = new QLabel(QString::fromLatin1(kWebAddress), this);
  web->setObjectName(QStringLiteral("WebAddress"));
  // The address can be selected for copying, but it is plain text, so clicking it opens nothing.
  web->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* texts = new QVBoxLayout;
  texts->addWidget(product);
  texts->addWidget(version);
  texts->addWidget(web);
  texts->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The beep sounds while the dialog is being built, before it is shown.
  QApplication::beep();
}

}  // namespace vesk::ui
