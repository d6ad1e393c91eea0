/*
 * Records the course of a position search as event counters, a growing string of event letters and
 * an optional image, and turns the first two into a report window at the end. HlzProtocolStart
 * sets the switches that the other hooks test, so it must run before HlzProtocolClear, which in
 * turn precedes the hooks for attempts, steps and events. The event counters run whatever the
 * switches say. HlzProtocolText changes its role in HlzProtocolEnd: the letters gathered so far
 * become the tail of the finished report, which then replaces them.
 */
#include "contours/search_protocol.h"

#include <algorithm>
#include <array>

#include "contours/search_config.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "fix/image_io.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/pixeltext.h"
#include "plot/primitives.h"
#include "registers/registers.h"

namespace qlb {

int16_t HlzProtocolShort = 0;
int16_t HlzProtocolLong = 0;
int16_t HlzProtocolImage = 0;
std::string HlzProtocolText;
int32_t HlzEventCounter[hlz::kEventCount] = {};
std::string HlzEventText[hlz::kEventCount];

// Drops the switches along with the data, so the gated hooks stay idle until the next
// HlzProtocolStart.
void resetHlzProtocol() {
  HlzProtocolShort = HlzProtocolLong = HlzProtocolImage = 0;
  HlzProtocolText.clear();
  std::fill(std::begin(HlzEventCounter), std::end(HlzEventCounter), 0);
  for (std::string& t : HlzEventText) t.clear();
}

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kImageName = "<Contour line number protocol image>";
constexpr const char* kLegend =
    "CLN~PROTOCOL~IMAGE<13><10>MNOP=BORDER~ERROR~~QRST=NO~START<13><10>V=TOO~SHORT~~W=TOO~CRINKLY~~X=TOO~BENT";
// Lies outside the 16 to 255 of the attempt greys, so start points and squares stay distinct from
// the walks.
constexpr float kVoid = -9999.0f;

struct EventMessage {
  int32_t code;
  const char* text;
};
// hlzEventMessage takes the first entry with a matching code, so the order is free but a code
// should appear once. A code without an entry is still counted, with an empty text.
constexpr EventMessage kEventMessages[] = {
    {hlz::LetzteZahl, "'LetzteZahl'  - finished. All numbers positions found"},
    {hlz::TimeoutTotal, "'Timeout'     - timeout discounted to zero"},
    {hlz::TimeoutRow, "'Timeout'     - too much failed attemps without any success"},
    {hlz::PosGefunden, "'PosGefunden'"},
    {hlz::KeinTreffer, "'KeinTreffer' - starting point not on a contour"},
    {hlz::AusO, "'AusO'        - collision with east image border"},
    {hlz::AusS, "'AusS'        - collision with south image border"},
    {hlz::AusW, "'AusW'        - collision with west image border"},
    {hlz::AusN, "'AusN'        - collision with north image border"},
    {hlz::FehlstartW, "'FehlstartW'  - start step doesn't go in contour direction (west)"},
    {hlz::FehlstartN, "'FehlstartN'  - start step doesn't go in contour direction (north)"},
    {hlz::FehlstartO, "'FehlstartO'  - start step doesn't go in contour direction (east)"},
    {hlz::FehlstartS, "'FehlstartS'  - start step doesn't go in contour direction (south)"},
    {hlz::LinZuKurz, "'LinZuKurz'   - thread abort before last digit positioning"},
    {hlz::LinZuWirr, "'LinZuWirr'   - thread crinkling. Longer thread doesn't cause longer write space"},
    {hlz::LinZuKrumm, "'LinZuKrumm'  - angle between two digits to large"},
};

// A grey vector of 32 bands: the first element first, all others rest.
std::array<double, 32> textValue(double first, double rest = 255) {
  std::array<double, 32> v;
  v.fill(rest);
  v[0] = first;
  return v;
}

void textShift(double x, double y) {
  const double shift[2] = {x, y};
  PLTSet("TEXTSHIFT", shift);
}

// The protocol image keeps what falls inside it; a walk on an image of another size than
// the accumulator's draws only its part there.
void mark(int32_t x, int32_t y, float grey) {
  FIXMatrix& m = RMMatrix(kHlzProtocolReg);
  if (m.inBounds(x, y, 1)) m(x, y, 1) = grey;
}

void pixelText(int32_t x, int32_t y, const std::string& text) {
  PLTPixelText(RMMatrix(kHlzProtocolReg), kHlzProtocolReg, PLTPt{double(x), double(y)}, text);
}

void line(std::string& out, const std::string& text) {
  out += text;
  out += kCrLf;
}

std::string rightAligned(int32_t v, size_t width) {
  std::string s = std::to_string(v);
  // The test keeps the unsigned subtraction from wrapping. 42 in width 6 gets four spaces; a
  // seven-digit count is not cut and pushes the text after it to the right.
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

// The result is never null, which HlzProtocolEvent relies on when it assigns it to a std::string.
const char* hlzEventMessage(int32_t e) {
  for (const EventMessage& m : kEventMessages)
    if (m.code == e) return m.text;
  return "";
}

bool HlzProtocolStart(int32_t protocolMode, int32_t expoReg) {
  // The switches nest: mode 2 sets short and long, mode 3 all three. A mode outside 1 to 3 turns
  // everything off.
  HlzProtocolShort = protocolMode >= 1 && protocolMode <= 3 ? -1 : 0;
  HlzProtocolLong = protocolMode == 2 || protocolMode == 3 ? -1 : 0;
  HlzProtocolImage = protocolMode == 3 ? -1 : 0;
  if (HlzProtocolImage == 0) return true;
  FIXHeader& h = RMHdr[kHlzProtocolReg];
  // The size comes from register 0, the geo corners further down from the exposition register.
  int32_t X = RMHdr[0].ImgXXXX, Y = RMHdr[0].ImgYYYY;
  uint8_t one = 1;
  FIXHdrInit(h, X, Y, one, 0, "FIX");
  FIXMatClear(h, RMMatrix(kHlzProtocolReg), std::span<const float>(BandZero + 1, kMaxBands));
  // On failure the register is neither named nor marked as used here. The image switch is already
  // on, so a caller that gets false must not go on to the drawing hooks.
  if (FIXErrCode != 0) return false;
  const FIXHeader& e = RMHdr[expoReg];
  h.GeoSWPX = e.GeoSWPX;
  h.GeoSWPY = e.GeoSWPY;
  h.GeoNEPX = e.GeoNEPX;
  h.GeoNEPY = e.GeoNEPY;
  RMFile[kHlzProtocolReg] = kImageName;
  RMUsed[kHlzProtocolReg] = -1;
  return true;
}

void HlzProtocolClear() {
  // The counters count every search's events; without a protocol nobody reads them, so
  // they start afresh with every search.
  std::fill(std::begin(HlzEventCounter), std::end(HlzEventCounter), 0);
  for (std::string& t : HlzEventText) t.clear();
  // Short is on in all three modes, so this covers the long forms too. With the protocol off, the
  // text of an earlier search is kept.
  if (HlzProtocolShort != 0) HlzProtocolText.clear();
  if (HlzProtocolImage == 0) return;
  PLTInit();
  PLTSet("COORDMODE", 0.0);
  // Shift, size and grey hold only until the first HlzProtocolAttemptStart sets them again;
  // COORDMODE is not set per attempt.
  textShift(5, 0);
  PLTSet("TEXTSIZE", 1.0);
  PLTSet("TEXTVALUE", textValue(64));
}

// Gives the text drawn during an attempt the same grey as its walk: attempt 1 gets 17, attempt 239
// gets 255, and attempt 240 starts again at 16.
void HlzProtocolAttemptStart(int32_t j) {
  if (HlzProtocolImage == 0) return;
  textShift(5, 0);
  PLTSet("TEXTSIZE", 1.0);
  PLTSet("TEXTVALUE", textValue(hlzAttemptGrey(j)));
}

void HlzProtocolWalkStep(int32_t j, int32_t x, int32_t y) {
  if (HlzProtocolImage != 0) mark(x, y, hlzAttemptGrey(j));
}

void HlzProtocolStartPoint(int32_t x, int32_t y) {
  if (HlzProtocolImage == 0) return;
  // mark tests each pixel by itself, so a plus at the border loses just the arms that fall
  // outside.
  mark(x, y, kVoid);
  mark(x - 1, y, kVoid);
  mark(x + 1, y, kVoid);
  mark(x, y - 1, kVoid);
  mark(x, y + 1, kVoid);
}

void HlzProtocolFound(const std::vector<int32_t>& X, const std::vector<int32_t>& Y) {
  if (HlzProtocolImage == 0) return;
  // The loop runs by the size of X alone, so Y must be at least as long. Four entries draw the
  // labels 1, 2 and 3; an empty vector draws nothing.
  for (size_t i = 1; i < X.size(); ++i) pixelText(X[i], Y[i], std::to_string(i));
}

void HlzProtocolFoundSquare(int32_t cx, int32_t cy, int32_t halfSide, int32_t found) {
  if (HlzProtocolImage == 0) return;
  const double c = halfSide;
  const PLTPt A{cx - c, cy - c}, B{cx + c, cy - c}, C{cx - c, cy + c}, D{cx + c, cy + c};
  const float grey[1] = {kVoid};
  FIXMatrix& m = RMMatrix(kHlzProtocolReg);
  // The six pairs of the four corners are the four sides and, with A-D and B-C, the two diagonals.
  // Centre (100, 50) with half side 10 puts A at (90, 40) and D at (110, 60).
  for (const auto& [p, q] : {std::pair{A, B}, {A, C}, {A, D}, {B, C}, {B, D}, {C, D}})
    PLTLine(m, kHlzProtocolReg, p, q, grey, false);
  // Refreshes the display at every tenth find (10, 20, 30) instead of at each one.
  if (found % 10 == 0) platform().showRegister(kHlzProtocolReg);
}

void HlzProtocolEvent(int32_t e, int32_t j, int32_t x, int32_t y) {
  // The length is tested before appending, so the text can pass the limit by one event's letters
  // and then stops growing.
  if (HlzProtocolLong != 0 && HlzProtocolText.size() <= kHlzMaxEventLetters) {
    // Attempts 1, 101, 201 and so on open a new line headed by their number. As long as an attempt
    // reports one event, a letter's column therefore tells its attempt.
    if (j % 100 == 1) HlzProtocolText += kCrLf + formatPattern(j, "0000") + " ";
    HlzProtocolText += e == hlz::KeinTreffer ? '.' : e == hlz::PosGefunden ? '+' : hlzEventLetter(e);
  }
  // Counting depends on neither the switches nor the letter limit, so the statistics stay complete
  // after the letters have stopped. The range test guards both arrays.
  if (e >= 0 && e < hlz::kEventCount) {
    ++HlzEventCounter[e];
    HlzEventText[e] = hlzEventMessage(e);
  }
  // Codes up to 10 draw nothing here; a found number gets its marks from HlzProtocolFound and
  // HlzProtocolFoundSquare instead.
  if (HlzProtocolImage != 0 && e >= 11 && e != hlz::KeinTreffer) {
    pixelText(x, y, std::string(1, hlzEventLetter(e)));
    // Set after the letter, so that the letter cannot cover the exact end point.
    mark(x, y, kVoid);
  }
}

// Builds the report in a string of its own and reads HlzProtocolText only for the event letters.
// The search settings are not part of the report structure: they are read from the globals at the
// time of the call.
std::string hlzProtocolText(const HlzSearchReport& r) {
  std::string t;
  line(t, "PROTOCOL CONTOUR NUMBER POSITION SEARCH  ");
  line(t, "=======================================");
  line(t, "");
  line(t, "INPUT PARAMETER  ");
  line(t, "---------------");
  line(t, "");
  line(t, "Norm contour image memory:            " + std::to_string(r.NormReg));
  line(t, "Expositio image memory:               " + std::to_string(r.ExpoReg));
  line(t, "Elevatuion model memory:              " + std::to_string(r.ElevReg));
  line(t, "Target image memory (ignoried):       " + std::to_string(r.TargetReg));
  line(t, "RAF font name:        [for Pos file]  " + r.FontName);
  // to_string widens the 8-bit spacing to an integer, so it prints as a number and not as a
  // character. The value in brackets is the spacing actually used for placing.
  line(t, "RAF font size:        [for Pos file]  " + std::to_string(r.FontSize));
  line(t, "RAF font spacing:     [for Pos file]  " + std::to_string(r.FontSpacing) + " (" +
              std::to_string(r.spacing) + ")");
  std::string greys;
  for (float v : r.FontValue) greys += formatPattern(v, "000") + " ";
  line(t, "RAF font grey values: [for Pos file]  " + greys);
  line(t, "");
  line(t, "Equidistance:        [for Pos filei]  " + formatGeneral(r.Equidistance));
  line(t, "");
  line(t, "Image main data:      [for Pos file]  " + r.imageHeader);
  line(t, "");
  line(t, "");
  line(t, "MaxAngle:                             " + formatGeneral(MaxAngle));
  line(t, "MaxNumbCounter:                       " + std::to_string(MaxNumbCounter));
  line(t, "MinDigitDistance:                     " + std::to_string(MinDigitDistance));
  line(t, "Timeout:                              " + std::to_string(Timeout));
  line(t, "Thread Mode (Off/On):                 " + std::to_string(ThreadMode));
  line(t, "ProtocolMode (Off/Short/Long/Image):  " + std::to_string(ProtocolMode));
  line(t, "");
  line(t, "ATTEMPT-EVENT-STATISTICS");
  line(t, "------------------------");
  line(t, "");
  line(t, "Total attempt number:                 " + std::to_string(r.attempt));
  line(t, "Timeout per 100 pixel:                " + std::to_string(Timeout));
  line(t, "Total number of pixel in the image:   " + std::to_string(r.pixels));
  line(t, "Timeout (total)                       " + std::to_string(r.totalAttempts));
  line(t, "Timeout (continued):                  " + std::to_string(r.failureLimit));
  line(t, "Searched CLN positions:               " + std::to_string(MaxNumbCounter));
  line(t, "Founded CLN positions:                " + std::to_string(r.found));
  line(t, "");
  const std::string reason = "Abort reason:                         ";
  // The last branch takes whatever is neither of the first two events, so a further end event
  // would need a branch of its own.
  if (r.endEvent == hlz::LetzteZahl) {
    line(t, reason + "All searched positions (MaxNUmbCounter) found");
  } else if (r.endEvent == hlz::TimeoutTotal) {
    line(t, reason + "Timeout. " + std::to_string(r.totalAttempts) + " Attempts total");
  } else {
    line(t, reason + "Timaout II. " + std::to_string(r.failureLimit) +
                " Attempts in continuation without any success");
  }
  line(t, "");
  // Codes that did not occur are listed too, with a count of 0 and no text.
  for (int32_t e = 0; e < hlz::kEventCount; ++e)
    line(t, std::string("Code [") + hlzEventLetter(e) + "] " + rightAligned(HlzEventCounter[e], 6) + "    " +
                HlzEventText[e]);
  if (HlzProtocolLong != 0) {
    line(t, "");
    line(t, "EVENT PROTOCOL");
    line(t, "--------------");
    line(t, "");
    line(t, "    + = Event code J, contour line number position found");
    line(t, "    . = Event code L, no start point");
    // No line break is needed before the letters, because attempt 1 already began them with one.
    line(t, "  A-Z = all other event codes" + HlzProtocolText);
  }
  line(t, "");
  line(t, "End of protocol");
  return t;
}

void HlzProtocolEnd(const HlzSearchReport& r) {
  if (HlzProtocolShort == 0) return;
  // The right side is complete before the assignment, so the letters are still there to be read.
  // Call this once per search: in the long forms a second call would embed the whole finished
  // report as event letters.
  HlzProtocolText = hlzProtocolText(r);
  platform().closeWindow("QFSHOTXT");
  TextWindowRequest w;
  w.title = "Countour line numbers - position search algorithm";
  w.text = HlzProtocolText;
  w.helpPage = "Höhenlinienzahlen-Positionierung";
  w.monospaced = true;
  w.editable = false;
  w.modal = false;
  QLBTextWindowShow(w);
}

void HlzProtocolImageEnd() {
  if (HlzProtocolImage == 0) return;
  // The settings of the last attempt are still in force; without these calls the legend would be
  // shifted by 5 and drawn in that attempt's grey.
  PLTSet("COORDMODE", 0.0);
  textShift(0, 0);
  PLTSet("TEXTSIZE", 1.0);
  PLTSet("TEXTVALUE", textValue(255));
  pixelText(15, 35, kLegend);
  platform().showRegister(kHlzProtocolReg);
}

}  // namespace qlb
