// Large-image resampling from a Fix file into a BYTE Fix file: the detected target of the
// identity model, the rounded next-neighbour test, the kernel borders, the target header by
// the option, the equality with the register form rounded to bytes, the ends by failure and
// abort (the file closed, the slots free), and the large-image commands with their working
// files.

#include "geometry/large_resample.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fix/bytematrix.h"
#include "fix/file_ops.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "geometry/kernels.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "solver_cases.h"
#include "support/fix_vrt.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

using ValueFn = std::function<float(int32_t i, int32_t j, int32_t b)>;

class LargeResample : public test::TransformTest {
 protected:
  // A BYTE file of X x Y x B pixels of v, corners (0, 0) and (X - 1, Y - 1): pixel (i, j) lies
  // at geo (i - 1, j - 1).
  std::string source(int32_t X, int32_t Y, int32_t B, const ValueFn& v, const std::string& name = "source.fix") {
    return byteFile(X, Y, B, v, name);
  }
  static FIXMatrix readTarget(const std::string& path, FIXHeader& h) {
    FIXMatrix m;
    FIXMatRead(h, m, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    return m;
  }
  // Nothing of a run is held afterwards, however it ended.
  static void expectReleased() {
    EXPECT_EQ(fixOpenRowFileCount(), 0);
    EXPECT_EQ(LIUsed[2], 0);
    EXPECT_EQ(LIFile[2], "");
    EXPECT_EQ(GEOUsed[0], 0);
    EXPECT_EQ(GEOFile[0], "");
    EXPECT_EQ(GEOByteMatrix.count(), 1u);
    EXPECT_FALSE(LIRowBuf[2].hasDims());
    EXPECT_LE(GEOBandValues.ubound(), 1);
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  bool saw(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  // Ten pairs of a shift by (5, 3), on points that fix a cubic.
  static void cubicShiftPairs() {
    for (int32_t r = 1; r <= 10; ++r) {
      const GEOPoint& p = test::kSolvePoints[r - 1];
      setPairs(r, 2 * p.x, 2 * p.y, 2 * p.x + 5, 2 * p.y + 3);
    }
  }

  const MATMatrix identity = test::coefficients({1, 0, 0, 0});
  const MATMatrix rectIdentity = test::coefficients({1, 0, 1, 0});
};

float pattern(int32_t i, int32_t j, int32_t b) { return static_cast<float>(1 + (i * 7 + j * 3 + b * 50) % 250); }

// The identity model on a 100 x 100 file: the grid reaches 11 pixels beyond the source on
// every side, the target is 121 x 121 and holds the source at 12..111, 0 around it.
TEST_F(LargeResample, IdentityModelOnTheDetectedTarget) {
  const std::string src = source(100, 100, 1, pattern), tgt = dir.file("target.fix");
  OptGeoTarMod = 1;
  int32_t mode = 0;
  SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mode, 1);
  FIXHeader h;
  const FIXMatrix m = readTarget(tgt, h);
  EXPECT_EQ(h.ImgXXXX, 121);
  EXPECT_EQ(h.ImgYYYY, 121);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(h.GeoSWPX.toDouble(), -11);
  EXPECT_EQ(h.GeoSWPY.toDouble(), -11);
  EXPECT_EQ(h.GeoNEPX.toDouble(), 109);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 109);
  EXPECT_EQ(h.GeoType.str(), "WEAK TAR");
  EXPECT_EQ(h.GeoNUni.trimmed(), "E");
  EXPECT_EQ(h.GeoMUni.trimmed(), "MM");
  EXPECT_EQ(h.GeoScaX.toDouble(), 1);
  for (int32_t j = 1; j <= 121; ++j)
    for (int32_t i = 1; i <= 121; ++i) {
      const bool inside = i >= 12 && i <= 111 && j >= 12 && j <= 111;
      ASSERT_EQ(m(i, j, 1), inside ? pattern(i - 11, j - 11, 1) : 0) << i << "," << j;
    }
  EXPECT_EQ(ui.statusText(), "Helmert (Euclidian) transformation (large-image): Finished.");
  ASSERT_FALSE(ui.progressValues.empty());
  EXPECT_EQ(ui.progressValues.back(), 0);
  expectReleased();
}

// Next neighbour rounds the source position (halves to even) and copies where the rounded
// position lies within 1..X: a shift of d moves every target pixel to i + d.
TEST_F(LargeResample, NextNeighbourTestsTheRoundedPosition) {
  const std::string src = source(10, 10, 1, pattern), tgt = dir.file("target.fix");
  struct Shift {
    double d;
    int32_t from[10];  // the source column (and row) of each target column; 0: none
  };
  const Shift shifts[] = {
      {-0.4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // 0.6 rounds to 1
      {-0.6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},   // 0.4 rounds to 0
      {0.4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},   // 10.4 rounds to 10
      {0.6, {2, 3, 4, 5, 6, 7, 8, 9, 10, 0}},   // 10.6 rounds to 11
      {0.5, {2, 2, 4, 4, 6, 6, 8, 8, 10, 10}},  // halves to even
  };
  for (const Shift& c : shifts) {
    SCOPED_TRACE(c.d);
    targetGeometry(10, 10, 0, 0);
    int32_t mode = 1;
    SUBGeoLargeImageResample(src, tgt, identity, test::coefficients({1, 0, c.d, c.d}), mode, "Helmert");
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader h;
    const FIXMatrix m = readTarget(tgt, h);
    for (int32_t j = 1; j <= 10; ++j)
      for (int32_t i = 1; i <= 10; ++i) {
        const int32_t si = c.from[i - 1], sj = c.from[j - 1];
        EXPECT_EQ(m(i, j, 1), si && sj ? pattern(si, sj, 1) : 0) << i << "," << j;
      }
  }
}

// The kernels take positions strictly between 4 and X - 3 (Y - 3); at pixel centres they
// give the source's values. Modes 3 and 4 name themselves alike.
TEST_F(LargeResample, KernelBordersAndTexts) {
  constexpr int32_t X = 20, Y = 16;
  const std::string src = source(X, Y, 2, pattern), tgt = dir.file("target.fix");
  struct Mode {
    int32_t mode;
    const char* text;
  };
  for (const Mode& c : {Mode{2, "bilinear (large-image)"}, Mode{3, "bicubic (large-image)"},
                        Mode{4, "bicubic (large-image)"}}) {
    SCOPED_TRACE(c.mode);
    targetGeometry(X, Y, 0, 0);
    int32_t mode = c.mode;
    ui.statusHistory.clear();
    SUBGeoLargeImageResample(src, tgt, rectIdentity, rectIdentity, mode, "Rectangle");
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader h;
    const FIXMatrix m = readTarget(tgt, h);
    ASSERT_EQ(h.ImgNofB, 2);
    for (int32_t b = 1; b <= 2; ++b)
      for (int32_t j = 1; j <= Y; ++j)
        for (int32_t i = 1; i <= X; ++i) {
          const bool inside = i > 4 && i < X - 3 && j > 4 && j < Y - 3;
          ASSERT_EQ(m(i, j, b), inside ? pattern(i, j, b) : 0) << i << "," << j << "," << b;
        }
    // Sixteen rows: the poll speaks on none; the detection text and the end say the model.
    EXPECT_TRUE(saw("Rectangular transformation: Target geometry detection ... areal test ..."));
    EXPECT_EQ(ui.statusText(), "Rectangular transformation (large-image): Finished.");
  }
  // The row text of the poll, on a source of 20 rows or more.
  const std::string tall = source(8, 40, 1, pattern, "tall.fix");
  for (const Mode& c : {Mode{1, "next neighbour (large-image)"}, Mode{3, "bicubic (large-image)"},
                        Mode{4, "bicubic (large-image)"}}) {
    targetGeometry(8, 40, 0, 0);
    int32_t mode = c.mode;
    ui.statusHistory.clear();
    SUBGeoLargeImageResample(tall, tgt, identity, identity, mode, "Helmert");
    ASSERT_EQ(FIXErrCode, 0);
    const std::string expected = std::string("Helmert (Euclidian) transformation, ") + c.text + ": Address 20";
    EXPECT_TRUE(saw(expected)) << expected;
  }
  expectReleased();
}

// Modes 2 and 3 take the whole header of RM08 or of the chosen file, then BYTE and the
// source's bands, colour model and levels.
TEST_F(LargeResample, TargetHeaderFromSecondaryOperandOrFile) {
  const std::string src = source(12, 10, 3, pattern);
  {
    FIXHeader h;
    FIXHdrRead(h, src);
    h.RadBLev = Fixed4::fromInt(10);
    h.RadWLev = Fixed4::fromInt(200);
    FIXHdrWrite(h, src);
    ASSERT_EQ(FIXErrCode, 0);
  }
  FIXHeader srcHeader;
  FIXHdrRead(srcHeader, src);

  targetGeometry(20, 15, 5, 6);
  FIXHeader& g = RMHdr[8];
  g.ComTitl = "Target geometry";
  g.GeoNUni = "M";
  g.GeoScaX = Fixed4::fromInt(25000);
  const FIXHeader geometry = g;
  const std::string geometryFile = dir.file("geometry.fix");
  FIXMatWrite(RMHdr[8], RMMatrix(8), geometryFile);
  ASSERT_EQ(FIXErrCode, 0);

  for (int32_t option : {2, 3}) {
    SCOPED_TRACE(option);
    OptGeoTarMod = option;
    if (option == 3) {
      // An unreadable file first: OK asks again.
      test::writeAll(dir.file("broken.fix"), "no header");
      ui.fileAnswers = {test::ScriptedPlatform::file(dir.file("broken.fix")),
                        test::ScriptedPlatform::file(geometryFile)};
      ui.boxAnswers = {MsgAnswer::Ok};
    }
    const std::string tgt = dir.file("target" + std::to_string(option) + ".fix");
    int32_t mode = 1;
    SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader h;
    const FIXMatrix m = readTarget(tgt, h);
    EXPECT_EQ(h.ImgXXXX, 20);
    EXPECT_EQ(h.ImgYYYY, 15);
    EXPECT_EQ(h.ComTitl, geometry.ComTitl);
    EXPECT_EQ(h.GeoNUni, geometry.GeoNUni);
    EXPECT_EQ(h.GeoScaX, geometry.GeoScaX);
    EXPECT_EQ(h.GeoSWPX, geometry.GeoSWPX);
    EXPECT_EQ(h.GeoNEPY, geometry.GeoNEPY);
    EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
    EXPECT_EQ(h.ImgNofB, 3);
    EXPECT_EQ(h.RadMode, srcHeader.RadMode);
    EXPECT_EQ(h.RadBLev.toDouble(), 10);
    EXPECT_EQ(h.RadWLev.toDouble(), 200);
    // Target pixel (i, j) lies at geo (i + 4, j + 5), the source's pixel (i + 5, j + 6).
    EXPECT_EQ(m(1, 1, 3), pattern(6, 7, 3));
    EXPECT_EQ(m(7, 4, 2), pattern(12, 10, 2));
    EXPECT_EQ(m(8, 4, 2), 0);
  }
  EXPECT_EQ(ui.boxes.size(), 1u);
  expectReleased();
}

// The ends before any row: nothing is written, the slots are free, and the code tells why.
TEST_F(LargeResample, EndsBeforeTheRows) {
  const std::string src = source(30, 30, 1, pattern), tgt = dir.file("target.fix");
  int32_t mode = 1;

  // An empty secondary operand: a message, no code.
  OptGeoTarMod = 2;
  ui.allowUnexpectedBoxes = true;
  SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Empty secondary operator - no target geometry.", 0), 0u);

  // Thirty times the source: refused with 74.
  OptGeoTarMod = 1;
  SUBGeoLargeImageResample(src, tgt, test::coefficients({30, 0, 0, 0}), identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, 74);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Target geometry exceeds twentyfold source image size. Transformation abort.");

  // A set of the wrong size: a status text, no code.
  FIXErrCode = 0;
  SUBGeoLargeImageResample(src, tgt, identity, test::coefficients({1, 0, 0}), mode, "Helmert");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Helmert (Euclidian) transformation:Invalid coefficient matrix dimensions");

  // A source that cannot be read ends with the read's code.
  FIXHeader unused;
  FIXByteMatrix bytes;
  FIXBytRead(unused, bytes, dir.file("missing.fix"));
  const uint8_t readCode = FIXErrCode;
  ASSERT_NE(readCode, 0);
  SUBGeoLargeImageResample(dir.file("missing.fix"), tgt, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, readCode);
  EXPECT_EQ(ui.statusText(), "Geometric transformation (large-image): Source image read error");

  // The source as its own target is refused before it is touched.
  const std::string before = test::readAll(src);
  SUBGeoLargeImageResample(src, src, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_EQ(test::readAll(src), before);
  EXPECT_EQ(ui.boxes.size(), 3u);

  EXPECT_FALSE(exists(tgt));
  expectReleased();
}

// A target that cannot be created, and one whose rows fail halfway, end with the file
// library's code; the run does not go on writing into a file it lost.
TEST_F(LargeResample, FileFailuresEndTheRunWithTheirCode) {
  const std::string src = source(30, 50, 1, pattern);
  OptGeoTarMod = 1;
  int32_t mode = 1;

  std::vector<std::string> targets = {dir.file("no such folder/target.fix")};
  const std::string locked = dir.file("locked");
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  // The superuser writes into a read-only folder all the same.
  if (::access(locked.c_str(), W_OK) != 0) targets.push_back(locked + "/target.fix");
  for (const std::string& tgt : targets) {
    SCOPED_TRACE(tgt);
    FIXHeader h;
    FIXHdrRead(h, src);
    FIXFilInit(h, tgt);
    const uint8_t createCode = FIXErrCode;
    ASSERT_NE(createCode, 0);
    SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
    EXPECT_EQ(FIXErrCode, createCode);
    EXPECT_FALSE(exists(tgt));
    expectReleased();
  }
  ::chmod(locked.c_str(), 0755);

  // The target cut short while the rows are written: the next row read fails. The file
  // being written is not the target's yet: the failure leaves an older target as it was
  // and no file of the run behind (before, a full-size target with a valid header stayed).
  const std::string tgt = dir.file("target.fix");
  test::writeAll(tgt, "older target");
  ui.onPoll = [&](int) {
    if (ui.statusText() != "Helmert (Euclidian) transformation, next neighbour (large-image): Address 20") return;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("target.fix.")) std::filesystem::resize_file(e.path(), 512);
  };
  SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, err::FixAccess);
  EXPECT_NE(ui.statusText(), "Helmert (Euclidian) transformation (large-image): Finished.");
  expectReleased();
  EXPECT_EQ(test::readAll(tgt), "older target");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"locked", "source.fix", "target.fix"}));

  // A run-time failure halfway likewise.
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Helmert (Euclidian) transformation, next neighbour (large-image): Address 20")
      raiseFailure(rt::Overflow, "Overflow");
  };
  SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, err::Trapped);
  expectReleased();
  EXPECT_EQ(test::readAll(tgt), "older target");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 3);
}

