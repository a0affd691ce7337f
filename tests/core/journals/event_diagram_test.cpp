// The time diagram of the event journal: lanes and their order, bursts and
// operating times, cursor snapping, the view's moves and the painted marks.
#include "journals/event_diagram.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "journals/diagram_view.h"

namespace vesk {
namespace {

using test::Change;
using test::diagramBase;
using test::eventItems;

// Keeps the items built last, so tests can compare rows and changes with indices into the journal.
class EventDiagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::addBlock(blocks, 3, 4, 2, "Датчики");
    test::addBlock(blocks, 10, 2, 4, "Реле");
  }
  EventDiagram build(const std::vector<Change>& changes) {
    items = eventItems(changes);
    return BuildEventDiagram(items, DateRange{}, blocks);
  }
  BlockTable blocks{};
  std::vector<EventItem> items;
};

TEST_F(EventDiagramTest, LanesByAddressInputsFirstWithTreeTextsAndUnknownRowsCounted) {
  // Seven rows with an unknown block at item 4: lanes are sorted by block address, inputs before
  // outputs, then by number. The unknown row goes to unknownRows, which leaves 6 drawn rows.
  const auto d = build({{0, 10, false, 1, 1},
                        {1, 3, false, 0, 1},
                        {2, 10, true, 1, 1},
                        {3, 3, true, 2, 1},
                        {4, 255, false, 0, 1},
                        {5, 3, true, 0, 1},
                        {6, 3, true, 2, 0}});
  std::vector<std::string> names;
  for (const auto& lane : d.lanes) names.push_back(lane.blockText + " " + lane.signalText);
  EXPECT_EQ(names,
            (std::vector<std::string>{"[003] Датчики [ВХОД01] IN0", "[003] Датчики [ВХОД03] IN2",
                                      "[003] Датчики [ВЫХОД01] OUT0", "[010] Реле [ВХОД02] IN1",
                                      "[010] Реле [ВЫХОД02] OUT1"}));
  EXPECT_EQ(d.unknownRows.size(), 1u);
  EXPECT_EQ(d.rows.size(), 6u);
  ASSERT_EQ(d.lanes[1].changes.size(), 2u);
  // Lane 1 is block 3 input 2; it changes to 1 at 3 ms and to 0 at 6 ms, so its state before is 0,
  // the opposite of its first change.
  EXPECT_EQ(d.lanes[1].stateBefore(), 0);
  EXPECT_EQ(d.lanes[1].stateAt(diagramBase() + 4), 1);
  // A change already counts at its own millisecond: at 6 ms the state is 0.
  EXPECT_EQ(d.lanes[1].stateAt(diagramBase() + 6), 0);
  // The grid's row for item 6 is the last drawn row, on lane 1.
  const auto row = d.rowOfJournalItem(6);
  ASSERT_NE(row, kNoDiagramRow);
  EXPECT_EQ(d.rows[row].lane, 1u);
  // The unknown item has no drawn row.
  EXPECT_EQ(d.rowOfJournalItem(4), kNoDiagramRow);
}

TEST_F(EventDiagramTest, DateRangeAndWindowKeepRowsOfOneMillisecondInJournalOrder) {
  items = eventItems({{5, 3, true, 0, 1}, {0, 3, true, 0, 0}, {5, 3, true, 0, 0}});
  const auto d = BuildEventDiagram(items, DateRange{}, blocks);
  ASSERT_EQ(d.rows.size(), 3u);
  const auto& changes = d.lanes[0].changes;
  // Rows are sorted by time; the two rows at 5 ms keep journal order, so item 0 comes before item
  // 2.
  EXPECT_EQ(changes[0].item, 1u);
  EXPECT_EQ(changes[1].item, 0u);  // same millisecond: journal order
  EXPECT_EQ(changes[2].item, 2u);

  // The window from 1 to 5 ms keeps both rows at 5 ms and drops the row at 0 ms.
  const auto windowed = BuildEventDiagram(items, DateRange{}, blocks,
                                          TimeWindow{diagramBase() + 1, diagramBase() + 5});
  EXPECT_EQ(windowed.rows.size(), 2u);

  DateRange otherDay;
  otherDay.showAll = false;
  otherDay.from = otherDay.to = JournalDate{2024, 3, 8};
  // All items are dated 7 March, so a range covering only 8 March leaves the diagram empty.
  EXPECT_TRUE(BuildEventDiagram(items, otherDay, blocks).empty());
}

