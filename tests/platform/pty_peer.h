#pragma once
// A pseudo-terminal with a small answering control unit on its master side:
// it collects each request (39 bytes over USB, 43 in an RS-485 envelope) and
// answers at once with the request header, status 0 and the data that the
// test's function gives. The peer keeps its own descriptor of the slave open,
// so the terminal stays up while the link closes and reopens its port.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"

namespace vesk::testing {

class PtyPeer {
 public:
  using Data = std::array<std::uint8_t, kFrameDataSize>;

  explicit PtyPeer(bool rs485 = false) : rs485_(rs485) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    slavePath_ = name;
    // The terminal stays in its default (cooked) mode: setting up a raw
    // binary line is the port's own job.
    keep_ = ::open(name, O_RDWR | O_NOCTTY);
    thread_ = std::thread([this] { serve(); });
  }
  ~PtyPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (keep_ >= 0) ::close(keep_);
    if (master_ >= 0) ::close(master_);
  }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool ready() const { return keep_ >= 0; }
  const std::string& slavePath() const { return slavePath_; }

  std::vector<std::vector<std::uint8_t>> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void setSilent(bool silent) { silent_ = silent; }
  // Called on the peer's thread for each request frame (39 bytes).
  void setData(std::function<Data(const std::uint8_t* frame)> data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
  }

 private:
  void serve() {
    std::vector<std::uint8_t> pending;
    const std::size_t size = rs485_ ? kEnvelopeSize : kFrameWithCrcSize;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      std::uint8_t chunk[256];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) continue;
      pending.insert(pending.end(), chunk, chunk + n);
      while (pending.size() >= size) {
        std::vector<std::uint8_t> request(pending.begin(), pending.begin() + size);
        pending.erase(pending.begin(), pending.begin() + size);
        answer(request);
      }
    }
  }

  void answer(const std::vector<std::uint8_t>& request) {
    const std::uint8_t* frame = request.data() + (rs485_ ? 2 : 0);
    Frame39 reply{};
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      std::copy_n(frame, 4, reply.begin());
      reply[frame::kCode] = 0;
      if (data_) {
        const Data d = data_(frame);
        std::copy(d.begin(), d.end(), reply.begin() + frame::kData);
      }
    }
    if (silent_) return;
    sealReply(reply, false, 0);
    if (rs485_) {
      const Envelope env = buildEnvelope(request[0], reply);
      writeAll(env.data(), env.size());
    } else {
      writeAll(reply.data(), reply.size());
    }
  }

  void writeAll(const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(master_, bytes, size);
      if (n <= 0) return;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  bool rs485_;
  int master_ = -1;
  int keep_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> requests_;
  std::function<Data(const std::uint8_t*)> data_;
};

}  // namespace vesk::testing
