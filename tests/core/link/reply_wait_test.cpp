// The wait for a reply: learnt per connection for requests that may be sent
// twice, the full 10 s for everything else; replies matched to requests.
#include <gtest/gtest.h>

#include "scripted_port.h"

namespace vesk::testing {
namespace {

TEST(ReplyWait, LineTimeCountsEveryBitOfEveryByte) {
  LineSettings plain;
  plain.baudRate = 9600;
  EXPECT_EQ(lineTimeMs(86, plain), 90u);  // 860 bits: 89.6 ms, rounded up
  LineSettings heavy = plain;
  heavy.parity = Parity::Even;
  heavy.stopBits = StopBits::Two;
  EXPECT_EQ(lineTimeMs(86, heavy), 108u);  // 12 bits a byte
  plain.baudRate = 38400;
  EXPECT_EQ(lineTimeMs(86, plain), 23u);
}

TEST(ReplyWait, LearntFromTheSlowestReplyOfEachKind) {
  ReplyWaitLearner learner;
  // Nothing learnt yet: the full wait.
  EXPECT_EQ(learner.firstWaitMs(RequestKind::ConfigPiece, 10), kFullReplyWaitMs);
  learner.observe(RequestKind::ConnectionTest, 3);
  struct Case {
    RequestKind kind;
    std::uint64_t expected;
  };
  for (const Case& c : {
           Case{RequestKind::ConfigPiece, 10 + kUnseenMarginFloorMs},  // not seen: the floor
           Case{RequestKind::Command, kFullReplyWaitMs},               // writes never shortened
           Case{RequestKind::ConnectionTest, kFullReplyWaitMs},
           Case{RequestKind::Probe, 10 + kProbeMarginMs},
       })
    EXPECT_EQ(learner.firstWaitMs(c.kind, 10), c.expected) << static_cast<int>(c.kind);
  learner.observe(RequestKind::ConfigPiece, 2);
  EXPECT_EQ(learner.firstWaitMs(RequestKind::ConfigPiece, 10), 10 + kLearntMarginFloorMs);
  learner.observe(RequestKind::ConfigPiece, 40);
  EXPECT_EQ(learner.firstWaitMs(RequestKind::ConfigPiece, 10), 10 + 160u);
  // Another kind borrows the slowest reply of any, above its own floor.
  learner.observe(RequestKind::Clock, 300);
  EXPECT_EQ(learner.firstWaitMs(RequestKind::EventRecord, 10), 10 + 1200u);
  learner.observe(RequestKind::NodeTable, 5000);
  EXPECT_EQ(learner.firstWaitMs(RequestKind::NodeTable, 10), kFullReplyWaitMs);
  learner.reset();
  EXPECT_EQ(learner.firstWaitMs(RequestKind::ConfigPiece, 10), kFullReplyWaitMs);
}

// Trace events as the link tells them.
struct RecordingTrace final : TraceObserver {
  struct Entry {
    TraceDirection direction;
    Bytes bytes;
    TraceFailure failure;
  };
  void onTraceEvent(const TraceEvent& e) override {
    entries.push_back({e.direction, Bytes(e.bytes.begin(), e.bytes.end()), e.failure});
  }
  std::size_t count(TraceFailure failure) const {
    std::size_t n = 0;
    for (const auto& e : entries) n += e.failure == failure ? 1 : 0;
    return n;
  }
  std::vector<Entry> entries;
};

class LostReplyTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    rs485 = GetParam();
    link.PortName = "(ttyS0)line";
    link.Connected = 1;
    link.LinkMode = rs485 ? kLinkRs485 : kLinkUsb;
    link.BaudIndex = 3;
    unit.rs485 = rs485;
    unit.data = [](std::size_t, const Bytes& frame) {
      FrameData d{};
      d.fill(static_cast<std::uint8_t>(frame[1] ^ frame[2]));  // the piece's address
      return d;
    };
    link.Trace = &trace;
    image.resize(kConfigImageBytes);
    link.Image = image;
  }
  // The connection test: the link learns that headers come back and how
  // quickly the unit answers.
  void connect() {
    port.responder = unit.responder();
    std::uint8_t required = 0;
    ASSERT_EQ(link.ReadPasswordRequired(required), kSuccess);
    ASSERT_TRUE(link.RepliesEchoHeader);
  }
  static std::uint8_t pieceOf(const Bytes& written) {
    const Bytes inner = innerFrame(written);
    return static_cast<std::uint8_t>((inner[1] | inner[2] << 8) / 32);
  }

  bool rs485 = false;
  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  RecordingTrace trace;
  std::vector<std::uint8_t> image;
  TSprintM link{port, clock};
};

