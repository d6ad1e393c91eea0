#include "registers/transpose.h"

#include <random>
#include <vector>

#include "image_param_fixture.h"

namespace qlb::test {
namespace {

class Transpose : public ImageParamTest {
 protected:
  // Interior of register n as rows from south to north.
  static std::vector<std::vector<float>> interior(int32_t n) {
    const FIXHeader& h = RMHdr[n];
    std::vector<std::vector<float>> rows;
    for (int y = 1; y <= h.ImgYYYY; ++y) {
      rows.emplace_back();
      for (int x = 1; x <= h.ImgXXXX; ++x) rows.back().push_back(RMMatrix(n)(x, y, 1));
    }
    return rows;
  }

  // Register n: an X x Y x B image of random values.
  static void randomImage(int32_t n, int32_t X, int32_t Y, int32_t B, unsigned seed) {
    putImage(n, X, Y, B);
    setCorners(n, 100, 200, 100 + 2.5 * (X - 1), 200 + 5 * (Y - 1));
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1000, 1000);
    FIXMatrix& m = RMMatrix(n);
    for (int b = 1; b <= B; ++b)
      for (int y = -15; y <= Y + 16; ++y)
        for (int x = -15; x <= X + 16; ++x) m(x, y, b) = d(gen);
  }

  // Same image pixels and header in registers a and b.
  static void expectSameImage(int32_t a, int32_t b) {
    EXPECT_EQ(RMHdr[a], RMHdr[b]);
    const FIXMatrix &A = RMMatrix(a), &B = RMMatrix(b);
    ASSERT_EQ(A.ubound(1), B.ubound(1));
    ASSERT_EQ(A.ubound(2), B.ubound(2));
    ASSERT_EQ(A.ubound(3), B.ubound(3));
    int wrong = 0;
    for (int bb = 1; bb <= A.ubound(3); ++bb)
      for (int y = 1; y <= A.ubound(2) - 16; ++y)
        for (int x = 1; x <= A.ubound(1) - 16; ++x)
          if (A(x, y, bb) != B(x, y, bb)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
};

using Rows = std::vector<std::vector<float>>;

TEST_F(Transpose, SevenModesOnAThreeByTwoImage) {
  // Source pixel (x, y) holds 10 x + y; rows listed from south to north.
  struct Case {
    int32_t mode;
    Rows rows;
  };
  const Case cases[] = {
      {1, {{31, 32}, {21, 22}, {11, 12}}},
      {2, {{32, 22, 12}, {31, 21, 11}}},
      {3, {{12, 11}, {22, 21}, {32, 31}}},
      {4, {{12, 22, 32}, {11, 21, 31}}},
      {5, {{32, 31}, {22, 21}, {12, 11}}},
      {6, {{31, 21, 11}, {32, 22, 12}}},
      {7, {{11, 12}, {21, 22}, {31, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    putImage(0, 3, 2, 1, 0, "small.fix");
    setCorners(0, 1000, 2000, 1020, 2050);
    for (int y = 1; y <= 2; ++y)
      for (int x = 1; x <= 3; ++x) RM00(x, y, 1) = static_cast<float>(10 * x + y);
    const FIXHeader before = RMHdr[0];
    send("Transponieren", "GEO", c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Transposition: Finished.");
    const bool swapped = c.mode % 2 == 1;
    FIXHeader want = before;
    if (swapped) {
      want.ImgXXXX = 2;
      want.ImgYYYY = 3;
      want.GeoSWPX = before.GeoSWPY;
      want.GeoSWPY = before.GeoSWPX;
      want.GeoNEPX = before.GeoNEPY;
      want.GeoNEPY = before.GeoNEPX;
    }
    EXPECT_EQ(RMHdr[0], want);
    EXPECT_EQ(interior(0), c.rows);

    // The margin holds -9999 from the engine's fill, except the outermost line that no
    // source pixel reaches: at the lower bound for an axis kept, at the upper bound for an
    // axis reversed; there the fresh matrix's 0 stays.
    const int32_t W = RMHdr[0].ImgXXXX, H = RMHdr[0].ImgYYYY;
    const bool columnsReversed = c.mode == 2 || c.mode == 3 || c.mode == 5 || c.mode == 6;
    const bool rowsReversed = c.mode == 1 || c.mode == 2 || c.mode == 4 || c.mode == 5;
    const int32_t zeroColumn = columnsReversed ? W + 16 : -15;
    const int32_t zeroRow = rowsReversed ? H + 16 : -15;
    ASSERT_EQ(RM00.ubound(1), W + 16);
    ASSERT_EQ(RM00.ubound(2), H + 16);
    int wrong = 0;
    for (int y = -15; y <= H + 16; ++y)
      for (int x = -15; x <= W + 16; ++x) {
        if (x >= 1 && x <= W && y >= 1 && y <= H) continue;
        const float want = (x == zeroColumn || y == zeroRow) ? 0.0f : -9999.0f;
        if (RM00(x, y, 1) != want && ++wrong < 5)
          ADD_FAILURE() << "margin " << x << "," << y << ": " << RM00(x, y, 1);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(RMAccChanged, -1);
    EXPECT_EQ(RMAccHdrChanged, -1);
  }
}

TEST_F(Transpose, TurnsAndMirrorsComposeOnALargerImage) {
  // Sizes across several blocks of rows, two bands.
  randomImage(1, 157, 93, 2, 7);
  auto apply = [](int32_t from, int32_t to, int32_t mode) {
    DIPTranspose(RMMatrix(from), from, RMMatrix(to), to, mode);
    ASSERT_EQ(FIXErrCode, 0);
  };
  // Four quarter turns, a turn and its inverse, and each mirror twice give the image back.
  const std::vector<std::vector<int32_t>> identities = {{1, 1, 1, 1}, {3, 3, 3, 3}, {1, 3}, {3, 1}, {2, 2},
                                                        {4, 4},       {5, 5},       {6, 6}, {7, 7}};
  for (const auto& chain : identities) {
    SCOPED_TRACE(testing::Message() << chain[0] << " x" << chain.size());
    int32_t from = 1;
    for (int32_t mode : chain) {
      const int32_t to = from == 2 ? 3 : 2;
      apply(from, to, mode);
      from = to;
    }
    expectSameImage(1, from);
  }
  // The turns and the anti-diagonal mirror are the main-diagonal transposition followed by
  // a mirror: 1 = 4 after 7, 3 = 6 after 7, 5 = 2 after 7.
  for (auto [mode, mirror] : {std::pair{1, 4}, {3, 6}, {5, 2}}) {
    SCOPED_TRACE(mode);
    apply(1, 2, mode);
    apply(1, 3, 7);
    apply(3, 5, mirror);
    expectSameImage(2, 5);
  }
}

TEST_F(Transpose, AbortLeavesLaterRowsZero) {
  randomImage(1, 40, 50, 1, 3);
  ui.abortOnPoll = 2;  // the poll acts on rows 0 and 20
  DIPTranspose(RM01, 1, RM02, 2, 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMHdr[2].ImgXXXX, 50);
  // Source row y went to target column y; rows up to 20 are done, the rest are 0.
  for (int x = 1; x <= 40; ++x) {
    EXPECT_EQ(RM02(20, 41 - x, 1), RM01(x, 20, 1));
    EXPECT_EQ(RM02(21, 41 - x, 1), 0.0f);
  }
}

TEST_F(Transpose, RegisterWithoutImageBoundsFailsBeforeTheTargetIsTouched) {
  // A register at start-up holds a 2 x 2 x 2 placeholder with bounds 0 .. 1.
  RMUsed[1] = -1;
  putImage(2, 3, 2, 1);
  const FIXMatrix target = RM02;
  const FIXHeader hdr = RMHdr[2];
  RMUsed[2] = 0;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  DIPTranspose(RM01, 1, RM02, 2, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Transposition: Error"), std::string::npos);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(RM02 == target);
  EXPECT_EQ(RMHdr[2], hdr);
  EXPECT_EQ(RMUsed[2], 0);
}

TEST_F(Transpose, ModesOutsideOneToSevenAreRefused) {
  for (int32_t mode : {0, 8, -1, 100}) {
    SCOPED_TRACE(mode);
    SetUp();
    randomImage(0, 4, 3, 1, 5);
    const FIXMatrix before = RM00;
    const FIXHeader hdr = RMHdr[0];
    send("Transponieren", "GEO", mode);
    EXPECT_EQ(FIXErrCode, 13);
    EXPECT_EQ(ui.statusText(), failureText("Transponieren", 13));
    EXPECT_TRUE(RM00 == before);
    EXPECT_EQ(RMHdr[0], hdr);
    // A direct caller: the target register is not even marked in use.
    DIPTranspose(RM00, 0, RM03, 3, mode);
    EXPECT_EQ(FIXErrCode, 13);
    EXPECT_EQ(RMUsed[3], 0);
  }
}

// A 16-bit PGM of band 1's interior, north at the top, and back.
void writePgm(const std::string& path, int32_t n) {
  const FIXHeader& h = RMHdr[n];
  std::string out = "P5\n" + std::to_string(h.ImgXXXX) + " " + std::to_string(h.ImgYYYY) + "\n65535\n";
  for (int y = h.ImgYYYY; y >= 1; --y)
    for (int x = 1; x <= h.ImgXXXX; ++x) {
      const auto v = static_cast<uint16_t>(RMMatrix(n)(x, y, 1));
      out += static_cast<char>(v >> 8);
      out += static_cast<char>(v & 0xFF);
    }
  writeAll(path, out);
}

Rows readPgm(const std::string& path) {
  const std::string bytes = readAll(path);
  size_t pos = 0;
  auto field = [&]() {
    while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    size_t start = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(start, pos - start);
  };
  if (field() != "P5") return {};
  const int w = std::stoi(field()), h = std::stoi(field());
  if (field() != "65535") return {};
  ++pos;
  if (bytes.size() < pos + 2ull * w * h) return {};
  Rows rows(h);  // south to north
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const size_t i = pos + 2ull * (static_cast<size_t>(r) * w + x);
      rows[h - 1 - r].push_back(static_cast<float>((static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1])));
    }
  return rows;
}

TEST_F(Transpose, AgreesWithImageMagick) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick convert is not installed";
  TempDir dir;
  putImage(1, 37, 23, 1);
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> d(0, 65535);
  for (int y = 1; y <= 23; ++y)
    for (int x = 1; x <= 37; ++x) RM01(x, y, 1) = static_cast<float>(d(gen));
  writePgm(dir.file("in.pgm"), 1);
  const std::pair<int32_t, const char*> modes[] = {{1, "-rotate 90"}, {2, "-rotate 180"}, {3, "-rotate 270"},
                                                   {4, "-flip"},      {5, "-transpose"},  {6, "-flop"},
                                                   {7, "-transverse"}};
  for (auto [mode, option] : modes) {
    SCOPED_TRACE(option);
    const std::string out = dir.file("out" + std::to_string(mode) + ".pgm");
    ASSERT_EQ(runTool("convert '" + dir.file("in.pgm") + "' " + option + " -depth 16 '" + out + "'"), 0);
    DIPTranspose(RM01, 1, RM02, 2, mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(interior(2), readPgm(out));
  }
}

}  // namespace
}  // namespace qlb::test
