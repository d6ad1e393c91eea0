// Elevation colours: the colour model by the scale's title, the step of a height (on a
// bound, above every bound, rows that do not ascend, -9999 and the frame), extra columns,
// the refusal of too few columns and of an unreadable file, abort and header; a long and a
// short scale against a plain scan; gdal_calc.py with the nested step expression as judge.

#include "contours/elevation_colors.h"

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contour_fixture.h"
#include "core/numbers.h"

namespace qlb::test {
namespace {

// A colour-scale file: title, rows x columns, two user numbers, the rows.
std::string scaleText(const std::string& title, const std::vector<std::vector<double>>& rows) {
  std::ostringstream s;
  s << title << "\r\n" << rows.size() << " " << (rows.empty() ? 0 : rows[0].size()) << " 0 0\r\n";
  for (const auto& r : rows) {
    for (double v : r) s << formatGeneral(v) << " ";
    s << "\r\n";
  }
  return s.str();
}

class ElevationColors : public ContourTest {
 protected:
  std::string scale(const std::string& title, const std::vector<std::vector<double>>& rows) {
    const std::string path = dir.file("scale" + std::to_string(++files) + ".csc");
    writeAll(path, scaleText(title, rows));
    return path;
  }
  void colour(const std::string& path) { send("Höhenschichten", 0, 0, 0, 0, path); }
  // A CMYK scale whose second row ends early.
  std::string brokenElements() {
    const std::string path = dir.file("broken.csc");
    writeAll(path, "CMYK\r\n2 5 0 0\r\n10 1 2 3 4\r\n20 5\r\n");
    return path;
  }
  TempDir dir;
  int files = 0;
};

TEST(ColourScaleModel, TitlesNameTheModelByTheirFirstCharacters) {
  struct Case {
    const char* title;
    const char* model;
    int32_t channels;
  };
  const Case cases[] = {
      {"CMYK scale", "CMYK", 4}, {"cmyk", "CMYK", 4}, {"RGB", "RGB", 3},   {"rgb tints", "RGB", 3},
      {"Mono", "MONO", 1},       {"MONOCHROME", "MONO", 1}, {"CMY", "RGB", 3}, {"XY", "RGB", 3},
      {"", "RGB", 3},            {" RGB", "RGB", 3},  {"MON", "RGB", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const ColourScaleModel m = colourScaleModel(c.title);
    EXPECT_STREQ(m.name, c.model);
    EXPECT_EQ(m.channels, c.channels);
  }
}

// Heights against a scale whose third row (bound 50) comes after a greater bound and so is
// never chosen: a height on a bound takes the next row, a height at or above every bound
// keeps 0, and -9999 (in the frame too) takes the first row.
TEST_F(ElevationColors, EveryPixelTakesTheFirstRowWhoseBoundExceedsItsHeight) {
  const std::string path = scale("rgb steps", {{0, 10, 20, 30}, {100, 40, 50, 60}, {50, 70, 80, 90}, {200, 1, 2, 3}});
  const float heights[] = {-9999, -0.5f, 0, 50, 99.9f, 100, 150, 200, 1e30f};
  const float want[][3] = {{10, 20, 30}, {10, 20, 30}, {40, 50, 60}, {40, 50, 60}, {40, 50, 60},
                           {1, 2, 3},    {1, 2, 3},    {0, 0, 0},    {0, 0, 0}};
  image(0, 9, 2, 1, [&](int32_t x, int32_t y, int32_t) { return x >= 1 && x <= 9 && y >= 1 ? heights[x - 1] : -9999; });
  RMHdr[0].RadMode = "MONO";
  colour(path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
  for (int32_t x = 1; x <= 9; ++x)
    for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(RM00(x, 2, b), want[x - 1][b - 1]) << x << " band " << b;
  for (int32_t b = 1; b <= 3; ++b) {  // the frame, both corners
    EXPECT_EQ(RM00(-15, -15, b), want[0][b - 1]);
    EXPECT_EQ(RM00(25, 18, b), want[0][b - 1]);
  }
  EXPECT_EQ(RM00.lbound(1), -15);
  EXPECT_EQ(RM00.ubound(1), 25);
  EXPECT_EQ(RM00.ubound(2), 18);
  EXPECT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(RMHdr[0].RadMode.str(), "RGB     ");
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 0);
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_TRUE(statusSeen("Elevation colors: Finished."));
}

TEST_F(ElevationColors, TheTitleSetsTheBandsAndSurplusColumnsAreIgnored) {
  struct Case {
    const char* title;
    std::vector<std::vector<double>> rows;
    std::vector<float> pixel;  // the colour of height 5
    const char* mode;
  };
  const Case cases[] = {
      {"Mono grey", {{10, 33, 44, 55}, {1e30, 66, 77, 88}}, {33}, "MONO    "},
      {"CMY tints", {{10, 1, 2, 3, 4}, {1e30, 5, 6, 7, 8}}, {1, 2, 3}, "RGB     "},
      {"CMYK tints", {{10, 1, 2, 3, 4, 9}, {1e30, 5, 6, 7, 8, 9}}, {1, 2, 3, 4}, "CMYK    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string path = scale(c.title, c.rows);
    constant(0, 3, 3, 2, 5);
    colour(path);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM00.ubound(3), static_cast<int>(c.pixel.size()));
    for (size_t b = 0; b < c.pixel.size(); ++b) EXPECT_EQ(RM00(2, 2, b + 1), c.pixel[b]);
    EXPECT_EQ(RMHdr[0].ImgNofB, static_cast<int32_t>(c.pixel.size()));
    EXPECT_EQ(RMHdr[0].RadMode.str(), c.mode);
  }
}

// Too few columns for the model are refused by the box alone: no code, the accumulator as
// it was. A file that cannot be read counts as one column and is refused alike, but its read
// failure stays as the code (it must not end as a success).
TEST_F(ElevationColors, TooFewColumnsAreRefusedByTheBoxAlone) {
  struct Case {
    std::string path;
    const char* text;
    uint8_t code = 0;
  };
  const std::string tail = ".\r\n\r\nElevation color generation is not executable.";
  const Case cases[] = {
      {scale("XY", {{10, 1, 2}, {20, 3, 4}}), "The color model RGB has 3 color channels, but the csc file only contains 2"},
      {scale("CMYK", {{10, 1, 2, 3}}), "The color model CMYK has 4 color channels, but the csc file only contains 3"},
      {scale("MONO", {{10}}), "The color model MONO has 1 color channels, but the csc file only contains 0"},
      {dir.file("missing.csc"), "The color model RGB has 3 color channels, but the csc file only contains 0", 24},
      {brokenElements(), "The color model CMYK has 4 color channels, but the csc file only contains 0", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    resetErrorGlobals();
    image(4, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return x * 10 + y; });
    image(0, 2, 2, 1, [](int32_t x, int32_t y, int32_t) { return x - y; });
    const FIXMatrix before = RM00;
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    SUBRelElevationColors(RM04, 4, RM00, 0, c.path);
    EXPECT_EQ(FIXErrCode, c.code);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Elevation colors: Error");
    EXPECT_EQ(ui.boxes[0].text, c.text + tail);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(RM00 == before);
    EXPECT_EQ(RMHdr[0].ImgNofB, 1);
    EXPECT_FALSE(statusSeen("Elevation colors: Finished."));
  }
}

TEST_F(ElevationColors, AnAbortLeavesTheRowsNotReachedAtZeroAndNoNorm) {
  const std::string path = scale("RGB", {{1e30, 7, 8, 9}});
  constant(4, 5, 30, 1, 1);
  RMHdr[4].RadBLev = Fixed4::fromInt(7);
  ui.abortOnPoll = 2;  // rows 0 and 20 poll
  SUBRelElevationColors(RM04, 4, RM00, 0, path);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Elevation colors: Aborted");
  EXPECT_EQ(RM00(1, 20, 3), 9);
  EXPECT_EQ(RM00(1, 21, 1), 0);
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 7);
}

// A short scale is counted in lanes and a long one searched: both against the plain scan of
// the rows in file order, on bounds in random order and heights on and between them.
TEST_F(ElevationColors, ShortAndLongScalesAgreeWithAPlainScan) {
  std::mt19937 random(89);
  for (int steps : {20, 200}) {
    SCOPED_TRACE(steps);
    std::uniform_int_distribution<int> pick(-40, 40);
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < steps; ++i) rows.push_back({pick(random) * 2.5, double(i + 1)});
    const std::string path = scale("MONO", rows);
    image(0, 60, 50, 1, [&](int32_t, int32_t, int32_t) { return pick(random) * 1.25 + (pick(random) % 2) * 0.1; });
    const FIXMatrix dem = RM00;
    colour(path);
    ASSERT_EQ(FIXErrCode, 0);
    int wrong = 0;
    for (int32_t y = dem.lbound(2); y <= dem.ubound(2); ++y)
      for (int32_t x = dem.lbound(1); x <= dem.ubound(1); ++x) {
        float want = 0;
        for (const auto& r : rows)
          if (static_cast<float>(r[0]) > dem(x, y, 1)) {
            want = static_cast<float>(r[1]);
            break;
          }
        if (RM00(x, y, 1) != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << ") h " << dem(x, y, 1) << ": " << RM00(x, y, 1) << " != " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ElevationColors, EachBandEqualsGdalCalcWithTheNestedStepExpression) {
  if (!haveTool("gdal_calc.py")) GTEST_SKIP() << "gdal_calc.py not installed";
  constexpr int32_t W = 47, H = 31;
  // Bounds exact in 32-bit floats; the fourth row is shadowed by the third.
  const std::vector<std::vector<double>> rows = {
      {-20, 255, 0, 10}, {-2.5, 200, 40, 20}, {12.75, 150, 80, 30}, {5, 1, 1, 1}, {30, 100, 120, 40}, {48, 50, 160, 50}};
  const std::string path = scale("RGB hypsometry", rows);
  image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) {
    return 31.7 * std::sin(x / 6.0) + 21.3 * std::cos(y / 5.0) + 0.013 * x * y - 3.1;
  });
  writeFloatRasterForGdal(dir, 0, W, H);
  colour(path);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t b = 1; b <= 3; ++b) {
    SCOPED_TRACE(b);
    std::string calc = "0";
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
      calc = "numpy.where(A<" + formatGeneral((*r)[0]) + "," + formatGeneral((*r)[b]) + "," + calc + ")";
    const std::string out = dir.file("calc" + std::to_string(b) + ".envi");
    std::string log;
    const std::string cmd = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A '" + dir.file("in.vrt") +
                            "' --outfile='" + out + "' --calc='" + calc + "' 2>&1";
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    ASSERT_EQ(bytes.size(), 4u * W * H);
    std::vector<float> peer(static_cast<size_t>(W) * H);
    std::memcpy(peer.data(), bytes.data(), bytes.size());
    int wrong = 0, nonZero = 0;
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) {
        const float want = peer[static_cast<size_t>(H - y) * W + (x - 1)];
        nonZero += want != 0;
        if (RM00(x, y, b) != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, b) << " != " << want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(nonZero, W * H / 2);
  }
}

}  // namespace
}  // namespace qlb::test
