#pragma once
// Serves a DeviceLine on a pseudo-terminal: the simulator holds the master
// side and keeps the slave side open itself (raw mode), so the host can open
// and close the port for every exchange as it does with a real serial port.
// Replies go out when they are due: after the fault plan's delay and, with a
// wire speed set, not before the request and the reply would have taken on
// a real line at that speed (10 bits a byte).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "sim/device_line.h"

namespace vesk::sim {

class PtyServer {
 public:
  PtyServer() = default;
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Opens the pseudo-terminal; throws std::runtime_error on failure.
  void open();
  const std::string& slavePath() const { return slavePath_; }

  // Serves until `stop` becomes true (checked at least every 100 ms and on
  // every interrupted wait).
  void serve(DeviceLine& line, unsigned wireBaud, const std::atomic<bool>& stop);

  // Line time of `bytes` bytes at `baud` bit/s, 10 bits a byte.
  static std::chrono::nanoseconds lineTime(std::size_t bytes, unsigned baud);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace vesk::sim
