#pragma once
// An in-memory serial port driven by a scripted device, and a clock the test
// advances. Reads that find nothing queued cost 2 ms of the test clock, like
// the short read time-out of the real port, so deadlines pass without waiting.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/link.h"

namespace vesk::testing {

using Bytes = std::vector<std::uint8_t>;

class ManualClock final : public MillisecondClock {
 public:
  std::uint64_t nowMs() override { return now; }
  std::uint64_t now = 1000;
};

// Answers a written request; nullopt means silence.
using Responder = std::function<std::optional<Bytes>(const Bytes& request)>;

class ScriptedPort final : public SerialPort {
 public:
  explicit ScriptedPort(ManualClock& clock) : clock_(clock) {}

  bool open(const std::string& name) override {
    openedNames.push_back(name);
    if (throwOnOpen) throw std::runtime_error("device gone");
    if (failOpen) return false;
    open_ = true;
    return true;
  }
  PortOpenError lastOpenError() const override {
    return open_ ? PortOpenError::None : openError;
  }
  bool applySettings(const LineSettings& s) override {
    settings = s;
    return true;
  }
  bool applyTimeouts(const PortTimeouts& t) override {
    timeouts = t;
    return true;
  }
  bool setQueueSizes(std::size_t, std::size_t) override { return true; }
  bool purge(bool) override {
    inbox_.clear();
    return true;
  }
  bool clearErrors(PortStatus&) override { return true; }
  IoResult write(std::span<const std::uint8_t> bytes) override {
    Bytes request(bytes.begin(), bytes.end());
    writes.push_back(request);
    if (responder) {
      if (auto reply = responder(request)) {
        for (auto b : *reply) inbox_.push_back(b);
        readyAt_ = clock_.now + replyDelayMs;
      }
    }
    return {IoStatus::Ok, bytes.size()};
  }
  IoResult read(std::span<std::uint8_t> into) override {
    if (inbox_.empty() || clock_.now < readyAt_) {
      clock_.now += 2;
      return {IoStatus::Ok, 0};
    }
    std::size_t n = 0;
    const std::size_t limit = std::min(into.size(), chunk);
    while (n < limit && !inbox_.empty()) {
      into[n++] = inbox_.front();
      inbox_.pop_front();
    }
    return {IoStatus::Ok, n};
  }
  void close() override {
    open_ = false;
    ++closes;
  }
  bool isOpen() const override { return open_; }

  Responder responder;
  std::uint64_t replyDelayMs = 0;
  std::size_t chunk = 64;  // most bytes handed over per read
  bool failOpen = false;
  bool throwOnOpen = false;
  PortOpenError openError = PortOpenError::Other;  // told after a failed open
  std::vector<std::string> openedNames;
  std::vector<Bytes> writes;
  int closes = 0;
  std::optional<LineSettings> settings;
  std::optional<PortTimeouts> timeouts;

 private:
  ManualClock& clock_;
  std::deque<std::uint8_t> inbox_;
  std::uint64_t readyAt_ = 0;
  bool open_ = false;
};

// A control unit that answers every request: the reply echoes the request
// header with the given status and data. Over RS-485 it checks nothing and
// wraps its reply the way the device does (inner checksum high byte first).
struct FakeUnit {
  bool rs485 = false;
  std::uint8_t status = 0;
  std::uint8_t slaveAddress = 1;
  bool passwordInReplyCrc = false;
  std::uint32_t password = 0;
  // Data for the reply to the n-th request (counting from 0).
  std::function<FrameData(std::size_t n, const Bytes& frame)> data = [](std::size_t,
                                                                        const Bytes&) {
    return FrameData{};
  };
  std::size_t served = 0;

  Frame39 replyFrame(const Bytes& frame) {
    Frame39 reply{};
    std::copy_n(frame.begin(), 4, reply.begin());
    reply[frame::kCode] = status;
    const FrameData d = data(served++, frame);
    std::copy(d.begin(), d.end(), reply.begin() + frame::kData);
    sealReply(reply, passwordInReplyCrc, password);
    return reply;
  }

  Responder responder() {
    return [this](const Bytes& request) -> std::optional<Bytes> {
      if (!rs485) {
        const Frame39 reply = replyFrame(request);
        return Bytes(reply.begin(), reply.end());
      }
      const Bytes inner(request.begin() + 2, request.begin() + 41);
      const Envelope env = buildEnvelope(slaveAddress, replyFrame(inner));
      return Bytes(env.begin(), env.end());
    };
  }
};

// The 39-byte frame inside whatever was written (USB frame or envelope).
inline Bytes innerFrame(const Bytes& written) {
  if (written.size() == kEnvelopeSize) return Bytes(written.begin() + 2, written.begin() + 41);
  return written;
}

}  // namespace vesk::testing
