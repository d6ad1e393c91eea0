/*
 * Turns a target geometry and a user's RTA program into stored source positions, holding one row
 * per file. SUBRttLargeGenerator reads both headers, prepares the output headers in LIHdr and sets
 * up the program before a file is made; clearPass then empties the files and generatorPass fills
 * them. GeneratorFiles ties a file number to its header slot and row buffer, and its count decides
 * whether y' is band 2 of file 0 or band 1 of file 1. Clearing must come first, because an abort
 * publishes the rows not reached as clearPass left them.
 */
#include "projection/large_generator.h"

#include <array>
#include <cstdint>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/header.h"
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

// The generator files in header slots 3 and 4 of LIHdr, with a row buffer each.
struct GeneratorFiles : RttRowFiles {
  static constexpr int32_t kSlot[2] = {3, 4};
  GeneratorFiles() : RttRowFiles(RttCodeWords::CodeAndText) {}
  std::array<FIXLine, 2> row;
  int count = 1;

  // Gives the entry of LIHdr itself, not a copy. The base class creates, reads and writes by that
  // slot, so the header has to be set before the file is made.
  FIXHeader& hdr(int k) { return LIHdr[kSlot[k]]; }
};

// Makes and mounts generator file k. False (with the engine's text) on failure.
bool makeFile(GeneratorFiles& f, int k, const std::string& path, const char* status, const char* initError) {
  platform().setStatusText(status);
  return f.create(GeneratorFiles::kSlot[k], path, initError, "Generator image mount error, error code ");
}

// Row 1 of file 0 with -9999 in the coordinate bands, written to every row of every file.
bool clearPass(GeneratorFiles& f, int32_t Y) {
  Platform& pf = platform();
  pf.processEvents();
  pf.setStatusText("Generator image matrix initialization ...");
  FIXLine& row = f.row[0];
  // The buffer has no size of its own yet; reading a row of the new file supplies one that fits
  // before the loop below indexes it.
  if (!f.read(GeneratorFiles::kSlot[0], row, 1, "Generator image access error, error code ")) return false;
  const int32_t X = f.hdr(0).ImgXXXX;
  // The band bound is 2 for one file and 1 for two, so the loop suits either layout. File 1 has
  // the same header as file 0 and can take the same row.
  for (int32_t b = 1; b <= row.ubound(2); ++b)
    for (int32_t i = 1; i <= X; ++i) row(i, b) = -9999.0f;
  for (int k = 0; k < f.count; ++k) {
    if (k == 1) {
      pf.processEvents();
      pf.setStatusText("2nd generator image matrix initialization ...");
    }
    const std::string pass = k == 0 ? "CLEAR PASS: LINE " : "CLEAR PASS 2: LINE ";
    for (int32_t j = 1; j <= Y; ++j) {
      if (!f.write(GeneratorFiles::kSlot[k], row, j, "Generator image write error, error code ")) return false;
      pf.setAuxText(pass + std::to_string(j) + "/" + std::to_string(Y));
    }
  }
  pf.processEvents();
  return true;
}