// An abort on row 40 leaves rows 1..39 written and the rest at 0, the file closed.
TEST_F(LargeResample, AbortOnRowFortyKeepsTheRowsBefore) {
  constexpr int32_t X = 30, Y = 70;
  const std::string src = source(X, Y, 1, pattern), tgt = dir.file("target.fix");
  targetGeometry(X, Y, 0, 0);
  const std::string row40 = "Helmert (Euclidian) transformation, next neighbour (large-image): Address 40";
  ui.onPoll = [&](int) {
    if (ui.statusText() == row40) FIXAbortFlag = -1;
  };
  int32_t mode = 1;
  SUBGeoLargeImageResample(src, tgt, identity, identity, mode, "Helmert");
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(ui.statusText(), std::string("Helmert (Euclidian) transformation, next neighbour (large-image): ") +
                                 "Aborted." + kAbortKeptRowsNote);
  expectReleased();
  FIXHeader h;
  const FIXMatrix m = readTarget(tgt, h);
  ASSERT_EQ(h.ImgYYYY, Y);
  for (int32_t j = 1; j <= Y; ++j)
    for (int32_t i = 1; i <= X; ++i) ASSERT_EQ(m(i, j, 1), j < 40 ? pattern(i, j, 1) : 0) << i << "," << j;
}

