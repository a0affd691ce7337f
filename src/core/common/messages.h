#pragma once
// Messages to the user. Core never shows a window: it asks this interface,
// which the window implements with modal message boxes, the command-line
// tool with standard error, and tests with a recorder that can also answer.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A write whose read-back differs from what was sent (configuration,
// parameters, clock).
inline constexpr const char* kWrittenWithErrorText = "Данные записаны с ошибкой. Повторите запись";

enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class Messages {
 public:
  virtual ~Messages() = default;
  // title and text are UTF-8, shown exactly as given.
  virtual MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                             MessageButtons buttons = MessageButtons::Ok) = 0;
  // The same message with a longer text the user can unfold under it (the
  // window's "details"). Where there is nowhere to put it, it is dropped.
  virtual MessageAnswer showWithDetails(std::string_view title, std::string_view text,
                                        std::string_view details, MessageIcon icon,
                                        MessageButtons buttons = MessageButtons::Ok) {
    (void)details;
    return show(title, text, icon, buttons);
  }

  void error(std::string_view text) { show("Ошибка", text, MessageIcon::Error); }
  void warning(std::string_view text) { show("Предупреждение", text, MessageIcon::Warning); }
};

// Keeps every message and answers with a preset answer (Ok / Yes by default).
class RecordingMessages : public Messages {
 public:
  struct Entry {
    std::string title;
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
    std::string details;  // from showWithDetails
  };

  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    entries.push_back({std::string(title), std::string(text), icon, buttons, {}});
    if (!answers.empty()) {
      MessageAnswer a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
  }

  MessageAnswer showWithDetails(std::string_view title, std::string_view text,
                                std::string_view details, MessageIcon icon,
                                MessageButtons buttons) override {
    const MessageAnswer answer = show(title, text, icon, buttons);
    entries.back().details = std::string(details);
    return answer;
  }

  bool contains(std::string_view text) const {
    for (const auto& e : entries)
      if (e.text == text) return true;
    return false;
  }

  std::vector<Entry> entries;
  std::vector<MessageAnswer> answers;  // consumed in order, then the default
};

// Passes each message on to `target` once: a repeat of a title and text
// already shown in this run is answered as the first one was, unseen.
class OnceMessages : public Messages {
 public:
  explicit OnceMessages(Messages& target) : target_(target) {}
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    for (const auto& [t, x, answer] : shown_)
      if (t == title && x == text) return answer;
    const MessageAnswer answer = target_.show(title, text, icon, buttons);
    shown_.push_back({std::string(title), std::string(text), answer});
    return answer;
  }

 private:
  struct Shown {
    std::string title;
    std::string text;
    MessageAnswer answer;
  };
  Messages& target_;
  std::vector<Shown> shown_;
};

// Swallows every message and answers Ok / Yes.
class SilentMessages : public Messages {
 public:
  MessageAnswer show(std::string_view, std::string_view, MessageIcon,
                     MessageButtons buttons) override {
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                : MessageAnswer::Yes;
  }
};

}  // namespace vesk
