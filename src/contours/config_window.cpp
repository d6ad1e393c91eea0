/*
 * Keeps the bars, the check box and the protocol options in step with six global configuration
 * values, in both directions. A user event writes its global and then calls refresh, which sets
 * the controls from the globals and reports the change. Setting a control runs the same handler
 * again, so refresh holds guard_ meanwhile to stop the recursion. load has to run before a reset
 * or an abort, since it takes the copy they restore.
 */
#include "contours/config_window.h"

#include <algorithm>
#include <cmath>

#include "contours/search_config.h"
#include "core/platform.h"
#include "help/help_display.h"

namespace qlb {

namespace {

struct BarRange {
  int32_t min, max, largeChange;
};
// One row for each bar in the order of the enum Bar, whose values are the index: the first row
// lets the angle run from 5 to 45 with a large step of 5.
constexpr BarRange kRanges[HlzConfigWindow::kBarCount] = {{5, 45, 5}, {10, 1000, 5}, {2, 100, 1}, {1, 100, 5}};

// The position a bar takes for a value: rounded to a whole number, within the range.
int32_t barPosition(double v, const BarRange& r) {
  // std::clamp would hand NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(v)) return r.min;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, double(r.min), double(r.max))));
}

}  // namespace

HlzConfigWindow::HlzConfigWindow() {
  for (int b = 0; b < kBarCount; ++b) {
    HScroll[b].min = kRanges[b].min;
    HScroll[b].max = kRanges[b].max;
    HScroll[b].largeChange = kRanges[b].largeChange;
    HScroll[b].value = kRanges[b].min;
  }
}

HlzConfigWindow::Values HlzConfigWindow::current() {
  return {MaxAngle, MaxNumbCounter, MinDigitDistance, Timeout, ThreadMode, ProtocolMode};
}

void HlzConfigWindow::apply(const Values& v) {
  MaxAngle = v.maxAngle;
  MaxNumbCounter = v.maxNumbCounter;
  MinDigitDistance = v.minDigitDistance;
  Timeout = v.timeout;
  ThreadMode = v.threadMode;
  ProtocolMode = v.protocolMode;
}

void HlzConfigWindow::changed() {
  if (Changed) Changed();
}

void HlzConfigWindow::setBar(Bar bar, double value) {
  const int32_t position = barPosition(value, kRanges[bar]);
  // With MaxAngle at 15.3 and the bar at 15 nothing moves and the fraction survives; with the bar
  // at 5 it moves, and scroll writes 15 to the global.
  if (HScroll[bar].value != position) scroll(bar, position);
}

void HlzConfigWindow::setCheck(int32_t state) {
  if (Schlaengeltest != state) schlaengeltestClick(state);
}

void HlzConfigWindow::load() {
  // Copied first, because setBar below can already write a rounded or clamped value to a global.
  saved_ = current();
  guard_ = false;
  const double values[kBarCount] = {MaxAngle, double(MaxNumbCounter), double(MinDigitDistance), double(Timeout)};
  for (int b = 0; b < kBarCount; ++b) setBar(static_cast<Bar>(b), values[b]);
  if (ThreadMode == 0 || ThreadMode == 1) setCheck(ThreadMode);
  if (ProtocolMode >= 0 && ProtocolMode < kProtocolModes && !Protokoll[ProtocolMode]) protokollClick(ProtocolMode);
  // The text boxes show the bars also where no bar moved.
  refresh();
}

void HlzConfigWindow::refresh() {
  guard_ = true;
  const double values[kBarCount] = {MaxAngle, double(MaxNumbCounter), double(MinDigitDistance), double(Timeout)};
  for (int b = 0; b < kBarCount; ++b) setBar(static_cast<Bar>(b), values[b]);
  for (int b = 0; b < kBarCount; ++b) Text[b] = std::to_string(HScroll[b].value);
  if (ThreadMode == 0 || ThreadMode == 1) setCheck(ThreadMode);
  Protokoll = {};
  if (ProtocolMode >= 0 && ProtocolMode < kProtocolModes) protokollClick(ProtocolMode);
  guard_ = false;
  changed();
}

void HlzConfigWindow::scroll(Bar bar, int32_t value) {
  if (bar < 0 || bar >= kBarCount) return;
  value = std::clamp(value, kRanges[bar].min, kRanges[bar].max);
  HScroll[bar].value = value;
  switch (bar) {
    case kMaxAngle: MaxAngle = value; break;
    case kMaxNumbCounter: MaxNumbCounter = value; break;
    case kMinDigitDistance: MinDigitDistance = value; break;
    case kTimeout: Timeout = value; break;
    default: break;
  }
  if (!guard_) refresh();
}

void HlzConfigWindow::schlaengeltestClick(int32_t state) {
  // Grey (2) writes no ThreadMode. If that is 1, the refresh below finds 2 instead of 1 and sets
  // the box back to checked.
  Schlaengeltest = state;
  if (state == kUnchecked) ThreadMode = 0;
  if (state == kChecked) ThreadMode = 1;
  if (!guard_) refresh();
}

void HlzConfigWindow::protokollClick(int mode) {
  if (mode < 0 || mode >= kProtocolModes) return;
  Protokoll = {};
  Protokoll[mode] = true;
  ProtocolMode = mode;
  if (!guard_) refresh();
}

void HlzConfigWindow::standardwerteClick() {
  apply({15, 100, 6, 5, 1, 0});
  if (!guard_) refresh();
}

void HlzConfigWindow::ruecksetzenClick() {
  apply(saved_);
  if (!guard_) refresh();
}

void HlzConfigWindow::abbrechenClick() {
  ruecksetzenClick();
  platform().setStatusText("Contour line numbers - configuration: Aborted.");
}

void HlzConfigWindow::uebernehmenClick() {
  platform().setStatusText("Contour line numbers - configutation: Finished.");
}

void HlzConfigWindow::hilfeClick() { SUBHelpShow(kHelpPage, ""); }

}  // namespace qlb