// Every pixel of the target geometry through the program, row by row into the file(s).
// False when the engine ends (an abort or a file failure, with its text).
bool generatorPass(GeneratorFiles& f, const FIXHeader& target) {
  Platform& pf = platform();
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeGenerator);
  const RttGeoAxes to(target);
  const int32_t X = f.hdr(0).ImgXXXX, Y = f.hdr(0).ImgYYYY;
  const std::string progress = texts.progressPrefix + RTAProgName;
  pf.setProgressRange(0, static_cast<float>(Y) / 20);
  pf.setAuxText("GENERATOR PASS");
  // Every column 1 .. X of every band is written below, so the rows are not read first.
  for (int k = 0; k < f.count; ++k) {
    f.row[k].redim(X, f.hdr(k).ImgNofB);
    // Runs from the lower to the upper bound, so a column outside 1 .. X holds -9999 as well; the
    // pixel loop sets just 1 .. X.
    for (int32_t b = 1; b <= f.row[k].ubound(2); ++b)
      for (int32_t i = f.row[k].lbound(1); i <= f.row[k].ubound(1); ++i) f.row[k](i, b) = -9999.0f;
  }
  float* const bx = f.row[0].ptr(1, 1);
  // Both pointers start at column 1, hence the index i - 1 when the results are stored.
  float* const by = f.count == 2 ? f.row[1].ptr(1, 1) : f.row[0].ptr(1, 2);
  for (int32_t j = 1; j <= Y; ++j) {
    const double gy = to.geoY(j);
    for (int32_t i = 1; i <= X; ++i) {
      // All three inputs are set again for each pixel, because the program works on this same
      // symbol table and a value it assigned to them would otherwise reach the next run.
      RTASymbols[RTAAdrX].Value = to.geoX(i);
      RTASymbols[RTAAdrY].Value = gy;
      RTASymbols[RTAAdrZ].Value = 0;
      RTAProcessor();
      // Tested before the results are stored, and the row in work is not written: stopped in row
      // 7, the files keep rows 1 .. 6 and the cleared row 7.
      if (rttAborted()) {
        pf.setStatusText(texts.processAbort);
        return false;
      }
      // Limited while still a double: 1e40 becomes 1e36, which a single can hold, whereas
      // converting 1e40 directly would be out of range.
      bx[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
      by[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
    }
    FIXErrCode = 0;  // a run error of the program's last pixel is no failure of the file
    for (int k = 0; k < f.count; ++k)
      if (!f.write(GeneratorFiles::kSlot[k], f.row[k], j, "Generator image write error, error code "))
        return false;
    // Comes after the row has gone to each file, so an abort here leaves x' and y' complete up to
    // the same row j.
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttLargeGenerator(std::string& program, std::string& sourceGeometry, std::string& targetGeometry,
                          std::string& generatorX, std::string& generatorY) {
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeGenerator);
  Platform& pf = platform();
  qlbTrap([&] {
    FIXErrCode = 0;
    for (const std::string* generator : {&generatorX, &generatorY})
      if (huge::hugeTargetRefused(texts.reportName, *generator, {program, sourceGeometry, targetGeometry})) return;
    const std::string text = RttReadProgram(program);
    FIXErrCode = 0;
    pf.setAuxText("OPEN");
    FIXHeader source, target;
    FIXHdrRead(source, sourceGeometry);
    // Ends with the reader's code still set, before a header slot or a generator file has been
    // touched.
    if (FIXErrCode != 0) return;
    FIXHdrRead(target, targetGeometry);
    if (FIXErrCode != 0) return;
    GeneratorFiles files;
    files.count = generatorY.empty() ? 1 : 2;
    files.hdr(0) = target;
    // One file gets two bands, a pair gets one each. The second header is filled even for a single
    // file, but the loops up to count then leave it alone.
    RttGeneratorHeader(files.hdr(0), files.count == 1 ? 2 : 1);
    files.hdr(1) = files.hdr(0);
    pf.setAuxText("ASSEMBLER PASS");
    QLBWait(5);
    if (RttRefuseEmptyProgram(texts, text)) return;
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, source, target, texts)) return;
    pf.setAuxText("INIT PASS");
    if (!makeFile(files, 0, generatorX, "Generator image initialization ...",
                  "Generator image initialization error, code "))
      return;
    if (files.count == 2 && !makeFile(files, 1, generatorY, "2nd generator image initialization ...",
                                      "Generator image initialization error, error code "))
      return;
    if (!clearPass(files, target.ImgYYYY)) return;
    // An abort and a file failure both come back as false; keepIfAborted tells them apart and
    // publishes the targets for the abort alone.
    if (!generatorPass(files, target)) return files.keepIfAborted();
    pf.setProgressValue(0);
    pf.setAuxText("");
    for (FIXLine& row : files.row) row.erase();
    if (!files.closeAll("Generator image write error, error code ")) return;
    RttEndReport(texts.endName);
    pf.setProgressValue(0);
    pf.setAuxText("");
  });
}

}  // namespace qlb