// On a BYTE source the large form equals the register form rounded to bytes wherever its
// stricter acceptance takes the pixel; a hard edge makes the cubic kernels overshoot, so
// the clamping to 0..255 is on trial too.
TEST_F(LargeResample, EqualsTheRegisterFormRoundedToBytes) {
  constexpr int32_t X = 40, Y = 36;
  auto blocks = [](int32_t i, int32_t j, int32_t) {
    return static_cast<float>(((i / 5 + j / 4) % 2 ? 250 : 5) + (i * 3 + j) % 5);
  };
  const std::string src = source(X, Y, 1, blocks), tgt = dir.file("target.fix");
  // Target geo = A (source geo); the inverse by hand.
  constexpr double a1 = 0.9, a2 = 0.35, a3 = 7, a4 = -0.25, a5 = 1.05, a6 = -3;
  const double det = a1 * a5 - a2 * a4;
  const double i1 = a5 / det, i2 = -a2 / det, i3 = (a2 * a6 - a5 * a3) / det, i4 = -a4 / det, i5 = a1 / det,
               i6 = (a4 * a3 - a1 * a6) / det;
  const MATMatrix orig = test::coefficients({a1, a2, a3, a4, a5, a6});
  const MATMatrix inv = test::coefficients({i1, i2, i3, i4, i5, i6});
  OptGeoTarMod = 1;
  for (int32_t mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    FIXMatRead(RMHdr[4], RM04, src);
    RMUsed[4] = -1;
    int32_t m1 = mode, m2 = mode;
    SUBGeoImageResample(RM04, 4, RM00, 0, orig, inv, m1, "Affin");
    ASSERT_EQ(FIXErrCode, 0);
    SUBGeoLargeImageResample(src, tgt, orig, inv, m2, "Affin");
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader h;
    const FIXMatrix m = readTarget(tgt, h);
    const FIXHeader& r = RMHdr[0];
    ASSERT_EQ(h.ImgXXXX, r.ImgXXXX);
    ASSERT_EQ(h.ImgYYYY, r.ImgYYYY);
    ASSERT_EQ(h.GeoSWPX, r.GeoSWPX);
    ASSERT_EQ(h.GeoNEPY, r.GeoNEPY);
    const double px = (h.GeoNEPX - h.GeoSWPX).toDouble() / (h.ImgXXXX - 1);
    const double py = (h.GeoNEPY - h.GeoSWPY).toDouble() / (h.ImgYYYY - 1);
    int taken = 0, compared = 0, above = 0, below = 0;
    for (int32_t j = 1; j <= h.ImgYYYY; ++j)
      for (int32_t i = 1; i <= h.ImgXXXX; ++i) {
        const double gx = h.GeoSWPX.toDouble() + px * (i - 1), gy = h.GeoSWPY.toDouble() + py * (j - 1);
        const double s = i1 * gx + i2 * gy + i3 + 1, t = i4 * gx + i5 * gy + i6 + 1;
        // Positions on a tie or a bound may fall either way by the last bit of the model.
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
        if (mode == 1 ? near(s - std::floor(s), 0.5) || near(t - std::floor(t), 0.5)
                      : near(s, 4) || near(s, X - 3) || near(t, 4) || near(t, Y - 3))
          continue;
        const bool inside = mode == 1 ? std::nearbyint(s) >= 1 && std::nearbyint(s) <= X && std::nearbyint(t) >= 1 &&
                                           std::nearbyint(t) <= Y
                                     : s > 4 && s < X - 3 && t > 4 && t < Y - 3;
        if (!inside) {
          ASSERT_EQ(m(i, j, 1), 0) << i << "," << j;
          continue;
        }
        ++taken;
        const float reg = RM00(i, j, 1);
        above += reg > 255.5f;
        below += reg < -0.5f;
        // The register kernel moves its position by (0.0003, -0.0002) pixels, which across
        // an edge of 245 grey values changes the value by up to about 0.15: near a half the
        // rounding may go either way.
        if (std::fabs(reg - std::floor(reg) - 0.5f) < 0.2f) continue;
        ASSERT_EQ(m(i, j, 1), std::clamp(std::nearbyint(reg), 0.0f, 255.0f)) << i << "," << j << " " << reg;
        ++compared;
      }
    EXPECT_GT(taken, X * Y / 3);
    EXPECT_GT(compared, taken / 2);
    if (mode == 3) {
      EXPECT_GT(above, 0);
      EXPECT_GT(below, 0);
    }
  }
}

