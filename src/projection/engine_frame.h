#pragma once
// What the projection engines share: the texts of every engine in one table, the reading of
// the program text, the unit factor and the set-up that hands the source and target geometry
// to the RT assembler, the target frame of the register engines (OptGeoTarMod), the storing
// of the target, the progress poll and the end report. Each engine writes only its loop.
//
// An engine holds the RT tables (RTAEngineLock) from its own assembly to its end, so that
// nobody re-assembles the program under its pixel loop while the poll lets events run.

#include <cstdint>
#include <functional>
#include <string>

#include "core/numbers.h"
#include "fix/header.h"
#include "fix/matrix.h"
#include "rta/assembler.h"

namespace qlb {

// The texts of one engine. Empty where the engine has no such step.
struct RttEngineTexts {
  const char* letter;          // "T", "G", ...; empty for the radio engine
  const char* command;         // the command name
  const char* reportName;      // prefix of the end, abort and empty-program texts
  const char* endName;         // prefix of the end report
  const char* progressPrefix;  // "Projection engine T, "
  const char* emptyText;       // "<report name>: Empty file or EOF detected."
  const char* assemblyAbort;   // abort during the assembly
  const char* processAbort;    // abort during the pixel loop
  const char* assemblerError;  // the error box of a faulty program
  const char* boxTitle;        // title of the secondary-operand question
  const char* interimName;     // name of the interim secondary operand
  const char* secondaryText;   // the debugger's line when RM08 gives the frame
  const char* unreadableFile;  // text before the name of an unreadable geometry file
  const char* initError;       // text before the code of a failed clear
  const char* frameTitle = "Target geometry file";  // the geometry file's open dialog
  const char* frameFilter = "Fiximages|*.fix";
};

// The straight line between image and geo coordinates of one header, taken once, with the
// arithmetic of FIXCoordImgToGeo and FIXCoordGeoToImg (which also clear the error code).
struct RttGeoAxes {
  double swx, swy, px, py;
  explicit RttGeoAxes(const FIXHeader& h);
  double geoX(double i) const { return swx + px * (i - 1); }
  double geoY(double j) const { return swy + py * (j - 1); }
  double imgX(double gx) const { return (gx - swx) / px + 1; }
  double imgY(double gy) const { return (gy - swy) / py + 1; }
};

enum class RttEngine : int {
  Transformator, Generator, LargeGenerator, Translator, LargeTranslator, Animator, Radio,
  Differentiator, DirectDifferentiator, DirectTransformator, DirectGenerator,
  LargeDirectGenerator, DirectTranslator, LargeDirectTranslator
};
const RttEngineTexts& rttTexts(RttEngine engine);

// The engines write the message line of the RT debugger window through this hook; the
// debugger installs it (the window need not be shown). Without one the text is dropped.
extern std::function<void(const std::string&)> RTADebuggerMessage;

// Geo units of a header's unit that make one metre: km 1/1000, m 1, cm 100, mm 1000,
// µ 1e6, ° 1 / (PRJSeaMile × 60), inch 1000 / 25.4, E 10000, F 100000, any other 1.
double RttUnitFactor(const FIXHeader& hdr);

// The assembly parameters of a source and a target header: the earth figure, the centres
// (corner sums in fixed point, then halved) and the unit factors.
RTAAssembleParams RttSetupParams(const FIXHeader& source, const FIXHeader& target);

// The program text of an ".rta" file: every line followed by CR LF, the code page converted.
// A missing or unreadable file raises its run-time failure.
std::string RttReadProgram(const std::string& path);

// Assembles text under the engine's lock with the geometry of source and target. Returns
// false when the engine ends here (an abort, code 90 or 91, after its text); a faulty
// program shows the error box, leaves code 0 and returns true.
bool SUBRttSetup(RTAEngineLock& lock, const std::string& text, const FIXHeader& source,
                 const FIXHeader& target, const RttEngineTexts& texts);

// The start of the engines that run a program over a target frame: the program text, then
// the frame by OptGeoTarMod, then the empty-program test (code 37 and the engine's text).
// False when the engine ends here (the code as RttTargetFrame leaves it, or 37).
bool RttProgramAndFrame(const std::string& path, const RttEngineTexts& texts, std::string& text, FIXHeader& frame);

// One run of the program for the position (x, y) (x', y' stay in the symbol table). False
// when the run ended the command (code 90 or 91): the status field then shows abortText.
bool RttRunAt(double x, double y, const char* abortText);

// The target geometry by OptGeoTarMod into frame. False when the engine ends here: code 0
// when the user declined the interim secondary operand, else the header reader's code.
bool RttTargetFrame(const RttEngineTexts& texts, FIXHeader& frame);

// Refuses an empty program text: code 37 and the engine's text. True when it refused.
bool RttRefuseEmptyProgram(const RttEngineTexts& texts, const std::string& text);

// Runs a register engine with a target frame (T, G) in the operation frame, a failure trapped
// and stored for the command's report: reads the program, makes the target header (the
// source's with the geometry of OptGeoTarMod; with coordinateBands 1 or 2 a coordinate image,
// RttGeneratorHeader), refuses an empty program, assembles it under the engine's lock, stores
// the target into register tn and sets the progress bar to 0 .. T's rows / 20; then
// rows(target), false when the engine ends there, and the end report when they ran through.
// An engine that ends early has written its text and set the code; its target register is
// unchanged when it ends before its rows.
void RttRunFramedEngine(const RttEngineTexts& texts, const std::string& program, int32_t sn, int32_t coordinateBands,
                        FIXMatrix& T, int32_t tn, const std::function<bool(const FIXHeader& target)>& rows);

// Clears the target matrix from hdr (-9999 inside, the margin value in the frame) and only
// then stores hdr as the target register's header and marks it in use: a refused size or a
// lack of memory leaves the register's header and matrix as they were. False (with the
// engine's text and the code) on failure.
bool RttStoreTarget(const RttEngineTexts& texts, FIXHeader& hdr, FIXMatrix& target, int32_t targetReg);

// Hands the progress poll the row a sample row rounds to, and first every multiple of 20
// that the rows skipped since the last call (rows that advance by more than one would
// otherwise step over the rows on which the poll acts). previous starts below the first row.
// Returns -1 when the user aborted.
int16_t RttProgressRows(int32_t& previous, int32_t row, const std::string& text);

// After the last row: code 0 and "<name>, <program>: Finished." when the code table counted
// errors, else "<name>, <program> finished: No error.".
void RttEndReport(const char* name);
// The same with an engine's own words: code 0, then withErrors when the code table counted
// errors, else withoutErrors.
void RttEndReport(const std::string& withErrors, const std::string& withoutErrors);

// "<text><code> (<the code's text>)" for the code now set.
std::string RttCodeAndText(const std::string& text);

// True when the code is an abort (90, 91) after a program run or a poll.
bool rttAborted();

// A program result as a 32-bit image keeps it: limited to -1e36 .. 1e36 (a NaN passes).
inline double RttLimited(double v) {
  if (v > 1e36) return 1e36;
  if (v < -1e36) return -1e36;
  return v;
}

// The translators' longitude shift in degrees: clamped into 0 .. 360, a NaN gives 0.
inline double RttClampShift(double shift) { return !(shift >= 0) ? 0 : shift > 360 ? 360 : shift; }

// The pixel a position in matrix index units falls on, halves to the even one; the caller has
// checked that the position lies in the matrix.
inline int32_t RttHalf(double v) { return static_cast<int32_t>(roundHalfEven(v)); }

// A generator's x' turned by the shift: added only when the shift is not 0, then brought to
// 180 or below by at most two turns (nothing is wrapped below -180).
inline double RttShifted(double gx, double shift) {
  if (shift == 0) return gx;
  gx += shift;
  if (gx > 180) gx -= 360;
  if (gx > 180) gx -= 360;
  return gx;
}

// Makes hdr the header of a coordinate (generator) image: SINGLE values in bands bands, "XY"
// for two bands (x' and y') or "MONO" for one, black 180 and white -180, so that longitudes
// show as a grey ramp. The size and geometry stay hdr's.
void RttGeneratorHeader(FIXHeader& hdr, int32_t bands);

}  // namespace qlb
