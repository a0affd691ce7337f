#pragma once
// What the time diagram shows: the time at its left edge, its scale, its
// width and the two cursors, with the zoom, pan and fit moves of the mouse
// and the buttons; the ruler's ticks for a scale; and the marks a lane paints
// (changes closer than a pixel merged into one). Painting then costs what is
// on screen, not what is recorded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journals/event_diagram.h"

namespace vesk {

// From 64 pixels per millisecond out to a year across a wide screen.
inline constexpr double kMinMsPerPixel = 1.0 / 64;
inline constexpr double kMaxMsPerPixel = 366.0 * 86400000 / 500;

struct DiagramView {
  double leftMs = 0;        // time at x = 0 (journalMilliseconds)
  double msPerPixel = 1.0;  // scale
  int width = 1;            // pixels of the time area
  std::optional<std::int64_t> cursorA;
  std::optional<std::int64_t> cursorB;

  double xOf(double ms) const { return (ms - leftMs) / msPerPixel; }
  double msAt(double x) const { return leftMs + x * msPerPixel; }
  double rightMs() const { return msAt(width); }

  // Zooms by `factor` (> 1 zooms in) keeping the time under x where it is.
  void zoomAbout(double x, double factor);
  // Moves the picture by dx pixels (a drag to the right shows earlier times).
  void pan(double dx);
  // Shows the band between two x positions across the whole width.
  void zoomToBand(double x0, double x1);
  // Shows [firstMs, lastMs] with a small margin on both sides.
  void fit(std::int64_t firstMs, std::int64_t lastMs);
  // Scrolls, without zooming, so that `ms` lies inside the view.
  void ensureVisible(std::int64_t ms);
  // Δ between the cursors in milliseconds, when both are set.
  std::optional<std::int64_t> delta() const;
};

// A label under the ruler: the time and its text for the ruler's step.
struct RulerTick {
  std::int64_t ms = 0;
  std::string label;
};

// The step between ticks: the smallest of 1, 2, 5, 10 ... ms, seconds,
// minutes, hours and days that leaves at least `minSpacingPx` between labels.
std::int64_t rulerStep(double msPerPixel, double minSpacingPx);
// A tick's text: the date for steps of days, "dd.mm hh:mm" for minutes and
// hours, "hh:mm:ss" for seconds and "hh:mm:ss.zzz" below a second.
std::string rulerLabel(std::int64_t ms, std::int64_t step);
std::vector<RulerTick> rulerTicks(const DiagramView& view, double minSpacingPx);

// One painted mark of a lane: the pixel column, the last change in that
// column (the level after it), and whether several changes fell there.
struct LaneMark {
  int x = 0;
  std::size_t last = 0;
  bool several = false;
};
// The marks of the changes in view, at most one per pixel column; each
// column costs a binary search, so a lane of thousands of changes paints as
// fast as one of a few.
std::vector<LaneMark> laneMarks(const DiagramLane& lane, const DiagramView& view);

// The readout under the diagram: A, B and Δ, or what is missing.
std::string cursorReadout(const DiagramView& view);

}  // namespace vesk