// GDAL, an outside judge, warps the same file by the same affine model: three ground control
// points (gdal_translate -gcp) and gdalwarp -order 1 -et 0 -r near onto the grid the
// resampler detected, file to file. Away from ties the bytes agree everywhere, outside the
// source included (0 on both sides).
TEST_F(LargeResample, NextNeighbourMatchesGdalwarp) {
  if (!test::haveTool("gdalwarp") || !test::haveTool("gdal_translate") || !test::haveTool("gdalinfo"))
    GTEST_SKIP() << "GDAL not installed";
  constexpr int32_t X = 60, Y = 50;
  const std::string src = source(X, Y, 1, pattern), tgt = dir.file("target.fix");
  test::writeAll(dir.file("source.vrt"), test::fixVrt(src, X, Y, 1, "Byte", 1));
  // Source geo (i - 1, j - 1) to target geo, and back.
  constexpr double a1 = 1.2, a2 = 0.4, a3 = 100, a4 = -0.3, a5 = 1.1, a6 = 200;
  const double det = a1 * a5 - a2 * a4;
  const double i1 = a5 / det, i2 = -a2 / det, i3 = (a2 * a6 - a5 * a3) / det, i4 = -a4 / det, i5 = a1 / det,
               i6 = (a4 * a3 - a1 * a6) / det;

  // Image (i, j) is GDAL's pixel i - 0.5, line Y - j + 0.5.
  std::ostringstream gcp;
  gcp.precision(17);
  gcp << "gdal_translate -q -of VRT";
  for (auto [i, j] : {std::pair{1, 1}, std::pair{X, 1}, std::pair{1, Y}})
    gcp << " -gcp " << i - 0.5 << " " << Y - j + 0.5 << " " << a1 * (i - 1) + a2 * (j - 1) + a3 << " "
        << a4 * (i - 1) + a5 * (j - 1) + a6;
  gcp << " " << dir.file("source.vrt") << " " << dir.file("gcp.vrt");
  ASSERT_EQ(test::runTool(gcp.str()), 0) << gcp.str();

  OptGeoTarMod = 1;
  int32_t mode = 1;
  SUBGeoLargeImageResample(src, tgt, test::coefficients({a1, a2, a3, a4, a5, a6}),
                           test::coefficients({i1, i2, i3, i4, i5, i6}), mode, "Affin");
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h;
  const FIXMatrix m = readTarget(tgt, h);
  const int32_t TX = h.ImgXXXX, TY = h.ImgYYYY;
  const double sx = h.GeoSWPX.toDouble(), sy = h.GeoSWPY.toDouble();
  const double px = (h.GeoNEPX.toDouble() - sx) / (TX - 1), py = (h.GeoNEPY.toDouble() - sy) / (TY - 1);

  const std::string out = dir.file("gdal.bin");
  std::ostringstream warp;
  warp.precision(17);
  warp << "gdalwarp -q -overwrite -of ENVI -ot Byte -order 1 -et 0 -r near -te " << sx - px / 2 << " " << sy - py / 2
       << " " << h.GeoNEPX.toDouble() + px / 2 << " " << h.GeoNEPY.toDouble() + py / 2 << " -ts " << TX << " " << TY
       << " " << dir.file("gcp.vrt") << " " << out;
  std::string log;
  ASSERT_EQ(test::runTool(warp.str() + " 2>&1", &log), 0) << warp.str() << "\n" << log;
  const std::string gdal = test::readAll(out);
  ASSERT_EQ(gdal.size(), static_cast<size_t>(TX) * TY);

  int compared = 0, copied = 0;
  float maximum = 0;
  for (int32_t j = 1; j <= TY; ++j)
    for (int32_t i = 1; i <= TX; ++i) {
      const double gx = sx + px * (i - 1), gy = sy + py * (j - 1);
      const double s = i1 * gx + i2 * gy + i3 + 1, t = i4 * gx + i5 * gy + i6 + 1;
      maximum = std::max(maximum, m(i, j, 1));
      if (std::fabs(s - std::floor(s) - 0.5) < 1e-6 || std::fabs(t - std::floor(t) - 0.5) < 1e-6) continue;
      const auto theirs = static_cast<uint8_t>(gdal[static_cast<size_t>(TY - j) * TX + (i - 1)]);
      ASSERT_EQ(m(i, j, 1), theirs) << i << "," << j;
      ++compared;
      copied += theirs != 0;
    }
  EXPECT_GT(compared, TX * TY * 9 / 10);
  EXPECT_GT(copied, X * Y * 9 / 10);

  // GDAL reads our file whole as a BYTE raster of the target's size.
  test::writeAll(dir.file("target.vrt"), test::fixVrt(tgt, TX, TY, 1, "Byte", 1));
  std::string info;
  ASSERT_EQ(test::runTool("gdalinfo -stats " + dir.file("target.vrt") + " 2>&1", &info), 0) << info;
  EXPECT_NE(info.find("Size is " + std::to_string(TX) + ", " + std::to_string(TY)), std::string::npos) << info;
  EXPECT_NE(info.find("Type=Byte"), std::string::npos) << info;
  EXPECT_NE(info.find("Maximum=" + std::to_string(static_cast<int>(maximum)) + ".000"), std::string::npos) << info;
}

