// Elevation models from norm contours, pinned bit for bit: the three procedures on fixtures
// with gaps too wide for the radius, hits on the frame, contours of equal height side by side
// and ray directions along the axes and at 30 degrees (whose samples fall on or a rounding
// error beside half pixels, decided per pixel). The checksums cover the whole result, frame
// included, the protocol image in test mode and the cubic run protocol; they were taken from
// the straightforward search (every sample rounded on its own position) and hold any faster
// search to the same bits. Outside test mode, radii small enough for rows whose every ray
// stays within the rows let the search take such rows several at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/workfolder.h"
#include "numerics/cct.h"
#include "numerics/matlib.h"
#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr float kEmpty = -9999.0f;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t fnvMatrix(uint64_t h, const FIXMatrix& m) {
  for (int32_t b = m.lbound(3); b <= m.ubound(3); ++b)
    for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
      h = fnv(h, m.ptr(m.lbound(1), y, b), sizeof(float) * static_cast<size_t>(m.ubound(1) - m.lbound(1) + 1));
  return h;
}

class PinnedNormContours : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    resetCctGlobals();
  }
  void TearDown() override {
    TestFlag = 0;
    resetCctGlobals();
    ReliefTest::TearDown();
  }

  // Contours every 10 of a wavy slope (a pixel whose level differs from its east or north
  // neighbour's holds its level); everything else, frame included, empty.
  static void wavySlope() {
    auto level = [](int32_t x, int32_t y) {
      return std::floor((50 + 30 * std::sin(x / 7.0) * std::cos(y / 5.0) + 0.8 * x) / 10) * 10;
    };
    image(0, 48, 37, 1, [&](int32_t x, int32_t y, int32_t) {
      if (x < 1 || y < 1 || x > 48 || y > 37) return double(kEmpty);
      const double l = level(x, y);
      return l != level(x + 1, y) || l != level(x, y + 1) ? l : double(kEmpty);
    });
  }
  // Heights in the frame only, plus a few single pixels (two of the same height two pixels
  // apart) and an empty band too wide for small radii.
  static void framedDots() {
    image(0, 33, 26, 1, [](int32_t x, int32_t y, int32_t) {
      if (x < 1 || y < 1 || x > 33 || y > 26) return 7.0 + 0.25 * x - 0.5 * y;
      if ((x == 9 && y == 9) || (x == 11 && y == 9)) return 40.0;
      if (x == 24 && y == 6) return 12.5;
      if (x == 20 && y == 20) return -3.0;
      if (x == 5 && y >= 14 && y <= 18) return 60.0;
      return double(kEmpty);
    });
  }
  // Vertical and horizontal bars of alternating heights on a grid: many exact ties along the
  // axes, far hits on the same and on other heights.
  static void bars() {
    image(0, 40, 40, 1, [](int32_t x, int32_t y, int32_t) {
      if (x % 6 == 0 && y > -5) return 100.0 + 10 * (x / 6 % 3);
      if (y % 9 == 4 && x < 30) return 95.0 + 5 * (y / 9 % 2);
      return double(kEmpty);
    });
  }

  // Thick diagonal contours about five pixels apart, a short one of another height close
  // beside one of them, a line of 0 and -0, and a NaN: the far search's samples close to
  // the first hit find pixels of the same, another and no comparable height.
  static void closeContours() {
    image(0, 40, 30, 1, [](int32_t x, int32_t y, int32_t) {
      if (x == 7 && y == 7) return double(std::nanf(""));
      if (x == 20) return y < 15 ? 0.0 : -0.0;
      if (x >= 28 && x <= 31 && y == 10) return 999.0;
      const int32_t s = x + 2 * y + 30;
      if (s % 11 <= 1) return 10.0 * (s / 11);
      return double(kEmpty);
    });
  }

  struct Case {
    const char* command;
    int32_t R, N, mode;
    bool testMode;
  };

  // The checksum of one run on the current RM00.
  uint64_t runAndHash(const Case& c) {
    TestFlag = c.testMode ? -1 : 0;
    resetErrorGlobals();
    ui.textWindows.clear();
    ui.allowUnexpectedBoxes = true;
    CommandRequest r{c.command, "UN0", c.R, c.N, c.mode, 0, 0, 0, "", ""};
    squeeze(r);
    EXPECT_EQ(FIXErrCode, 0);
    uint64_t h = fnvMatrix(1469598103934665603ull, RM00);
    if (c.testMode) h = fnvMatrix(h, RMMatrix(18));
    for (const auto& w : ui.textWindows) h = fnv(h, w.text.data(), w.text.size());
    TestFlag = 0;
    return h;
  }

  // Runs every case on the fixture made by `make` and compares with `want` (printing every
  // checksum on a mismatch, in the form of the table).
  template <size_t K>
  void check(void (*make)(), const Case (&cases)[K], const uint64_t (&want)[K]) {
    make();
    const FIXMatrix fixture = RM00;
    for (size_t i = 0; i < K; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.command) + " R " + std::to_string(c.R) + " N " + std::to_string(c.N) + " mode " +
                   std::to_string(c.mode) + (c.testMode ? " test mode" : ""));
      RM00 = fixture;
      const uint64_t got = runAndHash(c);
      char text[32];
      std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
      EXPECT_EQ(got, want[i]) << "got " << text;
    }
  }
};

