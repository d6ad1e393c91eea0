/*
 * Keeps the data-type buttons and the band scroll bar in step with the accumulator, whose global
 * header and matrix are also what the engine's commands work on. Loading notes the header's
 * values; after that a confirmed click or a scroll runs an engine command at once and the controls
 * are set again from the result, so nothing is left pending until Continue. Continue compares the
 * header with the noted values and may offer to save, while Abort puts the noted type back but not
 * the pixels. Loading has to come before the other events, since both ways of closing rely on what
 * it noted.
 */
#include "registerwindows/image_main_params.h"

#include <algorithm>

#include "core/errors.h"
#include "core/platform.h"
#include "core/text.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

namespace {
constexpr const char* kDangerous = "Very compact but a wee bit dangerous.";
}  // namespace

// The position in this table is the index that dataTypeClicked() takes and onSelectType receives.
// Fixpoint must stay at position 9, counted from 0, because kFixpointButton names it as the
// fallback. Codes are three capital letters, as selectHeaderType() compares them with an
// upper-cased three-letter key.
const std::array<DataTypeButton, kDataTypeButtonCount> kDataTypeButtons = {{
    {"DFVoid", "Void ", "All values as zero", "Data type Void sets all grey values to zero.", "", "VOI", true},
    {"DFBinary", "Binary ", "The 2 values 0 and 255)",
     "Data type Binary only can save the grey values 0 and 255 in a file.", kDangerous, "BIN", true},
    {"DFNonary", "Nonary ", "The 9 values 0, 31.87, 63.75, 95.62, 127.50, 159.37, 191.25, 223.12 and 255",
     "Data type Nonary only can save the 9 grey values 0, 31.87, 63.75, 95.62 127.5 ... 255 in a file..", kDangerous,
     "NON", true},
    {"DFByte", "Byte ", "Byte values 0 ... 255",
     "Data type Byte only can save the grey vaues 0, 1, 2, 3, 4 ... 255 in a file.",
     "Well to save images but a wee bit dangerous to save elevation models.", "BYT", false},
    {"DFChar", "Char ", "", "Data type Char has a grey value range 0 ... 65535, 2 bytes per grey value.", "", "CHA",
     false},
    {"DFShort", "Short", "Short integers -32768 ... +32767",
     "Data type Short has a integer grey value range -32768 ... 32767, 2 bytes per grey value.", "", "SHO", false},
    {"DFRelief", "Relief",
     "Special format. Integers -10268 ... 10267 (in the range -2500 ... 2500 also with 0.1 precision)",
     "Data type Relief has an integer grey value range -10268 ... 10267 (in range -2500 ... 2500 also with one "
     "decimal), 2 bytes per grey value.",
     "", "REL", false},
    {"DFTetrabyte", "Tetrabyte ", "",
     "Data type Tetrabyte has an integer grey value range 0 ... 4294967295, 4 byte per grey value.", "", "TET",
     false},
    {"DFInteger", "Integer", "Default integers -2147483648 ... +2147483647",
     "Data type Integer has an integer grey value range -2147483648 ... 2147483647, 4 byte per grey value.", "",
     "INT", false},
    {"DFFixpoint", "Fixpoint ", "Fixed point values -214748.3648 ... +214748.3647",
     "Data type Fixpoint has a grey value range -214748.3648 ... 214748.3647, 4 byte per grey value.", "", "FIX",
     false},
    {"DFSingle", "Single ", "Single precision float (7 digits)",
     "Data type Single saves the grey values in single float, 4 byte per grey value.", "", "SIN", false},
    {"DFOctabyte", "Octabyte ", "Natural numbers 0 ... 18446744073709551615",
     "Data type Octabyte has an integer grey value range 0 ... 18446744073709551615, 8 bytes per pixel.", "", "OCT",
     false},
    {"DFLong", "Long ", "Long integers -9223372036854775808 ... +9223372036854775807",
     "Data type Long has an integer grey value range -9223372036854775808 ... 9223372036854775807, 8 bytes per "
     "pixel.",
     "", "LON", false},
    {"DFCurrency", "Currency ", "Fixed point numbers -922337203685477.5808 ... +922337203685477.5807",
     "Data type Currency has a grey value range -922337203685477.5808 ... 922337203685477.5807, 8 byte per pixel.",
     "", "CUR", false},
    {"DFDouble", "Double ", "Double precision float (14 digits)",
     "Data type Double saves the grey values in double float, 8 byte per grey value, (but note: Quelbas internal "
     "accuracy is only single precision)",
     "", "DOU", false},
    {"DFComplex", "Complex ", "Single presicion complex values (7 digits)",
     "Data type Complex saves the grey values in single float (but only the real part; imaginary part is setted to "
     "zero), 8 bytes per pixel.",
     "", "COM", false},
}};

// An empty warning drops its whole paragraph: Void asks with its range line, a blank line and
// "Continue?", while Byte has the elevation-model warning in between.
std::string dataTypeQuestion(const DataTypeButton& b) {
  std::string t = std::string(b.range) + "\r\n\r\n";
  if (*b.warning) t += std::string(b.warning) + "\r\n\r\n";
  return t + "Continue?";
}

// Both bounds belong to the matrix, hence the + 1: bounds 1 and 3 give 3 bands. The dimension test
// comes first so that no bounds are read from a matrix without dimensions.
int32_t accumulatorBandCount() {
  const FIXMatrix& m = RM00;
  return m.hasDims() ? m.ubound(3) - m.lbound(3) + 1 : 0;
}

