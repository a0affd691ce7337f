/*
 * Tests SimulatedDevice by building raw request frames and checking the reply's status byte
 * (offset 4, zero for success) and its data (from offset 5). The helpers build frames, cut data
 * out of replies, write a configuration the same way a host does (begin command, then 32-byte
 * pieces), and read the 127-byte per-node tables. The tests cover bounds on both memories, node
 * tables shaped by the configuration and the bus options, per-node module objects, settings, the
 * clock and panel, and the two journals. In these tests a node byte with its top bit set (0xFF,
 * 0x85) reads, and the same node without it (0x7F, 5) writes.
 */
#include "sim/simulated_device.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "test_images.h"

namespace vesk::sim {
namespace {

using testing::buildConfigurationImage;
using testing::TestBlock;

// One request: the node byte and four header bytes, in frame order, plus optional payload bytes
// that go after the header.
struct Request {
  std::uint8_t node, p1, p2, p3, code;
  std::vector<std::uint8_t> data = {};
};

// The frame starts zeroed, so any payload bytes not given stay zero; the payload must fit after
// the five header bytes, and callers here pass at most 32.
DeviceFrame ask(SimulatedDevice& device, const Request& r) {
  DeviceFrame frame{};
  frame[0] = r.node;
  frame[1] = r.p1;
  frame[2] = r.p2;
  frame[3] = r.p3;
  frame[4] = r.code;
  std::copy(r.data.begin(), r.data.end(), frame.begin() + 5);
  return device.serve(frame);
}

// Takes n bytes starting at offset 5; n defaults to a full 32-byte piece, and the frame must hold
// 5 + n bytes.
std::vector<std::uint8_t> dataOf(const DeviceFrame& reply, std::size_t n = 32) {
  return {reply.begin() + 5, reply.begin() + 5 + static_cast<std::ptrdiff_t>(n)};
}

// Writes an image the way the configuration write does: begin, then pieces.
void writeConfiguration(SimulatedDevice& device, const std::vector<std::uint8_t>& image, std::size_t length) {
  // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
  // after a failed write.
  ASSERT_EQ(ask(device, {0x7F, 1, 0, 0, 0xC0})[4], 0);
  // The loop steps in whole pieces, so the last piece may reach past length up to the next
  // multiple of 32; the image must hold those bytes. For example, length 32768 sends 1024 pieces.
  for (std::size_t a = 0; a < length; a += 32) {
    std::vector<std::uint8_t> piece(image.begin() + static_cast<std::ptrdiff_t>(a),
                                    image.begin() + static_cast<std::ptrdiff_t>(a + 32));
    // The piece address goes low byte in p1 and high byte in p2, and the piece itself is the
    // payload.
    ASSERT_EQ(ask(device, {0x7F, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), 0, 0x20, piece})[4], 0);
  }
}

// Reads one table of 127 bytes, one per node address 1..127, so address a sits at index a - 1.
std::vector<std::uint8_t> readTable(SimulatedDevice& device, std::uint8_t table) {
  std::vector<std::uint8_t> out;
  for (std::uint8_t k = 0; k < 3; ++k) {
    // Offset in p1, count 32 in p2, table selector in p3; three reads cover bytes 0..95.
    const auto reply = ask(device, {0xFF, static_cast<std::uint8_t>(32 * k), 32, table, 0xE0});
    EXPECT_EQ(reply[4], 0);
    const auto d = dataOf(reply);
    out.insert(out.end(), d.begin(), d.end());
  }
  // The last read asks for 31 bytes at offset 96, which brings the total to 96 + 31 = 127.
  const auto last = ask(device, {0xFF, 96, 31, table, 0xDF});
  EXPECT_EQ(last[4], 0);
  const auto d = dataOf(last, 31);
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

TEST(SimulatedDevice, MemoriesReadBackWhatWasWrittenAndRefuseOutOfRange) {
  SimulatedDevice device({});
  std::vector<std::uint8_t> config(32768);
  // Bytes count up from 7 and wrap modulo 256, so each piece differs from its neighbours.
  std::iota(config.begin(), config.end(), 7);
  writeConfiguration(device, config, 32768);
  // 32736 is 32768 - 32, the last piece of the configuration memory.
  for (std::size_t a : {0u, 32u, 32736u}) {
    const auto reply = ask(device, {0xFF, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), 0, 0x20});
    ASSERT_EQ(reply[4], 0);
    EXPECT_EQ(dataOf(reply), std::vector<std::uint8_t>(config.begin() + a, config.begin() + a + 32)) << a;
  }
  // Logic: begin, a piece at a 24-bit address, end; read back.
  std::vector<std::uint8_t> piece(32, 0xA5);
  // Giving the last byte its own value shows the piece lands whole, ending at 0x1FFFF.
  piece[31] = 0x11;
  EXPECT_EQ(ask(device, {0x7F, 2, 0, 0, 0xC0})[4], 0);
  // A logic address takes three bytes: p1 low, p2 middle, p3 high.
  EXPECT_EQ(ask(device, {0x7F, 0xE0, 0xFF, 0x01, 0x60, piece})[4], 0);  // 0x1FFE0, the last piece
  EXPECT_EQ(ask(device, {0x7F, 3, 0, 0, 0xC0})[4], 0);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0xE0, 0xFF, 0x01, 0x60})), piece);
  EXPECT_EQ(device.logic()[0x1FFFF], 0x11);

  // Every refused request must answer status 1 with all 32 data bytes zero.
  const Request refused[] = {
      {0x7F, 0xF0, 0x7F, 0, 0x20, piece},  // 0x7FF0 + 32 passes the end of configuration memory
      {0xFF, 0x00, 0x80, 0, 0x20},         // 0x8000
      {0x7F, 0, 0, 0x02, 0x60, piece},     // 0x20000
      {0xFF, 0xF0, 0xFF, 0x01, 0x60},
      {0x7F, 4, 0, 0, 0xC0},               // no such command
      {0xFF, 0, 0, 12, 0xE0},              // no such selector
      {0xFF, 127, 0, 0, 0xE0},             // node table offset past its end
      {0x00, 0, 0x50, 15, 16},             // module address 0
      {0x80, 0, 0x50, 15, 16},
  };
  for (const Request& r : refused) {
    const auto reply = ask(device, r);
    EXPECT_EQ(reply[4], 1) << int(r.node) << " " << int(r.p1) << " " << int(r.code);
    EXPECT_EQ(dataOf(reply), std::vector<std::uint8_t>(32, 0));
  }
  // Byte 0x7FF0 still holds the value from the full write.
  EXPECT_EQ(device.configuration()[0x7FF0], config[0x7FF0]);  // the refused write changed nothing
}

