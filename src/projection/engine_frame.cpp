/*
 * Takes a projection engine from its program file to the first pixel row, and from the last row to
 * the end report, with the wording drawn from one table. For a framed register engine,
 * RttRunFramedEngine sets the order: text, frame, target header, assembly under the lock, cleared
 * target, the engine's own row loop, report. The steps share globals: FIXErrCode carries the
 * outcome, the RM arrays describe the registers, and RTASymbols passes coordinates to and from the
 * processor. A step that returns false ends the engine with its code and status text left
 * standing, so the target must not be stored before the assembly has succeeded.
 */
#include "projection/engine_frame.h"

#include <span>
#include <string_view>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/coords.h"
#include "fix/image_io.h"
#include "geometry/resample.h"
#include "projection/units.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "rta/earth.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

// Starts out empty. Calling an empty std::function throws, so the engines go through
// debuggerMessage, which tests it first.
std::function<void(const std::string&)> RTADebuggerMessage;

namespace {

// Wordings that several rows of the table share; a change here reaches every engine whose row
// names the constant.
constexpr const char* kAssemblerError = "RT: Assembler error";
constexpr const char* kDummyAssemblerError = "RT: Assembler error during dummy pass to earth dimension detection";
constexpr const char* kSecondaryRuns = "Assembler program runs in secondary operands target geometry ...";

// One row per engine, in the order of RttEngine. The texts are the engines' own, typos kept.
const RttEngineTexts kTexts[] = {
    {.letter = "T", .command = "RTA-Transformator", .reportName = "Projection engine/transformator",
     .endName = "Projection engine/transformator", .progressPrefix = "Projection engine T, ",
     .emptyText = "Projection engine/transformator: Empty file or EOF detected.",
     .assemblyAbort = "Projection engine/transformator: Abort during assembling pass",
     .processAbort = "Projection engine/transformator: Process aborted.", .assemblerError = kAssemblerError,
     .boxTitle = "RTA engine", .interimName = "<Interims-Sekund\u00e4roperand>", .secondaryText = kSecondaryRuns,
     .unreadableFile = "Target geocoordinates in file ", .initError = "Error during image initialization, error code "},
    {.letter = "G", .command = "RTA-Generator", .reportName = "Projection engine/generator",
     .endName = "Projection engine/generator", .progressPrefix = "Projection engine G, ",
     .emptyText = "Projection engine/generator: Empty file or EOF detected.",
     .assemblyAbort = "Projection engine/generator: Abort during assembler pass",
     .processAbort = "Projection engine G: Process aborted.", .assemblerError = kAssemblerError,
     .boxTitle = "RT-Maschine",
     .interimName = "<Interims-Sekund\u00e4roperand>", .secondaryText = kSecondaryRuns,
     .unreadableFile = "Target coordinates in file ", .initError = "Error during image initialization, error code "},
    {.letter = "GX", .command = "RTA-Generator/Gro\u00df", .reportName = "Projection engine/large-image generator",
     .endName = "Projection engine/large-image generator", .progressPrefix = "Projection engine GX, ",
     .emptyText = "Projection engine/large-image generator: Empty file or EOF detected.",
     .assemblyAbort = "Projection engine/large-image generator: Abort during assembler pass",
     .processAbort = "Projection engine GX: Process aborted.", .assemblerError = kAssemblerError, .boxTitle = "", .interimName = "",
     .secondaryText = "", .unreadableFile = "", .initError = ""},
    {.letter = "L", .command = "RTA-Translator", .reportName = "Projection engine/translator",
     .endName = "Projection engine/translator", .progressPrefix = "Projection engine L, ", .emptyText = "",
     .assemblyAbort = "", .processAbort = "", .assemblerError = "", .boxTitle = "", .interimName = "",
     .secondaryText = "", .unreadableFile = "", .initError = "target image initialization error, error code "},
    {.letter = "LX", .command = "RTA-Translato/Gro\u00df", .reportName = "Projection engine/large-image translator",
     .endName = "Projection engine/large-image translator", .progressPrefix = "Projection engine LX, ",
     .emptyText = "", .assemblyAbort = "", .processAbort = "", .assemblerError = "", .boxTitle = "",
     .interimName = "", .secondaryText = "", .unreadableFile = "", .initError = ""},
    {.letter = "A", .command = "RTA-Animator", .reportName = "Projection engine/animator",
     .endName = "Projection engine/Animator", .progressPrefix = "Projection engine A, ",
     .emptyText = "Projection engine/animator: File empty or EOF detected.",
     .assemblyAbort = "Projection engine/animator: Abport during assembling pass",
     .processAbort = "Projection engine A: Process aboreted.", .assemblerError = "RT assembler error",
     .boxTitle = "RT engine",
     .interimName = "<Temporary secondary operand>",
     .secondaryText = "Assembler program runs in secondary operand target geometry ...",
     .unreadableFile = "Target geometry in file ", .initError = "Generator image initialization error, error code "},
    {.letter = "", .command = "RTA-Radiometriet", .reportName = "Radio engine/transformator",
     .endName = "Radio engine", .progressPrefix = "Radio engine, ",
     .emptyText = "Radio engine/transformator: Empty file or EOF detected.",
     .assemblyAbort = "Radio engine/transformator: Abort during assembling pass",
     .processAbort = "Radio engine: Process aborted.", .assemblerError = kAssemblerError, .boxTitle = "",
     .interimName = "", .secondaryText = "", .unreadableFile = "",
     .initError = "Target image initialization error, error code "},
    {.letter = "J", .command = "RTA-Differentiator", .reportName = "Projection engine/differentiator",
     .endName = "Projection engine/differentiator (Jacobi engine)",
     .progressPrefix = "Projection engine J (Jacobi engine), ", .emptyText = "", .assemblyAbort = "",
     .processAbort = "", .assemblerError = kDummyAssemblerError, .boxTitle = "", .interimName = "",
     .secondaryText = "", .unreadableFile = "", .initError = "Target image initialization error, error code "},
    {.letter = "H", .command = "RTA-Directdifferentiator", .reportName = "Projection engine/direct differentiator",
     .endName = "Projection engine/direct differentiator", .progressPrefix = "Projection engine H, ",
     .emptyText = "", .assemblyAbort = "", .processAbort = "", .assemblerError = kDummyAssemblerError,
     .boxTitle = "RTA direct differentiator", .interimName = "<Interims-Sekund\u00e4roperand>",
     .secondaryText = kSecondaryRuns, .unreadableFile = "Target geocoordinates in file ",
     .initError = "Target image initialitation error, error code ", .frameTitle = "Target geocoordinates in file"},
    {.letter = "D", .command = "RTA-Directtransformator", .reportName = "Projection engine/direct transformator",
     .endName = "Projection engine/direct transformator", .progressPrefix = "Projection engine D, ",
     .emptyText = "Projection engine/direct transformator: File empty or EOF detected.",
     .assemblyAbort = "Projection engine/direct transformator: Abort during assembling pass",
     .processAbort = "Projection engine/direct transformator: Process aborted.",
     .assemblerError = "RT: Assemblerfehler", .boxTitle = "RTA direct transformator",
     .interimName = "<Temporary secondary operand>", .secondaryText = kSecondaryRuns,
     .unreadableFile = "Target geocoordinates in file ", .initError = "Target image initialization error, error code "},
    {.letter = "E", .command = "RTA-Directgenerator", .reportName = "Projection engine/direct generator",
     .endName = "Projection engine/direct generator", .progressPrefix = "Projection engine E, ",
     .emptyText = "Projection engine/direct generator: File empty or EOF detected.",
     .assemblyAbort = "Projection engine/direct generator: Abort during assemblin pass",
     .processAbort = "Projection engine/direct generator: Prozess aborted.", .assemblerError = kAssemblerError,
     .boxTitle = "RTA direct generator", .interimName = "<Interims-Sekund\u00e4roperand>",
     .secondaryText = kSecondaryRuns, .unreadableFile = "Target geometry in file ",
     .initError = "Error during image initialization, error code ", .frameFilter = "Fiximage files|*.fix"},
    {.letter = "EX", .command = "RTA-DirGenera/Gro\u00df",
     .reportName = "Projection engine/large-image direct generator",
     .endName = "Projection engine/large-image direct generator", .progressPrefix = "Projection engine EX, ",
     .emptyText = "Projection engine/large-image direct generator: File empty or EOF detected.",
     .assemblyAbort = "Projection engine/large-image direct generator: Abort during assembling pass",
     .processAbort = "Projection engine/large-image direct generator: Process aborted.",
     .assemblerError = kAssemblerError, .boxTitle = "", .interimName = "", .secondaryText = "",
     .unreadableFile = "", .initError = ""},
    {.letter = "F", .command = "RTA-Directtranslator", .reportName = "Projection engine/direct translator",
     .endName = "Projection engine/direct translator", .progressPrefix = "Projection engine F, ", .emptyText = "",
     .assemblyAbort = "", .processAbort = "", .assemblerError = "", .boxTitle = "RTA direct translator",
     .interimName = "<temporary secondary opernd image>", .secondaryText = "Secondary operands target geometry ...",
     .unreadableFile = "Target geocoordinates in file ", .initError = "Target image initialization error, error code ",
     .frameTitle = "Target geocoordinates in file "},
    {.letter = "FX", .command = "RTA-DirTransl/Gro\u00df",
     .reportName = "Projection engine/large-image direct translator",
     .endName = "Projection engine/large-image direct translator", .progressPrefix = "Projection engine FX",
     .emptyText = "", .assemblyAbort = "", .processAbort = "", .assemblerError = "", .boxTitle = "",
     .interimName = "", .secondaryText = "", .unreadableFile = "", .initError = ""},
};

// One unit label with the number of such units in a metre. The label is matched whole and case
// counts, so "Km" would find no entry.
struct UnitFactor {
  std::string_view label;
  double factor;
};

// The centre of one axis: the corner sum in the header's fixed point, halved as a double.
double centre(Fixed4 a, Fixed4 b) { return (a + b).toDouble() / 2; }

void debuggerMessage(const std::string& text) {
  if (RTADebuggerMessage) RTADebuggerMessage(text);
}

// The interim secondary operand: 1000 x 500 BYTE, every pixel -9999.
bool offerInterimSecondary(const RttEngineTexts& texts) {
  // The same wording goes to the debugger's line and into the question box.
  const std::string offer =
      "Secondary operand empty. Load with an image 1000x500?\r\n\r\n(If no program not startable.)";
  debuggerMessage(offer);
  // Any answer but Yes leaves before register 8 is touched.
  if (platform().showMessage(offer, texts.boxTitle, MsgButtons::YesNo) != MsgAnswer::Yes) return false;
  int32_t x = 1000, y = 500;
  uint8_t bands = 1;
  FIXHeader hdr;
  FIXHdrInit(hdr, x, y, bands, 0, "BYTE");
  // Bands count from 1, so the span starts at element 1 of BandEmpty and covers kMaxBands values.
  FIXMatClear(hdr, RM08, std::span<const float>(BandEmpty + 1, kMaxBands));
  // The header, name and in-use mark follow only after a clear without error; otherwise the
  // register would be announced as filled while its matrix is not.
  if (FIXErrCode != 0) return false;
  RMHdr[8] = hdr;
  RMFile[8] = texts.interimName;
  // The mark RttTargetFrame tests: while it stands, the next engine that takes its frame from
  // register 8 uses this operand without asking again.
  RMUsed[8] = -1;
  return true;
}

}  // namespace

