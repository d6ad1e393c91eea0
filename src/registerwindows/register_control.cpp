/*
 * Drives a panel over the global image registers: one register is selected, its bounds, size, file
 * and header listing are put into display fields, and buttons copy or release it. Selecting is the
 * central step that load, activation, clicks and focus go through, and it rebuilds the button
 * colours from the shared usage flags each time. Two flags steer its side effects: Showflag
 * decides whether the image is shown as well, Platzflag whether the status line is left alone
 * once. The commands run inside a user action and take the selected register's number beforehand,
 * since selecting changes it.
 */
#include "registerwindows/register_control.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "registers/user_action.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr size_t kLabelWidth = 23;
constexpr size_t kCommentPiece = 32;

constexpr RegisterButtonColour kButtonGrey{176, 176, 176};
constexpr RegisterButtonColour kSelectedAccumulator{255, 64, 32};
constexpr RegisterButtonColour kSelectedRegister{255, 144, 32};
constexpr RegisterButtonColour kSelectedEmptyAccumulator{192, 128, 128};
constexpr RegisterButtonColour kSelectedEmptyRegister{192, 160, 128};

std::string num(int64_t v) { return std::to_string(v); }

std::string twoDigits(int32_t n) { return (n < 10 ? "0" : "") + num(n); }

void line(std::string& out, std::string_view label, const std::string& value) {
  out += textFixed(label, kLabelWidth);
  out += value;
  out += "\r\n";
}

// A long comment field in pieces of 32 characters, the first under its label, the others
// under blanks.
void commentLines(std::string& out, std::string_view label, const std::string& text, size_t pieces) {
  // The number of lines is fixed by pieces, whatever the text's length, and text beyond pieces
  // times 32 characters is not listed: 64 for title and note, 128 for the description. Cutting
  // comes before escaping, so an escape sequence is never split between two lines.
  for (size_t i = 0; i < pieces; ++i)
    line(out, i == 0 ? label : std::string_view(), QLBTextEscape(textMid(text, i * kCommentPiece, kCommentPiece)));
}

std::string corner(Fixed4 v) { return formatPattern(v.toDouble(), "#0000.0000"); }

// Releases register n: its pixels and its file binding go, its header record stays.
void releaseKeepingHeader(int32_t n) {
  // Clearing RMUsed is what makes select() treat the register as empty. RMHdr is left alone on
  // purpose of the name: callers that need an empty header must reset it themselves.
  RMFile[n].clear();
  RMUsed[n] = 0;
  RMMatrix(n).redim(0, 0, 0, 0, 0, 0);
}

void repaintStatus(const std::string& text) { platform().setStatusText(text); }

}  // namespace

// A number out of range or a matrix without dimensions returns the structure as it was
// constructed, so callers need no check of their own before asking.
RegisterBoundsAndSize RMBoundsAndSize(int32_t n) {
  RegisterBoundsAndSize r;
  if (n < 0 || n >= kRegisterCount) return r;
  const FIXMatrix& m = RMMatrix(n);
  if (!m.hasDims()) return r;
  r.c0 = m.lbound(1);
  r.c1 = m.ubound(1);
  r.r0 = m.lbound(2);
  r.r1 = m.ubound(2);
  r.b0 = m.lbound(3);
  r.b1 = m.ubound(3);
  // The factors are multiplied as floats because the product can pass the 32-bit integer range:
  // 30000 columns by 30000 lines by 3 bands are 2.7 billion values.
  r.mbyte = static_cast<float>(r.c1 - r.c0 + 1);
  r.mbyte *= static_cast<float>(r.r1 - r.r0 + 1);
  r.mbyte *= static_cast<float>(r.b1 - r.b0 + 1);
  // Counts four bytes for each value in memory, whatever data type the header names: 1024 by 1024
  // pixels with 3 bands give 12.
  r.mbyte = r.mbyte * 4.0f / 1048576.0f;
  return r;
}

std::string registerDataTypeDescription(const FixText<8>& dataType) {
  static constexpr std::pair<const char*, const char*> kTypes[] = {
      {"VOI", "Void (0 bit per value)"},       {"BIN", "Binary (1 bit per value)"},
      {"NON", "Nonary (3.2 bit per value)"},   {"BYT", "Byte (8 bit per value)"},
      {"CHA", "Char (16 bit per value)"},      {"SHO", "Short (16 bit per value)"},
      {"REL", "Relief (16 bit per value)"},    {"TET", "Tetrabyt (32 bit per value)"},
      {"INT", "Integer (32 bit per value)"},   {"FIX", "Fixpoint (32 bit per value)"},
      {"SIN", "Single (32 bit per value)"},    {"OCT", "Octabyte (64 bit per value)"},
      {"LON", "Long (64 bit per value)"},      {"CUR", "Currency (64 bit per value)"},
      {"DOU", "Double (64 bit per value)"},    {"COM", "Complex (64 bit per value)"},
  };
  // Only the first three characters decide, and their case matters: "BYTE" is found as BYT, "Byte"
  // is not and comes back in full in the unknown text.
  const std::string key = textLeft(dataType.str(), 3);
  for (const auto& [code, description] : kTypes)
    if (key == code) return description;
  return "<unknown data type \u00BB" + dataType.str() + "\u00AB>";
}

