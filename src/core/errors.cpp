#include "core/errors.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

uint8_t FIXErrCode = 0;
std::optional<int32_t> FIXSysErrNumber;
std::optional<std::string> FIXSysErrText;
int16_t TestFlag = 0;
std::string ErrSubtext;
std::string ErrOpName;
std::string ErrText;

void resetErrorGlobals() {
  FIXErrCode = 0;
  FIXSysErrNumber.reset();
  FIXSysErrText.reset();
  TestFlag = 0;
  ErrSubtext.clear();
  ErrOpName.clear();
  ErrText.clear();
  pendingError() = PendingError{};
}

void raiseFailure(int32_t number, const std::string& description) {
  throw QlbFailure(number, description);
}

void raiseCode(uint8_t code) {
  throw QlbFailure(rt::CodeBase + code, FIXDescErrorText(code));
}

PendingError& pendingError() {
  static PendingError e;
  return e;
}

PendingErrorScope::PendingErrorScope(const PendingError& e) : saved_(pendingError()) {
  pendingError() = e;
}
PendingErrorScope::~PendingErrorScope() { pendingError() = saved_; }

PendingError describeCurrentException() {
  PendingError e;
  e.lastOsError = errno;
  try {
    throw;
  } catch (const QlbFailure& f) {
    e.number = f.number();
    e.description = f.description();
  } catch (const std::bad_alloc&) {
    e.number = rt::OutOfMemory;
    e.description = "Out of memory";
  } catch (const std::system_error& s) {
    e.number = rt::PathFileAccess;
    e.description = s.what();
  } catch (const std::exception& x) {
    e.number = 51;  // internal error
    e.description = x.what();
  } catch (...) {
    e.number = 51;
    e.description = "Internal error";
  }
  return e;
}

void storeTrappedFailure(const PendingError& e, uint8_t code) {
  FIXErrCode = code;
  FIXSysErrNumber = e.number;
  FIXSysErrText = e.description;
}

