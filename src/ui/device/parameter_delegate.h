#pragma once
// The three in-place editors of the parameter grid, chosen by core's
// cellEditorStyle: a plain text field, the pick list "ВКЛ,ВЫКЛ", and a
// read-only field with an ellipsis button that asks for the text editor.
// Also draws the frame around the silver name cells.
#include <QStyledItemDelegate>

#include "device/parameter_row.h"

class QLineEdit;

namespace vesk::ui {

// The ellipsis editor: the value, read-only, and the button "...".
class EllipsisEditor : public QWidget {
  Q_OBJECT
 public:
  explicit EllipsisEditor(QWidget* parent);
  QLineEdit* field() const { return field_; }

 signals:
  void buttonClicked();
  void escapePressed();
  void enterPressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
};

class ParameterDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ParameterDelegate(const ParameterTable& table, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 signals:
  // The ellipsis button of the value cell in `row` was pressed.
  void ellipsisClicked(int row) const;

 private:
  const ParameterTable& table_;
};

}  // namespace vesk::ui
