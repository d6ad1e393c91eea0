#include "exchange/raw.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "exchange/frame.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb {

RawImpSettingsRec RawImpSettings;

void resetRawGlobals() { RawImpSettings = RawImpSettingsRec{}; }

namespace {

constexpr const char* kRawFilter = "Raw files|*.raw";
constexpr const char* kTypeNames[16] = {"VOID",     "BINARY",  "NONARY",   "BYTE",
                                        "CHAR",     "SHORT",   "RELIEF",   "TETRABYT",
                                        "INTEGER",  "FIXPOINT", "SINGLE",  "OCTABYTE",
                                        "LONG",     "CURRENCY", "DOUBLE",  "COMPLEX"};

}  // namespace

void EXCRawImport() {
  excRunOnSource({.freshErrors = true}, {"Raw import", kRawFilter, "Raw import aborted."}, [](const std::string& path) {
    RawImpSettingsRec& s = RawImpSettings;
    if (s.Initialised == 0) {
      s = RawImpSettingsRec{512, 512, 0, 3, -1};
    }
    int32_t x = s.Columns, y = s.Lines, h = s.HeaderBytes, t = s.TypeNumber;
    int16_t abortFlag = 0;
    QLBDialogInt4("Raw import",
                  "Please enter ... (Type=data type: 4=byte, 5=char, 6=short ... 11=single ... 15=double "
                  "16=complex)",
                  "Number of columns", INT32_MIN, INT32_MAX, x, "Number of lines", INT32_MIN, INT32_MAX, y,
                  "Number of header bytes", 0, INT32_MAX, h, "Type 1-16: VBNBCSRTIFSOLCDC", 1, 16, t, abortFlag);
    if (abortFlag != 0) {
      FIXErrCode = err::Cancelled;
      return;
    }
    s.Columns = x;
    s.Lines = y;
    s.HeaderBytes = h;
    s.TypeNumber = t;
    const std::string type = kTypeNames[std::clamp(t, 1, 16) - 1];
    HPErrSubtextSet("Raw import: Error");
    // The register takes the header only with pixels that match it: a file the library
    // refuses (empty, shorter than it must be) or that fails part-way leaves the accumulator
    // as it was, so the pixels are read aside.
    FIXHeader hdr;
    FIXMatrix read;
    FIXRawRead(hdr, s.Columns, s.Lines, read, path, s.HeaderBytes, type, FixUi::StatusAndProgress);
    if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
    RMMatrix(0).swap(read);
    RMHdr[0] = hdr;
    RMUsed[0] = -1;
    RMFile[0] = "<Aus " + path + " Rohdaten-importiert>";
    Platform& p = platform();
    p.setProgressValue(p.progress().Min);
    p.setStatusText("Rohdaten-Import: Fertig.");
  });
}

void EXCRawExport() {
  excRunOnTarget({.freshErrors = true}, {"Raw export", kRawFilter, "Raw export: aborted."},
                 [](const std::string& path) {
                   const std::string type = toUpperAscii(RMHdr[0].ImgDTyp.str()).substr(0, 3);
                   HPErrSubtextSet("Raw export: Error");
                   // The library writes through a temporary file that replaces the target only when
                   // complete, so an older file is not deleted first: an abort keeps it.
                   FIXHeader work = RMHdr[0];
                   int32_t x = work.ImgXXXX, y = work.ImgYYYY;
                   FIXRawWrite(work, x, y, RMMatrix(0), path, 0, type, FixUi::StatusAndProgress);
                 });
}

}  // namespace qlb
