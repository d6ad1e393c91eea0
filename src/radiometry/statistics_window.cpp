/*
 * Turns the measured statistics of the accumulator into field texts and a zoomable histogram that
 * a window can show. load() runs the measurement, which leaves its figures in the global
 * STAResults; fillFields() and fillLimits() format them, and draw() sums the histogram cells into
 * columns and rebuilds lines and labels. The zoom and shift methods change HistoFac, HistoStart or
 * HistoWidth and end in draw(), without measuring again. dumpText() reads the column sums of the
 * last draw(), so load() or draw() has to come first.
 */
#include "radiometry/statistics_window.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "fix/header.h"
#include "radiometry/statistics.h"
#include "registers/registers.h"

namespace qlb {

// Read at every load(), so a rebuild measures with whatever value stands here by then.
int32_t DefaultStepWidth = 1;

namespace {

// The literal is split after \xB1 because a hex escape takes in every hex digit that follows;
// joined, the digits of 220000 would become part of the escape.
constexpr const char* kLimitTip = " of all pixels has lower values (But note: test only in range \xC2\xB1" "220000)";

const StaColour kColumnColour{128, 0, 255};
const StaColour kBlack{0, 0, 0};
const StaColour kWhite{255, 255, 255};
const StaColour kOrange{0xFF, 0x80, 0x00};  // &H000080FF&
const StaColour kBlue{0x80, 0x80, 0xFF};    // &H00FF8080&

std::string percent(double share) { return formatPattern(share * 100, "0.0000") + " %"; }

// A share of the pixels; an image without pixels (a failed measurement) shows 0.
double share(double part, double whole) { return whole != 0 ? part / whole : 0; }

// Pads by bytes, which suits the ASCII numbers passed in. A text that is already wide enough comes
// back uncut, and that test also keeps the unsigned subtraction from wrapping.
std::string rightAligned(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Code points of a UTF-8 text.
size_t length(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: of the two bytes C2 B1 only C2
  // counts, so the plus-minus sign has length 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

const std::vector<StaFieldSpec>& StatisticsWindowModel::fields() {
  // StaFieldSpec holds bare pointers, so the composed tips must live as long as the table; as
  // static strings they keep their c_str() valid.
  static const std::string limit1 = std::string("1 %") + kLimitTip, limit99 = std::string("99 %") + kLimitTip,
                           limit5 = std::string("5 %") + kLimitTip, limit95 = std::string("95 %") + kLimitTip;
  static const std::vector<StaFieldSpec> f = {
      {"Text1", "Min gray value", "The real minimum grey value"},
      {"Text2", "Max grey value", "The real maximum grex value"},
      {"Text11", "1 % limit", limit1.c_str()},
      {"Text10", "99 % limit", limit99.c_str()},
      {"Text19", "5 % limit", limit5.c_str()},
      {"Text16", "95 % limit", limit95.c_str()},
      {"Text13", "Minimum without empty value (-9999)", "The minimum grey value without consideration of value -9999"},
      {"TextSumWithoutEmpty", "Sum without empty value (-9999)",
       "Total sum of all grey values without consideration of value -9999"},
      {"TextSum", "Total grey value sum", "Total sum of all pixel grey values in whole image"},
      {"Text22", "Most frequent value",
       "This grey value is the most freqent in the image (But note: test only in range \xC2\xB1" "220000)"},
      {"Text23", "... its frequency", "Total number of most frequent value (value \xC2\xB1" "0.5)"},
      {"Text3", "Total pixel number", "Total number of pixels, = number of lines * number of columns. "},
      {"Text4", "Mean value \xC2\xB1 Sigma", "Total grey value sum / Total number of pixels"},
      {"Text12", "\xC2\xB1", "Variance (Sigma)"},
      {"Text17", "Total filled pixel num.", "Total number of pixels without consideration of pixels with value -9999"},
      {"Text18", "Mean value, filled", "Mean value (without consideration of -9999 pixels)"},
      {"TextMeanEmpty", "Mean value, empty", "Must be -9999"},
      {"Text15", "Total empty pixel num.", "(Grey value -9999 often means empty)"},
      {"Text5", "Black level", "Fiximage header black level (RadBLev)"},
      {"Text6", "White level", "Fiximage header white level (RadWLev)"},
      {"Text7", "Underexposed", "More black than black level"},
      {"Text8", "In range", "In black level ... white level range"},
      {"Text9", "Overexposed", "More white than white level"},
      {"Text14", "Nof zero pixels",
       "Total number of exactly zero value pixels in the image (But note: values counted in histogram \xC2\xB1" "0.5)"},
      {"Text21", "Filled in %", "Not -9999 percent (filled percent)"},
      {"Text20", "Empty in %", "Percent empty (=-9999) pixels"},
      {"TextPercentSum", "", "Percent -9999 and not -9999 (Must be 100)"},
  };
  return f;
}

std::string StatisticsWindowModel::text(const std::string& control) const {
  // find() instead of operator[] keeps the lookup const and adds no entry; a name not filled yet
  // gives an empty text.
  auto it = texts_.find(control);
  return it == texts_.end() ? std::string() : it->second;
}

void StatisticsWindowModel::load() {
  HistoFac = 1;
  HistoWidth = 1;
  HistoStart = 0;
  FIXErrCode = 0;
  // Has to run before the fill and draw steps below, since they take their numbers from
  // STAResults.
  SUBStaStatistics(RM00, 0, DefaultStepWidth);
  const FIXHeader& h = RMHdr[0];
  // The cast makes the product a floating-point one, so large images cannot overflow an integer. A
  // mismatch is reported, but loading goes on.
  if (STAResults.Pixels != static_cast<double>(h.ImgYYYY) * h.ImgXXXX) {
    platform().showMessage("Programming error: Total number of pixels <> Width * Height!");
  }
  fillFields();
  draw();
  fillLimits();
  Platform& p = platform();
  p.setStatusText("Radiometric statistics: Finished.");
  p.setProgressValue(p.progress().Min);
}

void StatisticsWindowModel::fillFields() {
  const StatisticsRecord& r = STAResults;
  const FIXHeader& h = RMHdr[0];
  auto& t = texts_;
  t["Text1"] = formatPattern(r.MinValue, "0.0000");
  t["Text2"] = formatPattern(r.MaxValue, "0.0000");
  t["Text13"] = formatPattern(r.MinFilled, "0.0000");
  t["TextSumWithoutEmpty"] = formatPattern(r.SumFilled, "0.00");
  t["TextSum"] = formatPattern(r.Sum, "0.00");
  t["Text3"] = formatPattern(r.Pixels, "0");
  t["Text4"] = formatPattern(share(r.Sum, r.Pixels), "0.0000");
  t["Text12"] = formatPattern(r.Sigma, "0.0000");
  t["Text17"] = formatPattern(r.Filled, "0");
  t["Text18"] = formatPattern(share(r.SumFilled, r.Filled), "0.0000");
  t["Text15"] = formatPattern(r.Empty, "0");
  t["Text5"] = formatPattern(h.RadBLev.toDouble(), "0.0000");
  t["Text6"] = formatPattern(h.RadWLev.toDouble(), "0.0000");
  t["Text7"] = percent(share(r.Below, r.Pixels));
  t["Text8"] = percent(share(r.InRange, r.Pixels));
  t["Text9"] = percent(share(r.Above, r.Pixels));
  t["Text14"] = formatPattern(r.Zeros, "0");
  t["Text21"] = percent(share(r.Filled, r.Pixels));
  t["Text20"] = percent(share(r.Empty, r.Pixels));
  // Fixed texts, not results: they stay the same for any image.
  t["TextMeanEmpty"] = "-9999,0000";
  t["TextPercentSum"] = "100,0000 %";
  // Placeholders until fillLimits() overwrites them at the end of load().
  for (const char* c : {"Text16", "Text19", "Text22", "Text23"}) t[c] = "...";
}

void StatisticsWindowModel::fillLimits() {
  const StatisticsRecord& r = STAResults;
  texts_["Text11"] = formatPattern(r.Limit1, "#0.0000");
  texts_["Text10"] = formatPattern(r.Limit99, "#0.0000");
  texts_["Text19"] = formatPattern(r.Limit5, "#0.0000");
  texts_["Text16"] = formatPattern(r.Limit95, "#0.0000");
  texts_["Text22"] = formatPattern(r.ModeValue, "#0.0000");
  texts_["Text23"] = formatPattern(r.ModeCount, "#0");
}

void StatisticsWindowModel::draw() {
  const StatisticsRecord& r = STAResults;
  lines_.clear();
  // Rounds the mode count plus about 10 % to a full hundred, which leaves headroom above the
  // highest single cell: 1000 gives 1200 / 100 = 12, so 1200. A count of 0 gives 100, so the
  // division below never meets zero.
  fullHeight_ = std::floor(roundHalfEven(r.ModeCount * 1.1 + 100) / 100) * 100;
  // At the widest zoom the 768 columns span 768000 grey values, more than the histogram holds, so
  // the start is pinned and the view runs from -300000 to 468000.
  if (HistoWidth == 1000) HistoStart = -300000;

  // Sums a few columns more than the 768 drawn, because dumpText() lists columns -2 to 769.
  for (int c = kFirstColumn; c <= kLastColumn; ++c) {
    const double g = c * HistoWidth + HistoStart;
    // The offsets make neighbouring columns meet without gap or overlap. With width 10 and start
    // 0, column 5 has g = 50 and takes cells 46 to 55, column 6 takes 56 to 65; with width 1 both
    // bounds fall on the same cell.
    const double k1 = roundHalfEven(g - HistoWidth / 2 + 0.501);
    const double k2 = roundHalfEven(g + HistoWidth / 2 - 0.499);
    // Keeps the index inside the histogram. A column wholly outside gets lo > hi, so its loop does
    // not run and its sum is 0.
    const double lo = std::max(k1, double{kStaHistoLow + 1});
    const double hi = std::min(k2, double{kStaHistoHigh - 1});
    double sum = 0;
    for (double k = lo; k <= hi; ++k) sum += r.cell(static_cast<int32_t>(k));
    columns_[static_cast<size_t>(c - kFirstColumn)] = sum;
  }
  for (int x = 0; x < kColumns; ++x) {
    // y grows downwards, so a bar rises from kHeight to kHeight - h. The clamp cuts off bars that
    // a large HistoFac would push through the top.
    const double h = std::clamp(columnSum(x) * HistoFac / fullHeight_ * kHeight, 0.0, kHeight);
    lines_.push_back({double(x), kHeight, double(x), kHeight - h, kColumnColour});
  }
  // Values outside the view are held at column 1 or 768, so each marker stays visible at the edge.
  auto column = [this](double v) { return std::clamp((v - HistoStart) / HistoWidth, 1.0, double{kColumns}); };
  auto marker = [&](double v, double top, StaColour colour) {
    const double x = column(v);
    lines_.push_back({x, top, x, kHeight, colour});
  };
  const FIXHeader& hd = RMHdr[0];
  // Painting follows the order of this list, so markers lie over the bars. The level markers start
  // at 1 and the extreme markers at 40, so a level stays visible above an extreme on the same
  // column.
  marker(hd.RadBLev.toDouble(), 1, kBlack);
  marker(hd.RadWLev.toDouble(), 1, kWhite);
  marker(r.MaxValue, 40, kOrange);
  marker(r.MinValue, 40, kBlue);
  // Three tick lengths, 15, 6 and 3 units, for every 100, 50 and 10 columns. The longest ones
  // match the value labels below.
  for (int x = 0; x <= 700; x += 100) lines_.push_back({double(x), 149, double(x), kHeight, kBlack});
  for (int x = 0; x <= 750; x += 50) lines_.push_back({double(x), 158, double(x), kHeight, kBlack});
  for (int x = 0; x <= 760; x += 10) lines_.push_back({double(x), 161, double(x), kHeight, kBlack});

  for (int n = 0; n < 7; ++n) histolinks_[n] = formatGeneral(n * 100 * HistoWidth + HistoStart);
  historechts_ = formatGeneral(kColumns * HistoWidth + HistoStart);
  // The count for a full-height bar shrinks as the magnification grows: 1200 at factor 10 reads
  // 120.
  histooben_ = formatGeneral(fullHeight_ / HistoFac) + "      (Histogram height: " + formatGeneral(HistoFac) +
               " x inclined, histogramm width: 1 column = " + formatGeneral(HistoWidth) + " grey value(s))";
}

void StatisticsWindowModel::heightDiv10() {
  // The limits here and in heightMul10() hold the factor between about 0.001 and 1000 when
  // starting from 1.
  if (HistoFac >= 0.01) HistoFac /= 10;
  draw();
}

void StatisticsWindowModel::heightMul10() {
  if (HistoFac <= 100) HistoFac *= 10;
  draw();
}

void StatisticsWindowModel::widthDiv10() {
  // Widens the columns tenfold, to 1000 at most. The start is kept as a number of columns, so the
  // left edge scales along: start 200 at width 1 becomes 2000 at width 10.
  if (HistoFac <= 100 && HistoWidth <= 100) {
    const double q = HistoStart / HistoWidth;
    HistoWidth *= 10;
    // A column ten times as wide collects roughly ten times the pixels, so the factor drops to
    // keep the bars at a similar height.
    HistoFac /= 10;
    HistoStart = HistoWidth * q;
  }
  draw();
}

void StatisticsWindowModel::widthMul10() {
  // The inverse of widthDiv10(). The width never falls below 1 this way, which is the cell width
  // of the histogram.
  if (HistoWidth >= 10) {
    const double q = HistoStart / HistoWidth;
    HistoWidth /= 10;
    HistoFac *= 10;
    HistoStart = HistoWidth * q;
  }
  draw();
}

// Moves the start to a multiple of 100 columns, cutting towards zero, so that the labels show
// round values. At width 10 a start of 222320 becomes 1000 * 222 = 222000. HistoWidth must not be
// 0.
void StatisticsWindowModel::snap() {
  const double step = roundHalfEven(100 * HistoWidth);
  HistoStart = 100 * HistoWidth * std::trunc(roundHalfEven(HistoStart) / step);
}

void StatisticsWindowModel::shiftLeft() {
  // Shifting is off at width 1000, where draw() sets the start itself.
  if (HistoWidth < 1000) {
    // The picture moves left, so the start rises. The limit lets the right edge reach at most
    // 230000, and snap() can only lower it from there.
    HistoStart = std::min(HistoStart + 100 * HistoWidth, 230000 - kColumns * HistoWidth);
    snap();
  }
  draw();
}

void StatisticsWindowModel::shiftRight() {
  if (HistoWidth < 1000) {
    // The start stops at the lower end of the histogram range, which is a multiple of the step at
    // widths 1, 10 and 100.
    HistoStart = std::max(HistoStart - 100 * HistoWidth, -220000.0);
    snap();
  }
  draw();
}

// Sets back zoom and shift only; the statistics stay as measured, unlike after rebuild().
void StatisticsWindowModel::reset() {
  HistoFac = 1;
  HistoStart = 0;
  HistoWidth = 1;
  draw();
}

std::string StatisticsWindowModel::dumpText() const {
  const char* crlf = "\r\n";
  std::string s = crlf;
  s += "  Histogram start value:      " + rightAligned(formatGeneral(HistoStart), 9) + crlf;
  s += "  Histogram end value:        " + rightAligned(formatGeneral(kColumns * HistoWidth + HistoStart), 9) + crlf;
  s += "  Histogram call size:        " + rightAligned(formatGeneral(HistoWidth), 9) + crlf;
  s += "  " + std::string(37, '=') + crlf;
  s += crlf;
  for (int c = -2; c <= 769; ++c) {
    // The bounds read as above the first, up to the second: column 5 at width 10 shows 45.0 ...
    // 55.0 and holds cells 46 to 55.
    const double lo = c * HistoWidth + HistoStart - HistoWidth / 2 + 0.001;
    const double hi = c * HistoWidth + HistoStart + HistoWidth / 2 + 0.001;
    const double sum = columnSum(c);
    // From 1e8 on a count needs nine digits and no longer fits the 8 places, so it is written
    // unpadded.
    s += "  >" + rightAligned(formatPattern(lo, "######000.0"), 11) + " ..." +
         rightAligned(formatPattern(hi, "######000.0"), 11) + ":" +
         (sum >= 1e8 ? formatGeneral(sum) : rightAligned(formatPattern(sum, "#######0"), 8)) + crlf;
  }
  return s;
}

void StatisticsWindowModel::dump() const {
  TextWindowRequest r;
  r.title = "Dump des Histogramms";
  r.text = dumpText();
  r.editable = false;
  r.modal = false;
  // The table is aligned with blanks, so it needs a fixed-pitch font.
  r.monospaced = true;
  QLBTextWindowShow(r);
}

std::string StatisticsWindowModel::helpText() {
  const char* lines[] = {
      "",
      "Some remarks:",
      "",
      "- The histogram range is -220000 to +220000, its cell width 1.",
      "  Values >< \xC2\xB1" "220000 are lost.",
      "",
      "- This is also the range for search of 99-%-, 95-%-, 5-%-,",
      "  1-%-value, and most frequent value.",
      "",
      "- Zero pixel and empty pixel were detected by an exactly",
      "  comparision. For this reason its total number in the",
      "  statistics can differ from the number in the histogram. Value",
      "  0.1 or -9999.1 is counted in the histogram but not in the",
      "  zero and empty pixel number.",
      "",
  };
  std::string s;
  for (const char* l : lines) {
    std::string line = l;
    const size_t n = length(line);
    // Pads to 64 characters, counted as code points so that a line with a two-byte sign ends level
    // with the others.
    if (n < 64) line += std::string(64 - n, ' ');
    s += line + "\r\n";
  }
  return s;
}

void StatisticsWindowModel::help() const {
  platform().showMessage(helpText(), "Radiometric statistics and histogram: Help");
}

}  // namespace qlb
