// USB reply seals: what the connection test's reply tells, which later
// replies pass, and how the link retries a reply that does not.
#include <gtest/gtest.h>

#include "common/crc16.h"
#include "scripted_port.h"

namespace vesk::testing {
namespace {

// Tests how a USB link learns, from the connection test's reply, whether the unit seals its
// replies with a CRC and in which byte order. detectReplySeal records which orders match that
// reply. replySealValid accepts a later reply sealed in an expected order over the frame alone or,
// with a password in force, over the password prefix and the frame; a seal with no order accepts
// anything. SealingUnit and the SealedLink fixture run this end to end: a changed reply is retried
// once, and two in a row fail the command. Order chooses how sealed() stores the CRC.
enum class Order { High, Low, None };

// A reply frame with the given data byte, sealed in `order` over the frame
// alone or, with `password`, over the prefix and the frame.
Frame39 sealed(Frame39 reply, Order order, std::optional<std::uint32_t> password = std::nullopt) {
  // The CRC covers bytes 0 to 36; with a password the prefix made from it is covered too.
  const std::uint16_t crc =
      frameCrc(std::span<const std::uint8_t, kDeviceFrameSize>(reply.data(), 37),
               password.has_value(), password.value_or(0));
  if (order == Order::High) {
    reply[37] = crcHigh(crc);
    reply[38] = crcLow(crc);
  } else if (order == Order::Low) {
    reply[37] = crcLow(crc);
    reply[38] = crcHigh(crc);
  } else {
    // Order::None zeroes both bytes, as from a unit that does not seal.
    reply[37] = 0;
    reply[38] = 0;
  }
  return reply;
}

Frame39 testReply(std::uint8_t flag) {
  Frame39 r{};
  // The connection test's header: 0xFF at 0, 0x0B at 3, 0xE0 at 4, with the password flag at 5.
  r[0] = 0xFF;
  r[3] = 0x0B;
  r[4] = 0xE0;
  r[5] = flag;
  return r;
}

// A frame whose CRC has two equal bytes: either order matches it.
Frame39 equalCrcBytes() {
  // Tries flag and byte-6 values until both CRC bytes are equal, which matches either byte order;
  // at most 65536 frames are tried.
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned b = 0; b < 256; ++b) {
      Frame39 r = testReply(static_cast<std::uint8_t>(a));
      r[6] = static_cast<std::uint8_t>(b);
      const std::uint16_t crc = frameCrc(std::span<const std::uint8_t, 37>(r.data(), 37), false, 0);
      if (crcHigh(crc) == crcLow(crc)) return r;
    }
  ADD_FAILURE() << "no frame with equal CRC bytes";
  return {};
}

TEST(ReplySeal, DetectedFromTheConnectionTestReply) {
  const Frame39 plain = testReply(1);
  struct Case {
    const char* name;
    Frame39 reply;
    ReplySeal seal;
  };
  const Frame39 flipped = [&] {
    Frame39 r = sealed(plain, Order::High);
    // One bit is flipped after sealing, so neither order matches.
    r[20] ^= 0x10;
    return r;
  }();
  for (const Case& c : {
           // The seal holds one flag per byte order. A test reply sealed over the password prefix
           // matches neither, because detection checks the frame alone.
           Case{"high byte first", sealed(plain, Order::High), {true, false}},
           Case{"low byte first", sealed(plain, Order::Low), {false, true}},
           Case{"no checksum", sealed(plain, Order::None), {}},
           Case{"changed on the way", flipped, {}},
           Case{"password prefix is not in the test's seal", sealed(plain, Order::High, 1234), {}},
           Case{"equal CRC bytes", sealed(equalCrcBytes(), Order::High), {true, true}},
       })
    EXPECT_EQ(detectReplySeal(c.reply), c.seal) << c.name;
}

TEST(ReplySeal, LaterRepliesMustMatchTheOrderOverFrameOrPasswordAndFrame) {
  Frame39 reply{};
  reply[0] = 0xFF;
  reply[4] = 0x20;
  // Arbitrary data, so a single changed bit shows up in the CRC.
  for (std::size_t i = 5; i < 37; ++i) reply[i] = static_cast<std::uint8_t>(i * 7);
  const ReplySeal high{true, false}, low{false, true}, none{};
  struct Case {
    const char* name;
    Frame39 reply;
    ReplySeal seal;
    bool passwordRequired;
    bool valid;
  };
  Frame39 changed = sealed(reply, Order::High);
  changed[9] ^= 0x01;
  for (const Case& c : {
           // With a password in force both seals pass, over the frame alone or over prefix and
           // frame; without one, the prefix is refused.
           Case{"high, frame alone", sealed(reply, Order::High), high, false, true},
           Case{"high expected, low came", sealed(reply, Order::Low), high, false, false},
           Case{"low, frame alone", sealed(reply, Order::Low), low, false, true},
           Case{"low expected, high came", sealed(reply, Order::High), low, false, false},
           Case{"high with the password prefix", sealed(reply, Order::High, 1234), high, true,
                true},
           Case{"low with the password prefix", sealed(reply, Order::Low, 1234), low, true, true},
           Case{"frame alone while a password is in force", sealed(reply, Order::High), high, true,
                true},
           Case{"prefix while no password is in force", sealed(reply, Order::High, 1234), high,
                false, false},
           Case{"prefix of another password", sealed(reply, Order::High, 4321), high, true, false},
           Case{"one bit changed", changed, high, false, false},
           Case{"unsealed connection takes anything", changed, none, false, true},
       })
    EXPECT_EQ(replySealValid(c.reply, c.seal, c.passwordRequired, 1234), c.valid) << c.name;
}

// A unit answering over USB with its replies sealed in `order`; the
// connection test's seal never covers the password, later ones do when
// `password` is set. `change` may alter the n-th reply (0 = the test).
struct SealingUnit {
  Order order = Order::High;
  std::optional<std::uint32_t> password;
  std::function<void(std::size_t n, Frame39&)> change = [](std::size_t, Frame39&) {};
  std::size_t served = 0;