TEST(SimulatedDevice, NodeTablesFollowTheWrittenConfigurationAndTheBusOptions) {
  DeviceSetup setup;
  // Bus options go by address: an extra module at 40 answering as type 5, one at 9 answering as
  // type 2, 12 offline, and unhealthy inputs at 5 and 25.
  setup.bus.extra = {{40, 5}};
  setup.bus.conflict = {{9, 2}};
  setup.bus.offline = {12};
  setup.bus.unhealthy = {{5, 2}, {25, 3}};
  SimulatedDevice device(setup);
  // Before any configuration only the extra module (and the conflicting one,
  // which then is merely an extra) answers.
  EXPECT_EQ(readTable(device, 3)[39], 1);

  // Block 25 of type 23 spans the ten addresses 25..34, as the rows below check; block 60 is
  // virtual.
  const auto image = buildConfigurationImage({{5, 1, "A"}, {9, 1, "B"}, {12, 3, "C"}, {25, 23, "D"}, {60, 5, "V", true}});
  // The length to write is the little-endian word at the start of the image.
  writeConfiguration(device, image, image[0] | (image[1] << 8));
  const auto health = readTable(device, 0), type = readTable(device, 1), mismatch = readTable(device, 2),
             link = readTable(device, 3);
  ASSERT_EQ(health.size(), 127u);
  struct Expect { unsigned address; std::uint8_t health, type, mismatch, link; };
  const Expect rows[] = {
      {5, 0x05, 1, 0, 1},      // input 2 is the odd one of address 5
      {9, 0x0D, 2, 1, 1},      // configured type 1, answers as type 2
      {12, 0, 0xFF, 0, 0},     // silent
      {25, 0x0D, 23, 0, 1},    // a ten-address block answers at all its addresses
      {26, 0x09, 23, 0, 1},    // input 3 is the even one of address 26
      {34, 0x0D, 23, 0, 1},
      {35, 0, 0xFF, 0, 0},
      {40, 0x0D, 5, 0, 1},     // not in the configuration
      {60, 0, 0xFF, 0, 0},     // virtual blocks have no hardware
      {127, 0x01, 12, 0, 2},   // the control unit
  };
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.address);
    // All four tables use index address - 1.
    EXPECT_EQ(health[e.address - 1], e.health);
    EXPECT_EQ(type[e.address - 1], e.type);
    EXPECT_EQ(mismatch[e.address - 1], e.mismatch);
    EXPECT_EQ(link[e.address - 1], e.link);
  }
  // Rewriting the configuration without block 25 takes it off the bus.
  const auto smaller = buildConfigurationImage({{5, 1, "A"}});
  writeConfiguration(device, smaller, smaller[0] | (smaller[1] << 8));
  // Index 24 is address 25, once covered by the ten-address block.
  EXPECT_EQ(readTable(device, 3)[24], 0);
}