// ---- the commands ------------------------------------------------------------------------

TEST_F(LargeResample, ControlPointCommandsAndTheirWorkingFiles) {
  const std::string src = source(100, 100, 1, pattern), tgt = dir.file("target.fix");
  cubicShiftPairs();
  targetGeometry(100, 100, 5, 3);
  runCommand("Cub-Polynom/Groß", "NIL", 1, 0, 0, 0, 0, 0, src, tgt);
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h;
  const FIXMatrix m = readTarget(tgt, h);
  for (int32_t j = 1; j <= 100; ++j)
    for (int32_t i = 1; i <= 100; ++i) ASSERT_EQ(m(i, j, 1), pattern(i, j, 1)) << i << "," << j;
  EXPECT_EQ(workMatrix("tmp_cu70.pas", "QUELBA control point file (before last large-image transformation)").rows(),
            10);
  EXPECT_EQ(workMatrix("tmp_cu71.coe", "QUELBA coefficient file - last original transformation (large-image)").rows(),
            20);
  EXPECT_EQ(workMatrix("tmp_cu72.coe", "QUELBA coefficient file - last inverse transformation (large-image)").rows(),
            20);
  EXPECT_FALSE(exists(dir.file("tmp_ku70.pas")));

  // "Achsparallel/Gro" is the rectangular model, as "Rechteck/Groß".
  resetControlPointTable();
  setPairs({{0, 0, 5, 3}, {30, 40, 35, 43}});
  const std::string other = dir.file("other.fix");
  runCommand("Achsparallel/Gro", "NIL", 1, 0, 0, 0, 0, 0, src, other);
  ASSERT_EQ(FIXErrCode, 0);
  expectColumn(workMatrix("tmp_re71.coe", "QUELBA coefficient file - last original transformation (large-image)"),
               {1, 5, 1, 3}, 1e-5);
  runCommand("Rechteck/Groß", "NIL", 1, 0, 0, 0, 0, 0, src, tgt);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(test::readAll(other), test::readAll(tgt));

  // Too few pairs: the box of the large-image commands, code 75, no file.
  resetControlPointTable();
  const std::string none = dir.file("none.fix");
  ui.allowUnexpectedBoxes = true;
  runCommand("Affin/Groß", "NIL", 1, 0, 0, 0, 0, 0, src, none);
  EXPECT_EQ(FIXErrCode, 75);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].title, "Geometrical transformation");
  EXPECT_EQ(ui.boxes[0].text,
            "No or too less control point pairs.\r\n\r\nPlease use pass poinjt dialog to enter or read from a .pas file.");
  EXPECT_FALSE(exists(none));
  expectReleased();
}