// The south-west corner is position 1, because (i - 1) is then 0. With swx = 10 and px = 0.5,
// geoX(5) gives 10 + 0.5 * 4 = 12, and imgX(12) gives 2 / 0.5 + 1 = 5 again. The reverse direction
// divides by the pixel size, so px and py must not be 0 there.
RttGeoAxes::RttGeoAxes(const FIXHeader& h) : swx(h.GeoSWPX.toDouble()), swy(h.GeoSWPY.toDouble()) {
  FIXCoordPixelSize(h, px, py);
}

// With previous = 15 and row = 65 the loop polls 20, 40 and 60, and the last call polls 65. With
// row = 60 it polls 20 and 40 only, since m stays below row, and 60 comes once from the last call.
// A row not beyond previous is simply polled itself. An abort inside the loop leaves previous as
// it was.
int16_t RttProgressRows(int32_t& previous, int32_t row, const std::string& text) {
  // Counted in 64 bits so that stepping by 20 near the top of the int32_t range cannot overflow; m
  // stays below row, so the cast back loses nothing.
  for (int64_t m = (static_cast<int64_t>(previous) / 20 + 1) * 20; m < row; m += 20)
    if (m > previous && DIPProgress(static_cast<int32_t>(m), text) == -1) return -1;
  previous = row;
  return DIPProgress(row, text);
}

