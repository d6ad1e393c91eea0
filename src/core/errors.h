#pragma once
// Program-wide result code, run-time failures and the central error report.
//
// Procedures report failure through FIXErrCode rather than return values. A run-time
// failure (what the original runtime would have raised) is a QlbFailure exception that
// carries a run-time number and a description; numbers 8000..8255 carry a result code
// (8000 + code) raised on purpose so that a caller's trap takes over.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace qlb {

// ---- globals ---------------------------------------------------------------------
extern uint8_t FIXErrCode;
extern std::optional<int32_t> FIXSysErrNumber;  // empty or the last trapped number
extern std::optional<std::string> FIXSysErrText;  // empty or the last trapped description
extern int16_t TestFlag;                         // -1 test mode (no traps), else 0
extern std::string ErrSubtext;
extern std::string ErrOpName;
extern std::string ErrText;

// Restores the start-up values of the globals above.
void resetErrorGlobals();

// ---- the result codes ----------------------------------------------------------------------
// Every code the program raises, with the text the error report shows for it (42 and 44 get
// the largest side appended, 59 and 86 the trapped failure's description). Call sites name a
// code by its meaning here; no file keeps a number of its own.
#define QLB_RESULT_CODES(X) \
  X(None, 0, "No error") \
  X(AlreadyDetected, 1, "Error already detected or error code deleted") \
  X(IllegalStringLength, 10, "Illegal string length") \
  X(IllegalCharacter, 11, "Illegal character") \
  X(CodingError, 12, "Internal error in coding/encoding") \
  X(IllegalParameter, 13, "Illegal parameter") \
  X(Reserved14, 14, "")  /* reserved: no text */ \
  X(Reserved15, 15, "")  /* reserved: no text */ \
  X(DialogError, 16, "Dialog error") \
  X(Reserved17, 17, "")  /* reserved: no text */ \
  X(Reserved18, 18, "")  /* reserved: no text */ \
  X(Reserved19, 19, "")  /* reserved: no text */ \
  X(MatrixDimensions, 20, "Invalid matrix dimensions") \
  X(MatrixNotSolvable, 21, "Equation system not solvable") \
  X(MatrixTooLarge, 22, "Matrix too large") \
  X(MatrixNotImplemented, 23, "Matrizenfunktion nicht implementiert") \
  X(MatrixFileRead, 24, "Matrix file read error") \
  X(MatrixFileWrite, 25, "Matrix file write error") \
  X(MatrixNonnumeric, 26, "Nonnumeric character in matrix text") \
  X(StringOverflow, 27, "String overflow (more than 65500 Byte)") \
  X(MatrixNoSize, 28, "Keine Zeilen- oder Spaltenzahl im Matrizentext vorgefunden") \
  X(MatrixTooFewElements, 29, "Too less matrix elements in matrix text") \
  X(MatrixElementRead, 30, "Error in matrix element reading") \
  X(MatrixElementNotFound, 31, "Target matrix element not found") \
  X(DoubleSymbol, 34, "Double symbol definition") \
  X(IllegalMnemonic, 35, "Illegal instruction mnemonic") \
  X(IllegalJumpTarget, 36, "Illegal jump target address") \
  X(EndOfFile, 37, "EOF detected")  /* also: an empty RT program */ \
  X(NoFile, 38, "File length 0 or no such file or invalid file name") \
  X(FileOpen, 39, "File open error") \
  X(NotFixImage, 40, "Dateiformatfehler: Bildtyp ungleich FIXIMAGE") \
  X(ColumnsBelow1, 41, "Spaltenanzahl kleiner 1") \
  X(ColumnsAbove, 42, "Spaltenanzahl größer als ") \
  X(RowsBelow1, 43, "Zeilenanzahl kleiner 1") \
  X(RowsAbove, 44, "Zeilenanzahl größer als ") \
  X(BandAboveLast, 45, "Bandnummer größer als letztes Band im Bild") \
  X(NoFixFile, 46, "Datei ist keine Fixbilddatei") \
  X(NoReadableBitmap, 47, "Kein lesbares Bitmap-Format")  /* also: a TIFF file without strips */ \
  X(SideAbove32750, 48, "Zeilen-/Spaltenzahl größer als 32750") \
  X(EndlessLoop, 49, "Abbruch wegen drohender Endlosschleife") \
  X(OutOfMemory, 50, "Nicht genug interner Speicher") \
  X(FileTooLong, 51, "Dateilänge größer als 2 Gigabyte") \
  X(PastEndOfFile, 52, "Dateiformatfehler -- Drohender Zugriff hinter Dateiende") \
  X(BandBelow0, 53, "Bandnummer kleiner als 0") \
  X(BandAboveCount, 54, "Bandnummer höher als Bandanzahl des Bildes")  /* also: an image with too few bands for the operation */ \
  X(RowBelow1, 55, "Zeilennummer kleiner als 1") \
  X(RowAbove, 56, "Zeilennummer größer als Zeilenanzahl des Bildes") \
  X(NoImage, 57, "Bild nicht vorhanden")  /* also: a register not in use */ \
  X(UnknownDataType, 58, "Unbekannter Datentyp. REL, CUR und OCT werden (noch) nicht unterstützt") \
  X(FixAccess, 59, "Fiximage access error") \
  X(NotTiff, 60, "TOF not 4949(hex). Not a Tiff file. Not importable.") \
  X(MotorolaTiff, 61, "TOF 4d4d(hex). Motorola Tiff file. Not importable.") \
  X(Compressed, 62, "file with compression. Not importable.") \
  X(TiffBitsPerSample, 63, "Tiff file but neither 1, 4, 8 nor 16 BitsPerSample. Not importable.") \
  X(TiffPackedColour, 64, "Tiff file but neither 1 nor 4 BitsPerSample and >1 color channel. Not importable.") \
  X(UnknownColourSpace, 65, "Unknown color space.") \
  X(TooManyBands, 66, "Too much total number of bands.") \
  X(OtherWidth, 67, "Different image or band width") \
  X(OtherHeight, 68, "Different image or band height") \
  X(OtherGeo, 69, "Different geo coordinates in bands or images") \
  X(GeoOutOfImage, 70, "Geocoordinate out of image") \
  X(TileError, 71, "Tile error. Too much tiles, tile not found or illegal tile file name or suffix") \
  X(BandError, 72, "Band error. Too less bands or illegal band file name or suffix") \
  X(NoElevationModel, 73, "Elevation model not found") \
  X(TargetTooBig, 74, "Target image too big") \
  X(TooFewControlPairs, 75, "Too less control point pairs")  /* also: an empty control point set */ \
  X(IdenticalControlPairs, 76, "Geometrical transformation not needed: Identical pass point/ground point coordinates.") \
  X(TransformNotSolvable, 77, "Geometrical transformation: Equation system not solvable") \
  X(BadPointDistribution, 78, "Geometrical transformation: Bad pass point distribution. Error > 20 pixel.") \
  X(NoTargetInSecondary, 79, "Geometrical transformation: No target image in secondary operand.") \
  X(NotBmp, 80, "TOF not »BM«. Not a Bmp file. Not importable.") \
  X(BmpBitCount, 81, "Bmp file bit counter biBitCount neither 1, 4, 8 nor 24. Not importable.") \
  X(BmpOffset, 82, "Bmp file data offset bfOffBits neither 54, 62, 118 nor 1078. Not importable.") \
  X(BmpCompressed, 83, "Bmp file with compression (biCompression<>0). Not importable.") \
  X(DemNotRaster, 84, "Dem file must have raster structure, geographic projection and arcsec.") \
  X(Trapped, 86, "System error in data processing")  /* a trapped run-time failure */ \
  X(UnknownStyleAttribute, 87, "Unknown style attribute parameter") \
  X(SyntaxFault, 88, "Illegal data attribute syntax in SVG path element")  /* the SVG path parser's syntax error; the RT processor raises it for a result its arithmetic cannot hold */ \
  X(Timeout, 89, "Timeout abort") \
  X(Abort, 90, "Operator abort during running operation")  /* the user's abort during the run ('Z') */ \
  X(Cancelled, 91, "Operator abort before operation call")  /* the user's abort before the call ('['), a cancelled dialog */ \
  X(NotImplemented, 92, "Function not implemented") \
  X(OsError, 93, "Operating system error message") \
  X(DivisionByZero, 94, "Division by zero") \
  X(ArithmeticOverflow, 95, "Arithmetic Overflow") \
  X(NothingPointer, 96, "Nothing pointer") \
  X(IllegalSubroutineParameter, 97, "Illegal subroutine parameter")  /* also: a parameter of an operation outside its range */ \
  X(ProgrammingError, 98, "Programming error") \
  X(Miscellaneous, 99, "Miscelleanous error") \
  X(Overflow9E99, 101, "Overflow. Value >9E99") \
  X(DivisionBy0, 102, "Division durch 0") \
  X(ZeroPowerZero, 103, "0-th power of 0") \
  X(NegativePower, 104, "Power of negative and fraction exponent (E/D) with either E<>1 or even D") \
  X(NegativeRoot, 105, "Root of negative and exponent either even or fraction (E/D) with E<>1") \
  X(RootExponentZero, 106, "Root exponent 0") \
  X(LogNegative, 107, "Logarithm numerus <0") \
  X(LogZero, 108, "Logarithm numerus 0") \
  X(LogBaseNegative, 109, "Logarithm base <0") \
  X(LogBaseZero, 110, "Logarithm base 0") \
  X(LogBaseOne, 111, "Logarithm base 1") \
  X(OutOfRange, 112, "Function out of range") \
  X(FileIo, 113, "File I/O error") \
  X(BeyondTable, 114, "RTA error 114")  /* an RT read beyond the end of a table file */ \
  X(Rta115, 115, "RTA error 115") \
  X(UnknownInstruction, 116, "Unknown RTA instruction") \
  X(SymbolUndefined, 117, "RTA: Symbol not defined") \
  X(SymbolInUse, 118, "RTA: Symbol already in use") \
  X(SymbolTableFull, 119, "RTA: Symbol table full") \
  X(SymbolNameTooLong, 120, "RTA: Symbol name length >1024") \
  X(Rta121, 121, "RTA error 121")

