#pragma once
// TStringEditor "Редактор текста": edits the name of a block or signal. A
// text field of at most 250 characters, "OK" and "Отмена"; Ctrl+Enter
// accepts a text that is not empty, Enter inside the field starts a new
// line, Escape cancels.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vesk::ui {

class TStringEditor : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 250;
  static constexpr int kHelpContext = 17;

  explicit TStringEditor(QWidget* parent = nullptr);

  // The text the field starts with (core's stringEditorInitialText decides
  // what that is).
  void setText(const QString& text);
  QString text() const;

 private:
  void limitLength();
  void acceptIfNotEmpty();

  QPlainTextEdit* RichEdit1;
  QPushButton* Button1;  // "OK"
  QPushButton* Button2;  // "Отмена"
  int limit_ = kMaxLength;
};

}  // namespace vesk::ui