TEST_F(PinnedNormContours, WavySlope) {
  const Case cases[] = {
      {"Norm2DHMKon", 50, 12, 23, false}, {"Norm2DHMKon", 50, 4, 1, true},   {"Norm2DHMKon", 9, 7, 3, true},
      {"Norm2DHMKon", 20, 24, 5, true},   {"Norm2DHMKon", 50, 12, 2, false}, {"Norm2DHMLin", 50, 12, 23, false},
      {"Norm2DHMLin", 50, 2, 1, true},    {"Norm2DHMLin", 12, 6, 4, true},   {"Norm2DHMLin", 30, 9, 13, true},
      {"Norm2DHMKub", 50, 12, 23, false}, {"Norm2DHMKub", 50, 6, 1, true},   {"Norm2DHMKub", 15, 12, 3, true},
      {"Norm2DHMKon", 9, 7, 3, false},    {"Norm2DHMKon", 5, 24, 12, false}, {"Norm2DHMLin", 12, 6, 4, false},
      {"Norm2DHMLin", 6, 9, 23, false},   {"Norm2DHMKub", 15, 12, 3, false},
  };
  const uint64_t want[] = {
      0xdbb1da3aff73d43full, 0x36824784d8d30f3full, 0x3f742178b5dd9f12ull,
      0x3e5278559cccf3ceull, 0x9b50905ef96e8cdaull, 0x32e08237db93187eull,
      0xa3ce50172a00953aull, 0x203073d5d1f81e03ull, 0x528db3073a0bfaa5ull,
      0x39edf26cfa397775ull, 0x77ff5e33f01f25fbull, 0x1637008fb86f0de8ull,
      0x8661c012c1b21b12ull, 0x76da4ecb1acb1a86ull, 0xaeb990f2f36c8803ull,
      0x5859d56fcc250aafull, 0xabc40ad02f8735e8ull,
  };
  check(wavySlope, cases, want);
}

TEST_F(PinnedNormContours, FramedDots) {
  const Case cases[] = {
      {"Norm2DHMKon", 50, 12, 3, true}, {"Norm2DHMKon", 6, 8, 1, true},   {"Norm2DHMKon", 40, 360, 4, true},
      {"Norm2DHMLin", 50, 12, 3, true}, {"Norm2DHMLin", 7, 3, 2, true},   {"Norm2DHMKub", 50, 12, 3, true},
      {"Norm2DHMKub", 50, 4, 1, true},  {"Norm2DHMKub", 8, 10, 5, true},  {"Norm2DHMKon", 6, 8, 1, false},
      {"Norm2DHMLin", 7, 3, 2, false},
  };
  const uint64_t want[] = {
      0xe339f214049dd4baull, 0x95ec93f7a7d6d2c9ull, 0x9ab824cb9e155176ull,
      0xdca04df3b1ea9e21ull, 0xc8e8a32d723c1c35ull, 0x26f31404fa957418ull,
      0x6ea11c9e5e9557f7ull, 0xa6c1448049fe78f7ull, 0xeceb804415678989ull,
      0x7f8beba4aa2363f5ull,
  };
  check(framedDots, cases, want);
}