// The enumerator's value is the index, with no range check: Radio is 6 and picks the seventh row,
// the one with the empty letter. A new engine needs its enumerator and its row at the same
// position.
const RttEngineTexts& rttTexts(RttEngine engine) { return kTexts[static_cast<int>(engine)]; }

double RttUnitFactor(const FIXHeader& hdr) {
  // Each factor is units per metre. For degrees, PRJSeaMile * 60 is the length of one degree, a
  // sea mile being one minute of arc: a mile of 1852 m gives 111120 m, hence about 0.000009
  // degrees per metre. For inches, 1000 / 25.4 gives about 39.37. The labels all differ, so the
  // order of the entries does not matter.
  const UnitFactor factors[] = {
      {"km", 1.0 / 1000}, {"m", 1}, {"cm", 100}, {"mm", 1000}, {"\u00b5", 1000000},
      {"\u00b0", 1 / (PRJSeaMile * 60)}, {"\"", 1000 / 25.4}, {"E", 10000}, {"F", 100000},
  };
  FIXCoordParamsOut p;
  FIXCoordParams(hdr, p);
  for (const auto& f : factors)
    if (f.label == p.unitLabel) return f.factor;
  return 1;
}

RTAAssembleParams RttSetupParams(const FIXHeader& source, const FIXHeader& target) {
  RTAAssembleParams p;
  // The earth figure is read from the globals at each call, so a change to it reaches an engine
  // with its next assembly.
  p.earthRadius = EarthRadius;
  p.earthFlattening = EarthFlattening;
  // Both corners of a pair belong to the same axis: x edges at 10 and 20 give (10 + 20) / 2 = 15.
  p.cx = centre(source.GeoSWPX, source.GeoNEPX);
  p.cy = centre(source.GeoSWPY, source.GeoNEPY);
  p.cx2 = centre(target.GeoSWPX, target.GeoNEPX);
  p.cy2 = centre(target.GeoSWPY, target.GeoNEPY);
  // Source and target are looked up separately because their units may differ: a source in km gets
  // 0.001 while a target in m gets 1.
  p.sourceUnits = RttUnitFactor(source);
  p.targetUnits = RttUnitFactor(target);
  return p;
}

