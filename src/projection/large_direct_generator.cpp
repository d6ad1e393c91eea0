/*
 * Computes, for the pixels of the source geometry, the positions a user's RTA program answers, and
 * streams them row by row to one two-band file or two one-band files. SUBRttLargeDirectGenerator
 * reads both headers into LIHdr, derives the generator headers from the source's and assembles the
 * program; only then does initAndClear make the files and generationPass fill them. The steps
 * share LIHdr and LIRowBuf: a header slot must be filled before its file is created, and
 * generationPass relies on the row buffers as initAndClear read them. A step that returns false
 * ends the run.
 */
#include "projection/large_direct_generator.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "huge/targets.h"
#include "projection/engine_frame.h"
#include "projection/row_files.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr int32_t kSourceSlot = 1, kTargetSlot = 2;

// One generator file: its header slot and row buffer.
struct GeneratorFile {
  int32_t slot;
  int32_t buffer;
};
// Slots 1 and 2 of LIHdr hold the two input geometries, so the generator files take 3 and 4. The
// buffer numbers index LIRowBuf, a separate array, and may repeat the slot numbers.
constexpr GeneratorFile kFirst{3, 1}, kSecond{4, 2};

// The OPEN step: the source and target geometry into their LIHdr slots. False with the text.
bool readGeometry(const std::string& sourceGeometry, const std::string& targetGeometry) {
  FIXHdrRead(LIHdr[kSourceSlot], sourceGeometry);
  if (FIXErrCode != 0) {
    platform().setStatusText("Source geometry image read error. Abort. Error code: " + std::to_string(FIXErrCode));
    return false;
  }
  FIXHdrRead(LIHdr[kTargetSlot], targetGeometry);
  if (FIXErrCode != 0) {
    platform().setStatusText("Target geometry image read error. Abort. Error code: " + std::to_string(FIXErrCode));
    return false;
  }
  return true;
}

bool createFile(RttRowFiles& files, const GeneratorFile& f, const std::string& path, const char* status,
                const char* initFailure, const char* mountFailure) {
  platform().setStatusText(status);
  return files.create(f.slot, path, initFailure, mountFailure);
}

// Rows 1 .. Y of a file from the empty row; the auxiliary line counts them.
bool clearRows(RttRowFiles& files, const GeneratorFile& f, const FIXLine& empty, const std::string& label,
               const char* failure) {
  // The same row goes to each j, so it must already have the file's width and band count. With Y =
  // 0 nothing is written and the result is true.
  const int32_t Y = LIHdr[f.slot].ImgYYYY;
  for (int32_t j = 1; j <= Y; ++j) {
    if (!files.write(f.slot, empty, j, failure)) return false;
    platform().setAuxText(label + std::to_string(j) + "/" + std::to_string(Y));
  }
  return true;
}

// Fills the file's row buffer from the file itself: generationPass takes pointers into that buffer
// and does not size it.
bool readFirstRow(RttRowFiles& files, const GeneratorFile& f, const char* failure) {
  return files.read(f.slot, LIRowBuf[f.buffer], 1, failure);
}

// The INIT PASS and the CLEAR PASS: the files made and every row of them empty.
bool initAndClear(RttRowFiles& files, bool two, const std::string& generator, const std::string& generatorY) {
  platform().setAuxText("INIT PASS");
  if (!createFile(files, kFirst, generator, "Generator image initialization ...",
                  "Generator image initialization error, error code ", "Generator image mount error, error code "))
    return false;
  if (two && !createFile(files, kSecond, generatorY, "2nd generator image initialization ...",
                           "2nd generator image initialization error, error code ",
                           "2nd generator image mount error, error code "))
    return false;
  platform().setAuxText("CLEAR PASS");
  platform().processEvents();
  platform().setStatusText("Generator image matrix initialization ...");
  if (!readFirstRow(files, kFirst, "Generator image access error, error code ")) return false;
  FIXLine& row1 = LIRowBuf[kFirst.buffer];
  const int32_t X = LIHdr[kFirst.slot].ImgXXXX;
  // Starts at the buffer's lower bound, not at column 1, so the margin columns are emptied too: X
  // = 100 fills 132 values per band. A single file has two bands to empty, a file of a pair has
  // one.
  for (int32_t b = 1; b <= (two ? 1 : 2); ++b) std::fill_n(row1.ptr(row1.lbound(1), b), X + 32, kEmptyPixel);
  if (!clearRows(files, kFirst, row1, "CLEAR PASS: LINE ", "Generator image matrix initialization error, error code "))
    return false;
  if (two) {
    platform().setStatusText("2nd generator image matrix initialization ...");
    // The first file's empty row serves here as well: the second header is a copy of the first, so
    // width and band count agree.
    if (!clearRows(files, kSecond, row1, "CLEAR PASS 2: LINE ",
                   "2nd generator image matrix initialization error, error code "))
      return false;
  }
  platform().processEvents();
  // With two files the second buffer has not been loaded up to this point; this read does it
  // before generationPass points into it.
  return !two || readFirstRow(files, kSecond, "2nd generator image access error, error code ");
}

