#pragma once
// TNodeID "Установка CAN адреса": moves the block shown in one row of the
// address table to the typed start address. The check, the move and the
// refill behind OK are the editor's editAddress; the dialog stays open on
// either of its two error messages.
#include <QDialog>
#include <cstddef>

#include "common/messages.h"
#include "config/configuration_editor.h"

class QLineEdit;
class QPushButton;

namespace vesk::ui {

class TNodeID : public QDialog {
  Q_OBJECT
 public:
  // `row` is the address table row (title row 0) whose address is shown.
  TNodeID(ConfigurationEditor& editor, std::size_t row, Messages& messages,
          QWidget* parent = nullptr);

  QLineEdit* addressField() const { return Edit1; }
  QPushButton* okButton() const { return Button1; }
  QPushButton* cancelButton() const { return Button2; }

  // "OK": closes with Accepted when the block moved.
  void Button1Click();

 private:
  ConfigurationEditor& editor_;
  std::size_t row_;
  Messages& messages_;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
};

}  // namespace vesk::ui
