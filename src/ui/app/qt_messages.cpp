/*
 * Shows the platform-neutral messages as QMessageBox dialogs. The icon and the button set map onto
 * Qt's values, and the clicked button maps back to an answer. show is showWithDetails with empty
 * details. The box's parent is the widget held through a QPointer, so a destroyed parent leaves
 * the box without one.
 */
#include "ui/app/qt_messages.h"

#include <QMessageBox>

namespace vesk::ui {

namespace {

// The size is passed explicitly because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  // Reached only for a value outside the listed enumerators, which gives a box without an icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // The same kind of fallback for buttons: an unlisted value shows OK alone.
  return QMessageBox::Ok;
}

}  // namespace

MessageAnswer QtMessages::show(std::string_view title, std::string_view text, MessageIcon icon,
                               MessageButtons buttons) {
  return showWithDetails(title, text, {}, icon, buttons);
}

MessageAnswer QtMessages::showWithDetails(std::string_view title, std::string_view text,
                                          std::string_view details, MessageIcon icon,
                                          MessageButtons buttons) {
  QMessageBox box(boxIcon(icon), fromUtf8(title), fromUtf8(text), boxButtons(buttons),
                  parent_.data(),
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  // Empty details add no details button, so the box looks like a plain message.
  if (!details.empty()) box.setDetailedText(fromUtf8(details));
  // exec() makes it application-modal; QMessageBox::setWindowModality would
  // reset the window flags and lose "on top".
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    // Cancel and any other result fall through to the answer chosen below from the button set.
    default:
      break;
  }
  // A box closed with its title bar's cross answers as its escape button.
  return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
         : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                            : MessageAnswer::Cancel;
}

}  // namespace vesk::ui