// Accepts CR, LF and CR LF as line ends, even mixed in one file: "a\rb\nc" becomes
// "a\r\nb\r\nc\r\n". An empty file stays an empty text, which is what RttRefuseEmptyProgram looks
// for.
std::string RttReadProgram(const std::string& path) {
  const std::string decoded = decodeTextFile(readFileBytes(path));
  std::string text;
  // Room for the added characters, one eighth on top; this is only a hint, and a text of very
  // short lines still grows beyond it.
  text.reserve(decoded.size() + decoded.size() / 8);
  size_t i = 0;
  while (i < decoded.size()) {
    const size_t end = decoded.find_first_of("\r\n", i);
    // The last line has no line end of its own and still gets one. A text that does end in a line
    // break leaves i at the size instead, so the loop stops without adding an empty line.
    if (end == std::string::npos) {
      text.append(decoded, i, std::string::npos).append("\r\n");
      break;
    }
    text.append(decoded, i, end - i).append("\r\n");
    i = end + 1;
    // A CR directly followed by LF is one line end. Without this step the LF would count as a
    // second one and put an empty line after each line of a CR LF file.
    if (decoded[end] == '\r' && i < decoded.size() && decoded[i] == '\n') ++i;
  }
  return text;
}

bool SUBRttSetup(RTAEngineLock& lock, const std::string& text, const FIXHeader& source,
                 const FIXHeader& target, const RttEngineTexts& texts) {
  // Cleared first, so that a code left from earlier work is not taken for the result of this
  // assembly.
  FIXErrCode = 0;
  // Refused while another engine or the debugger holds the tables: their program must not be
  // replaced under them, and this engine must not run it (each of its pixels would ask the
  // busy processor's question). It ends as an abort before anything is touched.
  if (!lock.assemble(text, RttSetupParams(source, target)) || !lock.owns()) FIXErrCode = err::Abort;
  // Tested before the general error branch: an abort code is also nonzero and would otherwise show
  // the error box and let the engine run on.
  if (rttAborted()) {
    platform().setStatusText(texts.assemblyAbort);
    return false;
  }
  if (FIXErrCode != 0) {
    HPErrMessage(texts.assemblerError);
    // The engine goes on after the box, and later steps such as RttStoreTarget read the same code;
    // left standing, it would pass for their failure.
    FIXErrCode = 0;
  }
  return true;
}