namespace err {
#define QLB_CODE_NAME(name, number, text) inline constexpr uint8_t name = number;
QLB_RESULT_CODES(QLB_CODE_NAME)
#undef QLB_CODE_NAME
}  // namespace err

// The codes of the long-number library, kept in IDAErrCode: a space of their own that the
// error report never shows.
namespace idaerr {
constexpr uint8_t Conversion = 102;   // run-time failure during a conversion
constexpr uint8_t TooLarge = 103;     // Double too large for the configured length
constexpr uint8_t LongNotFit = 104;   // upper quarter of a double-length number not zero
constexpr uint8_t Invalid = 105;      // invalid number or configuration request
constexpr uint8_t ShiftOut = 110;     // non-zero proto digit shifted out at the top
constexpr uint8_t AddCarry = 111;     // carry out of the top proto digit
constexpr uint8_t MulOverflow = 113;  // product too large
constexpr uint8_t DivZero = 115;      // division by zero
}  // namespace idaerr

// Run-time numbers used where the original runtime raised a failure.
namespace rt {
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t InvalidCall = 5;  // "Invalid procedure call or argument"
constexpr int32_t TypeMismatch = 13;
constexpr int32_t BadFileName = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t InputPastEnd = 62;
constexpr int32_t BadRecordNumber = 63;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccess = 75;
constexpr int32_t PathNotFound = 76;
constexpr int32_t CodeBase = 8000;
}  // namespace rt

