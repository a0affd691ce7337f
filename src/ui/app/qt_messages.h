#pragma once
// Messages to the user as modal message boxes, kept on top of other windows
// and carrying their icon; the title is shown as given.
#include <QPointer>
#include <QWidget>

#include "common/messages.h"

namespace vesk::ui {

class QtMessages final : public Messages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons = MessageButtons::Ok) override;
  // The details unfold under the text ("Показать подробности...").
  MessageAnswer showWithDetails(std::string_view title, std::string_view text,
                                std::string_view details, MessageIcon icon,
                                MessageButtons buttons = MessageButtons::Ok) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace vesk::ui
