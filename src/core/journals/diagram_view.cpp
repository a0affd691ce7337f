/*
 * Keeps the diagram's mapping from time to pixels as a left-edge time plus a scale, so every move
 * only rewrites leftMs and msPerPixel, and any x converts through xOf and msAt. All zoom moves
 * pass through clampScale, which keeps the scale between the two limits whatever factor or band is
 * asked for. rulerTicks picks a step with rulerStep and labels each tick with rulerLabel.
 * laneMarks walks a lane's time-sorted changes with firstAtOrAfter, one binary search per painted
 * column.
 */
#include "journals/diagram_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "journals/journal_time.h"

namespace vesk {

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

double clampScale(double msPerPixel) {
  return std::clamp(msPerPixel, kMinMsPerPixel, kMaxMsPerPixel);
}

}  // namespace

void DiagramView::zoomAbout(double x, double factor) {
  if (factor <= 0) return;
  // The time under x is read before the scale changes and restored after it, so it stays under the
  // pointer. Example: x 100, 10 ms/px and leftMs 0 give anchor 1000; factor 2 gives 5 ms/px and
  // leftMs 500, and msAt(100) is again 1000.
  const double anchor = msAt(x);
  msPerPixel = clampScale(msPerPixel / factor);
  leftMs = anchor - x * msPerPixel;
}

void DiagramView::pan(double dx) { leftMs -= dx * msPerPixel; }

void DiagramView::zoomToBand(double x0, double x1) {
  if (x1 < x0) std::swap(x0, x1);
  if (x1 - x0 < 2 || width <= 0) return;  // a click, not a band
  const double from = msAt(x0);
  // Spreads the band's milliseconds over the full width: width 500 and band 100..200 px at 10
  // ms/px give 1000 ms / 500 = 2 ms/px.
  msPerPixel = clampScale((x1 - x0) * msPerPixel / width);
  leftMs = from;
}

void DiagramView::fit(std::int64_t firstMs, std::int64_t lastMs) {
  // A zero or negative span counts as 1 ms and a width below one pixel as one, so the scale is
  // never zero or infinite.
  const double span = std::max<double>(static_cast<double>(lastMs - firstMs), 1.0);
  const double usable = std::max(width, 1);
  // 4 % of the span on each side keeps the first and last edge off the border.
  msPerPixel = clampScale(span * 1.08 / usable);
  // Centres the span: 1000 ms on 500 px gives 2.16 ms/px, a view of 1080 ms, and leftMs 540 ms
  // before the middle.
  const double middle = (static_cast<double>(firstMs) + static_cast<double>(lastMs)) / 2;
  leftMs = middle - usable * msPerPixel / 2;
}

void DiagramView::ensureVisible(std::int64_t ms) {
  const double t = static_cast<double>(ms);
  if (t >= leftMs && t <= rightMs()) return;
  // A time outside the view is put at the middle of the width.
  leftMs = t - width * msPerPixel / 2;
}

std::optional<std::int64_t> DiagramView::delta() const {
  if (!cursorA || !cursorB) return std::nullopt;
  return *cursorB - *cursorA;
}

std::int64_t rulerStep(double msPerPixel, double minSpacingPx) {
  static constexpr std::array<std::int64_t, 27> kSteps = {1,
                                                          2,
                                                          5,
                                                          10,
                                                          20,
                                                          50,
                                                          100,
                                                          200,
                                                          500,
                                                          kSecond,
                                                          2 * kSecond,
                                                          5 * kSecond,
                                                          10 * kSecond,
                                                          15 * kSecond,
                                                          30 * kSecond,
                                                          kMinute,
                                                          2 * kMinute,
                                                          5 * kMinute,
                                                          10 * kMinute,
                                                          15 * kMinute,
                                                          30 * kMinute,
                                                          kHour,
                                                          2 * kHour,
                                                          3 * kHour,
                                                          6 * kHour,
                                                          12 * kHour,
                                                          kDay};
  // At 50 ms/px with 80 px between labels, 4000 ms are needed, so the 5 s step is chosen.
  const double needed = msPerPixel * minSpacingPx;
  for (const auto step : kSteps)
    if (static_cast<double>(step) >= needed) return step;
  // Beyond a day: whole days in 1, 2, 5 steps.
  std::int64_t days = 1;
  // Reached only when a day is too short. Each round tries 2, then 5 times the day count, then
  // multiplies the count by ten: a need of 3 days gives 5 days, and 20 days gives 20 days.
  while (static_cast<double>(days * kDay) < needed) {
    if (days * 2 * kDay >= needed) return days * 2 * kDay;
    if (days * 5 * kDay >= needed) return days * 5 * kDay;
    days *= 10;
  }
  return days * kDay;
}

std::string rulerLabel(std::int64_t ms, std::int64_t step) {
  const JournalTime t = journalTimeAt(ms);
  if (step >= kDay) return fmt::format("{:02d}.{:02d}.{:04d}", t.day, t.month, t.year);
  if (step >= kMinute)
    return fmt::format("{:02d}.{:02d} {:02d}:{:02d}", t.day, t.month, t.hour, t.minute);
  if (step >= kSecond) return fmt::format("{:02d}:{:02d}:{:02d}", t.hour, t.minute, t.second);
  return fmt::format("{:02d}:{:02d}:{:02d}.{:03d}", t.hour, t.minute, t.second, t.millisecond);
}

std::vector<RulerTick> rulerTicks(const DiagramView& view, double minSpacingPx) {
  std::vector<RulerTick> ticks;
  const std::int64_t step = rulerStep(view.msPerPixel, minSpacingPx);
  // The double modulo rounds down for times before zero as well: left −1500 with step 1000 gives
  // (−500 + 1000) % 1000 = 500, so first is −2000.
  const auto left = static_cast<std::int64_t>(std::floor(view.leftMs));
  // Ticks on whole steps of the calendar (midnight-based for steps of days).
  std::int64_t first = left - ((left % step) + step) % step;
  for (std::int64_t t = first; static_cast<double>(t) <= view.rightMs(); t += step) {
    // The rounded-down first tick can fall left of the view.
    if (static_cast<double>(t) < view.leftMs) continue;
    ticks.push_back({t, rulerLabel(t, step)});
    if (ticks.size() > 1000) break;  // a width no screen has
  }
  return ticks;
}

std::vector<LaneMark> laneMarks(const DiagramLane& lane, const DiagramView& view) {
  std::vector<LaneMark> marks;
  const auto& changes = lane.changes;
  std::size_t i = lane.firstAtOrAfter(view.leftMs);
  while (i < changes.size()) {
    const double x = view.xOf(static_cast<double>(changes[i].ms));
    // Changes are time-sorted, so the first one right of the view ends the walk.
    if (x >= view.width) break;
    const auto column = static_cast<int>(std::floor(x));
    std::size_t end = lane.firstAtOrAfter(view.msAt(column + 1));
    // Moves on by at least one change even if rounding puts msAt(column + 1) at or before this
    // change.
    end = std::max(end, i + 1);
    // end − 1 is the column's latest change, so the mark shows the level the lane has at the end
    // of the column.
    marks.push_back({column, end - 1, end - i > 1});
    i = end;
  }
  return marks;
}

std::string cursorReadout(const DiagramView& view) {
  const auto text = [](const std::optional<std::int64_t>& c) {
    return c ? diagramTimeText(*c) : std::string("—");
  };
  std::string out = "A: " + text(view.cursorA) + "   B: " + text(view.cursorB);
  if (const auto d = view.delta()) out += fmt::format("   Δ = {} мс", *d);
  return out;
}

}  // namespace vesk