// ---- run-time failures ---------------------------------------------------------------
class QlbFailure : public std::exception {
 public:
  QlbFailure(int32_t number, std::string description)
      : number_(number), description_(std::move(description)) {}
  int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  int32_t number_;
  std::string description_;
};

[[noreturn]] void raiseFailure(int32_t number, const std::string& description);
// "Subscript out of range" (9): a register number, band or index outside its bounds.
[[noreturn]] void raiseSubscriptOutOfRange();
// Raises 8000 + FIXErrCode so that the caller's trap takes over (the caller checks
// TestFlag first: in test mode a procedure simply returns with the code set).
[[noreturn]] void raiseCode(uint8_t code);

// The run-time error now being handled, as the failure trap delivers it to the report.
struct PendingError {
  int32_t number = 0;
  std::string description;
  int32_t lastOsError = 0;  // errno of the last failed system call
};
PendingError& pendingError();

// Keeps the pending error set while a failure handler runs.
class PendingErrorScope {
 public:
  explicit PendingErrorScope(const PendingError& e);
  ~PendingErrorScope();
  PendingErrorScope(const PendingErrorScope&) = delete;
  PendingErrorScope& operator=(const PendingErrorScope&) = delete;

 private:
  PendingError saved_;
};

// Turns any exception caught by a trap into (number, description).
PendingError describeCurrentException();

