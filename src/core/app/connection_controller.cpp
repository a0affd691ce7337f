/*
 * Keeps ConnectionView in step with the link. The button and on-demand paths run the caller's
 * dialog, then ask the link whether it connected. The watchdog tick polls the front panel into the
 * four lamps and counts failed polls. The reset clears watchdogOn around the device's pause. Every
 * path checks link_ for null first.
 */
#include "app/connection_controller.h"

#include <string>

namespace vesk {

ConnectionController::ConnectionController(ConnectionLink* link, Messages& messages)
    : link_(link), messages_(messages) {}

void ConnectionController::paintPanelWhite() {
  view_.panel.fill(IndicatorColour::White);
}

void ConnectionController::showConnected() {
  view_.buttonPressed = true;
  view_.connection = IndicatorColour::Green;
  view_.watchdogOn = true;
}

void ConnectionController::showDisconnected() {
  view_.buttonPressed = false;
  view_.watchdogOn = false;
  view_.connection = IndicatorColour::White;
  paintPanelWhite();
}

void ConnectionController::connectionButton(const ConnectionDialog& dialog) {
  if (link_ && link_->connected()) {
    link_->dropConnection();
    showDisconnected();
    return;
  }
  // The dialog runs only when not connected, and whether it connected is read back from the link
  // afterwards. Only a connection made through the button clears failures_.
  if (dialog) dialog();
  if (link_ && link_->connected()) {
    showConnected();
    failures_ = 0;
  } else {
    view_.buttonPressed = false;
  }
}

bool ConnectionController::connectOnDemand(const ConnectionDialog& dialog) {
  if (!link_) return false;
  if (link_->connected()) return true;
  if (dialog) dialog();
  if (!link_->connected()) return false;
  showConnected();
  return true;
}

void ConnectionController::watchdogTick() {
  if (!link_ || !link_->connected() || link_->busy()) {
    paintPanelWhite();
    return;
  }
  FrameData data{};
  // Only a byte equal to 1 lights its lamp: trip and fault light red, current control and removed
  // light green.
  if (link_->readPanelState(data) == kSuccess) {
    view_.panel[kLampTrip] = data[0] == 1 ? IndicatorColour::Red : IndicatorColour::White;
    view_.panel[kLampFault] = data[1] == 1 ? IndicatorColour::Red : IndicatorColour::White;
    view_.panel[kLampCurrentControl] =
        data[2] == 1 ? IndicatorColour::Green : IndicatorColour::White;
    view_.panel[kLampRemoved] = data[3] == 1 ? IndicatorColour::Green : IndicatorColour::White;
    return;
  }
  // failures_ is read and then raised. Failed polls that see 0, 1 and 2 only paint white; the
  // fourth sees 3 and disconnects. A missing, disconnected or busy link returned earlier and is
  // not counted.
  const unsigned taken = failures_++;
  if (taken >= 3) {
    failures_ = 0;
    link_->dropConnection();
    showDisconnected();
    std::string text = kConnectionLostText;
    // The cause is asked for after the drop and is added as a second line only when it is not
    // empty.
    if (const std::string cause = link_->portFailureCause(); !cause.empty()) text += "\n" + cause;
    messages_.show("Ошибка", text, MessageIcon::Error);
  } else {
    paintPanelWhite();
  }
}

void ConnectionController::frontPanelReset(const Sleep& sleep) {
  if (!link_ || !link_->connected()) return;
  link_->resetIndication();  // the device resets whatever its reply says
  view_.watchdogOn = false;
  // watchdogOn stays false for the whole blocking sleep and is set again afterwards.
  if (sleep) sleep(kPanelResetPauseMs);
  view_.watchdogOn = true;
}

}  // namespace vesk
