#pragma once
// The OK step of the connection settings dialog, without the window: it
// writes the chosen port and line into the link, runs the connection test
// and, when the device asks for it, takes the password. The dialog calls it
// from its OK button; the unattended start-up and the command-line tool call
// it directly.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/messages.h"
#include "link/link.h"

namespace vesk {

inline constexpr const char* kNoAnswerText = "Нет ответа от устройства";
// The unit answers the connection test but no request sealed with the
// password typed.
inline constexpr const char* kWrongPasswordText =
    "Неверный пароль: устройство не отвечает на запросы с этим паролем";

struct ConnectionChoice {
  std::string selectedText;  // the chosen port list item
  bool listEmpty = false;    // the port list holds no item at all
  bool rs485 = false;        // "Соединение по RS-485"
  std::int32_t modbusAddress = 1;
  std::int32_t baudIndex = 0;
  std::int32_t parityIndex = 0;
  std::int32_t stopBitsIndex = 0;
};

enum class ConnectionOutcome {
  NoPortChosen,  // closes as cancelled, no message
  NoAnswer,      // "Нет ответа от устройства" was shown, or the port's cause
                 // when it could not be opened (link.portFailureTold())
  PasswordCancelled,  // the password prompt was cancelled
  PasswordRefused,    // kWrongPasswordText was shown: the unit ignores the
                      // requests sealed with the password typed
  Connected,
};

// The password prompt: the typed password, or nothing when cancelled.
using PasswordPrompt = std::function<std::optional<std::uint32_t>()>;

// The prompt's field as a number: at most four digits, empty is 0; anything
// else gives nothing.
std::optional<std::uint32_t> passwordFromText(const std::string& text);

// On success the link is connected; the password keeps its low 16 bits
// and the unit has taken it (TSprintM::CheckPassword).
// After a failed test, a cancelled prompt or a refused password Connected is
// 0 and PortName empty; with no port chosen only PasswordRequired (now 0) has changed.
ConnectionOutcome RunConnectionStep(TSprintM& link, const ConnectionChoice& choice,
                                    const PasswordPrompt& askPassword, Messages& messages);

}  // namespace vesk