// Runs body; a failure it raises is described and handed to onFailure(e) while it is the
// pending error. Returns true when a failure was caught. The traps below differ only in what
// onFailure stores and reports.
template <class Body, class OnFailure>
bool catchFailure(Body&& body, OnFailure&& onFailure) {
  PendingError e;
  try {
    body();
    return false;
  } catch (...) {
    e = describeCurrentException();
  }
  PendingErrorScope scope(e);
  onFailure(e);
  return true;
}

// Stores a trapped failure: FIXErrCode := code (86 by default; out-of-memory gives 50),
// FIXSysErrNumber/Text := the failure's number and description.
void storeTrappedFailure(const PendingError& e, uint8_t code = err::Trapped);

// The failure convention of an operation procedure: with TestFlag 0 the trap is armed;
// a trapped failure is stored (code 86, or 50 for out of memory) and onFailure runs with
// the pending error set (for example to call HPErrMessage). With TestFlag -1 nothing is
// trapped. Returns true when a failure was trapped.
template <class Body, class OnFailure>
bool qlbTrap(Body&& body, OnFailure&& onFailure) {
  if (TestFlag == -1) {
    body();
    return false;
  }
  return catchFailure(std::forward<Body>(body), [&](const PendingError& e) {
    storeTrappedFailure(e, e.number == rt::OutOfMemory ? err::OutOfMemory : err::Trapped);
    onFailure();
  });
}
template <class Body>
bool qlbTrap(Body&& body) {
  return qlbTrap(std::forward<Body>(body), [] {});
}

// The Fix library's convention: always armed, whatever TestFlag says; a trapped failure
// becomes code 59 with the failure's number and description stored (lack of memory
// becomes outOfMemoryCode where a routine tells it apart).
template <class Body>
bool fixTrap(Body&& body, uint8_t outOfMemoryCode = err::FixAccess) {
  return catchFailure(std::forward<Body>(body), [&](const PendingError& e) {
    storeTrappedFailure(e, e.number == rt::OutOfMemory ? outOfMemoryCode : err::FixAccess);
  });
}

// ---- texts and report --------------------------------------------------------------------
// Message text of a result code.
void FIXDescErrorText(uint8_t errcode, std::string& errtext);
std::string FIXDescErrorText(uint8_t errcode);

// Sets ErrSubtext (no argument: leaves it).
void HPErrSubtextSet();
void HPErrSubtextSet(const std::string& text);
void HPErrSubtextSet(const char* text);
void HPErrSubtextSet(long long value);
void HPErrSubtextSet(double value);

// The central error report. Returns 3 for a user's abort raised as 8091 (status only),
// otherwise 1 after the message box was acknowledged.
int16_t HPErrMessage();
int16_t HPErrMessage(const std::string& operation);

// The message text the report shows (exposed so that it can be checked exactly).
std::string HPErrMessageText(const std::string& operationText);

constexpr const char* kErrorBoxTitle = "QUELBA - Error message";

}  // namespace qlb
