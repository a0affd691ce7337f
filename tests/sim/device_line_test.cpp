/*
 * Drives DeviceLine, which turns request bytes into reply bytes for a SimulatedDevice. The tests
 * cover USB and RS-485 framing, with and without a password, and the fault plan's counting. They
 * also check that a refused write leaves the settings alone, and that random but well-sealed
 * frames always get one whole reply. Rejected frames get an empty reply and are not counted.
 */
#include "sim/device_line.h"

#include <gtest/gtest.h>

#include <random>

#include "common/crc16.h"
#include "link/frame.h"

namespace vesk::sim {
namespace {

// A request as the link seals it.
std::vector<std::uint8_t> request(std::uint8_t node, std::uint8_t p1, std::uint8_t p3, std::uint8_t code,
                                  bool rs485, std::uint8_t slave, bool withPassword, std::uint32_t password,
                                  bool connectionTest = false) {
  // Only area bytes from 4 onward become the 39-byte frame. Header fields are set there and
  // sealRequest fills in the check bytes.
  FrameArea area{};
  area[4] = node;
  area[5] = p1;
  area[7] = p3;
  area[8] = code;
  sealRequest(area, withPassword, password, connectionTest);
  Frame39 inner;
  std::copy(area.begin() + 4, area.end(), inner.begin());
  // USB sends the bare frame; RS-485 wraps it in an envelope addressed to slave.
  if (!rs485) return {inner.begin(), inner.end()};
  const Envelope envelope = buildEnvelope(slave, inner);
  return {envelope.begin(), envelope.end()};
}

// Node 0xFF, 5 and code 0xE0 land at frame bytes 0, 3 and 4; the link test expects 0xFF and 0x05
// in a clock read.
std::vector<std::uint8_t> clockRead(const LineSetup& s, bool withPassword, std::uint32_t password) {
  return request(0xFF, 0, 5, 0xE0, s.rs485, s.slaveAddress, withPassword, password);
}

TEST(DeviceLine, ChecksFramesAndSealsRepliesForEachFraming) {
  struct Case {
    const char* what;
    bool rs485;
    bool password;
  };
  for (const Case c : {Case{"usb", false, false}, Case{"usb+password", false, true}, Case{"rs485", true, false},
                       Case{"rs485+password", true, true}}) {
    SCOPED_TRACE(c.what);
    DeviceSetup deviceSetup;
    deviceSetup.passwordRequired = c.password;
    SimulatedDevice device(deviceSetup);
    LineSetup setup;
    setup.rs485 = c.rs485;
    setup.slaveAddress = 17;
    setup.passwordRequired = c.password;
    setup.password = 4321;
    DeviceLine line(device, setup);
    const std::size_t size = c.rs485 ? 43 : 39;

    // The connection test is checked and answered without the password.
    const auto test = line.respond(request(0xFF, 0, 0x0B, 0xE0, c.rs485, 17, true, 4321, true));
    ASSERT_EQ(test.size(), size);
    // In the RS-485 case, the inner frame starts after the two envelope bytes.
    std::span<const std::uint8_t, 39> inner(test.data() + (c.rs485 ? 2 : 0), 39);
    // The reply is checked without a password even when one is set, and byte 5 tells whether a
    // password is required.
    EXPECT_TRUE(replyChecksumValid(inner, false, 0));
    EXPECT_EQ(inner[5], c.password ? 1 : 0);
    if (c.rs485) {
      EXPECT_TRUE(envelopeCrcValid(std::span<const std::uint8_t, 43>(test.data(), 43)));
      EXPECT_EQ(test[0], 17);
      EXPECT_EQ(test[1], 0x41);
    }

    // Every other reply covers the password when one is set.
    const auto clock = line.respond(clockRead(setup, c.password, 4321));
    ASSERT_EQ(clock.size(), size);
    // Unlike the connection test, this reply's checksum includes the password when one is set.
    EXPECT_TRUE(replyChecksumValid(std::span<const std::uint8_t, 39>(clock.data() + (c.rs485 ? 2 : 0), 39),
                                   c.password, 4321));
    EXPECT_EQ(clock[(c.rs485 ? 2 : 0) + 4], 0);

    // Frames the device does not take get no reply at all.
    auto corrupted = clockRead(setup, c.password, 4321);
    // One flipped bit in frame byte 8 (envelope byte 10) breaks the seal.
    corrupted[c.rs485 ? 10 : 8] ^= 0x04;
    EXPECT_TRUE(line.respond(corrupted).empty());
    // With a password, a wrong one (4322) is refused. Without one, a frame sealed with any
    // password is refused.
    if (c.password) EXPECT_TRUE(line.respond(clockRead(setup, true, 4322)).empty());
    else EXPECT_TRUE(line.respond(clockRead(setup, true, 4321)).empty());
    if (c.rs485) {
      EXPECT_TRUE(line.respond(request(0xFF, 0, 5, 0xE0, true, 18, c.password, 4321)).empty());
      // Another function code with a correct CRC is not for this device either.
      auto other = clockRead(setup, c.password, 4321);
      // The code is changed to 0x42 and the Modbus CRC over the first 41 bytes is recomputed, so
      // that only the code is wrong.
      other[1] = 0x42;
      const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(other.data(), 41));
      other[41] = crcLow(crc);
      other[42] = crcHigh(crc);
      EXPECT_TRUE(line.respond(other).empty());
    }
    // A frame one byte short gets no reply.
    EXPECT_TRUE(line.respond(std::vector<std::uint8_t>(size - 1, 0)).empty());
    // Only the connection test and the good clock read are counted.
    EXPECT_EQ(line.requestCount(), 2u);
  }
}

TEST(DeviceLine, FaultPlanCountsAcceptedRequests) {
  const auto plan = [](unsigned drop, unsigned corrupt, unsigned status1, std::optional<unsigned> silentAfter) {
    FaultPlan p;
    p.dropEvery = drop;
    p.corruptEvery = corrupt;
    p.status1Every = status1;
    p.silentAfter = silentAfter;
    return p;
  };
  struct Case {
    const char* what;
    FaultPlan plan;
    // Per request 1..6: 'r' reply, '-' none, '1' status 1, 'x' corrupted.
    const char* expected;
  };
  // In the last case, drop every 2nd removes requests 2, 4 and 6. Corruption counts only the
  // surviving 1, 3 and 5, so the 2nd of those, request 3, is corrupted.
  const Case cases[] = {
      {"drop every 3rd", plan(3, 0, 0, {}), "rr-rr-"},
      {"refuse every 2nd", plan(0, 0, 2, {}), "r1r1r1"},
      {"corrupt every 2nd", plan(0, 2, 0, {}), "rxrxrx"},
      {"silent after 4", plan(0, 0, 0, 4u), "rrrr--"},
      {"drop all", plan(1, 0, 0, {}), "------"},
      {"drop and corrupt count apart", plan(2, 2, 0, {}), "r-x-r-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedDevice device({});
    LineSetup setup;
    setup.rs485 = true;
    setup.faults = c.plan;
    DeviceLine line(device, setup);
    for (int i = 0; i < 6; ++i) {
      const auto reply = line.respond(clockRead(setup, false, 0));
      const char want = c.expected[i];
      SCOPED_TRACE(i + 1);
      if (want == '-') {
        EXPECT_TRUE(reply.empty());
        continue;
      }
      ASSERT_EQ(reply.size(), 43u);
      // A reply counts as intact only if both the envelope CRC and the inner checksum hold.
      const bool intact = envelopeCrcValid(std::span<const std::uint8_t, 43>(reply.data(), 43)) &&
                          replyChecksumValid(std::span<const std::uint8_t, 39>(reply.data() + 2, 39), false, 0);
      EXPECT_EQ(intact, want != 'x');
      if (want != 'x') {
        // The status is at envelope offset 6: two envelope bytes plus inner byte 4.
        EXPECT_EQ(reply[6], want == '1' ? 1 : 0);
      }
    }
  }
}

TEST(DeviceLine, ARefusedRequestChangesNothing) {
  SimulatedDevice device({});
  LineSetup setup;
  // With status1Every set to 1, every accepted request is refused with status 1.
  setup.faults.status1Every = 1;
  DeviceLine line(device, setup);
  FrameArea area{};
  area[4] = 0x7F;
  area[5] = 7;
  area[7] = 29;
  area[8] = 0xE0;
  area[9] = 1;
  sealRequest(area, false, 0, false);
  const auto reply = line.respond(std::vector<std::uint8_t>(area.begin() + 4, area.end()));
  ASSERT_EQ(reply.size(), 39u);
  EXPECT_EQ(reply[4], 1);
  // The refusal leaves setting 29's first byte at 0.
  EXPECT_EQ(device.setting(29)[0], 0);
}

}  // namespace
}  // namespace vesk::sim

