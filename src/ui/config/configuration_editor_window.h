#pragma once
// TZUNDAImt "Редактор конфигурации": the modal window in which an imported
// or the current configuration is reviewed before it is taken: the CAN
// address map, the module order and the signal orders (reordered by
// dragging rows), the CAN address dialog and the compiled trip logic. Every
// rule is the ConfigurationEditor's; the window shows its tables and
// forwards the user's actions.
#include <QDialog>
#include <array>

#include "common/messages.h"
#include "config/configuration_editor.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace vesk::ui {

class OrderTableView;
class TextTableModel;

class TZUNDAImt : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 12;

  TZUNDAImt(ConfigurationEditor& editor, Messages& messages, QWidget* parent = nullptr);

  ConfigurationEditor& editor() const { return editor_; }

  // The controls, for the windows that drive this one (and their tests).
  QTabWidget* pages() const { return PageControl1; }
  QTabWidget* inputPages() const { return PageControl2; }
  QTableView* addressView() const { return StringGrid1; }
  OrderTableView* moduleOrderView() const { return StringGrid2; }
  OrderTableView* fosView() const { return StringGrid3; }
  OrderTableView* dinView() const { return StringGrid4; }
  OrderTableView* outView() const { return StringGrid5; }
  QRadioButton* hideUnusedButton() const { return hideUnused_; }
  QRadioButton* showAllButton() const { return showAll_; }
  QPlainTextEdit* listingPane() const { return Memo1; }
  QPlainTextEdit* outputPane() const { return Memo2; }
  QLabel* infoLabel(std::size_t i) const { return labels_.at(i); }
  QPushButton* okButton() const { return Button1; }
  QPushButton* cancelButton() const { return Button2; }

  // "OK": rebuild, image and logic; the window closes only when they succeeded.
  void Button1Click();
  // Double-click on the address table: TNodeID for the address of `viewRow`.
  void StringGrid1DblClick(int viewRow);
  // "Режим отображения карты".
  void RadioGroup1Click(MapMode mode);

  // Closing keeps the window's size for the next time.
  void done(int result) override;

 private:
  void showEditorState();
  OrderTableView* orderView(TextTable& table, bool signalTable, const QString& name);

  ConfigurationEditor& editor_;
  Messages& messages_;

  QGroupBox* GroupBox1;
  std::array<QLabel*, 4> labels_{};
  QTabWidget* PageControl1;
  QTabWidget* PageControl2;
  QGroupBox* RadioGroup1;
  QButtonGroup* modeGroup_;
  QRadioButton* hideUnused_;
  QRadioButton* showAll_;
  QTableView* StringGrid1;
  OrderTableView* StringGrid2;
  OrderTableView* StringGrid3;
  OrderTableView* StringGrid4;
  OrderTableView* StringGrid5;
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPushButton* Button1;
  QPushButton* Button2;
  std::array<TextTableModel*, 5> models_{};
};

}  // namespace vesk::ui