// The large rotation equals the register rotation of the same image (next neighbour, the
// detected target), and leaves tmp_ro10..12; the rotation-stretch leaves tmp_rx30..32.
TEST_F(LargeResample, RotationCommandsAndTheirWorkingFiles) {
  constexpr int32_t N = 21;
  const std::string src = source(N, N, 1, pattern), tgt = dir.file("target.fix");
  OptGeoTarMod = 1;
  runCommand("Drehung/Groß", "NIL", 1, 0, 0, 0, 30, 0, src, tgt);
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h;
  const FIXMatrix m = readTarget(tgt, h);
  EXPECT_EQ(workMatrix("tmp_ro10.pas", "QUELBA pass point file - last original transformation").rows(), 2);
  workMatrix("tmp_ro11.coe", "QUELBA coefficient file - last original transformation (large-image)");
  workMatrix("tmp_ro12.coe", "QUELBA coefficient file - last inverse transformation (large-image)");

  FIXMatRead(RMHdr[0], RM00, src);
  RMUsed[0] = -1;
  runCommand("Drehung", "GEO", 1, 0, 0, 0, 30);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(h.ImgXXXX, RMHdr[0].ImgXXXX);
  ASSERT_EQ(h.ImgYYYY, RMHdr[0].ImgYYYY);
  int inside = 0;
  for (int32_t j = 1; j <= h.ImgYYYY; ++j)
    for (int32_t i = 1; i <= h.ImgXXXX; ++i) {
      // The register form also copies the source's frame (-9999 after the load cycle); the
      // large form takes 1..N only and leaves 0.
      const float reg = RM00(i, j, 1);
      ASSERT_EQ(m(i, j, 1), reg == kEmptyPixel ? 0 : reg) << i << "," << j;
      inside += reg != kEmptyPixel;
    }
  EXPECT_GT(inside, N * N * 9 / 10);

  // 200 per cent about the centre (10, 10): x' = 2x - 10, y' = 2y - 10.
  CmdParD1 = 0;
  runCommand("Drehstreckung/Groß", "NIL", 1, 0, 0, 0, 200, 0, src, tgt);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(workMatrix("tmp_rx30.pas", "QUELBA pass point file (rotation/shearing)").rows(), 3);
  expectColumn(workMatrix("tmp_rx31.coe", "QUELBA coefficient file - last original transformation (large-image)"),
               {2, 0, -10, 0, 2, -10}, 1e-5);
  workMatrix("tmp_rx32.coe", "QUELBA coefficient file - last inverse transformation (large-image)");
  FIXHeader h2;
  readTarget(tgt, h2);
  // The grid's geo -11..29 goes to -32..48: four times the source's extent of 20.
  EXPECT_EQ(h2.ImgXXXX, 4 * N);
  expectReleased();
}

}  // namespace
}  // namespace qlb