// The guard is up while the callback runs, because setting the option in the window can fire its
// click event; dataTypeClicked() then returns at once instead of asking the user again.
void ImageMainParamsModel::selectHeaderType() {
  optionGuard = true;
  // Only the first three letters count, in either case: "Byte" gives BYT and selects position 3. A
  // type that matches no code leaves the Fixpoint button selected.
  const std::string key = toUpperText(textLeft(RMHdr[0].ImgDTyp.str(), 3));
  selectedType = kFixpointButton;
  for (size_t i = 0; i < kDataTypeButtons.size(); ++i)
    if (key == kDataTypeButtons[i].code) selectedType = static_cast<int32_t>(i);
  if (onSelectType) onSelectType(selectedType);
  optionGuard = false;
}

// The guard keeps the scroll bar's own change event from running a band command through
// bandScrolled(). The value is held in 1 ... scrollMax, so a matrix without bands shows as 1;
// scrollMax must be set before the call and be at least 1.
void ImageMainParamsModel::setScroll(int32_t value) {
  scrollGuard = true;
  scrollValue = std::clamp(value, 1, scrollMax);
  if (onScrollValue) onScrollValue(scrollValue);
  scrollGuard = false;
}

void ImageMainParamsModel::load() {
  FIXHeader& h = RMHdr[0];
  // The limit is written into the header itself, not just into the control. The count then fits
  // both the 8-bit savedBands_ and the scroll bar, and a header that came in with 40 bands is
  // compared on Continue against 32.
  h.ImgNofB = std::clamp(h.ImgNofB, 1, 32);
  savedBands_ = static_cast<uint8_t>(h.ImgNofB);
  savedType_ = h.ImgDTyp;
  // Kept so that an Abort without any command leaves the changed flag as it was at opening.
  savedChanged_ = RMAccChanged;
  commandSent_ = false;
  closed = false;
  scrollMax = 32;
  setScroll(h.ImgNofB);
  bandText = std::to_string(h.ImgNofB);
  selectHeaderType();
  columnsText = std::to_string(h.ImgXXXX);
  rowsText = std::to_string(h.ImgYYYY);
}

void ImageMainParamsModel::dataTypeClicked(int32_t index) {
  if (optionGuard) return;
  if (index < 0 || index >= static_cast<int32_t>(kDataTypeButtons.size())) return;
  const DataTypeButton& b = kDataTypeButtons[static_cast<size_t>(index)];
  if (platform().showMessage(dataTypeQuestion(b), "Are you sure?", MsgButtons::YesNoCancel, MsgIcon::Question) ==
      MsgAnswer::Yes) {
    // Set before the command runs, so that a later Abort treats the pixels as changed even if the
    // command fails part of the way.
    commandSent_ = true;
    runCommand("SetDatatype", "UNI", 0, 0, 0, 0, 0, 0, b.code);
  }
  // Runs after every answer: after No or Cancel it moves the option back from the clicked button
  // to the header's type, after Yes it shows the type the command left in the header.
  selectHeaderType();
}

// The requested value is only a wish: after the command the bar, the header and the text are set
// from the band count the matrix really has, so a refused change makes the bar jump back.
void ImageMainParamsModel::bandScrolled(int32_t value) {
  if (scrollGuard) return;
  commandSent_ = true;
  bool failed = false;
  try {
    runCommand("Bandanzahl ändern", "UNI", value);
  } catch (...) {
    // The engine traps the operation's failures; what reaches here is a failure of the
    // engine itself, which leaves the header to be set from the matrix as it is now.
    failed = true;
    // Has to happen inside the handler, while the exception being described is still the current
    // one.
    storeTrappedFailure(describeCurrentException());
  }
  if (failed) HPErrMessage("Error during changing the total number of bands.");
  const int32_t bands = accumulatorBandCount();
  setScroll(bands);
  RMHdr[0].ImgNofB = bands;
  bandText = std::to_string(scrollValue);
  // Skipped after an exception from the engine, but commandSent_ is already set, so Abort still
  // marks the accumulator as changed.
  if (!failed) RMAccChanged = -1;
}

// Undo counts as a command too, since it replaces the accumulator's contents. The band count is
// taken from the matrix and the type from the header, after the command has run.
void ImageMainParamsModel::undoClicked() {
  commandSent_ = true;
  runCommand("Rückgängig", "MOV");
  scrollMax = 32;
  RMHdr[0].ImgNofB = accumulatorBandCount();
  setScroll(RMHdr[0].ImgNofB);
  bandText = std::to_string(RMHdr[0].ImgNofB);
  selectHeaderType();
}

void ImageMainParamsModel::continueClicked() {
  closed = true;
  const FIXHeader& h = RMHdr[0];
  // Compares values, not whether commands ran: going from 3 bands to 4 and back to 3 closes
  // without a question. The changed flag set by bandScrolled() stays set in that case.
  if (h.ImgDTyp.str() == savedType_.str() && h.ImgNofB == savedBands_) return;
  headerDialogSaveChanges(HeaderSaveScope::WholeFile);
}

void ImageMainParamsModel::restoreAndClose() {
  // Only the type in the header goes back; no command runs here, so pixels converted by
  // SetDatatype are not converted back.
  RMHdr[0].ImgDTyp = savedType_;
  // Once a command ran, the accumulator's pixels are no longer those that were loaded or
  // saved (clipped values stay clipped, bands were added or dropped): the changed flag
  // must keep saying so. The header's band count stays that of the matrix.
  if (commandSent_)
    RMAccChanged = -1;
  else
    RMAccChanged = savedChanged_;
  closed = true;
}

void ImageMainParamsModel::abortClicked() { restoreAndClose(); }

void ImageMainParamsModel::closeBoxClicked() { restoreAndClose(); }

void ImageMainParamsModel::helpClicked() { platform().showHelp("Image-Parameter"); }

}  // namespace qlb
