/*
 * Formats a register's header into the texts of HFPanel and turns clicks on the register buttons
 * and their popup into display, copy, swap and unload actions. A click first stores its register
 * in RMSelected, and the menu handlers then act on that global, so the two must run in this order.
 * The popup's states are rebuilt in HFRegisterPopup at each right click and depend on
 * RMMenuUnlocked. After a copy or swap, FIXErrCode decides whether the accumulator is marked as
 * changed and whether success is reported.
 */
#include "mainwindow/register_panel.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "fix/coords.h"
#include "fix/progress.h"
#include "mainwindow/display.h"
#include "mainwindow/timers.h"
#include "painting/tool_state.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Megabytes with four decimals, as long as they fit the field's eight characters; larger
// sizes give up decimals, never whole megabytes.
std::string memorySizeText(double megabytes) {
  std::string text = formatPattern(megabytes, "#0.0000");
  // Each pass formats the original number again, so rounding does not add up. 1234.5678 gives nine
  // characters with four decimals and stops at "1234.568" with three. After "#0" the text may
  // still exceed eight characters.
  for (const char* pattern : {"#0.000", "#0.00", "#0.0", "#0"}) {
    if (text.size() <= 8) break;
    text = formatPattern(megabytes, pattern);
  }
  return text;
}

}  // namespace

RegisterPanel HFPanel;
std::function<void()> HFPanelObserver;
bool HFToolButton30Down = true;
bool HFToolButton31Down = false;
std::array<bool, 32> HFRegisterButtonOccupied{};
std::function<void()> HFRegisterButtonsObserver;
int16_t RMMenuUnlocked = 0;
std::map<std::pair<std::string, int32_t>, PopupItemState> HFRegisterPopup;
std::function<void()> HFShowRegisterPopup;

namespace {

// The observer may be empty when no window has installed one; the panel texts are then updated
// without notice.
void panelChanged() {
  if (HFPanelObserver) HFPanelObserver();
}

std::string twoDigits(int32_t n) { return formatPattern(n, "00"); }

// The copies, the swap and the removal work on the registers directly, outside the
// engine; a new image in the accumulator must still be offered for saving.
void accumulatorReplaced() { RMAccChanged = -1; }

}  // namespace

void HFToolButtonsFromMode() {
  HFToolButton30Down = PaintToolMode == 0;
  HFToolButton31Down = PaintToolMode == 1;
}

void resetRegisterPopupLock() { RMMenuUnlocked = 0; }

std::string panelDataTypeName(const std::string& dataType) {
  static const char* const names[][2] = {
      {"VOI", "Void"},  {"BIN", "Binary"},    {"NON", "Nonary"},  {"BYT", "Byte"},     {"CHA", "Char"},
      {"SHO", "Short"}, {"REL", "Relief"},    {"TET", "Tetrabyte"}, {"INT", "Integer"}, {"FIX", "Fixpoint"},
      {"SIN", "Single"}, {"OCT", "Octabyte"}, {"LON", "Long"},    {"CUR", "Currency"}, {"DOU", "Double"},
      {"COM", "Complex"},
  };
  // The comparison ignores case and anything after the third letter: "single" becomes "SIN" and
  // gives "Single". A text that matches no entry, such as an empty one, gives the question marks.
  const std::string head = toUpperAscii(textLeft(dataType, 3));
  for (const auto& n : names)
    if (head == n[0]) return n[1];
  return "??????";
}