namespace {
const char* tableText(uint8_t code) {
  switch (code) {
    case 0: return "No error";
    case 1: return "Error already detected or error code deleted";
    case 10: return "Illegal string length";
    case 11: return "Illegal character";
    case 12: return "Internal error in coding/encoding";
    case 13: return "Illegal parameter";
    case 14: case 15: case 17: case 18: case 19: return "";
    case 16: return "Dialog error";
    case 20: return "Invalid matrix dimensions";
    case 21: return "Equation system not solvable";
    case 22: return "Matrix too large";
    case 23: return "Matrizenfunktion nicht implementiert";
    case 24: return "Matrix file read error";
    case 25: return "Matrix file write error";
    case 26: return "Nonnumeric character in matrix text";
    case 27: return "String overflow (more than 65500 Byte)";
    case 28: return "Keine Zeilen- oder Spaltenzahl im Matrizentext vorgefunden";
    case 29: return "Too less matrix elements in matrix text";
    case 30: return "Error in matrix element reading";
    case 31: return "Target matrix element not found";
    case 34: return "Double symbol definition";
    case 35: return "Illegal instruction mnemonic";
    case 36: return "Illegal jump target address";
    case 37: return "EOF detected";
    case 38: return "File length 0 or no such file or invalid file name";
    case 39: return "File open error";
    case 40: return "Dateiformatfehler: Bildtyp ungleich FIXIMAGE";
    case 41: return "Spaltenanzahl kleiner 1";
    case 42: return "Spaltenanzahl größer als ";
    case 43: return "Zeilenanzahl kleiner 1";
    case 44: return "Zeilenanzahl größer als ";
    case 45: return "Bandnummer größer als letztes Band im Bild";
    case 46: return "Datei ist keine Fixbilddatei";
    case 47: return "Kein lesbares Bitmap-Format";
    case 48: return "Zeilen-/Spaltenzahl größer als 32750";
    case 49: return "Abbruch wegen drohender Endlosschleife";
    case 50: return "Nicht genug interner Speicher";
    case 51: return "Dateilänge größer als 2 Gigabyte";
    case 52: return "Dateiformatfehler -- Drohender Zugriff hinter Dateiende";
    case 53: return "Bandnummer kleiner als 0";
    case 54: return "Bandnummer höher als Bandanzahl des Bildes";
    case 55: return "Zeilennummer kleiner als 1";
    case 56: return "Zeilennummer größer als Zeilenanzahl des Bildes";
    case 57: return "Bild nicht vorhanden";
    case 58: return "Unbekannter Datentyp. REL, CUR und OCT werden (noch) nicht unterstützt";
    case 59: return "Fiximage access error";
    case 60: return "TOF not 4949(hex). Not a Tiff file. Not importable.";
    case 61: return "TOF 4d4d(hex). Motorola Tiff file. Not importable.";
    case 62: return "file with compression. Not importable.";
    case 63: return "Tiff file but neither 1, 4, 8 nor 16 BitsPerSample. Not importable.";
    case 64: return "Tiff file but neither 1 nor 4 BitsPerSample and >1 color channel. Not importable.";
    case 65: return "Unknown color space.";
    case 66: return "Too much total number of bands.";
    case 67: return "Different image or band width";
    case 68: return "Different image or band height";
    case 69: return "Different geo coordinates in bands or images";
    case 70: return "Geocoordinate out of image";
    case 71: return "Tile error. Too much tiles, tile not found or illegal tile file name or suffix";
    case 72: return "Band error. Too less bands or illegal band file name or suffix";
    case 73: return "Elevation model not found";
    case 74: return "Target image too big";
    case 75: return "Too less control point pairs";
    case 76: return "Geometrical transformation not needed: Identical pass point/ground point coordinates.";
    case 77: return "Geometrical transformation: Equation system not solvable";
    case 78: return "Geometrical transformation: Bad pass point distribution. Error > 20 pixel.";
    case 79: return "Geometrical transformation: No target image in secondary operand.";
    case 80: return "TOF not »BM«. Not a Bmp file. Not importable.";
    case 81: return "Bmp file bit counter biBitCount neither 1, 4, 8 nor 24. Not importable.";
    case 82: return "Bmp file data offset bfOffBits neither 54, 62, 118 nor 1078. Not importable.";
    case 83: return "Bmp file with compression (biCompression<>0). Not importable.";
    case 84: return "Dem file must have raster structure, geographic projection and arcsec.";
    case 86: return "System error in data processing";
    case 87: return "Unknown style attribute parameter";
    case 88: return "Illegal data attribute syntax in SVG path element";
    case 89: return "Timeout abort";
    case 90: return "Operator abort during running operation";
    case 91: return "Operator abort before operation call";
    case 92: return "Function not implemented";
    case 93: return "Operating system error message";
    case 94: return "Division by zero";
    case 95: return "Arithmetic Overflow";
    case 96: return "Nothing pointer";
    case 97: return "Illegal subroutine parameter";
    case 98: return "Programming error";
    case 99: return "Miscelleanous error";
    case 101: return "Overflow. Value >9E99";
    case 102: return "Division durch 0";
    case 103: return "0-th power of 0";
    case 104: return "Power of negative and fraction exponent (E/D) with either E<>1 or even D";
    case 105: return "Root of negative and exponent either even or fraction (E/D) with E<>1";
    case 106: return "Root exponent 0";
    case 107: return "Logarithm numerus <0";
    case 108: return "Logarithm numerus 0";
    case 109: return "Logarithm base <0";
    case 110: return "Logarithm base 0";
    case 111: return "Logarithm base 1";
    case 112: return "Function out of range";
    case 113: return "File I/O error";
    case 114: return "RTA error 114";
    case 115: return "RTA error 115";
    case 116: return "Unknown RTA instruction";
    case 117: return "RTA: Symbol not defined";
    case 118: return "RTA: Symbol already in use";
    case 119: return "RTA: Symbol table full";
    case 120: return "RTA: Symbol name length >1024";
    case 121: return "RTA error 121";
    default: return nullptr;
  }
}
}  // namespace