TEST(SimulatedDevice, ModuleObjectsAreKeptPerNodeAndRefusedWhereNothingAnswers) {
  DeviceSetup setup;
  setup.bus.offline = {9};
  SimulatedDevice device(setup);
  // load puts the image in place at once, without the begin-and-pieces exchange.
  device.load(buildConfigurationImage({{5, 64, "ВОД"}, {9, 1, "B"}}), {});

  // A logic packet and the light-sensor identity are written and read back.
  std::vector<std::uint8_t> packet(16);
  std::iota(packet.begin(), packet.end(), 1);
  // The object index is p2:p1 (here 0x5003), the subindex is p3 and the code byte is the byte
  // count, which must be 1..32 as the refused cases show.
  EXPECT_EQ(ask(device, {5, 0x03, 0x50, 15, 16, packet})[4], 0);
  const auto back = ask(device, {0x85, 0x03, 0x50, 15, 16});
  EXPECT_EQ(back[4], 0);
  EXPECT_EQ(dataOf(back, 16), packet);
  // Byte 16 lies beyond the 16 bytes written and reads as zero.
  EXPECT_EQ(dataOf(back)[16], 0);
  EXPECT_EQ(ask(device, {5, 0x18, 0x10, 2, 4, {32, 1, 1, 1}})[4], 0);
  EXPECT_EQ(ask(device, {5, 0x12, 0x20, 9, 1, {1}})[4], 0);
  // The same write form maps {0x18, 0x10, 2} to object 0x1018 subindex 2, as object() shows.
  EXPECT_EQ((*device.object(5, 0x1018, 2))[0], 32);
  EXPECT_EQ((*device.object(5, 0x2012, 9))[0], 1);
  // Objects are per node: the same index at another connected node is apart.
  EXPECT_FALSE(device.object(6, 0x5003, 15));
  // An object never written reads as zeros.
  EXPECT_EQ(dataOf(ask(device, {0x85, 0x04, 0x50, 15, 16})), std::vector<std::uint8_t>(32, 0));

  // 0x89 and 0xC6 are the read forms of nodes 9 and 70; the last two cases ask for 0 and 33 bytes.
  for (const Request& r : std::vector<Request>{{9, 0x02, 0x50, 15, 16, packet},   // silent module
                                               {0x89, 0x02, 0x50, 15, 16},
                                               {70, 0x02, 0x50, 15, 16, packet},  // nothing there
                                               {0xC6, 0x02, 0x50, 15, 16},
                                               {5, 0x02, 0x50, 15, 0, packet},    // no bytes
                                               {5, 0x02, 0x50, 15, 33, packet}})
    EXPECT_EQ(ask(device, r)[4], 1) << int(r.node);
}

