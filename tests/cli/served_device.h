#pragma once
// An emulated control unit served in this process on its own
// pseudo-terminal, and the configurator's real link connected to it as the
// connection dialog leaves it.
#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "link/link.h"
#include "sim/device_line.h"
#include "sim/pty_server.h"
#include "sim/simulated_device.h"

namespace vesk::test {

// QSerialPort wants an application object on the main thread.
inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_cli";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// The emulated control unit on its own pseudo-terminal, served by a thread
// until stop() (which the checks call first, so they see a quiet device).
class ServedDevice {
 public:
  explicit ServedDevice(sim::FaultPlan faults = {}, sim::DeviceSetup setup = {})
      : device(setup), line(device, lineSetup(faults)) {
    server.open();
    thread = std::thread([this] { server.serve(line, 0, stopping); });
  }
  ~ServedDevice() { stop(); }
  void stop() {
    stopping = true;
    if (thread.joinable()) thread.join();
  }
  static sim::LineSetup lineSetup(sim::FaultPlan faults) {
    sim::LineSetup setup;
    setup.faults = faults;
    return setup;
  }
  sim::SimulatedDevice device;
  sim::DeviceLine line;
  sim::PtyServer server;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

inline void connectLink(TSprintM& link, const ServedDevice& served) {
  link.PortName = "(" + served.server.slavePath() + ")Симулятор ВЕСК";
  link.LinkMode = kLinkUsb;
  link.Connected = 1;
}

}  // namespace vesk::test