TEST_F(PinnedNormContours, Bars) {
  const Case cases[] = {
      {"Norm2DHMKon", 50, 12, 1, true}, {"Norm2DHMKon", 25, 16, 3, true}, {"Norm2DHMLin", 50, 12, 1, true},
      {"Norm2DHMLin", 25, 8, 5, true},  {"Norm2DHMKub", 50, 12, 1, true}, {"Norm2DHMKub", 30, 8, 3, true},
      {"Norm2DHMKub", 50, 5, 23, false}, {"Norm2DHMKon", 8, 16, 1, false}, {"Norm2DHMLin", 25, 8, 5, false},
      {"Norm2DHMKub", 10, 8, 3, false},
  };
  const uint64_t want[] = {
      0xeafd877cf574d239ull, 0x1487a10d6c5b9f41ull, 0x37a28fb766e31750ull,
      0x10d80d5afb09f524ull, 0xb16650efbcdbb1a3ull, 0x7a7f485175452b60ull,
      0x8dc616cc1636f8b3ull, 0x4193e024d18422fdull, 0x3b833c0748bed524ull,
      0x21095ad03b9519c8ull,
  };
  check(bars, cases, want);
}

TEST_F(PinnedNormContours, CubicBetweenCloseContours) {
  const Case cases[] = {
      {"Norm2DHMKub", 50, 12, 3, false}, {"Norm2DHMKub", 50, 12, 3, true}, {"Norm2DHMKub", 10, 8, 1, false},
      {"Norm2DHMKub", 6, 24, 5, true},   {"Norm2DHMKub", 30, 7, 4, false},
  };
  const uint64_t want[] = {
      0x770b1061302b2598ull, 0x3957ed3531133f98ull, 0x594210656736bc27ull,
      0x482aaa3937d3821aull, 0xc81238f27901b423ull,
  };
  check(closeContours, cases, want);
}

TEST_F(PinnedNormContours, CubicWithTheCoefficientTable) {
  TempDir dir;
  const std::string saved = workFolder();
  setWorkFolder(dir.path());
  SUBCctGenerate(-1);
  setWorkFolder(saved);
  ASSERT_EQ(CCTReady, -1);
  const Case cases[] = {{"Norm2DHMKub", 50, 12, 3, true}, {"Norm2DHMKub", 20, 7, 1, true}};
  const uint64_t wantBars[] = {
      0x5f344ef88fb64eb6ull, 0xbf7034e22371571eull,
  };
  check(bars, cases, wantBars);
  const uint64_t wantSlope[] = {
      0x603014ad0865d836ull, 0xe43c7da02b95d96cull,
  };
  check(wavySlope, cases, wantSlope);
}

TEST_F(PinnedNormContours, CubicInIdaPrecision) {
  // The inversion in IDA numbers solves each set on its own, in the order of the pixels and
  // their pairs, not side by side.
  MATIdaDigits = 80;
  const Case cases[] = {{"Norm2DHMKub", 12, 6, 3, false}, {"Norm2DHMKub", 10, 8, 1, true}};
  const uint64_t want[] = {
      0x0307048dbf7e7366ull, 0x63c705fbde6df534ull,
  };
  check(wavySlope, cases, want);
  resetMatlibGlobals();
}

TEST_F(PinnedNormContours, PositionLineEveryTwentyColumns) {
  // 45 x 2 pixels: the search covers columns -14 .. 60 and rows -14 .. 17; the line shows
  // columns 0, 20, 40 and 60 of every row from 0 on, each a change.
  image(0, 45, 2, 1, [](int32_t x, int32_t, int32_t) { return x == 10 ? 5.0 : double(kEmpty); });
  ui.auxHistory.clear();
  runAndHash({"Norm2DHMKon", 50, 12, 1, false});
  std::vector<std::string> positions;
  for (const std::string& t : ui.auxHistory)
    if (t.rfind("POS ", 0) == 0) positions.push_back(t);
  ASSERT_EQ(positions.size(), 72u);
  EXPECT_EQ(positions.front(), "POS 00000, 00000");
  EXPECT_EQ(positions[1], "POS 00020, 00000");
  EXPECT_EQ(positions[7], "POS 00060, 00001");
  EXPECT_EQ(positions.back(), "POS 00060, 00017");
}

}  // namespace
}  // namespace qlb::test
