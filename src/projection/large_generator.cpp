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
#include "projection/engine_frame.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

// "<text><code> (<code's text>)": the file messages of the engine.
std::string fileError(const char* text) {
  const uint8_t code = FIXErrCode;
  return text + std::to_string(code) + " (" + FIXDescErrorText(code) + ")";
}

// The generator files mounted for row access; each open one is closed once however the engine ends.
struct GeneratorFiles {
  std::array<FIXHeader, 2> hdr;
  std::array<int16_t, 2> fileNo{0, 0};
  std::array<FIXLine, 2> row;
  int count = 1;

  ~GeneratorFiles() {
    const uint8_t code = FIXErrCode;
    for (int k = 0; k < 2; ++k)
      if (fileNo[k] != 0) FIXLinClose(hdr[k], fileNo[k]);
    // A failure of the closing does not hide the code the engine ended with.
    if (code != 0) FIXErrCode = code;
  }
  // Closes every file; false (the code set) when one could not be closed.
  bool close() {
    uint8_t code = 0;
    for (int k = 0; k < 2; ++k)
      if (fileNo[k] != 0) {
        FIXLinClose(hdr[k], fileNo[k]);
        fileNo[k] = 0;
        if (FIXErrCode != 0 && code == 0) code = FIXErrCode;
      }
    FIXErrCode = code;
    return code == 0;
  }
};

// Makes and mounts generator file k. False (with the engine's text) on failure.
bool makeFile(GeneratorFiles& f, int k, const std::string& path, const char* status, const char* initError) {
  Platform& pf = platform();
  pf.setStatusText(status);
  FIXFilInit(f.hdr[k], path, FixUi::StatusAndProgress);
  if (FIXErrCode != 0) {
    pf.setStatusText(fileError(initError));
    return false;
  }
  FIXLinOpen(f.hdr[k], f.fileNo[k], path);
  if (FIXErrCode != 0) {
    pf.setStatusText(fileError("Generator image mount error, error code "));
    return false;
  }
  return true;
}

// Row 1 of file 0 with -9999 in the coordinate bands, written to every row of every file.
bool clearPass(GeneratorFiles& f, int32_t Y) {
  Platform& pf = platform();
  pf.processEvents();
  pf.setStatusText("Generator image matrix initialization ...");
  FIXLine& row = f.row[0];
  int32_t first = 1;
  FIXLinRead(f.hdr[0], row, f.fileNo[0], first);
  if (FIXErrCode != 0) {
    pf.setStatusText(fileError("Generator image access error, error code "));
    return false;
  }
  const int32_t X = f.hdr[0].ImgXXXX;
  for (int32_t b = 1; b <= row.ubound(2); ++b)
    for (int32_t i = 1; i <= X; ++i) row(i, b) = -9999.0f;
  for (int k = 0; k < f.count; ++k) {
    if (k == 1) {
      pf.processEvents();
      pf.setStatusText("2nd generator image matrix initialization ...");
    }
    const std::string pass = k == 0 ? "CLEAR PASS: LINE " : "CLEAR PASS 2: LINE ";
    for (int32_t j = 1; j <= Y; ++j) {
      int32_t r = j;
      FIXLinWrite(f.hdr[k], row, f.fileNo[k], r);
      if (FIXErrCode != 0) {
        pf.setStatusText(fileError("Generator image write error, error code "));
        return false;
      }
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
  const int32_t X = f.hdr[0].ImgXXXX, Y = f.hdr[0].ImgYYYY;
  const std::string progress = texts.progressPrefix + RTAProgName;
  pf.setProgressRange(0, static_cast<float>(Y) / 20);
  pf.setAuxText("GENERATOR PASS");
  // Every column 1 .. X of every band is written below, so the rows are not read first.
  for (int k = 0; k < f.count; ++k) {
    f.row[k].redim(X, f.hdr[k].ImgNofB);
    for (int32_t b = 1; b <= f.row[k].ubound(2); ++b)
      for (int32_t i = f.row[k].lbound(1); i <= f.row[k].ubound(1); ++i) f.row[k](i, b) = -9999.0f;
  }
  float* const bx = f.row[0].ptr(1, 1);
  float* const by = f.count == 2 ? f.row[1].ptr(1, 1) : f.row[0].ptr(1, 2);
  for (int32_t j = 1; j <= Y; ++j) {
    const double gy = to.geoY(j);
    for (int32_t i = 1; i <= X; ++i) {
      RTASymbols[RTAAdrX].Value = to.geoX(i);
      RTASymbols[RTAAdrY].Value = gy;
      RTASymbols[RTAAdrZ].Value = 0;
      RTAProcessor();
      if (rttAborted()) {
        pf.setStatusText(texts.processAbort);
        return false;
      }
      bx[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
      by[i - 1] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
    }
    FIXErrCode = 0;  // a run error of the program's last pixel is no failure of the file
    for (int k = 0; k < f.count; ++k) {
      int32_t r = j;
      FIXLinWrite(f.hdr[k], f.row[k], f.fileNo[k], r);
      if (FIXErrCode != 0) {
        pf.setStatusText(fileError("Generator image write error, error code "));
        return false;
      }
    }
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
    const std::string text = RttReadProgram(program);
    FIXErrCode = 0;
    pf.setAuxText("OPEN");
    FIXHeader source, target;
    FIXHdrRead(source, sourceGeometry);
    if (FIXErrCode != 0) return;
    FIXHdrRead(target, targetGeometry);
    if (FIXErrCode != 0) return;
    GeneratorFiles files;
    files.count = generatorY.empty() ? 1 : 2;
    files.hdr[0] = target;
    RttGeneratorHeader(files.hdr[0], files.count == 1 ? 2 : 1);
    files.hdr[1] = files.hdr[0];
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
    if (!generatorPass(files, target)) return;
    pf.setProgressValue(0);
    pf.setAuxText("");
    for (FIXLine& row : files.row) row.erase();
    if (!files.close()) return;
    RttEndReport(texts.endName);
    pf.setProgressValue(0);
    pf.setAuxText("");
  });
}

}  // namespace qlb