TEST_P(LostReplyTest, ALostReplyCostsAFractionOfASecondAndTheBytesAreExact) {
  connect();
  const Responder answer = unit.responder();
  int sent = 0;
  port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
    if (++sent == 3) return std::nullopt;  // piece 2's first reply is lost
    return answer(request);
  };
  const std::uint64_t start = clock.now;
  ASSERT_EQ(link.ReadConfigImagePieces(0, 8), kSuccess);
  EXPECT_LT(clock.now - start, 1000u);
  ASSERT_EQ(port.writes.size(), 10u);  // the test, 8 pieces, one retry
  EXPECT_EQ(port.writes[3], port.writes[4]);
  for (std::size_t piece = 0; piece < 8; ++piece)
    for (std::size_t i = 0; i < 32; ++i)
      ASSERT_EQ(image[piece * 32 + i], piece * 32) << piece;  // pieces below address 256
  EXPECT_EQ(trace.count(TraceFailure::NoReply), 1u);
  EXPECT_EQ(trace.count(TraceFailure::Retried), 1u);

  // A write waits the full time: sent twice it could act twice.
  port.responder = [](const Bytes&) { return std::nullopt; };
  const std::uint64_t writeStart = clock.now;
  FrameData source{};
  EXPECT_EQ(link.WriteClock(source), kFailure);
  EXPECT_GE(clock.now - writeStart, 2 * kFullReplyWaitMs);
}

TEST_P(LostReplyTest, AReplyToAnotherRequestIsDiscardedAndTheWaitGoesOn) {
  connect();
  const Responder answer = unit.responder();
  // Before the answer to piece 1 comes a sound reply to piece 0 (a late
  // answer to an earlier try), and over RS-485 one from another unit.
  port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
    Bytes reply = *answer(request);
    if (pieceOf(request) != 1) return reply;
    Bytes inner = innerFrame(request);
    inner[1] = 0;  // piece 0
    Bytes before;
    if (rs485) {
      const Envelope env = buildEnvelope(1, unit.replyFrame(inner));
      before.assign(env.begin(), env.end());
      const Envelope other = buildEnvelope(2, unit.replyFrame(innerFrame(request)));
      before.insert(before.end(), other.begin(), other.end());
    } else {
      const Frame39 frame = unit.replyFrame(inner);
      before.assign(frame.begin(), frame.end());
    }
    before.insert(before.end(), reply.begin(), reply.end());
    return before;
  };
  ASSERT_EQ(link.ReadConfigImagePieces(0, 2), kSuccess);
  EXPECT_EQ(port.writes.size(), 3u);  // no retry was needed
  for (std::size_t i = 32; i < 64; ++i) ASSERT_EQ(image[i], 32) << i;
  EXPECT_EQ(trace.count(TraceFailure::Discarded), rs485 ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(UsbAndRs485, LostReplyTest, ::testing::Bool());

TEST(ReplyMatching, AUnitThatDoesNotEchoHeadersIsStillUnderstoodAndRetriedSoon) {
  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  unit.rs485 = true;
  port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
    Bytes inner = innerFrame(request);
    std::fill_n(inner.begin(), 4, 0);
    const Envelope env = buildEnvelope(1, unit.replyFrame(inner));
    return Bytes(env.begin(), env.end());
  };
  TSprintM link{port, clock};
  link.PortName = "(ttyS0)line";
  link.Connected = 1;
  link.LinkMode = kLinkRs485;
  std::uint8_t required = 0;
  ASSERT_EQ(link.ReadPasswordRequired(required), kSuccess);
  EXPECT_FALSE(link.RepliesEchoHeader);
  FrameData out{};
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(port.writes.size(), 2u);
  // A lost reply costs a fraction of a second here too; after the retry's
  // answer the line is listened to a while, so that a late answer to the
  // first try cannot meet the next request.
  RecordingTrace trace;
  link.Trace = &trace;
  const Responder answer = port.responder;
  int sent = 0;
  port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
    if (++sent == 1) return std::nullopt;
    return answer(request);
  };
  const std::uint64_t start = clock.now;
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(port.writes.size(), 4u);
  EXPECT_LT(clock.now - start, 1500u);
  EXPECT_EQ(trace.count(TraceFailure::NoReply), 1u);
}

TEST(Trace, LinesCarryTimeDirectionAndBytesOrReason) {
  const Bytes sent{0x01, 0x41, 0xFF};
  TraceEvent event;
  event.direction = TraceDirection::Sent;
  event.bytes = sent;
  EXPECT_EQ(traceLine(12, event), "12\t>\t01 41 FF");
  event.direction = TraceDirection::Received;
  event.bytes = {};
  EXPECT_EQ(traceLine(0, event), "0\t<\t");
  event.direction = TraceDirection::Failed;
  event.failure = TraceFailure::NoReply;
  event.waitedMs = 73;
  EXPECT_EQ(traceLine(99, event), "99\t!\tнет ответа за 73 мс");
  const Bytes piece{0xFF, 0x40, 0x01, 0x00, 0x20};
  EXPECT_EQ(requestTarget(piece), "блок управления, адрес 0x0140");
  const Bytes object{0x85, 0x02, 0x50, 0x01, 0x04};
  EXPECT_EQ(requestTarget(object), "модуль 5, объект 0x5002.1");
}

}  // namespace
}  // namespace vesk::testing