struct BurstCase {
  const char* name;
  std::vector<Change> changes;
  // (input row, output row or -1, operating ms or -1) per burst
  std::vector<std::array<long long, 3>> bursts;
};

// The expected rows are indices into the time-sorted rows. The operating time is the output
// activation's time minus the input activation's time.
TEST_F(EventDiagramTest, BurstsAndOperatingTimes) {
  const std::vector<BurstCase> cases = {
      {"one input", {{0, 3, true, 0, 1}, {12, 10, false, 0, 1}}, {{0, 1, 12}}},
      {"several inputs",
       {{0, 3, true, 0, 1}, {3, 3, true, 1, 1}, {15, 10, false, 0, 1}, {16, 10, false, 1, 1}},
       {{0, 2, 15}}},
      {"an output before any input",
       {{0, 10, false, 0, 1}, {5, 3, true, 0, 1}, {9, 10, false, 1, 1}},
       {{1, 2, 4}}},
      {"an output in the same millisecond, written first",
       {{7, 10, false, 0, 1}, {7, 3, true, 0, 1}},
       {{1, 0, 0}}},
      {"two bursts a second apart",
       {{0, 3, true, 0, 1}, {10, 10, false, 0, 1}, {1010, 3, true, 1, 1}, {1030, 10, false, 1, 1}},
       {{0, 1, 10}, {2, 3, 20}}},
      {"999 ms is no silence",
       {{0, 3, true, 0, 1}, {10, 10, false, 0, 1}, {1009, 3, true, 1, 1}, {1030, 10, false, 1, 1}},
       {{0, 1, 10}}},
      {"no output, an output's release and an input's release",
       {{0, 3, true, 0, 0}, {2, 3, true, 0, 1}, {4, 10, false, 0, 0}, {9, 3, true, 0, 0}},
       {{1, -1, -1}}},
      {"silence broken by a row of an unknown block",
       {{0, 3, true, 0, 1},
        {10, 10, false, 0, 1},
        {600, 255, false, 0, 1},
        {1300, 3, true, 1, 1},
        {1301, 10, false, 1, 1}},
       {{0, 1, 10}}},
      {"no input activation at all", {{0, 10, false, 0, 1}, {3, 3, true, 0, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = build(c.changes);
    const auto bursts = FindBursts(d);
    ASSERT_EQ(bursts.size(), c.bursts.size());
    for (std::size_t i = 0; i < bursts.size(); ++i) {
      EXPECT_EQ(static_cast<long long>(bursts[i].inputRow), c.bursts[i][0]);
      EXPECT_EQ(bursts[i].outputRow ? static_cast<long long>(*bursts[i].outputRow) : -1,
                c.bursts[i][1]);
      EXPECT_EQ(bursts[i].operatingMs.value_or(-1), c.bursts[i][2]);
    }
  }
}

TEST_F(EventDiagramTest, CursorsSnapToTheNearestChangeOnTheLaneOrOnAnyLane) {
  const auto d = build({{0, 3, true, 0, 1},
                        {40, 3, true, 0, 0},
                        {20, 10, false, 0, 1},
                        {100, 3, true, 0, 1},
                        {100, 10, false, 0, 0}});
  const double base = static_cast<double>(diagramBase());
  // On lane 0 (input 1 of block 3): 0, 40, 100.
  EXPECT_EQ(SnapToChange(d, 0, base + 19)->ms - diagramBase(), 0);
  EXPECT_EQ(SnapToChange(d, 0, base + 21)->ms - diagramBase(), 40);
  // Changes on lane 0 are at 0, 40 and 100 ms; 19 snaps to 0 and 21 to 40, and 20 is equally far
  // from both, so it takes the earlier one.
  EXPECT_EQ(SnapToChange(d, 0, base + 20)->ms - diagramBase(),
            0);  // a tie: the earlier
  // Past either end, the snap takes the last or the first change of the lane by index.
  EXPECT_EQ(SnapToChange(d, 0, base + 5000)->change, 2u);
  EXPECT_EQ(SnapToChange(d, 0, base - 5000)->change, 0u);
  // On no lane: every row counts; of two rows at 100 ms the first.
  const auto any = SnapToChange(d, std::nullopt, base + 22);
  // Without a lane, the nearest row to 22 ms is block 10's output at 20 ms, on lane 1.
  EXPECT_EQ(any->ms - diagramBase(), 20);
  EXPECT_EQ(any->lane, 1u);
  const auto last = SnapToChange(d, std::nullopt, base + 99.6);
  // Both rows at 100 ms tie; row 3 is block 3's row because it comes first in the journal.
  EXPECT_EQ(last->row, 3u);
  EXPECT_EQ(last->lane, 0u);
  EXPECT_FALSE(SnapToChange(EventDiagram{}, std::nullopt, base));
}

TEST(DiagramViewTest, ZoomPanBandFitAndVisibility) {
  DiagramView v;
  v.width = 1000;
  v.fit(1000, 2000);
  EXPECT_LE(v.leftMs, 1000);
  EXPECT_GE(v.rightMs(), 2000);
  // 1.08 ms a pixel over 1000 pixels spans 1080 ms, so the fitted 1000 ms leave a margin.
  EXPECT_NEAR(v.msPerPixel, 1.08, 1e-9);

  const double under = v.msAt(250);
  // Factor 4 divides the scale, 1.08 to 0.27, and keeps the time under pixel 250 in place.
  v.zoomAbout(250, 4);
  EXPECT_NEAR(v.msAt(250), under, 1e-6);
  EXPECT_NEAR(v.msPerPixel, 0.27, 1e-9);
  for (int i = 0; i < 40; ++i) v.zoomAbout(0, 10);
  // Repeated zooming stops at the minimum scale.
  EXPECT_DOUBLE_EQ(v.msPerPixel, kMinMsPerPixel);

  v.msPerPixel = 2;
  v.leftMs = 0;
  v.pan(100);  // drag to the right: earlier times
  // At 2 ms a pixel, dragging 100 pixels moves the left edge 200 ms earlier.
  EXPECT_DOUBLE_EQ(v.leftMs, -200);
  // Pixels 100 to 600, given in either order, cover −200 + 200 = 0 to −200 + 1200 = 1000 ms;
  // spreading that over 1000 pixels gives 1 ms a pixel.
  v.zoomToBand(600, 100);
  EXPECT_DOUBLE_EQ(v.leftMs, 0);
  EXPECT_DOUBLE_EQ(v.msPerPixel, 1);
  v.zoomToBand(10, 11);  // a click is no band
  EXPECT_DOUBLE_EQ(v.msPerPixel, 1);

  // 500 ms is already in view, so nothing moves. 5000 ms is not, and the view moves so that it
  // sits in the middle: 4500 + 500.
  v.ensureVisible(500);
  EXPECT_DOUBLE_EQ(v.leftMs, 0);
  v.ensureVisible(5000);
  EXPECT_DOUBLE_EQ(v.leftMs, 4500);

  // With no cursors set there is no delta; with both set it is B − A, 75 − 100 = −25.
  EXPECT_FALSE(v.delta());
  v.cursorA = 100;
  v.cursorB = 75;
  EXPECT_EQ(v.delta(), -25);
}

TEST(DiagramViewTest, RulerLabelsRunFromDaysToSingleMilliseconds) {
  // The step covers at least 80 pixels and is rounded up to the next allowed value: 0.02 × 80 =
  // 1.6 ms gives 2, 0.01 × 80 = 0.8 gives 1, and 10 × 80 = 800 gives 1000.
  EXPECT_EQ(rulerStep(0.02, 80), 2);
  EXPECT_EQ(rulerStep(0.01, 80), 1);
  EXPECT_EQ(rulerStep(10, 80), 1000);
  EXPECT_EQ(rulerStep(3600000, 80),
            5 * 86400000LL);  // 3.3 days needed: 5-day steps
  const auto t = diagramBase() + 7;
  // The label's precision follows the step: milliseconds, seconds, minutes with the date, then the
  // date alone.
  EXPECT_EQ(rulerLabel(t, 1), "14:05:09.007");
  EXPECT_EQ(rulerLabel(t, 1000), "14:05:09");
  EXPECT_EQ(rulerLabel(t, 60000), "07.03 14:05");
  EXPECT_EQ(rulerLabel(t, 86400000), "07.03.2024");

  DiagramView v;
  v.width = 800;
  v.leftMs = static_cast<double>(diagramBase()) + 0.5;
  v.msPerPixel = 0.05;  // 40 ms across
  // 80 pixels at 0.05 ms are 4 ms, so the step is 5 ms; the view starts at base + 0.5, so the
  // first whole step is base + 5.
  const auto ticks = rulerTicks(v, 80);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().ms - diagramBase(), 5);  // every 5 ms, on whole steps
  EXPECT_EQ(ticks.front().label, "14:05:09.005");
}

TEST(DiagramViewTest, ChangesCloserThanAPixelMergeIntoOneMark) {
  DiagramLane lane;
  for (std::int64_t t = 0; t < 10000; ++t)
    lane.changes.push_back({t, static_cast<std::uint8_t>(t % 2), 0});
  lane.changes.push_back({20000, 1, 0});
  DiagramView v;
  v.width = 100;
  v.leftMs = 0;
  // At 250 ms a pixel, changes 0 to 249 fall in column 0, and 10000 changes fill 40 columns; the
  // change at 20000 ms lands at x = 80.
  v.msPerPixel = 250;  // 250 changes a pixel
  const auto marks = laneMarks(lane, v);
  ASSERT_EQ(marks.size(), 41u);  // 40 busy columns and the lone change at 20 s
  EXPECT_TRUE(marks.front().several);
  // last is the index of the final change merged into the mark.
  EXPECT_EQ(marks.front().last, 249u);
  EXPECT_EQ(marks.back().x, 80);
  EXPECT_FALSE(marks.back().several);
  // From 9950 ms at 1 ms a pixel, the 100 pixels show changes 9950 to 9999, fifty marks; the
  // change at 20000 ms is off screen.
  v.msPerPixel = 1;  // one change a pixel: every one its own mark
  v.leftMs = 9950;
  const auto close = laneMarks(lane, v);
  EXPECT_EQ(close.size(), 50u);
  EXPECT_FALSE(close.front().several);
}

TEST(DiagramTimeTest, MillisecondsRoundTripThroughTheCalendar) {
  // The dates cover a leap day, a year end, a late year and the epoch, each at the day's last
  // millisecond. Adding 1 ms rolls into the next day, or the next year.
  for (const auto& [y, m, d] :
       {std::array<unsigned, 3>{2000, 2, 29}, {2024, 12, 31}, {2099, 1, 1}, {1970, 1, 1}}) {
    JournalTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint8_t>(m);
    t.day = static_cast<std::uint8_t>(d);
    t.hour = 23;
    t.minute = 59;
    t.second = 59;
    t.millisecond = 999;
    EXPECT_EQ(journalTimeAt(journalMilliseconds(t)), t);
    EXPECT_EQ(journalMilliseconds(journalTimeAt(journalMilliseconds(t) + 1)),
              journalMilliseconds(t) + 1);
  }
  JournalTime epoch;
  epoch.year = 1970;
  EXPECT_EQ(journalMilliseconds(epoch), 0);
  EXPECT_EQ(diagramTimeText(diagramBase() + 42), "07.03.2024 14:05:09.042");
}

}  // namespace
}  // namespace vesk
