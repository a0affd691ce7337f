#pragma once
// TPasswordDlg "Ввод пароля": up to four digits, shown as "*"; the
// connection test asks for it when the device demands a password.
#include <QDialog>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace vesk::ui {

class TPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPasswordDlg(QWidget* parent = nullptr);

  QLineEdit* passwordField() const { return field_; }
  // The field as a number (0 when empty).
  std::uint32_t password() const;

  // Shows the prompt; the typed number, or nothing when cancelled.
  static std::optional<std::uint32_t> ask(QWidget* parent);

 private:
  QLineEdit* field_;
};

}  // namespace vesk::ui