void QLBRegisterInfoShow(int32_t n) {
  if (DSPEnabled == 0 || n < 0 || n >= kRegisterCount) return;
  // The panel is refreshed from the timers, also while an operation lets events through;
  // the operation's result code must survive it.
  const uint8_t savedCode = FIXErrCode;
  // Read by reference, so the panel shows the header as it stands now, even in the middle of an
  // operation.
  const FIXHeader& h = RMHdr[n];
  FIXCoordParamsOut c;
  FIXCoordParams(h, c);
  const uint8_t code = FIXErrCode;
  // Restored before the early return below, so that the caller's code also survives when the panel
  // is not filled.
  FIXErrCode = savedCode;
  if (code == err::Abort || code == err::Cancelled) return;

  RegisterPanel& p = HFPanel;
  p.RMName = std::to_string(n);
  p.RMNameEnabled = RMUsed[n] != 0;
  p.TextBildgröße = std::to_string(h.ImgXXXX) + " x " + std::to_string(h.ImgYYYY);
  const std::string& unit = c.unitLabel;
  p.TextNaturgröße = formatPattern(c.widthGeo, "#0.00##") + " " + unit + " x " +
                     formatPattern(c.heightGeo, "#0.00##") + " " + unit;
  p.TextSWPosition = formatPattern(h.GeoSWPX.toDouble(), "#0.00##") + " " + unit + "  " +
                     formatPattern(h.GeoSWPY.toDouble(), "#0.00##") + " " + unit;
  p.TextKartenauflösung = formatPattern(c.pixelsPerCmX, "#0.0#") + "  " + formatPattern(c.pixelsPerCmY, "#0.0#");
  p.TextNofB = FIXRomanNumber(h.ImgNofB);
  p.TextRadType = h.RadMode.str();
  p.TextDatei = n == 0 ? RMFile[0] : "<" + RMFile[n] + ">";
  p.TextDatenformat = panelDataTypeName(h.ImgDTyp.str());
  // The first factor is a double, so the whole product is computed in floating point and cannot
  // overflow an integer. Four bytes are counted per pixel and band whatever the data type shown:
  // 1000 x 1000 pixels in 3 bands are 12000000 bytes, shown as 11.4441.
  const double bytes = static_cast<double>(h.ImgYYYY) * h.ImgXXXX * h.ImgNofB * 4;
  p.TextMBNetto = memorySizeText(bytes / 1048576);
  p.TextBLev = formatPattern(h.RadBLev.toDouble(), "######0.00##");
  p.TextWLev = formatPattern(h.RadWLev.toDouble(), "######0.00##");
  HFToolButtonsFromMode();

  if (n == 0) {
    if (RMAccChanged)
      p.LabGeändert = RMAccHdrChanged ? "Image changed." : "Image data changed.";
    else
      p.LabGeändert = RMAccHdrChanged ? "Image header changed." : "No image change.";
    // The later assignments win: a name starting with "<" counts as no file at all and therefore
    // overrides the write-protected text.
    p.LabGeschützt = "Image file with write permission available.";
    if (RMAccReadOnly == -1) p.LabGeschützt = "Image file write protected.";
    if (RMFile[0].rfind("<", 0) == 0) p.LabGeschützt = "No image file available.";
    if (RMUndoValid == -1)
      p.LabRestorable = RMSkipCount < 1 ? "Undo image available." : "Sleeping background Undo.";
    else
      p.LabRestorable = RMSkipCount < 1 ? "No Undo image available." : "Background Undo active.";
  } else {
    // The three state labels describe the accumulator alone, so they are emptied for other
    // registers to remove what register 0 left there.
    p.LabGeändert.clear();
    p.LabGeschützt.clear();
    p.LabRestorable.clear();
  }
  panelChanged();
}

std::string registerButtonTooltip(int32_t i) {
  static const char* const fixed[] = {"Show accumulator image", "Image #1", "Image #2", "Image #3",
                                      "Operand image",          "Image #5", "Image #6", "Image #7",
                                      "Secondary Operand",      "Tertiary operand"};
  // Shared by three ranges, each counted from its own start: button 10 is the 1st single channel
  // image, button 26 the 3rd weak scratch image. An index outside 0 to 31 gives an empty text.
  static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
  if (i >= 0 && i <= 9) return fixed[i];
  if (i >= 10 && i <= 17) return std::string(ordinals[i - 10]) + " single channel image";
  switch (i) {
    case 18: return "protocol image";
    case 19: return "aux dem image";
    case 20: return "alpha image";
    case 21: return "1st aux image";
    case 22: return "2nd aux image";
    case 23: return "CCT image";
    default: break;
  }
  if (i >= 24 && i <= 27) return std::string(ordinals[i - 24]) + " weak scratch image";
  if (i >= 28 && i <= 31) return std::string(ordinals[i - 28]) + " strong scratch image";
  return std::string();
}

void prepareRegisterPopup(int32_t index) {
  auto& m = HFRegisterPopup;
  m.clear();
  const char* r = "mnuRegister";
  m[{r, 11}] = {"show RM" + twoDigits(index) + ":", true};
  m[{r, 21}] = {"Activate the menu", true};
  m[{r, 22}] = {"Deactivate the menu", true};
  m[{r, 41}] = {"Write into Accumulator (image RM00:)", true};
  m[{r, 42}] = {"... load into secondary operand", true};
  m[{r, 43}] = {"... load into tertiary operand", true};
  m[{r, 49}] = {"... swap with accumulator", true};
  m[{r, 51}] = {"... unload", true};
  m[{r, 61}] = {"... direct", true};
  // The steps below depend on their order: occupancy sets the states first, then the special cases
  // and finally the lock switch entries off. Nothing after this may enable a register action
  // again.
  const bool used = index >= 0 && index < kRegisterCount && RMUsed[index] == -1;
  for (int32_t i : {11, 41, 42, 43, 49, 51, 61}) m[{r, i}].enabled = used;
  if (index == 0)
    for (int32_t i : {41, 49, 51}) m[{r, i}].enabled = false;
  // Entries 42 and 43 copy into registers 8 and 9, so each is disabled for the register that is
  // its own target.
  if (index == 8) m[{r, 42}].enabled = false;
  if (index == 9) m[{r, 43}].enabled = false;
  const bool locked = RMMenuUnlocked == 0;
  m[{r, 21}].enabled = locked;
  m[{r, 22}].enabled = !locked;
  if (locked)
    for (int32_t i : {41, 42, 43, 49, 51, 61}) m[{r, i}].enabled = false;
  // Index 100 + k stands for target register k, which mnuRegisterU_Click subtracts again. With
  // register 5 selected and the lock open, every target except 105 is enabled.
  for (int32_t k = 0; k < kRegisterCount; ++k) {
    std::string caption = "in image RM" + twoDigits(k);
    if (k != 13) caption += ":";
    m[{"mnuRegisterU", 100 + k}] = {caption, !locked && k != index};
  }
}

