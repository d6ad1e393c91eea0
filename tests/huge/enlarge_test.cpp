/*
 * Runs the huge-image enlargement on small source files written to a test folder and compares the
 * resulting file pixel by pixel with values worked out independently. The fixture turns a file
 * name into a target path, calls the enlargement, and each test then reads the outcome from shared
 * globals: the error code, the system error number and the status line. One test feeds the result
 * through the reduction to check that the two agree on where source pixels lie. The later tests
 * cover refusals, failed mounts and an abort, including what may remain on disk.
 */
#include "huge/enlarge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/fileio.h"
#include "huge/reduce.h"
#include "huge_fixture.h"

namespace qlb {
namespace {

using huge::SUBTilEnlarge;
using huge::SUBTilReduce;

class EnlargeTest : public test::HugeTest {
 protected:
  // The arguments are copies, so a test can pass constants or reuse its own variables whatever the
  // call does to them.
  void enlarge(std::string src, int32_t f, const std::string& name = "out.fix") {
    std::string target = dir.file(name);
    SUBTilEnlarge(src, target, f);
  }
};

// 3 x 2 by 2 gives 5 x 3: between two pixels their mean, between four the mean of four;
// -9999 mixes like any value.
TEST_F(EnlargeTest, ThreeByTwoGivesFiveByThreeOfMeans) {
  std::string src = sourceOf("s.fix", 3, 2, 1, "SINGLE", [](int32_t c, int32_t r, int32_t) {
    return c == 3 && r == 2 ? -9999.0f : static_cast<float>(c + 100 * r);
  });
  enlarge(src, 2);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Enlarge huge-image: Finished.");
  const auto out = load(dir.file("out.fix"));
  ASSERT_EQ(out.hdr.ImgXXXX, 5);
  ASSERT_EQ(out.hdr.ImgYYYY, 3);
  // Odd rows and columns of the target hold source pixels, even ones the means. Position (4,2)
  // lies between 102, 103, 202 and -9999, so it is (407 - 9999) / 4 = -2398. All these values are
  // exact in float, which is why the comparison can be for equality.
  const float want[3][5] = {
      {101, 101.5f, 102, 102.5f, 103},
      {151, 151.5f, 152, (102 + 103 + 202 - 9999) / 4.0f, (103 - 9999) / 2.0f},
      {201, 201.5f, 202, (202 - 9999) / 2.0f, -9999},
  };
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(out.at(i, j), want[j - 1][i - 1]) << i << "," << j;
}

// A plane c + 100 r + 10000 b is reproduced at every target pixel, one-row and one-column
// sources included; the corners stay, the pixel size is divided by f.
TEST_F(EnlargeTest, PlaneReproducedAndCornersKept) {
  // The 1 x 1 source stays 1 x 1 at any factor, and 20 is the largest factor accepted.
  struct Case {
    int32_t w, h, f;
  } cases[] = {{4, 3, 2}, {5, 4, 3}, {3, 3, 7}, {4, 1, 3}, {1, 4, 3}, {1, 1, 5}, {2, 2, 20}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " * " + std::to_string(k.f));
    std::string src = source("p.fix", k.w, k.h, 2);
    enlarge(src, k.f);
    ASSERT_EQ(FIXErrCode, 0);
    const auto out = load(dir.file("out.fix"));
    // Nothing is added beyond the last source pixel, so only the w - 1 gaps are stretched: 4
    // columns by 2 give 7, not 8.
    const int32_t Wt = (k.w - 1) * k.f + 1, Ht = (k.h - 1) * k.f + 1;
    ASSERT_EQ(out.hdr.ImgXXXX, Wt);
    ASSERT_EQ(out.hdr.ImgYYYY, Ht);
    EXPECT_EQ(out.hdr.ImgNofB, 2);
    EXPECT_EQ(out.hdr.GeoSWPX, Fixed4::fromInt(1000));
    EXPECT_EQ(out.hdr.GeoSWPY, Fixed4::fromInt(2000));
    // The corners are pixel centres 10 units apart: 4 columns end at 1030, and 7 columns at half
    // the spacing end there too.
    EXPECT_EQ(out.hdr.GeoNEPX, Fixed4::fromInt(1000 + 10 * (k.w - 1)));
    EXPECT_EQ(out.hdr.GeoNEPY, Fixed4::fromInt(2000 + 10 * (k.h - 1)));
    for (int32_t b = 1; b <= 2; ++b)
      for (int32_t j = 1; j <= Ht; ++j)
        for (int32_t i = 1; i <= Wt; ++i) {
          // Target column i lies at source position 1 + (i - 1) / f; with f = 2, column 4 is at
          // 2.5. The tolerance is needed because floats near 20000 are about 0.002 apart.
          const double want = 1 + (i - 1.0) / k.f + 100 * (1 + (j - 1.0) / k.f) + 10000 * b;
          ASSERT_NEAR(out.at(i, j, b), want, 0.01) << i << "," << j << "," << b;
        }
  }
}

// Enlarging by f and reducing by f without pre-filter gives the source back exactly.
TEST_F(EnlargeTest, ReductionByTheSameFactorUndoesIt) {
  std::string src = sourceOf("u.fix", 5, 4, 2, "SINGLE", [](int32_t c, int32_t r, int32_t b) {
    // Sine values have no short binary form, so any arithmetic on a source pixel that was not
    // exact would show in the equality below.
    return c == 2 && r == 3 ? -9999.0f : static_cast<float>(std::sin(c * 1.3 + r * 0.7 + b) * 321.123);
  });
  const auto before = load(src);
  for (int32_t f : {2, 3, 7}) {
    SCOPED_TRACE(f);
    enlarge(src, f, "big.fix");
    ASSERT_EQ(FIXErrCode, 0);
    std::string big = dir.file("big.fix"), back = dir.file("back.fix");
    // Method 0 picks single pixels. A smoothing method would mix in the interpolated neighbours
    // and the source would not come back.
    int32_t method = 0;
    SUBTilReduce(big, back, f, method);
    ASSERT_EQ(FIXErrCode, 0);
    const auto out = load(back);
    ASSERT_EQ(out.hdr.ImgXXXX, 5);
    ASSERT_EQ(out.hdr.ImgYYYY, 4);
    for (int32_t b = 1; b <= 2; ++b)
      for (int32_t r = 1; r <= 4; ++r)
        for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(out.at(c, r, b), before.at(c, r, b)) << c << "," << r;
  }
}

TEST_F(EnlargeTest, Refusals) {
  std::string src = source("r.fix", 4, 4);
  const std::string before = test::readAll(src);
  const std::pair<int32_t, const char*> factors[] = {
      {1, "Enlarge huge-image: Enlargement must be >= 2. Aborted."},
      {0, "Enlarge huge-image: Enlargement must be >= 2. Aborted."},
      {21, "Enlarge huge-image: Enlargement must be <=20. Aborted."},
  };
  // A factor out of range is no error to the caller: the code stays 0 and only the status line
  // tells of the refusal.
  for (const auto& [f, text] : factors) {
    enlarge(src, f);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), text);
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
  }
  // The name resolves to the path of the source itself, which must be noticed before the target is
  // created.
  enlarge(src, 2, "r.fix");
  EXPECT_EQ(FIXErrCode, 13);
  EXPECT_EQ(ui.statusText(), "Enlarge huge-image: Target image " + src + " is also a source image - abort.");
  EXPECT_EQ(test::readAll(src), before);
}