// The text is read first, so a missing program file fails before any question or dialog appears.
// The empty test comes last, so with an empty program the user is still asked for the frame, and a
// frame that fails or is declined decides the outcome.
bool RttProgramAndFrame(const std::string& path, const RttEngineTexts& texts, std::string& text, FIXHeader& frame) {
  text = RttReadProgram(path);
  FIXErrCode = 0;
  if (!RttTargetFrame(texts, frame)) return false;
  return !RttRefuseEmptyProgram(texts, text);
}

bool RttRunAt(double x, double y, const char* abortText) {
  // Input and result use different symbols: the position goes in through x and y, and the caller
  // reads x' and y' after a true result. An error code other than an abort also returns true.
  RTASymbols[RTAAdrX].Value = x;
  RTASymbols[RTAAdrY].Value = y;
  RTAProcessor();
  if (!rttAborted()) return true;
  platform().setStatusText(abortText);
  return false;
}

bool RttTargetFrame(const RttEngineTexts& texts, FIXHeader& frame) {
  FIXErrCode = 0;
  // Modes 2 and 3 take an existing geometry; the remaining values share the default branch.
  switch (OptGeoTarMod) {
    case 2:
      if (RMUsed[8] == -1) {
        debuggerMessage(texts.secondaryText);
      } else if (!offerInterimSecondary(texts)) {
        return false;
      }
      // Reached with a register that was already in use or one just filled by the interim operand,
      // which has stored its header by then.
      frame = RMHdr[8];
      return true;
    case 3: {
      const std::string file = SUBDatOpenDialog(texts.frameTitle, texts.frameFilter);
      // The dialog's own result is not tested: a cancelled dialog gives an empty name,
      // which the header reader refuses with its code.
      FIXHdrRead(frame, file);
      if (FIXErrCode != 0) {
        // Kept across the message box and set again afterwards, so the caller gets the reader's
        // code whatever happens to the global while the box is open.
        const uint8_t code = FIXErrCode;
        platform().showMessage(std::string(texts.unreadableFile) + file +
                               " not readable. Error code: " + std::to_string(code));
        FIXErrCode = code;
        return false;
      }
      return true;
    }
    // Any mode other than 2 and 3, out-of-range values included, gets a fresh one-band 1000 x 500
    // frame without a question.
    default: {
      int32_t x = 1000, y = 500;
      uint8_t bands = 1;
      FIXHdrInit(frame, x, y, bands, 0, "BYTE");
      return true;
    }
  }
}

// A text of blank lines only is not empty here, because RttReadProgram turns each of them into CR
// LF; such a program goes on to the assembler.
bool RttRefuseEmptyProgram(const RttEngineTexts& texts, const std::string& text) {
  if (!text.empty()) return false;
  FIXErrCode = err::EndOfFile;
  platform().setStatusText(texts.emptyText);
  return true;
}

