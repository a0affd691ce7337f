/*
 * Builds the parameter grid's in-place editors from the style that cellEditorStyle gives each
 * cell, moves text between them and the model, and paints the name column. createEditor makes one
 * of three widgets: a combo box, an EllipsisEditor or a plain line edit. setEditorData and
 * setModelData then tell these apart by type with qobject_cast. Enter and Escape in the ellipsis
 * field become closeEditor with a submit or revert hint, the same hints the grid gets when a line
 * edit closes.
 */
#include "ui/device/parameter_delegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "device/parameter_edit.h"

namespace vesk::ui {

// The field stretches over the row and, as focus proxy, takes the focus given to the whole editor.
// The button takes no focus, so keys stay with the field. The filled background keeps the cell's
// painted text from showing through beside the button.
EllipsisEditor::EllipsisEditor(QWidget* parent) : QWidget(parent), field_(new QLineEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  field_->setReadOnly(true);
  field_->setFrame(false);
  auto* button = new QToolButton(this);
  button->setText(QStringLiteral("..."));
  button->setToolTip(QStringLiteral("Редактор текста"));
  button->setAccessibleName(QStringLiteral("Редактор текста"));
  button->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(field_, 1);
  layout->addWidget(button);
  setFocusProxy(field_);
  setAutoFillBackground(true);
  field_->installEventFilter(this);
  connect(button, &QToolButton::clicked, this, &EllipsisEditor::buttonClicked);
}

// Escape and Enter from the field are consumed here and sent out as signals, so the delegate
// decides how the edit ends. Any other key or event goes on to QWidget's filter, which does not
// stop it.
bool EllipsisEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      emit escapePressed();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit enterPressed();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

ParameterDelegate::ParameterDelegate(const ParameterTable& table, QObject* parent)
    : QStyledItemDelegate(parent), table_(table) {}

QWidget* ParameterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
  const int row = index.row();
  // The style's kind picks the editor, and for a pick list its items fill the combo.
  const CellEditorStyle style = cellEditorStyle(table_, true, index.column(), row);
  // A row outside the table, such as row 0 of an empty table's blank line (count 0), gets an empty
  // accessible name instead of a read past the rows.
  const QString name = row >= 0 && static_cast<std::size_t>(row) < table_.count
                           ? QString::fromStdString(table_.rows[row].name)
                           : QString();
  switch (style.kind) {
    case CellEditor::PickList: {
      auto* combo = new QComboBox(parent);
      for (const auto& item : style.items) combo->addItem(QString::fromStdString(item));
      combo->setEditable(false);
      combo->setAccessibleName(name);
      // A pick goes into the cell at once; check-and-accept follows as for
      // typed values (Enter, a click in the grid, leaving the grid).
      connect(combo, &QComboBox::activated, this,
              [this, combo] { emit const_cast<ParameterDelegate*>(this)->commitData(combo); });
      return combo;
    }
    case CellEditor::Ellipsis: {
      auto* editor = new EllipsisEditor(parent);
      editor->field()->setAccessibleName(name);
      editor->setAccessibleName(name);
      // closeEditor is a non-const signal and this method is const, so the lambdas below emit
      // through a non-const pointer.
      auto* self = const_cast<ParameterDelegate*>(this);
      connect(editor, &EllipsisEditor::buttonClicked, this,
              [self, row] { emit self->ellipsisClicked(row); });
      connect(editor, &EllipsisEditor::escapePressed, this, [self, editor] {
        // ParameterGrid::closeEditor turns RevertModelCache into cancelRequested for the current
        // row and SubmitModelCache into checkRequested.
        emit self->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
      });
      connect(editor, &EllipsisEditor::enterPressed, this, [self, editor] {
        emit self->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
      });
      return editor;
    }
    // Every kind other than the pick list and the ellipsis gets a frameless line edit.
    default: {
      auto* field = new QLineEdit(parent);
      field->setFrame(false);
      field->setAccessibleName(name);
      return field;
    }
  }
}

void ParameterDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int at = combo->findText(text);
    // A value outside the list ("Ошибка при доступе к данным") shows as is
    // until something is picked.
    if (at < 0) {
      // With index -1 the combo shows its placeholder, so the outside value appears as it stands.
      combo->setCurrentIndex(-1);
      combo->setPlaceholderText(text);
    } else {
      combo->setCurrentIndex(at);
    }
  } else if (auto* ellipsis = qobject_cast<EllipsisEditor*>(editor)) {
    ellipsis->field()->setText(text);
  } else if (auto* field = qobject_cast<QLineEdit*>(editor)) {
    field->setText(text);
  }
}

void ParameterDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Nothing picked (index -1 after an outside value) writes nothing, and the cell keeps its
    // text.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
  } else if (qobject_cast<EllipsisEditor*>(editor)) {
    // Read-only: the text editor dialog changes the cell itself.
  } else if (auto* field = qobject_cast<QLineEdit*>(editor)) {
    // The text is written as typed; checking it is left to check-and-accept.
    model->setData(index, field->text(), Qt::EditRole);
  }
}

void ParameterDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  // The editor covers exactly the cell, so the ellipsis button sits at the cell's right edge.
  editor->setGeometry(option.rect);
}

void ParameterDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The value column, and the blank line of an empty table, keep the default look.
  if (index.column() != 0 || table_.count == 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Name cells: silver with a frame, drawn the same whether selected or not.
  QStyleOptionViewItem plain(option);
  // Clearing the selected and focus states stops the selection highlight from covering the silver.
  // The fill comes first so the text is drawn over it.
  plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  painter->fillRect(option.rect, QColor(192, 192, 192));
  QStyledItemDelegate::paint(painter, plain, index);
  painter->save();
  painter->setPen(QColor(128, 128, 128));
  // Shrinking by one keeps the 1-pixel frame inside the cell. A 100 x 20 cell gets lines at x 0
  // and 99 and at y 0 and 19.
  painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

}  // namespace vesk::ui