TEST(SimulatedDevice, SettingsClockPanelAndDesignFileSize) {
  std::int64_t host = 1'000'000;
  DeviceSetup setup;
  setup.panel = {true, false, true, true};
  setup.passwordRequired = true;
  // The device clock reads the local host value by reference, so changing host moves device time;
  // the unit is milliseconds, as the 2500 step shows.
  SimulatedDevice device(setup, DeviceClock([&] { return host; }));

  std::vector<std::uint8_t> setting(32, 0);
  setting[0] = 1;
  setting[31] = 9;
  // Setting 29 is written with selector 7 in p1 and its number in p3, then read back with selector
  // 4 in p3 and its number in p1; setting 30 was never written and reads as zeros.
  EXPECT_EQ(ask(device, {0x7F, 7, 0, 29, 0xE0, setting})[4], 0);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 29, 0, 4, 0xE0})), setting);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 30, 0, 4, 0xE0})), std::vector<std::uint8_t>(32, 0));

  // 2024-03-07 14:05:09.123, then the host clock moves on 2.5 s.
  const std::vector<std::uint8_t> date{123, 0, 9, 5, 14, 7, 3, 24};
  EXPECT_EQ(ask(device, {0x7F, 8, 0, 0, 0xE0, date})[4], 0);
  host += 2500;
  // 123 ms plus 2500 ms is 2623 ms: 2 s carry into the seconds (9 becomes 11) and 623 = 0x026F is
  // left as bytes 0x6F, 2.
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 5, 0xE0}), 8), (std::vector<std::uint8_t>{0x6F, 2, 11, 5, 14, 7, 3, 24}));
  // Each refused set has one bad field: month 13, 1000 ms (0x03E8), hour 24, or 29 February in
  // year 23, which is not a leap year.
  for (const auto& bad : std::vector<std::vector<std::uint8_t>>{{0, 0, 0, 0, 0, 1, 13, 24},
                                                               {0xE8, 3, 0, 0, 0, 1, 1, 24},
                                                               {0, 0, 0, 0, 24, 1, 1, 24},
                                                               {0, 0, 0, 0, 0, 29, 2, 23}})
    EXPECT_EQ(ask(device, {0x7F, 8, 0, 0, 0xE0, bad})[4], 1);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 5, 0xE0}), 8)[7], 24);  // a refused set changes nothing
  // 29 February of a leap year is a date.
  EXPECT_EQ(ask(device, {0x7F, 8, 0, 0, 0xE0, {0, 0, 0, 0, 0, 29, 2, 24}})[4], 0);

  // Selector 10 gives the four panel flags as setup.panel set them; writing selector 5 with zeros
  // clears all four.
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 10, 0xE0}), 4), (std::vector<std::uint8_t>{1, 0, 1, 1}));
  EXPECT_EQ(ask(device, {0x7F, 5, 0, 0, 0xE0, std::vector<std::uint8_t>(32, 0)})[4], 0);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 10, 0xE0}), 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));

  // Selector 11 reports that a password is required, as the setup asked.
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 11, 0xE0}), 1)[0], 1);

  EXPECT_EQ(ask(device, {0x7F, 1, 0, 0, 0xC0})[4], 0);
  // The four-byte value written after the begin command reads back with its top byte zeroed, so
  // only three bytes are kept.
  EXPECT_EQ(ask(device, {0x7F, 0, 0, 3, 0x84, {0x56, 0x34, 0x12, 0x99}})[4], 0);
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 3, 0x84}), 4), (std::vector<std::uint8_t>{0x56, 0x34, 0x12, 0}));
}

