#pragma once
// How a control unit seals its USB replies. The RS-485 envelope always
// carries checksums; over USB some units checksum their replies and some do
// not, so the connection test's reply decides, for that connection, whether
// and in which byte order later USB replies are checked.
#include <cstdint>
#include <span>

#include "link/frame.h"

namespace vesk {

// The byte orders a reply's CRC-16/MODBUS may be stored in. Both are set
// when the connection test's CRC has two equal bytes (either order then
// matches); neither means the unit does not seal its USB replies.
struct ReplySeal {
  bool highFirst = false;  // as the RS-485 inner replies
  bool lowFirst = false;   // as requests
  bool sealed() const { return highFirst || lowFirst; }
  bool operator==(const ReplySeal&) const = default;
};

// The seal of a connection test reply, whose checksum never covers the
// password: over its 37 frame bytes alone.
ReplySeal detectReplySeal(std::span<const std::uint8_t, kFrameWithCrcSize> reply);

// Does a later reply carry the seal? Over the frame alone, or, with the
// password in force, over the password prefix and the frame: which of the
// two a unit uses once a password is set is not known, so either passes.
// An unsealed connection accepts every reply.
bool replySealValid(std::span<const std::uint8_t, kFrameWithCrcSize> reply, ReplySeal seal,
                    bool passwordRequired, std::uint32_t password);

}  // namespace vesk
