/*
 * Shows 9 columns by 17 rows of the accumulator RM00 around a centre pixel as text, and edits
 * pixels in the modes DUMP, EDIT and PAINT. Moves and value changes lead to DMPDisplay(), which
 * paints in PAINT mode and rebuilds the table. A pixel write asks writable(), records the old
 * value for undo, then stores. syncShape() empties the undo stack once the matrix bounds or the
 * header's size differ from those remembered. load() has to come first, since it takes the state
 * that undo and closing rely on.
 */
#include "registerwindows/dump_model.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/textfilter.h"
#include "fix/coords.h"
#include "fix/globals.h"
#include "fix/progress.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "registerwindows/dump_window.h"

namespace qlb {

namespace {

constexpr const char* kCrLf = "\r\n";

// Right-aligned in a field of n characters; a longer text keeps its rightmost n.
std::string rightIn(const std::string& s, size_t n) {
  const size_t len = textLength(s);
  if (len >= n) return textMid(s, len - n);
  return std::string(n - len, ' ') + s;
}

// Right-aligned in n characters; a longer text is kept whole.
std::string padLeft(const std::string& s, size_t n) {
  const size_t len = textLength(s);
  return len >= n ? s : std::string(n - len, ' ') + s;
}

std::string geoCellText(double g) { return formatPattern(g, g > 99999 ? "00000000.0" : "00000.0000"); }

// Geo coordinates of an image point for the display. The conversion clears the program's
// error code, which a command running under the window may still need.
bool geoOf(const FIXHeader& hdr, double x, double y, double& gx, double& gy) {
  const uint8_t code = FIXErrCode;
  bool ok = true;
  try {
    FIXCoordImgToGeo(hdr, x, y, gx, gy);
  } catch (...) {
    ok = false;
  }
  // Reached after a failure too, because the catch only notes the outcome; the caller's error code
  // survives either way.
  FIXErrCode = code;
  return ok;
}

// A later test overrides an earlier one, so their order matters: 0.0005 gets seven decimals, 0
// passes the first two tests and ends with four, 250000 gets one, and 2E8 passes the last two and
// ends in exponent form.
const char* cellPattern(float v) {
  const float a = std::fabs(v);
  const char* pattern = "#####0.0000";
  if (a < 0.001f) pattern = "0.0000000";
  if (a < 5E-8f) pattern = "0.0000";
  if (static_cast<double>(a) > 99999) pattern = "0.0";
  if (static_cast<double>(a) > 99999999) pattern = "0.0000E-00";
  return pattern;
}

// The text box of the value field for the numeric filter.
class ValueBox : public QLBTextBox {
 public:
  // Holds references to the model's text and caret, so it must not outlive the call that builds
  // it. New text goes through the callback, which lets each user decide whether it counts as a
  // change.
  ValueBox(std::string& text, int32_t& caret, std::function<void(const std::string&)> set)
      : text_(text), caret_(caret), set_(std::move(set)) {}
  std::string text() const override { return text_; }
  void setText(const std::string& t) override { set_(t); }
  int32_t selStart() const override { return caret_; }
  void setSelStart(int32_t pos) override { caret_ = pos; }
  void setSelLength(int32_t) override {}