// Builds one text with a line per header value, the values starting in a common column after the
// fixed-width label. Header texts pass through the escape function before they are added, numbers
// through a format.
std::string registerHeaderListing(const FIXHeader& h) {
  std::string s;
  line(s, "Image type:", QLBTextEscape(h.ImgType.str()));
  line(s, "Image type 2:", QLBTextEscape(h.ImgTyp2.str()));
  line(s, "Number of columns:", num(h.ImgXXXX));
  line(s, "Number of lines:", num(h.ImgYYYY));
  line(s, "Number of bands:", num(h.ImgNofB));
  line(s, "Number of layers:", num(h.ImgNofL));
  line(s, "Data type:", registerDataTypeDescription(h.ImgDTyp));
  line(s, "Default layer:", formatFixed(h.ImgDefL));
  line(s, "Geo type:", QLBTextEscape(h.GeoType.str()));
  line(s, "Geo type 2:", QLBTextEscape(h.GeoTyp2.str()));
  line(s, "Referece unit:", QLBTextEscape(h.GeoNUni.str()));
  line(s, "Map unit:", QLBTextEscape(h.GeoMUni.str()));
  line(s, "SW pixel centre geo X:", corner(h.GeoSWPX));
  line(s, "SW pixel centre geo Y:", corner(h.GeoSWPY));
  line(s, "NE pixel centre geo X:", corner(h.GeoNEPX));
  line(s, "NE pixel centre geo Y:", corner(h.GeoNEPY));
  line(s, "Radio mode:", QLBTextEscape(h.RadMode.str()));
  line(s, "Höhenmaßeinheit:", QLBTextEscape(h.RadUnit.str()));
  line(s, "Radio type:", QLBTextEscape(h.RadType.str()));
  line(s, "Radio type 2:", QLBTextEscape(h.RadTyp2.str()));
  line(s, "Black level:", formatFixed(h.RadBLev));
  line(s, "White level:", formatFixed(h.RadWLev));
  line(s, "Reference scale X:", formatFixed(h.GeoScaX));
  line(s, "Reference scale Y:", formatFixed(h.GeoScaY));
  // Gathered in an array so that the loop can number the labels from 1: index 0 is listed as "Aux
  // parameter 1:".
  const Fixed4 aux[] = {h.AuxPar1, h.AuxPar2, h.AuxPar3, h.AuxPar4, h.AuxPar5, h.AuxPar6};
  for (int i = 0; i < 6; ++i) line(s, "Aux parameter " + num(i + 1) + ":", formatFixed(aux[i]));
  line(s, "Header generation:", num(h.HdrGene));
  line(s, "Header length:", num(h.HdrLeng));
  s += "\r\n";
  commentLines(s, "Image title:", h.ComTitl.str(), 2);
  commentLines(s, "Image note:", h.ComNote.str(), 2);
  commentLines(s, "Image description:", h.ComDesc.str(), 4);
  return s;
}

// Registers with a fixed role get it added: 4 gives "RM04: (operand image)", 5 just "RM05:".
std::string registerControlTooltip(int32_t n) {
  std::string t = "RM" + twoDigits(n) + ":";
  switch (n) {
    case 0: return t + " (accumulator)";
    case 4: return t + " (operand image)";
    case 8: return t + " (secondary operand)";
    case 9: return t + " (tertiary operand)";
    default: return t;
  }
}

// Out-of-range numbers change nothing. For an empty register only the buttons, the selection, the
// caption and the status word are updated: the detail fields keep their old contents but are
// hidden, and RMShown stays with the register shown before.
void RegisterControlModel::select(int32_t n) {
  if (n < 0 || n >= kRegisterCount) return;
  // All buttons are set back first, so the previously selected one loses its colour and a register
  // filled or released meanwhile gets the right occupied mark.
  for (int32_t i = 0; i < kRegisterCount; ++i) {
    buttonColour[static_cast<size_t>(i)] = kButtonGrey;
    buttonOccupied[static_cast<size_t>(i)] = RMUsed[i] != 0;
  }
  const bool used = RMUsed[n] != 0;
  buttonColour[static_cast<size_t>(n)] = used ? (n == 0 ? kSelectedAccumulator : kSelectedRegister)
                                              : (n == 0 ? kSelectedEmptyAccumulator : kSelectedEmptyRegister);
  RMSelected = n;
  Text1 = "RM" + twoDigits(n) + ":";
  if (!used) {
    Statustext = "Unbenutzt";
    detailsVisible = false;
    restoreEnabled = deallocateEnabled = deallocateAllEnabled = false;
    // Leaves before the flags are looked at, so a pending Platzflag waits for the next selection
    // of a used register.
    return;
  }
  Statustext = "busy";
  detailsVisible = true;
  const RegisterBoundsAndSize b = RMBoundsAndSize(n);
  TDimensionen = "(" + num(b.c0) + ", " + num(b.c1) + ") (" + num(b.r0) + ", " + num(b.r1) + ") (" + num(b.b0) +
                 ", " + num(b.b1) + ")";
  TMByte = formatPattern(b.mbyte, "0.####");
  Dateitext = RMFile[n];
  Kopftext = registerHeaderListing(RMHdr[n]);
  // Goes up with each new listing, even when the text is the same as before.
  ++listingVersion;
  restoreEnabled = deallocateEnabled = deallocateAllEnabled = true;
  RMShown = n;
  platform().refreshRegisterPanel(n);
  if (Showflag == -1) platform().showRegister(n);
  // With Platzflag at -1 the message of the command before stays in the status line for this one
  // selection; the reset below makes the next one report again.
  if (Platzflag == 0) repaintStatus("RM" + num(n) + ": Shown");
  Platzflag = 0;
}