  Responder responder() {
    return [this](const Bytes& request) -> std::optional<Bytes> {
      Frame39 reply{};
      std::copy_n(request.begin(), 4, reply.begin());
      const bool test = request[0] == 0xFF && request[3] == 0x0B && request[4] == 0xE0;
      // The test reply carries flag 1 when a password is set. Other replies carry request byte 1
      // xor 0x5A, which lets the tests tell which request a reply answered.
      reply[5] = test && password ? 1 : static_cast<std::uint8_t>(request[1] ^ 0x5A);
      // The connection test's seal never covers the password, so detection works before a password
      // is known.
      reply = sealed(reply, order, test ? std::nullopt : password);
      // served counts every reply, including the test, so n is 0 for the test and 1 for the first
      // command.
      change(served++, reply);
      return Bytes(reply.begin(), reply.end());
    };
  }
};

class SealedLink : public ::testing::Test {
 protected:
  void connect() {
    port.responder = unit.responder();
    link.PortName = "(COM3)x";
    link.Connected = 1;
    std::uint8_t required = 0;
    // Reading the password flag sends the connection test, whose reply sets up the seal check.
    ASSERT_EQ(link.ReadPasswordRequired(required), kSuccess);
    link.PasswordRequired = required;
    if (required == 1) link.Password = *unit.password;
  }
  ManualClock clock;
  ScriptedPort port{clock};
  SealingUnit unit;
  TSprintM link{port, clock};
};

TEST_F(SealedLink, AChangedReplyIsRetriedWithTheSameRequestBytes) {
  for (const Order order : {Order::High, Order::Low}) {
    SCOPED_TRACE(order == Order::High ? "high first" : "low first");
    unit = SealingUnit{};
    unit.order = order;
    unit.change = [](std::size_t n, Frame39& r) {
      // Reply 3 answers the third table piece, since reply 0 is the test.
      if (n == 3) r[12] ^= 0x04;
    };
    port.writes.clear();
    connect();
    EXPECT_TRUE(link.repliesVerified());
    std::vector<std::uint8_t> table(127);
    ASSERT_EQ(link.ReadNodeTable(0, table, 127), kSuccess);
    ASSERT_EQ(port.writes.size(), 6u);  // test, four pieces, one retry
    EXPECT_EQ(port.writes[3], port.writes[4]);
    // Byte 64 begins the third 32-byte piece: its request byte 1 is 64, so the data is 64 xor
    // 0x5A, taken from the retried reply.
    EXPECT_EQ(table[64], 64 ^ 0x5A);  // third piece, from the retry
  }
}

TEST_F(SealedLink, TwoChangedRepliesInARowFailTheCommand) {
  unit.change = [](std::size_t n, Frame39& r) {
    // Replies 1 and 2 are the first read and its retry, both with a broken seal, so that read
    // fails; the next read gets reply 3 intact.
    if (n == 1 || n == 2) r[37] ^= 0xFF;
  };
  connect();
  FrameData data{};
  EXPECT_EQ(link.ReadClock(data), kFailure);
  EXPECT_EQ(link.ReadClock(data), kSuccess);
}

TEST_F(SealedLink, RepliesSealedWithThePasswordPrefixPass) {
  unit.password = 1234;
  connect();
  ASSERT_EQ(link.PasswordRequired, 1);
  FrameData data{};
  ASSERT_EQ(link.ReadUnitSetting(7, data), kSuccess);
  // The unit answers request byte 1, here 7, xor 0x5A.
  EXPECT_EQ(data[0], 7 ^ 0x5A);
}

TEST_F(SealedLink, AUnitThatDoesNotSealIsReadUncheckedAndReconnectingDetectsAgain) {
  unit.order = Order::None;
  unit.change = [](std::size_t n, Frame39& r) {
    // With no order detected, whatever sits in the checksum bytes is never checked.
    if (n > 0) r[37] = static_cast<std::uint8_t>(n);  // whatever it sends there
  };
  connect();
  EXPECT_FALSE(link.repliesVerified());
  std::vector<std::uint8_t> image(kConfigImageBytes);
  link.Image = image;
  ASSERT_EQ(link.ReadConfigImage(), kSuccess);
  // The connection test and 1024 reads, with no read repeated.
  EXPECT_EQ(port.writes.size(), 1025u);  // no retries
  // Byte 96 starts the fourth 32-byte piece, so it holds 96 xor 0x5A.
  EXPECT_EQ(image[32 * 3], (3 * 32) ^ 0x5A);

  // The same link connected to a sealing unit checks again...
  unit = SealingUnit{};
  unit.change = [](std::size_t n, Frame39& r) {
    if (n == 1) r[6] ^= 0x80;
  };
  connect();
  EXPECT_TRUE(link.repliesVerified());
  FrameData data{};
  const std::size_t before = port.writes.size();
  ASSERT_EQ(link.ReadClock(data), kSuccess);
  // The changed reply and its retry make two writes, showing the seal was detected again on
  // reconnecting.
  EXPECT_EQ(port.writes.size() - before, 2u);  // the changed reply was retried

  // ...and RS-485 replies are always checked by their own rules.
  link.LinkMode = kLinkRs485;
  // Over RS-485 repliesVerified holds whatever the USB seal was.
  EXPECT_TRUE(link.repliesVerified());
}

}  // namespace
}  // namespace vesk::testing