// A target beyond 262144 columns or rows or beyond 2 GB is refused by the creation, before
// any row buffer is shaped; the source may itself be large (created, never written).
TEST_F(EnlargeTest, OversizedTargetRefusedBeforeAllocating) {
  // Each case breaks one limit only: 19999 * 20 + 1 = 399981 columns or rows, and 59981 x 59981
  // pixels, which pass 2 GB even at one byte each.
  struct Case {
    int32_t w, h, f;
    int32_t number;
  } cases[] = {{20000, 2, 20, 8000 + err::ColumnsAbove}, {2, 20000, 20, 8000 + err::RowsAbove},
               {3000, 3000, 20, 8000 + err::FileTooLong}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.number);
    FIXHeader h;
    int32_t x = k.w, y = k.h;
    uint8_t nb = 1;
    FIXHdrInit(h, x, y, nb, 0, "SINGLE");
    const std::string src = dir.file("wide.fix");
    FIXFilInit(h, src);
    ASSERT_EQ(FIXErrCode, 0);
    // Earlier runs may have left these buffers shaped. Erased here, they can have dimensions
    // afterwards only if this run gave them some.
    for (int i : {0, 10, 11, 21}) LIRowBuf[i].erase();
    enlarge(src, k.f);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber, k.number);
    EXPECT_EQ(ui.statusText(), "Enlarge huge-image: Target image initialization error " + dir.file("out.fix"));
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
    for (int i : {0, 10, 11, 21}) EXPECT_FALSE(LIRowBuf[i].hasDims()) << i;
    EXPECT_EQ(fixOpenRowFileCount(), 0);
  }
}

TEST_F(EnlargeTest, SourceMissing) {
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    TestFlag = flag;
    std::string src = dir.file("none.fix");
    enlarge(src, 2);
    // With TestFlag 0 the mount error 38 arrives as code 86 with 8000 + 38 as the system number;
    // with -1 the code itself is 38.
    EXPECT_EQ(FIXErrCode, flag == 0 ? 86 : 38);
    if (flag == 0) {
      EXPECT_EQ(FIXSysErrNumber, 8038);
    }
    EXPECT_EQ(ui.statusText(), "Enlarge huge-image: Source image mount error " + src);
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
  }
}

// An abort at target row 40: code 0, the target at full size with rows 1 to 40 written.
TEST_F(EnlargeTest, AbortAtRowForty) {
  std::string src = source("a.fix", 6, 30);
  ui.onPoll = [&](int) {
    // The hook recognises the row by the end of the status text, so a change of that wording would
    // let the run finish unaborted.
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  enlarge(src, 2);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Enlarge huge-image: Aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  // 30 rows by 2 give 59. The 512 header bytes are followed by 64 bytes per row, although 11
  // floats fill only 44.
  EXPECT_EQ(fileLength(dir.file("out.fix")), 512 + 59 * 64);
  const auto out = load(dir.file("out.fix"));
  // Column 11 is source column 6 and row 39 is source row 20. Row 40 lies midway to source row 21,
  // which is 100 higher, hence + 50; row 41 was never written and reads as 0.
  EXPECT_EQ(out.at(11, 39), test::pixelValue(6, 20, 1));
  EXPECT_EQ(out.at(11, 40), test::pixelValue(6, 20, 1) + 50);
  EXPECT_EQ(out.at(11, 41), 0.0f);
}

}  // namespace
}  // namespace qlb
