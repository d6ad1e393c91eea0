#include "projection/large_direct_generator.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "huge/targets.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr int32_t kSourceSlot = 1, kTargetSlot = 2;

// One generator file: its header slot and row buffer. The files are built under temporary
// names and published at a good end or an abort (with the rows written so far); a failure
// keeps none of them.
struct GeneratorFile {
  int32_t slot;
  int32_t buffer;
};

// "<text><code> (<code's text>)" in the status field; the code stays.
bool fileFailure(const std::string& text) {
  platform().setStatusText(text + std::to_string(FIXErrCode) + " (" + FIXDescErrorText(FIXErrCode) + ")");
  return false;
}

bool createFile(huge::HugeRun& run, const GeneratorFile& f, const std::string& path, const char* status,
                const char* initFailure, const char* mountFailure) {
  platform().setStatusText(status);
  if (!run.create(f.slot, path)) return fileFailure(initFailure);
  if (!run.openCreated(f.slot)) return fileFailure(mountFailure);
  return true;
}

// Rows 1 .. Y of a file from the empty row in buffer; the auxiliary line counts them.
bool clearRows(const huge::HugeRun& run, const GeneratorFile& f, const FIXLine& empty, const std::string& label,
               const char* failure) {
  const int32_t Y = LIHdr[f.slot].ImgYYYY;
  int16_t number = run.file(f.slot);
  for (int32_t j = 1; j <= Y; ++j) {
    int32_t row = j;
    FIXLinWrite(LIHdr[f.slot], empty, number, row);
    if (FIXErrCode != 0) return fileFailure(failure);
    platform().setAuxText(label + std::to_string(j) + "/" + std::to_string(Y));
  }
  return true;
}

bool readFirstRow(const huge::HugeRun& run, const GeneratorFile& f, const char* failure) {
  int32_t row = 1;
  int16_t number = run.file(f.slot);
  FIXLinRead(LIHdr[f.slot], LIRowBuf[f.buffer], number, row);
  return FIXErrCode == 0 || fileFailure(failure);
}

void endReport(const char* name) {
  FIXErrCode = 0;
  double errors = 0;
  for (const RTACodeLine& line : RTACode) errors += line.Errors;
  platform().setStatusText(std::string(name) + ", " + RTAProgName +
                           (errors > 0 ? ": Fertig." : ": Ohne Fehler beendet."));
}

}  // namespace

void SUBRttLargeDirectGenerator(std::string& program, std::string& sourceGeometry, std::string& targetGeometry,
                                std::string& generator, std::string& generatorY) {
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeDirectGenerator);
  const bool twoFiles = !generatorY.empty();
  GeneratorFile first{3, 1}, second{4, 2};
  qlbTrap([&] {
    FIXErrCode = 0;
    for (const std::string* target : {&generator, &generatorY})
      if (huge::hugeTargetRefused(texts.reportName, *target, {program, sourceGeometry, targetGeometry})) return;
    const std::string text = RttReadProgram(program);
    FIXErrCode = 0;
    platform().setAuxText("OPEN");
    FIXHdrRead(LIHdr[kSourceSlot], sourceGeometry);
    if (FIXErrCode != 0) {
      platform().setStatusText("Source geometry image read error. Abort. Error code: " + std::to_string(FIXErrCode));
      return;
    }
    FIXHdrRead(LIHdr[kTargetSlot], targetGeometry);
    if (FIXErrCode != 0) {
      platform().setStatusText("Target geometry image read error. Abort. Error code: " + std::to_string(FIXErrCode));
      return;
    }
    FIXHeader& g = LIHdr[first.slot];
    g = LIHdr[kSourceSlot];
    RttGeneratorHeader(g, twoFiles ? 1 : 2);
    if (twoFiles) LIHdr[second.slot] = g;

    platform().setAuxText("ASSEMBLER PASS");
    QLBWait(5);
    if (RttRefuseEmptyProgram(texts, text)) return;
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, LIHdr[kSourceSlot], LIHdr[kTargetSlot], texts)) return;

    platform().setAuxText("INIT PASS");
    huge::HugeRun run;
    if (!createFile(run, first, generator, "Generator image initialization ...",
                    "Generator image initialization error, error code ", "Generator image mount error, error code "))
      return;
    if (twoFiles && !createFile(run, second, generatorY, "2nd generator image initialization ...",
                                "2nd generator image initialization error, error code ",
                                "2nd generator image mount error, error code "))
      return;

    platform().setAuxText("CLEAR PASS");
    platform().processEvents();
    platform().setStatusText("Generator image matrix initialization ...");
    if (!readFirstRow(run, first, "Generator image access error, error code ")) return;
    FIXLine& row1 = LIRowBuf[first.buffer];
    const int32_t X = g.ImgXXXX, Y = g.ImgYYYY;
    for (int32_t b = 1; b <= (twoFiles ? 1 : 2); ++b) std::fill_n(row1.ptr(row1.lbound(1), b), X + 32, kEmptyPixel);
    if (!clearRows(run, first, row1, "CLEAR PASS: LINE ", "Generator image matrix initialization error, error code "))
      return;
    if (twoFiles) {
      platform().setStatusText("2nd generator image matrix initialization ...");
      if (!clearRows(run, second, row1, "CLEAR PASS 2: LINE ",
                     "2nd generator image matrix initialization error, error code "))
        return;
    }
    platform().processEvents();
    if (twoFiles && !readFirstRow(run, second, "2nd generator image access error, error code ")) return;

    platform().setProgressRange(0, static_cast<float>(Y) / 20);
    platform().setAuxText("GENERATION PASS");
    const RttGeoAxes grid(LIHdr[kSourceSlot]);
    const std::string progress = texts.progressPrefix + RTAProgName;
    const char* abortText = twoFiles ? "Projection engine/large-image direct generator: Prozess aborted."
                                     : texts.processAbort;
    float* xs = row1.ptr(0, 1);
    float* ys = twoFiles ? LIRowBuf[second.buffer].ptr(0, 1) : row1.ptr(0, 2);
    int16_t firstNo = run.file(first.slot), secondNo = run.file(second.slot);
    // An abort keeps the files with the rows written so far; a failure keeps none.
    const auto aborted = [&] { return RttKeepAbortedTargets(run); };
    for (int32_t j = 1; j <= Y; ++j) {
      const double gy = grid.geoY(j);
      for (int32_t i = 1; i <= X; ++i) {
        if (!RttRunAt(grid.geoX(i), gy, abortText)) return aborted();
        xs[i] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
        ys[i] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
      }
      int32_t row = j;
      FIXLinWrite(LIHdr[first.slot], row1, firstNo, row);
      if (FIXErrCode != 0) return (void)fileFailure("Generator image write error, error code ");
      if (twoFiles) {
        FIXLinWrite(LIHdr[second.slot], LIRowBuf[second.buffer], secondNo, row);
        if (FIXErrCode != 0) return (void)fileFailure("2nd generator image write error, error code ");
      }
      if (DIPProgress(j, progress) == -1) return aborted();
    }
    platform().setProgressValue(0);
    platform().setAuxText("");
    if (!run.closeAll()) return (void)fileFailure("Generator image write error, error code ");
    endReport(texts.endName);
  });
  LIRowBuf[first.buffer].erase();
  LIRowBuf[second.buffer].erase();
}

}  // namespace qlb