namespace vesk::sim {
namespace {

// Whatever the header bytes and the memories hold, the device answers every
// well-sealed frame with one whole reply and never reads or writes outside
// its memories (run under a sanitizer to see the latter).
TEST(DeviceLine, AnswersEveryWellSealedFrameWhateverItsBytes) {
  // The fixed seed makes every run replay the same 20000 frames.
  std::mt19937 rng(11);
  std::vector<std::uint8_t> image(32768);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  image[0] = 0xFF;  // a non-empty configuration full of wild offsets
  SimulatedDevice device({});
  // The same random image is loaded into both memories.
  device.load(image, image);
  LineSetup setup;
  setup.rs485 = true;
  DeviceLine line(device, setup);
  // The node and code values include the 0x00, 0x7F/0x80 and 0xFF boundaries.
  const std::uint8_t nodes[] = {0x00, 0x01, 0x7E, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  const std::uint8_t codes[] = {0x00, 0x01, 0x10, 0x20, 0x21, 0x60, 0x84, 0xC0, 0xC1, 0xDF, 0xE0, 0xE1, 0xFF};
  for (int i = 0; i < 20000; ++i) {
    FrameArea area{};
    for (std::size_t k = 4; k < 41; ++k) area[k] = static_cast<std::uint8_t>(rng());
    area[4] = nodes[rng() % std::size(nodes)];
    area[8] = codes[rng() % std::size(codes)];
    // Half the frames keep byte 5 within 0..11, so that small values are hit often.
    if (rng() % 2) area[5] = static_cast<std::uint8_t>(rng() % 12);
    // Sealing after the random fill makes every frame pass the checks, so each one must get a
    // 43-byte reply with status 0 or 1.
    sealRequest(area, false, 0, false);
    const Envelope envelope = buildEnvelope(1, std::span<const std::uint8_t, 39>(area.data() + 4, 39));
    const auto reply = line.respond(std::vector<std::uint8_t>(envelope.begin(), envelope.end()));
    ASSERT_EQ(reply.size(), 43u);
    ASSERT_TRUE(envelopeCrcValid(std::span<const std::uint8_t, 43>(reply.data(), 43)));
    ASSERT_LE(reply[6], 1);
  }
}

}  // namespace
}  // namespace vesk::sim