void RttRunFramedEngine(const RttEngineTexts& texts, const std::string& program, int32_t sn, int32_t coordinateBands,
                        FIXMatrix& T, int32_t tn, const std::function<bool(const FIXHeader& target)>& rows) {
  // The trap surrounds all steps, so a failure raised while reading the program is stored just
  // like one raised in the rows.
  runOperation({.title = texts.command, .trap = OpTrap::Store}, [&](OperationRun&) {
    std::string text;
    FIXHeader frame;
    if (!RttProgramAndFrame(program, texts, text, frame)) return false;
    // Starts as a copy of the source's header, so whatever the frame does not replace carries
    // over. The register itself keeps its header until RttStoreTarget, which lets SUBRttSetup
    // still read the source geometry when sn and tn are the same.
    FIXHeader target = RMHdr[sn];
    SUBGeoTargetTakeGeometry(frame, target);
    // Applied after the geometry and before the clear, which builds the matrix from this header.
    // With 0 the target keeps the source's bands and data type.
    if (coordinateBands > 0) RttGeneratorHeader(target, coordinateBands);
    // Created after the questions and dialogs, so the tables are not held while the user answers.
    // It lives until the lambda is left, so each return below gives them up.
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, RMHdr[sn], target, texts)) return false;
    if (!RttStoreTarget(texts, target, T, tn)) return false;
    // One unit of the bar stands for 20 rows: 500 rows give a range of 0 .. 25. Dividing as float
    // keeps the remainder, so 510 rows give 25.5. T has its new size only after the store above.
    platform().setProgressRange(0, static_cast<float>(T.ubound(2)) / 20);
    // Leaving here skips the end report, which would otherwise clear the abort code and overwrite
    // the text of the row loop.
    if (!rows(target)) return false;
    RttEndReport(texts.endName);
    return true;
  });
}

bool RttStoreTarget(const RttEngineTexts& texts, FIXHeader& hdr, FIXMatrix& target, int32_t targetReg) {
  FIXMatClear(hdr, target, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) {
    platform().setStatusText(texts.initError + std::to_string(FIXErrCode));
    return false;
  }
  RMHdr[targetReg] = hdr;
  RMUsed[targetReg] = -1;
  return true;
}

void RttEndReport(const char* name) {
  const std::string named = std::string(name) + ", " + RTAProgName;
  RttEndReport(named + ": Finished.", named + " finished: No error.");
}

void RttEndReport(const std::string& withErrors, const std::string& withoutErrors) {
  // A code left by the last pixel does not decide the report; the counts in the code table do.
  FIXErrCode = 0;
  double errors = 0;
  // Line counts of 3, 0 and 2 add up to 5 and choose withErrors. The sum is a double, so many
  // lines with high counts cannot overflow it.
  for (const RTACodeLine& line : RTACode) errors += line.Errors;
  platform().setStatusText(errors > 0 ? withErrors : withoutErrors);
}

std::string RttCodeAndText(const std::string& text) {
  // Copied once so that the number and its explanation belong to the same code. to_string takes
  // the byte as an int and writes digits, for example "37", not a character.
  const uint8_t code = FIXErrCode;
  return text + std::to_string(code) + " (" + FIXDescErrorText(code) + ")";
}

// Other nonzero codes do not count, so a caller that minds them tests FIXErrCode itself, as
// SUBRttSetup does right after this call.
bool rttAborted() { return FIXErrCode == err::Abort || FIXErrCode == err::Cancelled; }

void RttGeneratorHeader(FIXHeader& hdr, int32_t bands) {
  hdr.ImgNofB = bands;
  hdr.RadMode = bands == 1 ? "MONO" : "XY";
  hdr.ImgDTyp = "SINGLE";
  // White lies below black, so the ramp darkens from -180 towards 180 and a value of 0 falls
  // halfway between.
  hdr.RadWLev = Fixed4::fromInt(-180);
  hdr.RadBLev = Fixed4::fromInt(180);
}

}  // namespace qlb
