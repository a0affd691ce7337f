// "Редактор текста" on its own: how it accepts, cancels and limits the text.
#include "ui/device/string_editor.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace vesk::ui {
namespace {

TEST(StringEditor, CaptionsAndHelp) {
  TStringEditor editor;
  EXPECT_EQ(editor.windowTitle(), "Редактор текста");
  EXPECT_EQ(editor.findChild<QPushButton*>("Button1")->text(), "OK");
  EXPECT_EQ(editor.findChild<QPushButton*>("Button2")->text(), "Отмена");
  EXPECT_EQ(editor.property("helpContext").toInt(), 17);
  EXPECT_FALSE(editor.findChild<QPlainTextEdit*>("RichEdit1")->accessibleName().isEmpty());
}

// Ctrl+Enter accepts a text that is not empty; Enter in the field is a new
// line; Escape cancels.
TEST(StringEditor, Keys) {
  struct Case {
    QString text;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
    bool open;
  };
  const Case cases[] = {
      {"ABC", Qt::Key_Return, Qt::ControlModifier, true, false},
      {"ABC", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true, false},
      {"", Qt::Key_Return, Qt::ControlModifier, false, true},
      {"ABC", Qt::Key_Return, Qt::NoModifier, false, true},
      {"ABC", Qt::Key_Escape, Qt::NoModifier, false, false},
  };
  for (const Case& c : cases) {
    TStringEditor editor;
    editor.setText(c.text);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* field = editor.findChild<QPlainTextEdit*>("RichEdit1");
    field->setFocus();
    QTest::keyClick(field, c.key, c.modifiers);
    EXPECT_EQ(editor.result() == QDialog::Accepted, c.accepted) << c.text.toStdString() << c.key;
    EXPECT_EQ(editor.isVisible(), c.open) << c.text.toStdString() << c.key;
    if (c.key == Qt::Key_Return && c.modifiers == Qt::NoModifier) {
      EXPECT_EQ(editor.text(), c.text + "\n");
    }
  }
}

TEST(StringEditor, TypingStopsAt250Characters) {
  TStringEditor editor;
  editor.setText(QString(249, 'a'));
  auto* field = editor.findChild<QPlainTextEdit*>("RichEdit1");
  QTest::keyClicks(field, "bcd");
  EXPECT_EQ(editor.text(), QString(249, 'a') + "b");

  // A longer name from the device is shown whole and cannot grow.
  editor.setText(QString(300, 'x'));
  EXPECT_EQ(editor.text().size(), 300);
  QTest::keyClicks(field, "y");
  EXPECT_EQ(editor.text(), QString(300, 'x'));
}

}  // namespace
}  // namespace vesk::ui
