#include "link/connection_step.h"

#include "link/port_list.h"

namespace vesk {

std::optional<std::uint32_t> passwordFromText(const std::string& text) {
  if (text.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

ConnectionOutcome RunConnectionStep(TSprintM& link, const ConnectionChoice& choice,
                                    const PasswordPrompt& askPassword, Messages& messages) {
  link.PasswordRequired = 0;
  if (choice.listEmpty || choice.selectedText.empty() || choice.selectedText == kChoosePortItem)
    return ConnectionOutcome::NoPortChosen;

  link.PortName = choice.selectedText;
  link.Connected = 1;  // the connection test refuses to run otherwise
  if (choice.rs485) {
    link.LinkMode = kLinkRs485;
    link.ParityIndex = choice.parityIndex;
    link.StopBitsIndex = choice.stopBitsIndex;
    link.BaudIndex = choice.baudIndex;
    link.ModbusAddress = choice.modbusAddress;
  } else {
    link.LinkMode = kLinkUsb;  // the RS-485 fields stay as they were
  }

  std::uint8_t required = link.PasswordRequired;
  if (link.ReadPasswordRequired(required) != kSuccess) {
    link.PortName.clear();
    link.Connected = 0;
    // A port that could not be opened was told with its cause and remedy:
    // "no answer" would only contradict it.
    if (!link.portFailureTold()) messages.show("Ошибка", kNoAnswerText, MessageIcon::Error);
    return ConnectionOutcome::NoAnswer;
  }
  link.PasswordRequired = required;
  if (required == 1) {
    const std::optional<std::uint32_t> password = askPassword ? askPassword() : std::nullopt;
    if (!password) {
      link.PortName.clear();
      link.Connected = 0;
      return ConnectionOutcome::PasswordCancelled;
    }
    link.Password = *password & 0xFFFF;
    // The connection test is the one request sent without the password, so
    // it says nothing about the password typed. A unit ignores a request
    // whose checksum covers another password: trying the password now tells
    // a wrong one, instead of every later command failing as if the line
    // were silent. When the try fails and the connection test still
    // answers, the unit is there and refuses the password.
    if (link.CheckPassword() != kSuccess) {
      std::uint8_t stillRequired = 0;
      const bool unitAnswers = link.ReadPasswordRequired(stillRequired) == kSuccess;
      link.PortName.clear();
      link.Connected = 0;
      link.Password = 0;
      if (unitAnswers) {
        messages.show("Ошибка", kWrongPasswordText, MessageIcon::Error);
        return ConnectionOutcome::PasswordRefused;
      }
      if (!link.portFailureTold()) messages.show("Ошибка", kNoAnswerText, MessageIcon::Error);
      return ConnectionOutcome::NoAnswer;
    }
    return ConnectionOutcome::Connected;
  }
  link.PortName = choice.selectedText;
  link.Connected = 1;
  return ConnectionOutcome::Connected;
}

}  // namespace vesk