 private:
  std::string& text_;
  int32_t& caret_;
  std::function<void(const std::string&)> set_;
};

constexpr const char* kHelpDumpEdit =
    "Dump/Edit: Dump mode - Arrow keys moves the image matrix. Write only by write button.";
constexpr const char* kHelpDumpProtected =
    "Dump (write protected): Arrow keys moves the image matrix. <Pos1> <PageUp> <PageDown> "
    "<End> moves into the image corners. No write access.";

}  // namespace

// The result is 12 characters wide for each kind: 11 right-aligned, then a closing mark or blank.
// A centre value of 1.5 becomes four blanks, then *1.5000 and the closing star. A text too long
// for the 11 loses its left end, the opening mark first.
std::string DMPCellText(float value, DumpCell kind) {
  const std::string t = value == kEmptyPixel ? "    .emp " : formatPattern(value, cellPattern(value));
  switch (kind) {
    case DumpCell::Centre: return rightIn("*" + t, 11) + "*";
    case DumpCell::Margin: return rightIn("[" + t, 11) + "]";
    default: return rightIn(t, 11) + " ";
  }
}

std::string DMPTable(const FIXMatrix& m, const FIXHeader& hdr, int32_t cx, int32_t cy,
                     int32_t band) {
  const std::string separator = std::string(10, ' ') + "·" + std::string(110, '-') + "·" + kCrLf;
  std::string out = "IMAGE COORD";
  // Headings start after 11 characters but cells after 12 (9 for the row number, 3 for the bar). A
  // cell ends in a mark or blank, so the heading ends above the cell's last digit; the geo line at
  // the bottom starts at 11 for the same reason.
  for (int32_t c = cx - 4; c <= cx + 4; ++c) out += padLeft(formatPattern(c, "000000"), 12);
  out += kCrLf;
  out += separator;
  double gx = 0, gy = 0;
  // Row numbers grow to the north, so the highest row is written first.
  for (int32_t r = cy + 8; r >= cy - 8; --r) {
    out += padLeft(formatPattern(r, "000000"), 9) + " | ";
    for (int32_t c = cx - 4; c <= cx + 4; ++c) {
      DumpCell kind = DumpCell::Ordinary;
      if (c == cx && r == cy) kind = DumpCell::Centre;
      // Tested after the centre, so a centre outside the image is shown in brackets as margin, not
      // with stars.
      if (c < 1 || r < 1 || c > hdr.ImgXXXX || r > hdr.ImgYYYY) kind = DumpCell::Margin;
      // A position beyond the matrix is filled with 12 blanks, which keeps the columns to its
      // right in line.
      out += m.inBounds(c, r, band) ? DMPCellText(m(c, r, band), kind) : std::string(12, ' ');
    }
    out += " | ";
    out += geoOf(hdr, cx, r, gx, gy) ? padLeft(geoCellText(gy), 12) : std::string(12, ' ');
    out += kCrLf;
  }
  out += separator;
  out += std::string(11, ' ');
  for (int32_t c = cx - 4; c <= cx + 4; ++c)
    out += geoOf(hdr, c, cy, gx, gy) ? padLeft(geoCellText(gx), 12) : std::string(12, ' ');
  out += "   GEO COORDINATE";
  out += kCrLf;
  return out;
}

// ---- shape of the accumulator ------------------------------------------------------------

DumpWindowModel::Shape DumpWindowModel::currentShape() {
  Shape s;
  if (RM00.hasDims())
    for (int d = 0; d < 3; ++d) {
      s.lo[d] = RM00.lbound(d + 1);
      s.hi[d] = RM00.ubound(d + 1);
    }
  s.columns = RMHdr[0].ImgXXXX;
  s.rows = RMHdr[0].ImgYYYY;
  s.bands = RMHdr[0].ImgNofB;
  return s;
}

void DumpWindowModel::syncShape() {
  const Shape now = currentShape();
  if (now == shape_) return;
  // The records address pixels of an image that is gone.
  shape_ = now;
  DMPUndoPointer = 0;
  // At least 1, because std::clamp needs a lower bound that is not above the upper one; a header
  // with 0 bands still gives the range 1 to 1.
  BandScrollMax = std::max(1, RMHdr[0].ImgNofB);
  BandScroll = std::clamp(BandScroll, 1, BandScrollMax);
  showUndoPointer();
}

bool DumpWindowModel::refusedWhileBusy() {
  // The command works on RM00 and may still replace it.
  if (!squeezeBusy()) return false;
  platform().setStatusText("»Dump/Edit« refused: another operation is still running.");
  return true;
}

// More than a query: it may empty the undo stack of a replaced image, which must happen before the
// caller adds a record, and may write a refusal to the status field. The header's size keeps
// writes out of the margin, and the matrix bounds are tested as well because the two are held
// separately.
bool DumpWindowModel::writable(int32_t x, int32_t y, int32_t b) {
  syncShape();
  if (!editing() || refusedWhileBusy()) return false;
  const FIXHeader& h = RMHdr[0];
  return x >= 1 && x <= h.ImgXXXX && y >= 1 && y <= h.ImgYYYY && b >= 1 && b <= h.ImgNofB &&
         RM00.inBounds(x, y, b);
}

// On false v is left as it was, so callers that use it regardless set it to 0 beforehand, as
// undoPush() does.
bool DumpWindowModel::readCentre(float& v) const {
  if (!RM00.inBounds(DMPCentreX, DMPCentreY, DMPBand)) return false;
  v = RM00(DMPCentreX, DMPCentreY, DMPBand);
  return true;
}

// Tests no bounds itself, so callers ask writable() first. They also call undoPush() before this,
// since the old value is gone afterwards.
void DumpWindowModel::writeCentre(float v) {
  RM00(DMPCentreX, DMPCentreY, DMPBand) = v;
  DMPChanged = -1;
  // Unsaved work must reach the save question at once, not only when the window closes.
  RMAccChanged = -1;
}

// ---- load and display -------------------------------------------------------------------

void DumpWindowModel::load(double mainWindowWidthTwips) {
  loaded = true;
  DMPMode = "DUMP";
  DMPStep = 1;
  SchrittweitenScroll = 1;
  SchrittweitenScrollEnabled = true;
  fontIndex = mainWindowWidthTwips > 13200 ? 5 : 4;
  TFontSize = DMPFontSizes[fontIndex];
  Schriftgroessenwert = std::to_string(TFontSize);
  HScroll1 = 5;
  DMPUndoPointer = 0;
  DMPChanged = 0;
  DMPNoRecord = 0;
  Schrittweitentext = "1";
  Undotext = "0";
  // A snapshot of the opening state. The shape tells syncShape() when the image has been replaced;
  // the changed flag and the run count let completeUndo() put the flag back if no command ran in
  // between.
  shape_ = currentShape();
  accChangedAtOpen_ = RMAccChanged;
  runsAtOpen_ = squeezeRuns();

  const FIXHeader& h = RMHdr[0];
  const int32_t matrixBands = RM00.hasDims() ? RM00.ubound(3) - RM00.lbound(3) + 1 : 0;
  QLBClamp(DMPBand, 1, std::min(matrixBands, h.ImgNofB));
  Bandtext = FIXRomanNumber(DMPBand);
  BandScrollMax = std::max(1, h.ImgNofB);
  BandScroll = std::clamp(DMPBand, 1, BandScrollMax);

  HilfstextFore = {0, 0, 64};
  HilfstextBack = {192, 192, 208};
  if (editing()) {
    Caption = "Quelba - Dump/Edit";
    Hilfstext =
        "Dump/Edit: Dump mode - arrow keys moves the image matrix. Write only by write button.";
    editControlsVisible = true;
    modeButtonsEnabled = true;
    readWriteEnabled = true;
  } else {
    Caption = "QUELBA - Dump";
    Hilfstext =
        "Dump (write protected): Dump mode - arrow keys moves the image matrix. <Pos1> <PageUp> "
        "<PageDown> <End> moves into the image corners. No write access.";
    editControlsVisible = false;
    modeButtonsEnabled = false;
    readWriteEnabled = false;
  }

  QLBClamp(DMPCentreX, 1, h.ImgXXXX);
  QLBClamp(DMPCentreY, 1, h.ImgYYYY);
  DMPDisplay();
  DMPActualValue = FIXDefaultValue;
  // The mode has been DUMP since the top of load(), so a change raised here sets the actual value
  // but writes no pixel.
  setValueText(formatGeneralSingle(DMPActualValue));
}

void DumpWindowModel::activate() {
  DMPDisplay();
  focusValueOrWindow();
}

void DumpWindowModel::DMPDisplay() {
  syncShape();
  // PAINT mode draws here rather than in the key handlers, so a move paints the pixel it arrives
  // at. DMPNoRecord at -1 suppresses the painting; it is cleared right after, so it covers a
  // single display.
  if (DMPMode == "PAINT" && DMPNoRecord == 0 && writable(DMPCentreX, DMPCentreY, DMPBand)) {
    undoPush();
    writeCentre(DMPActualValue);
  }
  DMPNoRecord = 0;
  const FIXHeader& h = RMHdr[0];
  // A smaller image may have replaced the one the centre was chosen in. Only the upper side is
  // limited here; moves clamp the lower side before they call this.
  if (DMPCentreX > h.ImgXXXX) DMPCentreX = h.ImgXXXX;
  if (DMPCentreY > h.ImgYYYY) DMPCentreY = h.ImgYYYY;
  if (DMPBand > h.ImgNofB) DMPBand = h.ImgNofB;
  float v = 0;
  DMPZentralpunkt = readCentre(v) ? formatGeneralSingle(v) : "";
  DMPXKoord = std::to_string(DMPCentreX);
  DMPYKoord = std::to_string(DMPCentreY);
  double gx = 0, gy = 0;
  if (geoOf(h, DMPCentreX, DMPCentreY, gx, gy)) {
    DMPGeoX = formatPattern(gx, "######0.0000");
    DMPGeoY = formatPattern(gy, "######0.0000");
  } else {
    DMPGeoX.clear();
    DMPGeoY.clear();
  }
  T = DMPTable(RM00, h, DMPCentreX, DMPCentreY, DMPBand);
  repaint();
}

void DumpWindowModel::DMPClampCentre() {
  QLBClamp(DMPCentreX, 1, RMHdr[0].ImgXXXX);
  QLBClamp(DMPCentreY, 1, RMHdr[0].ImgYYYY);
  DMPDisplay();
}

void DumpWindowModel::repaint() {
  // completeUndo() raises quiet_ around its loop, so that possibly thousands of steps end in one
  // repaint instead of one each.
  if (quiet_ == 0 && Repaint) Repaint();
}

void DumpWindowModel::showUndoPointer() {
  Undotext = std::to_string(DMPUndoPointer);
  repaint();
}

// Hands a request over once: reading clears it, so a second call yields nothing until another
// event sets a focus.
std::optional<DumpFocus> DumpWindowModel::takeFocusRequest() {
  auto f = focus_;
  focus_.reset();
  return f;
}

void DumpWindowModel::focusValueOrWindow() { focus_ = editing() ? DumpFocus::Value : DumpFocus::Window; }

void DumpWindowModel::box(const std::string& title, const std::string& text) {
  platform().showMessage(text, title, MsgButtons::Ok);
}

void DumpWindowModel::resize(double w, double h) {
  // At 6000 or below a direction keeps its last sizes. With m at 50, a width of 10000 gives a
  // table 9590 wide, and a height of 8000 gives one 5750 high with the bottom row at 7150.
  const double m = OptPicDesTy2 > 4 ? 0 : 50;
  if (w > 6000) {
    TWidth = static_cast<int32_t>(w - 360 - m);
    HilfstextWidth = static_cast<int32_t>(w - 2450 - m);
  }
  if (h > 6000) {
    THeight = static_cast<int32_t>(h - 2200 - m);
    BottomRowTop = static_cast<int32_t>(h - 800 - m);
  }
}

// ---- navigation ---------------------------------------------------------------------------

void DumpWindowModel::moveBy(int32_t dx, int32_t dy) {
  DMPCentreX += dx;
  DMPCentreY += dy;
  DMPClampCentre();
  focusValueOrWindow();
}

void DumpWindowModel::clickAuf() { moveBy(0, DMPStep); }
void DumpWindowModel::clickAb() { moveBy(0, -DMPStep); }
void DumpWindowModel::clickRechts() { moveBy(DMPStep, 0); }
void DumpWindowModel::clickLinks() { moveBy(-DMPStep, 0); }

void DumpWindowModel::clickPing() {
  // Integer division drops the remainder, so with step 10 column 37 becomes 30. Column 7 becomes
  // 0, which the clamp in moveBy() raises to 1.
  DMPCentreX = DMPCentreX / DMPStep * DMPStep;
  DMPCentreY = DMPCentreY / DMPStep * DMPStep;
  moveBy(0, 0);
}

void DumpWindowModel::clickCorner(DumpCorner corner) {
  const int32_t columns = RMHdr[0].ImgXXXX, rows = RMHdr[0].ImgYYYY;
  switch (corner) {
    case DumpCorner::NW: DMPCentreX = 1, DMPCentreY = rows; break;
    case DumpCorner::NE: DMPCentreX = columns, DMPCentreY = rows; break;
    case DumpCorner::SW: DMPCentreX = 1, DMPCentreY = 1; break;
    case DumpCorner::SE: DMPCentreX = columns, DMPCentreY = 1; break;
  }
  // A move by nothing supplies the common ending: clamp, display and focus.
  moveBy(0, 0);
}

// Returns whether the key was used. In EDIT mode the arrows are handed back unused, while the four
// corner keys work in each mode. The centre may leave the image in the switch, as the clamps after
// it bring it back before the display.
bool DumpWindowModel::keyDown(DumpKey key) {
  const int32_t columns = RMHdr[0].ImgXXXX, rows = RMHdr[0].ImgYYYY;
  const bool arrows = DMPMode == "DUMP" || DMPMode == "PAINT";
  switch (key) {
    case DumpKey::Left:
      if (!arrows) return false;
      DMPCentreX -= DMPStep;
      break;
    case DumpKey::Right:
      if (!arrows) return false;
      DMPCentreX += DMPStep;
      break;
    case DumpKey::Down:
      if (!arrows) return false;
      DMPCentreY -= DMPStep;
      break;
    case DumpKey::Up:
      if (!arrows) return false;
      DMPCentreY += DMPStep;
      break;
    case DumpKey::Home: DMPCentreX = 1, DMPCentreY = rows; break;
    case DumpKey::End: DMPCentreX = 1, DMPCentreY = 1; break;
    case DumpKey::PageDown: DMPCentreX = columns, DMPCentreY = 1; break;
    case DumpKey::PageUp: DMPCentreX = columns, DMPCentreY = rows; break;
    default: return false;
  }
  QLBClamp(DMPCentreX, 1, columns);
  QLBClamp(DMPCentreY, 1, rows);
  DMPXKoord = std::to_string(DMPCentreX);
  DMPYKoord = std::to_string(DMPCentreY);
  DMPDisplay();
  return true;
}

void DumpWindowModel::setStep(int32_t position) {
  SchrittweitenScroll = std::clamp(position, 1, 18);
  // The position is an index into the step table and not the step itself, so it is clamped before
  // the lookup.
  DMPStep = DMPStepWidths[SchrittweitenScroll];
  Schrittweitentext = std::to_string(DMPStep);
}

void DumpWindowModel::changeSchrittweitenScroll(int32_t position) {
  setStep(position);
  repaint();
  focusValueOrWindow();
}

void DumpWindowModel::changeBandScroll(int32_t position) {
  BandScroll = std::clamp(position, 1, BandScrollMax);
  DMPBand = BandScroll;
  Bandtext = FIXRomanNumber(DMPBand);
  Schrittweitentext = std::to_string(DMPStep);
  DMPDisplay();
  focusValueOrWindow();
}

void DumpWindowModel::changeHScroll1(int32_t position) {
  HScroll1 = std::clamp(position, 1, 10);
  fontIndex = HScroll1;
  TFontSize = DMPFontSizes[fontIndex];
  Schriftgroessenwert = std::to_string(TFontSize);
  repaint();
  focusValueOrWindow();
}

// ---- modes --------------------------------------------------------------------------------

void DumpWindowModel::setMode(const std::string& mode) {
  if (!editing() || mode == DMPMode) {
    focusValueOrWindow();
    return;
  }
  DMPMode = mode;
  if (mode == "DUMP") {
    readWriteEnabled = true;
    SchrittweitenScrollEnabled = true;
    HilfstextFore = {0, 0, 64};
    HilfstextBack = {192, 192, 208};
    Hilfstext = kHelpDumpEdit;
  } else {
    readWriteEnabled = false;
    // EDIT and PAINT move by single pixels, so that a painted line has no gaps; the step control
    // stays locked until DUMP mode returns.
    setStep(1);
    SchrittweitenScrollEnabled = false;
    if (mode == "EDIT") {
      HilfstextFore = {255, 0, 0};
      HilfstextBack = {255, 192, 192};
      Hilfstext =
          "Dump/Edit: Edit mode - digit input immediately into central pixel. <Space>=next "
          "pixel. <CR>=next line begin.";
      DMPActualValue = 0;
      setValueText("");
    } else {
      HilfstextFore = {224, 112, 0};
      HilfstextBack = {255, 240, 192};
      Hilfstext =
          "Dump/Edit: Paint mode - Arrow keys draws with actual value into image matrix. "
          "Digits/Minus/Point/<BackSpace> changes actual value.";
    }
  }
  repaint();
  focusValueOrWindow();
}

void DumpWindowModel::clickDumpEin() { setMode("DUMP"); }
void DumpWindowModel::clickEditEin() { setMode("EDIT"); }
void DumpWindowModel::clickPaintEin() { setMode("PAINT"); }

void DumpWindowModel::clickBildanzeige() {
  platform().showRegister(0);
  focusValueOrWindow();
}

std::string DumpWindowModel::helpTitle() const {
  return std::string(editing() ? "Dump/Edit" : "Dump") + ": Help";
}

std::string DumpWindowModel::helpText() const {
  const std::string para = "\r\n\r\n";
  std::string t;
  if (editing()) {
    t += "Dump/Edit displays the accumulator image matrix values and allows changes." + para;
    t += "To show changes, use the »New display« button. Changes are possible in a Edit, a "
         "Paint and a Dump mode. " + para;
    t += "»Undo« and »Complete undo« can save and restore up to 4096 pixels changes." + para;
  } else {
    t += "Dump displays the accumulator image with write protection." + para;
  }
  t += "The <Pos1>, <PageUp>, <PageDown> and <End> keys moves into the image corners." + para;
  t += "  .emp \t...\tempty value -9999.0000\r\n";
  t += "*x,xxxx*\t...\tcentral pixel\r\n";
  t += "[x,xxxx]\t...\touter margin pixel\r\n";
  t += para;
  if (editing())
    t += "Recommendation for a longer data input: Save the image frequently in a file." + para;
  return t;
}

void DumpWindowModel::clickHilfe() {
  box(helpTitle(), helpText());
  focusValueOrWindow();
}

// ---- the value field ----------------------------------------------------------------------

void DumpWindowModel::setValueText(const std::string& text) {
  // Assigning the same text raises no change.
  if (text == value_) return;
  value_ = text;
  caret_ = 0;
  valueChange();
}

float DumpWindowModel::fieldNumber() const {
  // Beyond the single range the value is limited rather than overflowing.
  const double d = QLBStrToDbl(value_);
  return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

void DumpWindowModel::valueEdited(const std::string& text, int32_t caret) {
  value_ = text;
  caret_ = caret;
  valueChange();
}

void DumpWindowModel::valueChange() {
  // The filter assigns its result through setValueText(), which calls this method again. The guard
  // ends that nested call at once, so the text is evaluated once, after filtering.
  if (valueGuard_) return;
  valueGuard_ = true;
  ValueBox field(value_, caret_, [this](const std::string& t) { setValueText(t); });
  QLBNumTextFilter(field, "");
  DMPActualValue = fieldNumber();
  if (textLength(value_) > 16) {
    value_ = textLeft(value_, 16);
    caret_ = std::min<int32_t>(caret_, 16);
  }
  // In EDIT mode each change of the text is written at once: typing 1, 2, 5 stores 1, 12 and 125
  // in turn and adds three undo records, holding the pixel's earlier value, 1 and 12.
  if (DMPMode == "EDIT" && writable(DMPCentreX, DMPCentreY, DMPBand)) {
    undoPush();
    writeCentre(DMPActualValue);
    DMPZentralpunkt = formatGeneralSingle(DMPActualValue);
    DMPDisplay();
  }
  repaint();
  valueGuard_ = false;
}

void DumpWindowModel::valueGotFocus() {
  // The callback drops whatever text the filter sets, so gaining the focus raises no change and
  // writes no pixel, even in EDIT mode.
  ValueBox field(value_, caret_, [](const std::string&) {});
  QLBNumTextFilter(field, replaceAll(formatGeneralSingle(DMPActualValue), ".", ","));
}

bool DumpWindowModel::valueKeyPress(DumpKey key) {
  if (key == DumpKey::Escape) {
    setValueText("0");
    return true;
  }
  if (DMPMode != "EDIT") return false;
  // Space and Enter are reported as used even if the pixel cannot be written, so that neither ends
  // up in the number.
  bool dropped = false;
  if (key == DumpKey::Space || key == DumpKey::Enter) {
    dropped = true;
    if (writable(DMPCentreX, DMPCentreY, DMPBand)) {
      undoPush();
      writeCentre(fieldNumber());
      // Space in the last column and Enter in row 1 write but stay where they are. Otherwise Enter
      // at column 40, row 12 goes to column 1, row 11, the next line down on the display.
      if (key == DumpKey::Space && DMPCentreX < RMHdr[0].ImgXXXX) {
        ++DMPCentreX;
        setValueText("0");
      } else if (key == DumpKey::Enter && DMPCentreY > 1) {
        DMPCentreX = 1;
        --DMPCentreY;
        setValueText("0");
      }
    }
  }
  DMPDisplay();
  return dropped;
}

// ---- writing ------------------------------------------------------------------------------

void DumpWindowModel::clickLesen() {
  float v = 0;
  if (readCentre(v)) {
    // Assigned here as well, because setValueText() raises no change, and so sets no number, when
    // the field already shows this text.
    DMPActualValue = v;
    setValueText(formatGeneralSingle(v));
  }
  focus_ = DumpFocus::Value;
  repaint();
}

void DumpWindowModel::clickSchreiben() {
  if (writable(DMPCentreX, DMPCentreY, DMPBand)) {
    undoPush();
    writeCentre(DMPActualValue);
    // Keeps DMPDisplay() from writing and recording the same pixel a second time if the mode is
    // PAINT.
    DMPNoRecord = -1;
    DMPDisplay();
    DMPNoRecord = 0;
  }
  focus_ = DumpFocus::Value;
}

void DumpWindowModel::clickInvertieren() {
  DMPActualValue = -DMPActualValue;
  setValueText(formatGeneralSingle(DMPActualValue));
  repaint();
  focusValueOrWindow();
}

// ---- inserting and deleting pixels ----------------------------------------------------------

bool DumpWindowModel::rowShiftable(int32_t x, int32_t y) {
  // The shift moves the row in all bands, so one valid band is enough for the test and the current
  // one is limited to the header's range instead of being refused.
  if (!writable(x, y, std::max(1, std::min(DMPBand, RMHdr[0].ImgNofB)))) return false;
  // The shift reads one pixel left of x and runs to the last margin column.
  return x - 1 >= RM00.lbound(1) && RMHdr[0].ImgXXXX + kFrame <= RM00.ubound(1);
}

// Shifts row y by one column from x to the last margin column, in each band, and returns the value
// each band loses. With 10 image columns and a frame of 16 the last column is 26. Deleting at 3
// moves 4..26 to 3..25 and loses column 3, while 26 keeps its value. Inserting at 3 moves 2..25 to
// 3..26 and loses column 26, while 3 repeats column 2.
std::vector<float> DumpWindowModel::shiftRow(int32_t x, int32_t y, bool left) {
  const int32_t last = RMHdr[0].ImgXXXX + kFrame;
  std::vector<float> lost;
  for (int b = RM00.lbound(3); b <= RM00.ubound(3); ++b) {
    float* p = RM00.ptr(0, y, b);  // p[c] is column c
    if (left) {
      lost.push_back(p[x]);
      std::copy(p + x + 1, p + last + 1, p + x);
    } else {
      lost.push_back(p[last]);
      // Source and target overlap, so a shift to the right has to copy from the end; a forward
      // copy would overwrite values before they are read.
      std::copy_backward(p + x - 1, p + last, p + last + 1);
    }
  }
  DMPChanged = -1;
  RMAccChanged = -1;
  return lost;
}

void DumpWindowModel::restoreLost(int32_t x, int32_t y, bool left, const std::vector<float>& lost) {
  // Here left is the direction of the shift just made. The reverse shift brings back all columns
  // but one: the last margin column after undoing an insertion, column x after undoing a deletion.
  // Its values come from lost, one per band in the order shiftRow() stored them.
  const int32_t column = left ? RMHdr[0].ImgXXXX + kFrame : x;
  size_t i = 0;
  for (int b = RM00.lbound(3); b <= RM00.ubound(3) && i < lost.size(); ++b, ++i)
    RM00(column, y, b) = lost[i];
}

void DumpWindowModel::clickPLoeschen() {
  if (rowShiftable(DMPCentreX, DMPCentreY)) {
    std::vector<float> lost = shiftRow(DMPCentreX, DMPCentreY, true);
    // The record is added after the shift, because only the shift yields the values that undo
    // needs.
    if (DMPNoRecord == 0) undoPushMarker(DMPMarkDelete, std::move(lost));
    DMPDisplay();
  }
  focusValueOrWindow();
}

void DumpWindowModel::clickPEinfuegen() {
  if (rowShiftable(DMPCentreX, DMPCentreY)) {
    std::vector<float> lost = shiftRow(DMPCentreX, DMPCentreY, false);
    if (DMPNoRecord == 0) undoPushMarker(DMPMarkInsert, std::move(lost));
    DMPDisplay();
  }
  focusValueOrWindow();
}

// ---- the undo stack -----------------------------------------------------------------------

void DumpWindowModel::undoPush() {
  // Stays 0 if the centre lies outside the matrix.
  float v = 0;
  readCentre(v);
  pushRecord({DMPCentreX, DMPCentreY, DMPBand, v, {}});
  if (editing() && DMPMode != "PAINT") focus_ = DumpFocus::Value;
}

void DumpWindowModel::undoPushMarker(float marker, std::vector<float> lost) {
  pushRecord({DMPCentreX, DMPCentreY, DMPBand, marker, std::move(lost)});
  focusValueOrWindow();
}

void DumpWindowModel::pushRecord(DumpUndoRecord r) {
  // The pointer is both the number of records and the index of the next free one, so undoStep()
  // lowers it before reading.
  DMPUndoStack[DMPUndoPointer] = std::move(r);
  ++DMPUndoPointer;
  // Warned at 4012, 4032, 4052, 4072 and 4092 records.
  if ((kUndoSize - DMPUndoPointer) % 20 == 3 && DMPUndoPointer > 4000)
    box("Dump/Edit", "Only " + std::to_string(kUndoSize - DMPUndoPointer) +
                         " spaces in undo buffer. Please don't continue. Undo will break down." +
                         kCrLf + "Undo break down will deactivate undo.");
  // A full stack stays at kUndoSize, so later pushes replace the record in that slot. The undo
  // methods compare the pointer with kUndoLimit before they use any record.
  if (DMPUndoPointer > kUndoSize) DMPUndoPointer = kUndoSize;
  showUndoPointer();
}

bool DumpWindowModel::undoStep() {
  syncShape();
  if (DMPUndoPointer > kUndoLimit) {
    box("Dump/Edit", "Undo buffer overflow. Undo buffer deactivated.");
    return false;
  }
  if (DMPUndoPointer == 0) return false;
  --DMPUndoPointer;
  showUndoPointer();
  if (DMPUndoPointer == 4000)
    box("Undo buffer overflow warning",
        "Only few space in undo buffer. Please don't continue. Undo will break down.");
  const DumpUndoRecord& r = DMPUndoStack[DMPUndoPointer];
  DMPCentreX = r.column;
  DMPCentreY = r.row;
  // Without this, DMPDisplay() in PAINT mode would draw the actual value over the pixel just
  // restored.
  DMPNoRecord = -1;
  // A marker in place of a pixel value stands for a row shift: an insertion is undone by a shift
  // to the left, a deletion by one to the right, and restoreLost() then fills the remaining
  // column.
  if (r.value == DMPMarkInsert) {
    if (rowShiftable(r.column, r.row)) {
      shiftRow(r.column, r.row, true);
      restoreLost(r.column, r.row, true, r.lost);
    }
  } else if (r.value == DMPMarkDelete) {
    if (rowShiftable(r.column, r.row)) {
      shiftRow(r.column, r.row, false);
      restoreLost(r.column, r.row, false, r.lost);
    }
  } else if (writable(r.column, r.row, r.band)) {
    // Uses the band of the record, which may differ from the displayed one, as undo moves the
    // centre but not DMPBand.
    RM00(r.column, r.row, r.band) = r.value;
  }
  DMPChanged = -1;
  RMAccChanged = -1;
  DMPDisplay();
  focusValueOrWindow();
  return true;
}

void DumpWindowModel::clickRueckgaengig() {
  if (editing() && !refusedWhileBusy()) undoStep();
}

void DumpWindowModel::completeUndo() {
  if (!editing()) return;
  syncShape();
  // Tested before the question, so that the user is not asked to confirm an undo that cannot run.
  if (DMPUndoPointer > kUndoLimit) {
    box("Dump/Edit", "Undo buffer overflow. Undo buffer deactivated.");
    DMPResult = "OVER";
    return;
  }
  if (refusedWhileBusy()) {
    DMPResult = "ABORT";
    return;
  }
  if (platform().showMessage("Clear all changes?", "Are ou sure?", MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No) !=
      MsgAnswer::Yes) {
    DMPResult = "ABORT";
    return;
  }
  ++quiet_;
  // The second condition ends the loop when a step is refused, for example because syncShape()
  // found another image and emptied the stack.
  while (DMPUndoPointer > 0 && undoStep()) {
  }
  --quiet_;
  // Each undo step sets both changed flags to -1, so they can be put back only after the loop.
  DMPChanged = 0;
  // Back where it was at opening, unless a command (a save, an operation) has run since.
  if (squeezeRuns() == runsAtOpen_) RMAccChanged = accChangedAtOpen_;
  focus_ = DumpFocus::Value;
  platform().showRegister(0);
  DMPResult = "OK";
  repaint();
}

void DumpWindowModel::clickAllesUndo() { completeUndo(); }

bool DumpWindowModel::clickAbbrechen() {
  // Cleared first, because completeUndo() sets no result in a write-protected window; an empty
  // result then closes the window just as OK does.
  DMPResult.clear();
  completeUndo();
  if (DMPResult == "OVER") {
    platform().setStatusText("Undo buffer overflow: Undo impossible.");
    return false;
  }
  if (DMPResult == "ABORT") return false;
  DMPChanged = 0;
  unload();
  return true;
}

void DumpWindowModel::clickSchliessen() { unload(); }

void DumpWindowModel::unload() {
  // Closing twice has no further effect.
  if (!loaded) return;
  loaded = false;
  // Records left on the stack mean edits that are still in the accumulator, so its picture is
  // shown anew.
  if (DMPUndoPointer != 0) platform().showRegister(0);
  if (DMPChanged == -1) RMAccChanged = -1;
}

}  // namespace qlb
