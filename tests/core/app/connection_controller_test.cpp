/*
 * Checks how ConnectionController drives a ConnectionLink and paints its view. The connection
 * button either connects through a supplied dialog or drops the link. Each watchdog tick polls the
 * panel state and sets four lamps. Failed polls counted since the last button press end the
 * connection at the fourth, with a single error message. A front panel reset switches the watchdog
 * off around a pause. Most tests use ScriptedLink, which answers polls from queues and counts
 * calls; one test runs ScriptedPort, TSprintM and LinkConnection together under a manual clock.
 */
#include "app/connection_controller.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/link/scripted_port.h"

namespace vesk {
namespace {

// A link whose panel polls answer from a script.
class ScriptedLink : public ConnectionLink {
 public:
  bool connected() const override { return isConnected; }
  bool busy() const override { return isBusy; }
  void dropConnection() override {
    isConnected = false;
    ++drops;
  }
  // The next reply and result come off their queues. An empty result queue means success and an
  // empty reply queue means a zeroed frame. The frame d is written only on success, so a failed
  // poll leaves the caller's frame unchanged.
  ResultCode readPanelState(FrameData& d) override {
    ++requests;
    const auto reply = replies.empty() ? FrameData{} : replies.front();
    const bool ok = results.empty() ? true : results.front();
    if (!replies.empty()) replies.pop_front();
    if (!results.empty()) results.pop_front();
    if (ok) d = reply;
    return ok ? kSuccess : kFailure;
  }
  // Counts as both a request and a reset. Its failing result is there only to return something.
  ResultCode resetIndication() override {
    ++requests;
    ++resets;
    return kFailure;  // not examined
  }
  bool isConnected = false;
  bool isBusy = false;
  int requests = 0;
  int drops = 0;
  int resets = 0;
  std::deque<bool> results;
  std::deque<FrameData> replies;
};

struct Fixture {
  ScriptedLink link;
  RecordingMessages messages;
  // The controller is declared after link and messages, so member initialisation order hands it a
  // link and a sink that already exist.
  ConnectionController controller{&link, messages};
  // connects stands in for a connection dialog the user completes, by marking the link connected;
  // cancels leaves the link down.
  ConnectionDialog connects = [this] { link.isConnected = true; };
  ConnectionDialog cancels = [] {};
};

using W = IndicatorColour;

// When disconnected, the button runs the dialog. If the dialog leaves the link down, the watchdog
// stays off and the connection lamp stays white. When connected, the button drops the link without
// a dialog, a poll or a message.
TEST(ConnectionController, ButtonConnectsAndDisconnectsWithoutARequest) {
  Fixture f;
  f.controller.connectionButton(f.cancels);
  EXPECT_FALSE(f.controller.view().watchdogOn);
  EXPECT_EQ(f.controller.view().connection, W::White);
  f.controller.connectionButton(f.connects);
  EXPECT_TRUE(f.controller.view().buttonPressed);
  EXPECT_TRUE(f.controller.view().watchdogOn);
  EXPECT_EQ(f.controller.view().connection, W::Green);
  f.controller.connectionButton(f.connects);  // connected: no dialog, no request
  EXPECT_FALSE(f.link.isConnected);
  EXPECT_EQ(f.link.requests, 0);
  EXPECT_FALSE(f.controller.view().buttonPressed);
  EXPECT_FALSE(f.controller.view().watchdogOn);
  EXPECT_TRUE(f.messages.entries.empty());
}

// Successes between failures do not reset the count. Results F,T,F,T,F leave 3 failures and the
// connection up; the next failure is the fourth. It drops the link, resets the count to 0, turns
// the watchdog and button off, and posts exactly one error.
TEST(ConnectionController, FourthFailureSinceButtonDisconnectsEvenAfterSuccesses) {
  Fixture f;
  f.controller.connectionButton(f.connects);
  f.link.results = {false, true, false, true, false};
  for (int i = 0; i < 5; ++i) f.controller.watchdogTick();
  EXPECT_TRUE(f.link.isConnected);  // three failures leave the connection up
  EXPECT_EQ(f.controller.failureCount(), 3u);
  EXPECT_EQ(f.controller.view().panel, (std::array<W, 4>{W::White, W::White, W::White, W::White}));
  EXPECT_TRUE(f.messages.entries.empty());

  f.link.results = {false};
  f.controller.watchdogTick();
  EXPECT_FALSE(f.link.isConnected);
  EXPECT_EQ(f.controller.failureCount(), 0u);
  EXPECT_FALSE(f.controller.view().watchdogOn);
  EXPECT_FALSE(f.controller.view().buttonPressed);
  EXPECT_EQ(f.controller.view().connection, W::White);
  ASSERT_EQ(f.messages.entries.size(), 1u);
  EXPECT_EQ(f.messages.entries[0].title, "Ошибка");
  EXPECT_EQ(f.messages.entries[0].text, kConnectionLostText);
}

// The real link adapter: the watchdog's polls tell no port notice; a port
// that has gone puts its cause under the one message that ends the
// connection. A command the user starts still gets the notice.
TEST(ConnectionController, APulledAdapterEndsInTheOneWatchdogMessage) {
  // Two cases: every port open fails because the port is absent, or the port opens but the device
  // does not answer.
  struct Case {
    const char* what;
    bool portGone;
    std::string message;
  };
  const std::string absent = portOpenErrorText(PortOpenError::Absent);
  for (const Case& c :
       std::vector<Case>{{"port gone", true, std::string(kConnectionLostText) + "\n" + absent},
                         {"device silent", false, kConnectionLostText}}) {
    SCOPED_TRACE(c.what);
    testing::ManualClock clock;
    testing::ScriptedPort port(clock);
    port.failOpen = c.portGone;
    port.openError = PortOpenError::Absent;
    TSprintM link(port, clock);
    link.PortName = "(ttyUSB0)CP2102";
    RecordingMessages messages;
    link.Notices = &messages;
    LinkConnection adapter(link);
    ConnectionController controller(&adapter, messages);
    // The dialog marks the driver connected directly, as the fixture's connects dialog does for
    // ScriptedLink.
    controller.connectionButton([&link] { link.Connected = 1; });
    ASSERT_TRUE(controller.view().watchdogOn);
    // Four ticks give four failed polls, which is the point at which the controller ends the
    // connection.
    for (int poll = 0; poll < 4; ++poll) controller.watchdogTick();
    EXPECT_EQ(link.Connected, 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    // In the port-gone case, the absent-port text follows the lost-connection text on a new line.
    // In the silent case, the lost-connection text stands alone. The Notices pointer must be
    // unchanged after the polls.
    EXPECT_EQ(messages.entries[0].text, c.message);
    EXPECT_EQ(link.Notices, &messages);

    if (!c.portGone) continue;
    // A direct ReadPanelState call, as a user command makes, posts its own connection-error notice
    // with the port cause appended.
    link.Connected = 1;
    FrameData data{};
    EXPECT_EQ(link.ReadPanelState(data), kFailure);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[1].text, "Ошибка соединения с устройством\n" + absent);
  }
}

// connectOnDemand reconnects a dropped link through the dialog, returns true and keeps the count
// at 2. Only a disconnect-then-connect through the button clears it. A cancelled on-demand dialog
// returns false, leaves the watchdog off and posts nothing.
TEST(ConnectionController, OnlyTheButtonClearsTheFailureCount) {
  Fixture f;
  f.controller.connectionButton(f.connects);
  f.link.results = {false, false};
  f.controller.watchdogTick();
  f.controller.watchdogTick();
  f.link.isConnected = false;  // e.g. the link lost its connection elsewhere
  EXPECT_TRUE(f.controller.connectOnDemand(f.connects));
  EXPECT_EQ(f.controller.failureCount(), 2u);
  EXPECT_TRUE(f.controller.view().watchdogOn);
  f.controller.connectionButton(f.connects);  // disconnect
  f.controller.connectionButton(f.connects);  // connect again
  EXPECT_EQ(f.controller.failureCount(), 0u);

  Fixture g;
  EXPECT_FALSE(g.controller.connectOnDemand(g.cancels));
  EXPECT_FALSE(g.controller.view().watchdogOn);
  EXPECT_TRUE(g.messages.entries.empty());
}

TEST(ConnectionController, PanelColoursAndBusyLink) {
  Fixture f;
  f.controller.connectionButton(f.connects);
  // Reply {1,1,1,1} lights the first two lamps red and the last two green. In {2,0,2,0}, neither 2
  // nor 0 lights anything.
  f.link.replies = {FrameData{1, 1, 1, 1}, FrameData{2, 0, 2, 0}};
  f.controller.watchdogTick();
  EXPECT_EQ(f.controller.view().panel, (std::array<W, 4>{W::Red, W::Red, W::Green, W::Green}));
  f.controller.watchdogTick();  // only the value 1 lights a lamp
  EXPECT_EQ(f.controller.view().panel, (std::array<W, 4>{W::White, W::White, W::White, W::White}));

  f.link.replies = {FrameData{1, 1, 1, 1}};
  f.controller.watchdogTick();
  const int before = f.link.requests;
  // While the link reports busy, a tick sends no request and the lamps show white.
  f.link.isBusy = true;
  f.controller.watchdogTick();
  EXPECT_EQ(f.link.requests, before);
  EXPECT_EQ(f.controller.view().panel, (std::array<W, 4>{W::White, W::White, W::White, W::White}));

  RecordingMessages messages;
  // A controller with no link can still tick, and its lamps stay white.
  ConnectionController noLink(nullptr, messages);
  noLink.watchdogTick();
  EXPECT_EQ(noLink.view().panel[0], W::White);
}

// The sleep callback records the pause length and the watchdog state while it runs. Disconnected,
// frontPanelReset does nothing. Connected, it sends one reset, pauses 9000 ms with the watchdog
// off, and then switches the watchdog back on.
TEST(ConnectionController, FrontPanelResetPausesTheWatchdog) {
  Fixture f;
  int slept = 0;
  bool watchdogDuringPause = true;
  const Sleep sleep = [&](int ms) {
    slept = ms;
    watchdogDuringPause = f.controller.view().watchdogOn;
  };
  f.controller.frontPanelReset(sleep);  // not connected: nothing
  EXPECT_EQ(f.link.resets, 0);
  EXPECT_EQ(slept, 0);
  f.controller.connectionButton(f.connects);
  f.controller.frontPanelReset(sleep);
  EXPECT_EQ(f.link.resets, 1);
  EXPECT_EQ(slept, 9000);
  EXPECT_FALSE(watchdogDuringPause);
  EXPECT_TRUE(f.controller.view().watchdogOn);
}

}  // namespace
}  // namespace vesk
