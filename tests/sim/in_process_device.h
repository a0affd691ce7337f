#pragma once
// The emulated control unit answering the link's real exchanges inside the
// test process: frames go through the simulator's own line checks and
// device, without a pseudo-terminal, so a test can count the pieces read,
// silence the device or make it lose one configuration piece it
// acknowledges (the bytes before the write stay in its memory).
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/link.h"
#include "link/millisecond_clock.h"
#include "sim/device_line.h"
#include "sim/simulated_device.h"

namespace vesk::sim::testing {

// Time moves on by itself, so a silent device's deadlines pass at once.
class RunningClock : public MillisecondClock {
 public:
  std::uint64_t nowMs() override { return now_ += 50; }

 private:
  std::uint64_t now_ = 0;
};

class InProcessDevicePort : public SerialPort {
 public:
  explicit InProcessDevicePort(SimulatedDevice& device) : device_(device), line_(device, {}) {}

  bool open(const std::string&) override { return open_ = true; }
  bool applySettings(const LineSettings&) override { return true; }
  bool applyTimeouts(const PortTimeouts&) override { return true; }
  bool setQueueSizes(std::size_t, std::size_t) override { return true; }
  bool purge(bool) override {
    replies_.clear();
    return true;
  }
  bool clearErrors(PortStatus& status) override {
    status = {};
    return true;
  }
  IoResult write(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() != kFrameWithCrcSize) return {IoStatus::Ok, bytes.size()};
    count(bytes);
    if (silent) return {IoStatus::Ok, bytes.size()};
    const bool lose = isConfigurationWrite(bytes) && loseConfigurationWriteAt &&
                      pieceAddress(bytes) == *loseConfigurationWriteAt;
    std::vector<std::uint8_t> kept;
    if (lose) kept.assign(device_.configuration().begin(), device_.configuration().end());
    const auto reply = line_.respond(bytes);
    if (lose) {
      const std::vector<std::uint8_t> logic(device_.logic().begin(), device_.logic().end());
      device_.load(kept, logic);
    }
    replies_.insert(replies_.end(), reply.begin(), reply.end());
    return {IoStatus::Ok, bytes.size()};
  }
  IoResult read(std::span<std::uint8_t> into) override {
    std::size_t n = 0;
    while (n < into.size() && !replies_.empty()) {
      into[n++] = replies_.front();
      replies_.pop_front();
    }
    return {IoStatus::Ok, n};
  }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }

  bool silent = false;
  std::optional<std::size_t> loseConfigurationWriteAt;
  unsigned configurationPiecesRead = 0;
  unsigned logicPiecesRead = 0;
  unsigned piecesWritten = 0;

 private:
  static std::size_t pieceAddress(std::span<const std::uint8_t> f) {
    return f[frame::kParam1] | (f[frame::kParam2] << 8) | (f[frame::kParam3] << 16);
  }
  static bool isConfigurationWrite(std::span<const std::uint8_t> f) {
    return f[frame::kNode] == 0x7F && f[frame::kCode] == 0x20;
  }
  void count(std::span<const std::uint8_t> f) {
    const bool read = f[frame::kNode] == 0xFF;
    if (f[frame::kCode] == 0x20) ++(read ? configurationPiecesRead : piecesWritten);
    if (f[frame::kCode] == 0x60) ++(read ? logicPiecesRead : piecesWritten);
  }

  SimulatedDevice& device_;
  DeviceLine line_;
  std::deque<std::uint8_t> replies_;
  bool open_ = false;
};

// A link connected to the in-process device as the connection dialog
// leaves it.
struct InProcessLink {
  explicit InProcessLink(SimulatedDevice& device) : port(device), link(port, clock) {
    link.PortName = "(in-process)Симулятор ВЕСК";
    link.Connected = 1;
  }
  InProcessDevicePort port;
  RunningClock clock;
  TSprintM link;
};

}  // namespace vesk::sim::testing