void ShowReg_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float X, float Y) {
  if (Index < 0 || Index >= kRegisterCount) return;
  if (Button == 1) {
    // The selection moves even when the register is empty and nothing is displayed.
    RMSelected = Index;
    if (RMUsed[Index] == -1) mnuRegister_Click(11);
    return;
  }
  if (Button != 2) return;
  RMSelected = Index;
  // The entries must be ready before the popup is shown, and RMSelected must be set by then,
  // because the choice is handled with it.
  prepareRegisterPopup(Index);
  if (HFShowRegisterPopup) HFShowRegisterPopup();
  Timer1_Timer();
}

void mnuRegister_Click(int32_t Index) {
  // Cleared first, so that the checks after a copy or swap do not stop on a code left by an
  // earlier operation.
  FIXErrCode = 0;
  Platform& p = platform();
  const std::string nn = twoDigits(RMSelected);
  auto showAccumulator = [] {
    QLBRegisterInfoShow(0);
    QLBImageShow(0, false);
    RMShown = 0;
  };
  switch (Index) {
    case 11:
      p.setStatusText("Image memory RM" + nn + ": displayed. But note: The image in processed is the accumulator.");
      QLBImageShow(RMSelected, false);
      QLBRegisterInfoShow(RMSelected);
      RMShown = RMSelected;
      return;
    case 21:
      // Takes effect on the popup at the next right click, when prepareRegisterPopup reads it.
      RMMenuUnlocked = -1;
      p.setStatusText("Dangerous register read/write allowed");
      return;
    case 22:
      RMMenuUnlocked = 0;
      p.setStatusText("Dangerous register read/write locked");
      return;
    case 41:
      DIPRegCopyByNumber(RMSelected, 0);
      if (FIXErrCode != 0) return;
      // Reached only after a successful copy, so a failed one does not mark the accumulator as
      // changed. Register 0 copied onto itself brings no new image.
      if (RMSelected != 0) accumulatorReplaced();
      showAccumulator();
      p.setStatusText("Image memory RM" + nn + ": restored in accumulator");
      return;
    case 42:
      DIPRegCopyByNumber(RMSelected, 8);
      if (FIXErrCode != 0) return;
      p.setStatusText("Secondary operand loaded with image memory RM" + nn + ":");
      return;
    case 43:
      DIPRegCopyByNumber(RMSelected, 9);
      if (FIXErrCode != 0) return;
      p.setStatusText("Tertiary operand loaded with image memory RM" + nn + ":");
      return;
    case 49:
      DIPRegSwapByNumber(0, RMSelected);
      if (FIXErrCode != 0) return;
      if (RMSelected != 0) accumulatorReplaced();
      showAccumulator();
      return;
    case 51:
      // The accumulator cannot be unloaded, and RMSelected is checked before it is used as an
      // index.
      if (RMSelected < 1 || RMSelected >= kRegisterCount) return;
      RMUsed[RMSelected] = 0;
      // Shrinks the matrix to minimal bounds, giving up the large image; the used flag is cleared
      // first.
      RMMatrix(RMSelected).redim(0, 1, 0, 1, 0, 1);
      p.setStatusText("Image memory RM" + nn + ": unloaded.");
      return;
    default:
      return;
  }
}

void mnuRegisterU_Click(int32_t Index) {
  const int32_t target = Index - 100;
  if (target < 0 || target >= kRegisterCount) return;
  FIXErrCode = 0;
  DIPRegCopyByNumber(RMSelected, target);
  // Only a successful copy from another register into register 0 counts as a new accumulator
  // image.
  if (target == 0 && RMSelected != 0 && FIXErrCode == 0) accumulatorReplaced();
}

}  // namespace qlb