void FIXDescErrorText(uint8_t code, std::string& text) {
  const char* t = tableText(code);
  if (!t) {
    text = "Unknown error";
    if (!pendingError().description.empty()) text += "/" + pendingError().description;
    return;
  }
  text = t;
  if (code == 42 || code == 44) text += "262144";
  if ((code == 59 || code == 86) && FIXSysErrText && !FIXSysErrText->empty())
    text += ": " + *FIXSysErrText;
}

std::string FIXDescErrorText(uint8_t code) {
  std::string t;
  FIXDescErrorText(code, t);
  return t;
}

void HPErrSubtextSet() {}
void HPErrSubtextSet(const std::string& text) { ErrSubtext = text; }
void HPErrSubtextSet(const char* text) { ErrSubtext = text; }
void HPErrSubtextSet(long long value) { ErrSubtext = std::to_string(value); }
void HPErrSubtextSet(double value) { ErrSubtext = formatGeneral(value); }

namespace {
std::string labelled(const char* label, const std::string& value) {
  std::string l(label);
  if (l.size() < 30) l.append(30 - l.size(), ' ');
  return l + "\t" + value + "\r\n";
}
}  // namespace

std::string HPErrMessageText(const std::string& opText) {
  const PendingError& pe = pendingError();
  std::string m;
  m += labelled("QUELBA error text:", opText);
  m += labelled("Error subtext:", ErrSubtext);
  m += "\r\n";
  m += labelled("FIXLIB error code:", std::to_string(FIXErrCode));
  m += labelled("FIXLIB error text:", FIXDescErrorText(FIXErrCode));
  m += "\r\n";
  m += labelled("System error code:", std::to_string(pe.number));
  m += labelled("Last system error code:",
                FIXSysErrNumber ? std::to_string(*FIXSysErrNumber) : std::string());
  m += labelled("System error text:", pe.description);
  m += "\r\n";
  m += labelled("Last API error message:", std::to_string(pe.lastOsError));
  m += "\r\n\r\n";
  m += "(Note: Please wait here 2 seconds.)\r\n";
  return m;
}

namespace {
int16_t report() {
  const PendingError& pe = pendingError();
  if (pe.number == rt::CodeBase + err::Cancelled) {
    platform().setStatusText("Function aborted.");
    return 3;
  }
  if (pe.number != 0 && FIXErrCode == 0) FIXErrCode = err::OsError;
  const std::string opText = !ErrText.empty() ? ErrText : ErrOpName;
  MessageRequest box;
  box.text = HPErrMessageText(opText);
  box.title = kErrorBoxTitle;
  box.buttons = MsgButtons::Ok;
  box.icon = MsgIcon::Critical;
  platform().messageBox(box);
  // The status line names the failure: the raised code's text for a raised code,
  // otherwise the run-time description.
  std::string detail;
  if (pe.number >= rt::CodeBase && pe.number <= rt::CodeBase + 255) {
    detail = FIXDescErrorText(static_cast<uint8_t>(pe.number - rt::CodeBase)) +
             " (FIXLIB error code " + std::to_string(FIXErrCode) + ")";
  } else if (!pe.description.empty()) {
    detail = pe.description;
  } else {
    detail = FIXDescErrorText(FIXErrCode);
  }
  platform().setStatusText(opText + " (" + ErrSubtext + ": " + detail + ")");
  return 1;
}
}  // namespace

int16_t HPErrMessage() { return report(); }

int16_t HPErrMessage(const std::string& operation) {
  ErrOpName = operation;
  return report();
}

}  // namespace qlb
