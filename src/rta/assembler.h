#pragma once
// The RT assembler: turns an RTA source text into the code table and the symbol table
// (rta/tables.h) in one call. Faulty lines are described in an error listing
// (RTAReportText), shown at the end in the halt window; the user continues with the program
// as far as it was assembled, or aborts.
//
// Source text: lines end with CR LF, LF or CR. TABs count as blanks, runs of blanks as one,
// blanks around a line and empty lines do not count. A line ending in "¶" continues on the
// next non-empty line, joined without a separator. The logical lines so made are numbered
// from 1 (comment lines count). ";" starts a comment; "name:" as the first token defines a
// label (the rest of the line is dropped). A line is a mnemonic and up to three operands;
// further tokens are ignored, missing operands are the empty symbol ".".

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

// The parameters of an assembly: the earth figure and the source and target geometry.
struct RTAAssembleParams {
  double earthRadius = 0;      // metres: symbol "®", factor of Rx, Ry, Rx', Ry'
  double earthFlattening = 0;  // symbol "®f"
  double cx = 0, cy = 0;       // source image centre, symbols Cx, Cy
  double cx2 = 0, cy2 = 0;     // target image centre, symbols Cx', Cy'
  double sourceUnits = 1;      // source geo units per metre: Rx = Ry = units * radius
  double targetUnits = 1;      // target geo units per metre: Rx' = Ry'
};

// Assembles `source`. FIXErrCode afterwards: 0 assembled (the listing may hold errors the
// user chose to continue with); 90 aborted in the halt window, or an error of "_var" or
// "_lab" stopped the assembly ("Assembler aborted" in the status field); another code: a
// run-time failure was trapped and reported. A call while the processor, the assembler or a
// projection engine is busy is refused with a message box and changes nothing, FIXErrCode
// included.
void RTAAssemble(const std::string& source, double earthRadius, double earthFlattening,
                 double cx, double cy, double cx2, double cy2, double sourceUnits,
                 double targetUnits);
void RTAAssemble(const std::string& source, const RTAAssembleParams& p);

// Appends the listing line of logical line `lineIndex` (0-based) with the current error code
// and its text (and `extra` when not empty) to RTAReportText; then FIXErrCode := 0. Without
// an assembly under way the line text is empty.
void RTAAsmErrorLine(int32_t lineIndex, const std::string& extra);

// The logical lines of a source text, numbered from 0, before comments and labels are
// treated: continuations joined, blanks normalised, empty lines dropped.
std::vector<std::string> RTALogicalLines(const std::string& source);

// Reads an ".rta" file: UTF-8 when it is valid UTF-8, else Windows-1252. A file that cannot
// be read raises its run-time failure.
std::string RTASourceRead(const std::string& path);

// The projection engine's hold on the RT tables, from its own assembly to its end: while
// it lives, RTAEngineBusy is -1 and every other assembly is refused. A lock taken while
// another is held owns nothing.
class RTAEngineLock {
 public:
  RTAEngineLock();
  ~RTAEngineLock();
  RTAEngineLock(const RTAEngineLock&) = delete;
  RTAEngineLock& operator=(const RTAEngineLock&) = delete;
  bool owns() const { return owns_; }
  // The engine's own assembly, which the lock lets through (refused when not owned, or while
  // a program runs or is being assembled elsewhere, as in the debugger). False when refused:
  // the tables then hold the other program, which the engine must not run.
  bool assemble(const std::string& source, const RTAAssembleParams& p);

 private:
  bool owns_ = false;
};

}  // namespace qlb
