// Cancelling reads between frames: which commands listen, what they leave,
// and that a cancelled load or journal read changes nothing already loaded.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "device/device_load.h"
#include "journals/journal_reading.h"
#include "link/read_end_notice.h"
#include "scripted_port.h"

namespace vesk::testing {
namespace {

class CancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.PortName = "(COM3)x";
    link.Connected = 1;
    // Progress and Cancel are held as pointers, so progress and cancel must outlive link; as
    // members declared before it, they do.
    link.Progress = &progress;
    link.Cancel = &cancel;
    const Responder answer = unit.responder();
    // The user presses Esc while the reply to request number cancelAt is on
    // its way.
    port.responder = [this, answer](const Bytes& request) {
      // The check runs before answering, so with cancelAt 3 the third reply still arrives. The
      // link must then notice the request before it sends a fourth frame.
      if (port.writes.size() == cancelAt) cancel.request();
      return answer(request);
    };
  }
  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  PlainProgress progress;
  CancelRequest cancel;
  std::size_t cancelAt = 0;
  // Declared last, so the clock and port it is given are constructed before it and destroyed after
  // it.
  TSprintM link{port, clock};
};

TEST_F(CancelTest, MultiFrameReadsStopBeforeTheNextFrame) {
  struct Case {
    const char* name;
    std::function<ResultCode(TSprintM&)> read;
  };
  // Static so the capture-free lambdas can reach it; one logic-image-sized buffer serves every
  // read.
  static std::vector<std::uint8_t> buffer(kLogicImageBytes);
  const std::vector<Case> cases{
      {"ReadConfigImage",
       [](TSprintM& l) {
         l.Image = buffer;
         return l.ReadConfigImage();
       }},
      {"ReadLogicImage",
       [](TSprintM& l) {
         l.Image = buffer;
         return l.ReadLogicImage();
       }},
      {"ReadNodeTable", [](TSprintM& l) { return l.ReadNodeTable(1, buffer, 127); }},
      {"ReadEventRecords", [](TSprintM& l) { return l.ReadEventRecords(buffer); }},
      {"ReadFaultRecords", [](TSprintM& l) { return l.ReadFaultRecords(buffer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no pending request and an empty write log. Otherwise the previous
    // case's cancel would stop it before its first frame.
    cancel.clear();
    port.writes.clear();
    cancelAt = 3;
    EXPECT_EQ(c.read(link), kFailure);
    EXPECT_EQ(port.writes.size(), 3u);
    EXPECT_TRUE(link.Cancelled);
    EXPECT_EQ(link.Busy, 0);
    // A cancelled read still releases Busy and returns progress to 0.
    EXPECT_EQ(progress.position(), 0);
  }
  // A request made before the read starts stops it before its first frame;
  // the next command starts with Cancelled clear.
  port.writes.clear();
  // cancel still holds the last case's request, so this read fails without sending a frame.
  EXPECT_EQ(cases[0].read(link), kFailure);
  EXPECT_TRUE(port.writes.empty());
  cancel.clear();
  // The largest size_t is never reached as a write count, so no cancel is requested.
  cancelAt = static_cast<std::size_t>(-1);
  EXPECT_EQ(cases[0].read(link), kSuccess);
  EXPECT_FALSE(link.Cancelled);
}

TEST_F(CancelTest, WritesAndSingleFramesIgnoreTheRequest) {
  // The request is made before any command, yet writes and single-frame reads run to completion
  // and Cancelled stays false.
  cancel.request();
  std::vector<std::uint8_t> image(kLogicImageBytes);
  link.Image = image;
  EXPECT_EQ(link.WriteConfigImage(64), kSuccess);
  EXPECT_EQ(port.writes.size(), 4u);
  EXPECT_EQ(link.WriteLogicImage(0), kSuccess);
  EXPECT_EQ(port.writes.size(), 7u);
  FrameData data{};
  EXPECT_EQ(link.ReadClock(data), kSuccess);
  EXPECT_FALSE(link.Cancelled);
}

class CancelledLoad : public CancelTest {
 protected:
  void SetUp() override {
    CancelTest::SetUp();
    // Every data reply is 0x99, unlike the preset 0x11 and 0x22, so any byte copied from the
    // device into the model would show.
    unit.data = [](std::size_t, const Bytes&) {
      FrameData d{};
      d.fill(0x99);
      return d;
    };
    model->configurationImage.fill(0x11);
    model->logicImage.fill(0x22);
    model->nodeLink.fill(1);
    model->offlineMode = true;
  }
  void expectUnchanged() const {
    EXPECT_EQ(model->configurationImage[0], 0x11);
    EXPECT_EQ(model->configurationImage[32767], 0x11);
    EXPECT_EQ(model->logicImage[0], 0x22);
    EXPECT_EQ(model->logicImage[64], 0x22);
    EXPECT_TRUE(model->offlineMode);
  }
  RecordingMessages messages;
  Catalogue catalogue{std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
};

TEST_F(CancelledLoad, LeavesImagesAndTablesAndSaysSoWithoutAnError) {
  cancelAt = 1024 + 16 + 2;  // the image and the four tables are in, two logic frames
  EXPECT_FALSE(LoadDeviceModel(*model, catalogue, messages, link));
  EXPECT_TRUE(link.Cancelled);
  expectUnchanged();
  EXPECT_EQ(model->nodeLink[5], 1);
  // A cancel is reported as information rather than as an error: one message with the cancel title
  // and text.
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, kCancelledText);
  EXPECT_EQ(messages.entries[0].title, kCancelledTitle);
  EXPECT_EQ(messages.entries[0].icon, MessageIcon::Information);
}

TEST_F(CancelledLoad, AFailedLoadAlsoLeavesTheImagesAndSaysItFailed) {
  cancelAt = static_cast<std::size_t>(-1);
  const Responder answer = unit.responder();
  port.responder = [this, answer](const Bytes& request) -> std::optional<Bytes> {
    // After 1024 + 16 + 5 writes the port stops answering. This is a failure well into the logic
    // image, not a cancel.
    if (port.writes.size() > 1024 + 16 + 5) return std::nullopt;
    return answer(request);
  };
  EXPECT_FALSE(LoadDeviceModel(*model, catalogue, messages, link));
  EXPECT_FALSE(link.Cancelled);
  expectUnchanged();
  EXPECT_TRUE(messages.contains(kDeviceReadErrorText));
}

TEST_F(CancelledLoad, ACancelledJournalKeepsItsRecords) {
  model->configurationLength = 100;  // a configuration is held: no load first
  unit.data = [](std::size_t n, const Bytes&) {
    FrameData d{};
    d.fill(static_cast<std::uint8_t>(n == 1 ? 0x01 : 0x77));  // counts: 257 records
    return d;
  };
  EventJournal journal;
  journal.raw.fill(0x33);
  JournalStatistics statistics;
  // The cancel arrives at the twelfth request, long before all 257 records are in.
  cancelAt = 2 + 10;
  EXPECT_EQ(ReadEventJournal(link, *model, catalogue, journal, statistics, messages),
            JournalReadOutcome::Failed);
  // The journal stays marked empty, and raw keeps 0x33 at record 0 and at the start of record 5
  // (13 × 5). Nothing read before the cancel is kept.
  EXPECT_TRUE(journal.empty);
  EXPECT_EQ(journal.raw[0], 0x33);
  EXPECT_EQ(journal.raw[13 * 5], 0x33);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, kCancelledText);
}

}  // namespace
}  // namespace vesk::testing
