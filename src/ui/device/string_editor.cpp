/*
 * Builds the modal text editor: a multi-line field over right-aligned OK and Cancel buttons.
 * setText sets the starting text and the length limit, and limitLength cuts the text back to that
 * limit after every change. OK accepts even an empty text, Ctrl+Enter accepts only a non-empty
 * one, and Cancel rejects.
 */
#include "ui/device/string_editor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/app/help.h"
#include "ui/app/window_geometry.h"

namespace vesk::ui {

TStringEditor::TStringEditor(QWidget* parent)
    : QDialog(parent),
      RichEdit1(new QPlainTextEdit(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)),
      Button2(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("TStringEditor"));
  setWindowTitle(QStringLiteral("Редактор текста"));
  installHelp(this, kHelpContext);
  setModal(true);

  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setAccessibleName(QStringLiteral("Текст"));
  // Tab moves focus to the buttons instead of typing a tab character.
  RichEdit1->setTabChangesFocus(true);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter on a button accepts; inside the field, the field takes Enter as a new line.
  Button1->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RichEdit1, 1);
  layout->addLayout(buttons);

  fixSizeAtLeast(*this, QSize(420, 190));

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(RichEdit1, &QPlainTextEdit::textChanged, this, &TStringEditor::limitLength);
  // Ctrl+Enter is this window's own shortcut, wherever the focus is in it.
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    // With a window context the shortcut fires from the field and from the buttons alike.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &TStringEditor::acceptIfNotEmpty);
  }
  RichEdit1->setFocus();
}

void TStringEditor::setText(const QString& text) {
  // A name longer than the limit (read from a device) is shown whole; only
  // typing is limited.
  limit_ = std::max<int>(kMaxLength, static_cast<int>(text.size()));
  RichEdit1->setPlainText(text);
  QTextCursor end = RichEdit1->textCursor();
  end.movePosition(QTextCursor::End);
  RichEdit1->setTextCursor(end);
}

QString TStringEditor::text() const { return RichEdit1->toPlainText(); }

void TStringEditor::limitLength() {
  const QString text = RichEdit1->toPlainText();
  if (text.size() <= limit_) return;
  QTextCursor cursor = RichEdit1->textCursor();
  // The cursor is kept but not past the cut. Pasting that ends at 260 with a limit of 250 leaves
  // the cursor at 250.
  const int position = std::min<int>(cursor.position(), limit_);
  // Blocking textChanged stops setPlainText from calling limitLength again while the text is cut.
  const QSignalBlocker quiet(RichEdit1);
  RichEdit1->setPlainText(text.left(limit_));
  cursor = RichEdit1->textCursor();
  cursor.setPosition(position);
  RichEdit1->setTextCursor(cursor);
}

void TStringEditor::acceptIfNotEmpty() {
  // An empty text leaves the dialog open.
  if (!RichEdit1->toPlainText().isEmpty()) accept();
}

}  // namespace vesk::ui