// The GENERATION PASS: every pixel of the source geometry through the program, row by row
// into the file(s). False when the engine ends (an abort or a file failure, with its text).
bool generationPass(RttRowFiles& files, bool two) {
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeDirectGenerator);
  const int32_t X = LIHdr[kFirst.slot].ImgXXXX, Y = LIHdr[kFirst.slot].ImgYYYY;
  platform().setProgressRange(0, static_cast<float>(Y) / 20);
  platform().setAuxText("GENERATION PASS");
  const RttGeoAxes grid(LIHdr[kSourceSlot]);
  const std::string progress = texts.progressPrefix + RTAProgName;
  const char* abortText = two ? "Projection engine/large-image direct generator: Prozess aborted."
                                : texts.processAbort;
  FIXLine& row1 = LIRowBuf[kFirst.buffer];
  FIXLine& row2 = LIRowBuf[kSecond.buffer];
  // Both pointers address column 0, so xs[i] and ys[i] are column i without an offset. With one
  // file y' goes into band 2 of the same buffer, with two into band 1 of the second. The pointers
  // hold for the whole pass because nothing in the loop resizes the buffers.
  float* xs = row1.ptr(0, 1);
  float* ys = two ? row2.ptr(0, 1) : row1.ptr(0, 2);
  for (int32_t j = 1; j <= Y; ++j) {
    const double gy = grid.geoY(j);
    for (int32_t i = 1; i <= X; ++i) {
      // An abort inside a row leaves before that row is written: stopped at row 7, column 40, the
      // file keeps rows 1 .. 6, and row 7 still has the -9999 of the clear pass.
      if (!RttRunAt(grid.geoX(i), gy, abortText)) return false;
      // The limit of 1e36 lies below the largest single value, about 3.4e38, so a limited value
      // fits when it is narrowed from double.
      xs[i] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
      ys[i] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
    }
    if (!files.write(kFirst.slot, row1, j, "Generator image write error, error code ")) return false;
    if (two && !files.write(kSecond.slot, row2, j, "2nd generator image write error, error code "))
      return false;
    // Asked after the row is written, so an abort noticed here still keeps row j.
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttLargeDirectGenerator(std::string& program, std::string& sourceGeometry, std::string& targetGeometry,
                                std::string& generator, std::string& generatorY) {
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeDirectGenerator);
  const bool twoFiles = !generatorY.empty();
  // An early return leaves only the trapped body; the two row buffers are erased after it on those
  // ways too.
  qlbTrap([&] {
    FIXErrCode = 0;
    for (const std::string* target : {&generator, &generatorY})
      if (huge::hugeTargetRefused(texts.reportName, *target, {program, sourceGeometry, targetGeometry})) return;
    const std::string text = RttReadProgram(program);
    // Drops a code left by reading the program, since readGeometry judges the headers by
    // FIXErrCode. A program that gave no text is turned down further below.
    FIXErrCode = 0;
    platform().setAuxText("OPEN");
    if (!readGeometry(sourceGeometry, targetGeometry)) return;
    FIXHeader& g = LIHdr[kFirst.slot];
    g = LIHdr[kSourceSlot];
    // The band count is set before the header is copied for the second file, so both files of a
    // pair get one band and the same size.
    RttGeneratorHeader(g, twoFiles ? 1 : 2);
    if (twoFiles) LIHdr[kSecond.slot] = g;

    platform().setAuxText("ASSEMBLER PASS");
    QLBWait(5);
    if (RttRefuseEmptyProgram(texts, text)) return;
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, LIHdr[kSourceSlot], LIHdr[kTargetSlot], texts)) return;

    // Declared after the lock and therefore destroyed before it: targets that were not published
    // go while the program engine is still held.
    RttRowFiles files(RttCodeWords::CodeAndText);
    if (!initAndClear(files, twoFiles, generator, generatorY)) return;
    // An abort keeps the files with the rows written so far; a failure keeps none.
    if (!generationPass(files, twoFiles)) return files.keepIfAborted();
    platform().setProgressValue(0);
    platform().setAuxText("");
    if (!files.closeAll("Generator image write error, error code ")) return;
    const std::string named = std::string(texts.endName) + ", " + RTAProgName;
    RttEndReport(named + ": Fertig.", named + ": Ohne Fehler beendet.");
  });
  LIRowBuf[kFirst.buffer].erase();
  LIRowBuf[kSecond.buffer].erase();
}

}  // namespace qlb