TEST(SimulatedDevice, JournalsHoldDecodableRecordsOfTheModulesOnTheBus) {
  DeviceSetup setup;
  // Faults fit inside their 500 slots, so 120 of them stay in order from slot 0; the seed fixes
  // what the journals hold.
  setup.events = 2000;  // more than the 1850 slots: the ring keeps the newest
  setup.faults = 120;
  setup.seed = 7;
  setup.knownFaultCodes = {0x0101, 0x0203};
  SimulatedDevice device(setup, DeviceClock([] { return std::int64_t{1'700'000'000'000}; }));
  // The third block, type 18, sits at address 40.
  device.load(buildConfigurationImage({{5, 1, "A"}, {25, 23, "D"}, {30 + 10, 18, "E"}}), {});

  const auto counts = dataOf(ask(device, {0xFF, 0, 0, 7, 0xE0}));
  // Current and total counts are little-endian words at offsets 2 and 4; here current is 2000 -
  // 666 = 1334.
  const unsigned current = counts[2] | (counts[3] << 8), total = counts[4] | (counts[5] << 8);
  EXPECT_EQ(total, 2000u);
  EXPECT_EQ(current, 2000u - 2000u / 3);
  const auto dates = dataOf(ask(device, {0xFF, 0, 0, 6, 0xE0}));
  // Byte 31 is the last byte (the year) of the eight-byte date at offset 24.
  EXPECT_NE(dates[7 + 24], 0);  // current end carries a year

  struct Owner { unsigned address, inputs, outputs; };
  // Input and output counts per configured module, used to check which signals a record may name.
  const Owner owners[] = {{5, 2, 1}, {25, 0, 6}, {40, 4, 0}};
  unsigned matched = 0, stray = 0;
  std::int64_t previous = 0;
  std::set<std::int64_t> seenTimes;
  for (std::uint16_t slot = 0; slot < 1850; ++slot) {
    // The event journal is read with command 6, the slot number in p2 and p3; a record takes 13
    // bytes: used flag, 8-byte date, node address at 9, flags at 10.
    const auto reply = ask(device, {0x7F, 6, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8), 0xC0});
    ASSERT_EQ(reply[4], 0);
    const auto r = dataOf(reply, 13);
    ASSERT_EQ(r[0], 1) << slot;  // every slot used
    const auto time = decodeDeviceDate(std::span<const std::uint8_t, 8>(r.data() + 1, 8));
    ASSERT_TRUE(time) << slot;
    seenTimes.insert(*time);
    // Slot 149 holds record 1999 (the newest), slot 150 the oldest kept.
    if (slot == 149) previous = *time;
    if (slot == 150) {
      EXPECT_LT(*time, previous);
    }
    const unsigned a = r[9], flags = r[10];
    // The high nibble holds changed bits and the low nibble state bits; a record must change
    // something, and no state bit may be set without its changed bit.
    ASSERT_NE(flags & 0xF0, 0u);
    EXPECT_EQ(flags & 0x0F & ~(flags >> 4), 0u) << "a state bit without its changed bit";
    bool fits = false;
    for (const Owner& o : owners) {
      // Address k places past a module's own address carries its inputs and outputs 2k and 2k + 1:
      // 0x10 and 0x20 mark inputs, 0x40 and 0x80 outputs.
      if (a < o.address || a >= o.address + 10) continue;
      const unsigned k = a - o.address;
      bool ok = true;
      if (flags & 0x10) ok &= 2 * k < o.inputs;
      if (flags & 0x20) ok &= 2 * k + 1 < o.inputs;
      if (flags & 0x40) ok &= 2 * k < o.outputs;
      if (flags & 0x80) ok &= 2 * k + 1 < o.outputs;
      // Each module has its own span: ten addresses for 25, two for 40, one for 5. At address 5,
      // flags 0x30 fit (inputs 0 and 1 below 2), but 0x80 does not, since output 1 is not below 1.
      fits |= ok && (a < o.address + (o.address == 25 ? 10 : o.address == 40 ? 2 : 1));
    }
    (fits ? matched : stray)++;
  }
  // Records that fit no configured module must occur, though rarely.
  EXPECT_GT(stray, 0u);
  EXPECT_LT(stray, 200u);
  EXPECT_GT(matched, 1600u);
  // 0x073A is 1850, one past the last slot.
  EXPECT_EQ(ask(device, {0x7F, 6, 0x3A, 0x07, 0xC0})[4], 1);  // slot 1850

  unsigned known = 0, unknown = 0, unknownNode = 0;
  for (std::uint16_t slot = 0; slot < 500; ++slot) {
    // The fault journal is read with command 9 and gives 19-byte records.
    const auto r = dataOf(ask(device, {0x7F, 9, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8), 0xC0}), 19);
    if (slot >= 120) {
      EXPECT_EQ(r[0], 0) << slot;
      continue;
    }
    ASSERT_EQ(r[0], 1);
    // The fault code is a little-endian word at bytes 15 and 16, and the node address is at byte
    // 9.
    const unsigned code = r[15] | (r[16] << 8);
    (code == 0x0101 || code == 0x0203 ? known : unknown)++;
    const unsigned a = r[9];
    // Address 127, the control unit, counts as a known node.
    if (a != 5 && a != 25 && a != 40 && a != 127) ++unknownNode;
  }
  EXPECT_GT(known, 90u);
  EXPECT_GT(unknown, 0u);
  EXPECT_GT(unknownNode, 0u);
  // 0x01F4 is 500, one past the last fault slot.
  EXPECT_EQ(ask(device, {0x7F, 9, 0xF4, 0x01, 0xC0})[4], 1);  // slot 500
}

TEST(SimulatedDevice, JournalsFollowTheConfigurationWrittenLater) {
  DeviceSetup setup;
  setup.events = 50;
  SimulatedDevice device(setup);
  // Without configured modules there is nothing to record.
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 7, 0xE0})), std::vector<std::uint8_t>(32, 0));
  EXPECT_EQ(dataOf(ask(device, {0xFF, 0, 0, 6, 0xE0})), std::vector<std::uint8_t>(32, 0));
  // Slot 0 of the event journal is unused and all 13 bytes are zero.
  EXPECT_EQ(dataOf(ask(device, {0x7F, 6, 0, 0, 0xC0}), 13), std::vector<std::uint8_t>(13, 0));

  const auto image = buildConfigurationImage({{5, 1, "A"}});
  writeConfiguration(device, image, image[0] | (image[1] << 8));
  const auto counts = dataOf(ask(device, {0xFF, 0, 0, 7, 0xE0}));
  // Once a module is configured, the journal holds all 50 events asked for in the setup.
  EXPECT_EQ(counts[4] | (counts[5] << 8), 50);
  EXPECT_EQ(dataOf(ask(device, {0x7F, 6, 0, 0, 0xC0}), 13)[0], 1);
}

}  // namespace
}  // namespace vesk::sim
