/*
 * Moves band 1 of register 0 to and from square grids of 32-bit fixed-point values. The import
 * takes the side from the file length, prepares a header and a register target, then decodes row
 * by row; the export picks a side for the image, fills the rest with zeros and writes row by row
 * into a target file. Both ask excAborted after each row and leave early on an abort, so
 * complete() or commit() is reached only after the last row.
 */
#include "exchange/tetra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "exchange/frame.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kFilter = "Tetra-image files|*.tet";
constexpr double kScale = 65536.0;

std::string sideText(int32_t n) { return std::to_string(n) + "*" + std::to_string(n); }

void progressMax(int32_t n) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(n) / 20.0f);
}

}  // namespace

int32_t excTetSide(int64_t fileBytes) {
  // The number of values gives the side: 1048576 bytes are 262144 values, root 512. Rounding the
  // root lets a slightly short file keep its size: 261633 values still give 512. Other roots fall
  // to the next lower power of two, 700 to 512.
  const double m = std::nearbyint(static_cast<double>(fileBytes) / 4.0);
  const double a = std::nearbyint(std::sqrt(m));
  if (a < 32) return 1;
  int32_t n = 32;
  while (n < 8192 && a >= 2.0 * n) n *= 2;
  return n;
}

int32_t excTetExportSide(int32_t x, int32_t y) {
  // Doubles until the longer edge fits: 600 x 400 gives 1024, 32 x 20 stays 32. An edge above 8192
  // still gives 8192, and the export then drops what lies beyond.
  const int32_t side = std::max(x, y);
  int32_t n = 32;
  while (n < 8192 && side > n) n *= 2;
  return n;
}

int32_t excTetEncode(float v) {
  const double d = static_cast<double>(v) * kScale;
  // NaN must be caught before the cast, which is undefined for it; the clamp keeps the cast in
  // range. 1.5 becomes 98304; 40000 would be 2621440000 and becomes 2147483647.
  if (std::isnan(d)) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<int32_t>(std::nearbyint(std::clamp(d, -2147483648.0, 2147483647.0)));
}

void EXCTetImport() {
  excRunOnSource({.freshErrors = true}, {"Tetra-image import", kFilter, "Tetra-image import aborted"},
                 [](const std::string& path) {
                   const int64_t bytes = fileLength(path);
                   if (bytes < 0) raiseFailure(rt::FileNotFound, "File not found");
                   int32_t n = excTetSide(bytes);
                   uint8_t bands = 1;
                   FIXHeader hdr;
                   FIXHdrInit(hdr, n, n, bands, 0, "FIXPOINT");
                   hdr.GeoNUni = "CM";
                   // Pixel centres lie 0.01 cm apart: the first at 0.01, the last at n / 100,
                   // which is 5.12 for side 512.
                   hdr.GeoSWPX = Fixed4::fromDouble(0.01);
                   hdr.GeoSWPY = Fixed4::fromDouble(0.01);
                   hdr.GeoNEPX = Fixed4::fromDouble(n / 100.0);
                   hdr.GeoNEPY = Fixed4::fromDouble(n / 100.0);
                   hdr.RadBLev = Fixed4::fromDouble(0);
                   hdr.RadWLev = Fixed4::fromDouble(255);
                   BinaryFile f(path, BinaryFile::Mode::Read);
                   // The register drops its old name with its old pixels: an import that stops early
                   // leaves an image bound to no file.
                   ExcRegisterTarget target(RMMatrix(0), 0, hdr, "");
                   HPErrSubtextSet("Fehler bei Tetrabild-Lesen");
                   const std::string title = "Tetra-image import, image size " + sideText(n);
                   progressMax(n);
                   std::vector<uint8_t> buf(static_cast<size_t>(n) * 4);
                   for (int32_t r = 1; r <= n; ++r) {
                     // Cells past the end of a file a little shorter than n x n values stay 0.
                     const int64_t at = static_cast<int64_t>(r - 1) * n * 4;
                     // With 261633 values and side 512 the last row starts at byte 1046528 and has
                     // 4 bytes left: one value is decoded, the other 511 cells become 0.
                     const int64_t have = std::clamp<int64_t>(bytes - at, 0, static_cast<int64_t>(buf.size()));
                     if (have > 0) f.readAt(at, buf.data(), static_cast<size_t>(have));
                     float* d = target.row(r, 1);
                     for (int64_t c = 0; c < have / 4; ++c) {
                       const uint8_t* s = buf.data() + 4 * c;
                       // Assembled unsigned, then taken as signed, so that the top bit is the
                       // sign: bytes 00 80 FF FF are -32768 and give -0.5.
                       const auto v = static_cast<int32_t>(uint32_t{s[0]} | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16 |
                                                           uint32_t{s[3]} << 24);
                       d[c] = static_cast<float>(v / kScale);
                     }
                     std::fill(d + have / 4, d + n, 0.0f);
                     target.filled(r);
                     if (excAborted(r, title)) return;
                   }
                   target.complete();
                   f.close();
                   RMFile[0] = "<From " + path + " Tetra imported>";
                   Platform& p = platform();
                   p.setProgressValue(p.progress().Min);
                   p.setStatusText("Tetra-image import, image size" + sideText(n) + ": Finished.");
                 });
}

void EXCTetExport() {
  excRunOnTarget(
      {.freshErrors = true}, {"Tetra-image export", kFilter, "Tetra-image export aborted"},
      [](const std::string& path) {
        const FIXMatrix& mat = RMMatrix(0);
        const int32_t x = RMHdr[0].ImgXXXX, y = RMHdr[0].ImgYYYY;
        const int32_t n = excTetExportSide(x, y);
        HPErrSubtextSet("Tetra-image export: Error.");
        // The register's matrix decides which cells exist: its frame is written, what lies
        // beyond it is 0.
        if (!mat.hasDims() || mat.lbound(1) > 1 || mat.lbound(2) > 1 || mat.lbound(3) > 1 || mat.ubound(3) < 1)
          raiseSubscriptOutOfRange();
        // Limited by the matrix and by the side, so neither the register nor the row buffer is
        // overrun.
        const int32_t lastCol = std::min(mat.ubound(1), n), lastRow = std::min(mat.ubound(2), n);
        // Built under a temporary name: an abort or a failure leaves an older file as it was.
        ExcTargetFile file(path);
        const std::string title = "Tetra-image export, image size " + sideText(n);
        progressMax(n);
        std::vector<uint8_t> buf(static_cast<size_t>(n) * 4);
        for (int32_t r = 1; r <= n; ++r) {
          // Cleared for each row: otherwise cells right of lastCol and rows after lastRow would
          // repeat earlier values.
          std::fill(buf.begin(), buf.end(), uint8_t{0});
          if (r <= lastRow) {
            const float* s = mat.ptr(1, r, 1);
            for (int32_t c = 0; c < lastCol; ++c) {
              const auto v = static_cast<uint32_t>(excTetEncode(s[c]));
              uint8_t* d = buf.data() + 4 * c;
              d[0] = static_cast<uint8_t>(v);
              d[1] = static_cast<uint8_t>(v >> 8);
              d[2] = static_cast<uint8_t>(v >> 16);
              d[3] = static_cast<uint8_t>(v >> 24);
            }
          }
          file.write(buf.data(), buf.size());
          if (excAborted(r, title)) return;
        }
        file.commit();
        Platform& p = platform();
        p.setStatusText(title + ": Finished.");
        p.setProgressValue(p.progress().Min);
      });
}

}  // namespace qlb
