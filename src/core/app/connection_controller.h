#pragma once
// The main window's connection rules without the window: the connection
// button, connect-on-demand for device operations, the 1500 ms watchdog that
// polls the front panel and gives up after the fourth failed poll, the four
// front-panel indicators, the connection indicator and the "Сброс" button.
// The window mirrors `view()` into its widgets and runs its timer while
// `view().watchdogOn` is set.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "common/messages.h"
#include "common/result.h"
#include "link/link.h"

namespace vesk {

enum class IndicatorColour { White, Red, Green };

// Front-panel indicators in their order on the panel.
enum PanelLamp : std::size_t { kLampTrip = 0, kLampFault, kLampCurrentControl, kLampRemoved };
inline constexpr std::array<const char*, 4> kPanelLampCaptions = {
    "СРАБАТЫВАНИЕ", "НЕИСПРАВНОСТЬ", "КОНТРОЛЬ ПО ТОКУ", "ВЫВЕДЕНЫЕ ВОД/БЛОКИ"};

inline constexpr int kWatchdogPeriodMs = 1500;
inline constexpr int kPanelResetPauseMs = 9000;
inline constexpr const char* kConnectionLostText =
    "Соединение разорвано из-за отсутствия ответа от устройства";

struct ConnectionView {
  bool buttonPressed = false;  // the connection tool button shows pressed
  bool watchdogOn = false;     // the watchdog timer runs
  IndicatorColour connection = IndicatorColour::White;
  std::array<IndicatorColour, 4> panel{IndicatorColour::White, IndicatorColour::White,
                                       IndicatorColour::White, IndicatorColour::White};
};

// What the controller needs of the link; LinkConnection adapts TSprintM.
class ConnectionLink {
 public:
  virtual ~ConnectionLink() = default;
  virtual bool connected() const = 0;
  virtual bool busy() const = 0;
  // Connected = 0 and Password = 0.
  virtual void dropConnection() = 0;
  // The watchdog's poll: it tells no port notice of its own.
  virtual ResultCode readPanelState(FrameData& destination) = 0;
  virtual ResultCode resetIndication() = 0;
  // Why the port would not open on the last exchange; empty when it opened.
  virtual std::string portFailureCause() const { return {}; }
};

class LinkConnection final : public ConnectionLink {
 public:
  explicit LinkConnection(TSprintM& link) : link_(link) {}
  bool connected() const override { return link_.Connected != 0; }
  bool busy() const override { return link_.Busy != 0; }
  void dropConnection() override {
    link_.Connected = 0;
    link_.Password = 0;
  }
  ResultCode readPanelState(FrameData& d) override {
    // Nobody asked for this poll, so a port that has gone is not told at
    // every period: the watchdog's one message names the cause.
    Messages* const notices = std::exchange(link_.Notices, nullptr);
    const ResultCode result = link_.ReadPanelState(d);
    link_.Notices = notices;
    return result;
  }
  ResultCode resetIndication() override { return link_.ResetIndication(); }
  std::string portFailureCause() const override { return link_.lastPortOpenErrorText(); }

 private:
  TSprintM& link_;
};

// The connection settings dialog with automatic port choice off. Returns
// when it closes; the link says afterwards whether it connected.
using ConnectionDialog = std::function<void()>;
// Blocks the thread for the given milliseconds without processing events.
using Sleep = std::function<void(int milliseconds)>;

class ConnectionController {
 public:
  // link may be null (no link object): the watchdog then only paints white.
  ConnectionController(ConnectionLink* link, Messages& messages);

  // Tool button "Настройка соединения": disconnect when connected (no
  // request is sent), else the dialog and, when it connected, the watchdog
  // with a fresh failure count.
  void connectionButton(const ConnectionDialog& dialog);

  // For an operation that needs the device: true when the link is (or has
  // just been) connected. A cancelled dialog ends the operation silently.
  // The failure count is kept as it is.
  bool connectOnDemand(const ConnectionDialog& dialog);

  // One watchdog period. The fourth failed poll since the button connected
  // disconnects with kConnectionLostText, the port's cause (when the port
  // would not open) on its second line.
  void watchdogTick();

  // "Сброс": only while connected. The watchdog pauses for the 9 s the
  // device needs, without a poll in between.
  void frontPanelReset(const Sleep& sleep);

  const ConnectionView& view() const { return view_; }
  unsigned failureCount() const { return failures_; }

 private:
  void paintPanelWhite();
  void showConnected();
  void showDisconnected();

  ConnectionLink* link_;
  Messages& messages_;
  ConnectionView view_;
  // Failed polls since the last connection by the button; successful polls
  // do not reset it.
  unsigned failures_ = 0;
};

}  // namespace vesk