// Showflag is 0 during the selection, so the panel is filled without showing the image. Firstflag
// makes focusRegister() ignore the first focus event that follows, which would otherwise move the
// selection away from the accumulator.
void RegisterControlModel::load() {
  Showflag = 0;
  Firstflag = -1;
  select(0);
  Showflag = -1;
}

void RegisterControlModel::activate() {
  Showflag = 0;
  select(RMSelected);
  Showflag = -1;
}

void RegisterControlModel::clickRegister(int32_t n) { select(n); }

// Focus fills the panel but does not show the image, unlike a click. The old Showflag is put back
// rather than set to -1, so a focus event arriving while load() or activate() holds it at 0 does
// not turn showing on.
void RegisterControlModel::focusRegister(int32_t n) {
  const int16_t kept = Showflag;
  Showflag = 0;
  if (Firstflag != -1) select(n);
  Firstflag = 0;
  Showflag = kept;
}

void RegisterControlModel::clickLoad() {
  const int32_t n = RMSelected;
  // The accumulator is the other side of this copy, so it cannot be its own target.
  if (n == 0) return;
  HFUserAction("Load", [&] {
    repaintStatus("RM" + num(n) + ": Loading ...                     ");
    // Cleared first, so that the test further down sees only an error of this operation and not
    // one left from earlier.
    FIXErrCode = 0;
    DIPRegStore(RMMatrix(n), n);
    RMShown = n;
    // Comes after the store, so the panel shows the new contents, and before the final message,
    // which the selection's own status text would otherwise replace.
    select(n);
    if (FIXErrCode == 0) repaintStatus("RM" + num(n) + ": Loaded by accumulator.");
    Platzflag = -1;
  });
}

void RegisterControlModel::clickRestore() {
  const int32_t n = RMSelected;
  if (n == 0) return;
  HFUserAction("Restore", [&] {
    repaintStatus("RM" + num(n) + ": Restoring ... ");
    FIXErrCode = 0;
    DIPRegMove(RMMatrix(n), n);
    if (FIXErrCode == 0) repaintStatus("RM" + num(n) + ": Stored into accumulator.");
  });
}

void RegisterControlModel::clickDeallocate() {
  const int32_t n = RMSelected;
  if (n == 0) {
    platform().showMessage("Accumulator unload is forbiden!", "Image register control table", MsgButtons::Ok,
                           MsgIcon::Warning);
    return;
  }
  HFUserAction("Deallocate", [&] {
    FIXErrCode = 0;
    // Register 4 is tied to undo: once its pixels are gone the undo state must no longer count as
    // valid.
    if (n == 4) RMUndoValid = 0;
    releaseKeepingHeader(n);
    if (FIXErrCode == 0) repaintStatus("RM" + num(n) + ": Unloaded.");
    select(0);
  });
}

void RegisterControlModel::clickDeallocateAll() {
  HFUserAction("Deallocate all", [&] {
    // Asked inside the action: any answer but Yes leaves the lambda before anything is released.
    if (platform().showMessage("This will destroy all image registers except accumulator. Are you really sure?",
                               "Are you really sure?", MsgButtons::YesNoCancel, MsgIcon::Question) != MsgAnswer::Yes)
      return;
    FIXErrCode = 0;
    // Starts at 1 so that the accumulator keeps its image.
    for (int32_t n = 1; n < kRegisterCount; ++n) releaseKeepingHeader(n);
    if (FIXErrCode == 0) repaintStatus("All registers clearance: Finished.");
    // Must be set before the selection below, which would otherwise overwrite the "Finished"
    // message with its own.
    Platzflag = -1;
    select(0);
    // Register 4 was among those released, so undo goes with it, as in clickDeallocate().
    RMUndoValid = 0;
  });
}

}  // namespace qlb
