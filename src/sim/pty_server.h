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
#include <optional>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "sim/device_line.h"

namespace vesk::sim {

// The line settings the host last set on the terminal: a pseudo-terminal
// carries no signal, but it keeps the speed, parity and stop bits the host
// asked for (parity as the input parity check and PARODD: the driver itself
// clears PARENB), which is what decides on a real line whether a unit makes
// sense of the bytes at all. The simulator holds the terminal open, so the
// host's settings stay on it between the host's opens.
struct WireSettings {
  unsigned baud = 0;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
};

// What a unit on a shared line listens at; unset parts accept any setting.
struct UnitListening {
  std::optional<unsigned> baud;
  std::optional<Parity> parity;
  std::optional<StopBits> stopBits;
  bool accepts(const WireSettings& wire) const;
};

// One unit of several on the line.
struct UnitOnLine {
  DeviceLine* line = nullptr;
  UnitListening listening;
};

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
  // Several units on one line (all with the same frame size): each frame
  // goes to the units listening at the host's current line settings, and
  // the first reply goes back (units answer only their own address).
  void serve(const std::vector<UnitOnLine>& units, unsigned wireBaud,
             const std::atomic<bool>& stop);

  // The host's line settings as the terminal holds them now.
  std::optional<WireSettings> hostSettings() const;

  // Line time of `bytes` bytes at `baud` bit/s, 10 bits a byte.
  static std::chrono::nanoseconds lineTime(std::size_t bytes, unsigned baud);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace vesk::sim
