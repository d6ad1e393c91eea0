// Projection engines D and E sent through the command engine: the steps per pixel and the
// sample positions they give, where a sample lands and which one wins, the direct generator
// image's size, header and values, the texts, the target frame's cases, and an abort of a
// coarse pass.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "projection/direct_engines.h"

namespace qlb::test {
namespace {

class DirectEngines : public EngineTest {
 protected:
  static CommandRequest directTransform(const std::string& path, double q, int32_t mode = 1) {
    CommandRequest r{"RTA-Directtransformator", "GEO", mode, 0, 0, 0, q, 0, path, ""};
    squeeze(r);
    return r;
  }
  static CommandRequest directGenerate(const std::string& path, double q) {
    CommandRequest r{"RTA-Directgenerator", "UNI", 0, 0, 0, 0, q, 0, path, ""};
    squeeze(r);
    return r;
  }
};

// The source value that names its pixel: 100 per column, 1 per row.
float code(int32_t x, int32_t y) { return static_cast<float>(100 * x + y); }

TEST_F(DirectEngines, StepsPerPixelAreLimitedAndWrittenBack) {
  const struct {
    double q, kept;
  } cases[] = {{0.05, 0.1}, {0.1, 0.1}, {2.5, 2.5}, {10, 10}, {12, 10}, {-3, 0.1}};
  const std::string path = program({"exit"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    EXPECT_EQ(directGenerate(path, c.q).D1, c.kept);
    EXPECT_EQ(FIXErrCode, 0);
    geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    targetGeometry(3, 3);
    EXPECT_EQ(directTransform(path, c.q).D1, c.kept);
    EXPECT_EQ(FIXErrCode, 0);
  }
}

// (X - 1) q + 1 rounded half to even; the header takes the source's geometry.
TEST_F(DirectEngines, GeneratorSizeAndHeader) {
  const struct {
    int32_t X, Y;
    double q;
    int32_t gx, gy;
  } cases[] = {{100, 51, 0.5, 50, 26}, {100, 51, 2, 199, 101}, {100, 51, 1, 100, 51}, {4, 1, 3, 10, 1}};
  const std::string path = program({"mov x' x", "mov y' y", "exit"});
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "x" << c.Y << " q " << c.q);
    geoImage(0, c.X, c.Y, 3, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    RMHdr[0].GeoNUni = "m";
    RMHdr[0].GeoSWPX = Fixed4::fromInt(-50);
    const FIXHeader source = RMHdr[0];
    directGenerate(path, c.q);
    ASSERT_EQ(FIXErrCode, 0);
    const FIXHeader& g = RMHdr[0];
    EXPECT_EQ(g.ImgXXXX, c.gx);
    EXPECT_EQ(g.ImgYYYY, c.gy);
    EXPECT_EQ(g.ImgNofB, 2);
    EXPECT_EQ(g.ImgDTyp.trimmed(), "SINGLE");
    EXPECT_EQ(g.RadMode.trimmed(), "XY");
    EXPECT_EQ(g.RadBLev, Fixed4::fromInt(180));
    EXPECT_EQ(g.RadWLev, Fixed4::fromInt(-180));
    EXPECT_EQ(g.GeoNUni, source.GeoNUni);
    EXPECT_EQ(g.GeoSWPX, source.GeoSWPX);
    EXPECT_EQ(g.GeoNEPY, source.GeoNEPY);
    EXPECT_EQ(RM00.ubound(1), c.gx + 16);
    EXPECT_EQ(RM00.ubound(3), 2);
  }
}

// Every grid point gets the program's answer for its geo position; the frame keeps the margin
// value; results beyond +-1e36 are limited; the source's grey values do not matter.
TEST_F(DirectEngines, GeneratorValues) {
  geoImage(0, 4, 3, 1, [](int32_t, int32_t, int32_t) { return -9999; });
  directGenerate(program({"_name Id", "mov x' x", "mov y' y", "mul y' 10", "exit"}), 2);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 7);
  for (int32_t j = 1; j <= 5; ++j)
    for (int32_t i = 1; i <= 7; ++i) {
      EXPECT_EQ(RM00(i, j, 1), 1 + 0.5f * (i - 1));
      EXPECT_EQ(RM00(i, j, 2), 10 * (1 + 0.5f * (j - 1)));
    }
  EXPECT_EQ(RM00(0, 1, 1), FIXDefaultValue);
  EXPECT_EQ(RM00(8, 5, 2), FIXDefaultValue);
  EXPECT_TRUE(statusSeen("Projection engine/direct generator, Id finished. No error."));
  EXPECT_EQ(ui.auxText(), "GENERATION PASS");

  directGenerate(program({"_name Big", "mov x' 1e40", "mov y' -1e40", "div z 0", "exit"}), 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(2, 2, 1), 1e36f);
  EXPECT_EQ(RM00(2, 2, 2), -1e36f);
  EXPECT_TRUE(statusSeen("Projection engine/direct generator, Big: Complete."));
}

// q = 2 in mode 1: the samples 1, 1.5, 2, 2.5, ... read source pixels [x], [y] (2.5 -> 2,
// 3.5 -> 4); a program x' = 2x - 1 spreads them over the target columns 1 .. 7.
TEST_F(DirectEngines, HalfStepSamplesRoundHalfToEven) {
  geoImage(0, 4, 4, 2, [](int32_t x, int32_t y, int32_t b) { return code(x, y) + 1000 * b; });
  targetGeometry(7, 7);
  directTransform(program({"_name Spread", "mov x' x", "mul x' 2", "sub x' 1", "mov y' y", "mul y' 2", "sub y' 1",
                           "exit"}),
                  2);
  ASSERT_EQ(FIXErrCode, 0);
  const int32_t source[] = {0, 1, 2, 2, 2, 3, 4, 4};  // target index -> source index
  for (int32_t r = 1; r <= 7; ++r)
    for (int32_t c = 1; c <= 7; ++c)
      for (int32_t b = 1; b <= 2; ++b) EXPECT_EQ(RM00(c, r, b), code(source[c], source[r]) + 1000 * b) << c << "," << r;
  EXPECT_TRUE(statusSeen("Projection engine/direct transformator, Spread finished: No error."));
  EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
  EXPECT_EQ(RMHdr[0].ImgNofB, 2);
}

// A sample lands only where 1 <= c <= X on the unrounded column; the last one in a pixel wins.
TEST_F(DirectEngines, LandingBoundsAndLastWriter) {
  const struct {
    const char* shift;
    float col1, col2, col3;  // target row 1 after the run
  } cases[] = {
      {"sub x' 0.4", -9999, code(2, 1), code(3, 1)},  // 0.6 is dropped though [0.6] = 1
      {"add x' 0.4", code(1, 1), code(2, 1), -9999},  // X + 0.4 is dropped though [3.4] = 3
      {"add x' 0.5", -9999, code(2, 1), -9999},       // 1.5 and 2.5 both go to 2: the later wins
      {"add x' 0", code(1, 1), code(2, 1), code(3, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    geoImage(0, 3, 1, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    targetGeometry(3, 1);
    directTransform(program({"mov x' x", c.shift, "mov y' y", "exit"}), 1);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(1, 1, 1), c.col1);
    EXPECT_EQ(RM00(2, 1, 1), c.col2);
    EXPECT_EQ(RM00(3, 1, 1), c.col3);
  }
}

TEST_F(DirectEngines, OnePointProgramAndEmptySources) {
  geoImage(0, 3, 3, 2, [](int32_t x, int32_t y, int32_t b) {
    return b == 1 && x == 3 && y == 3 ? -9999.0f : code(x, y) + 1000 * b;
  });
  targetGeometry(4, 4);
  directTransform(program({"mov x' 2", "mov y' 2", "exit"}), 1);
  ASSERT_EQ(FIXErrCode, 0);
  // The last sample (3, 3) is empty in band 1 and writes nothing: (2, 3) wrote last.
  EXPECT_EQ(RM00(2, 2, 1), code(2, 3) + 1000);
  EXPECT_EQ(RM00(2, 2, 2), code(2, 3) + 2000);
  EXPECT_EQ(mismatches(0, 1, 1, 4, 3, 4, -9999), 0);
  EXPECT_EQ(mismatches(0, 2, 3, 4, 1, 2, -9999), 0);
  EXPECT_EQ(RM00(1, 2, 2), -9999.0f);
}

// Modes 2 to 4 interpolate the source at the exact sample position; an empty reference pixel
// writes nothing.
TEST_F(DirectEngines, InterpolatingModes) {
  geoImage(0, 4, 4, 1, [](int32_t x, int32_t y, int32_t) { return x == 4 && y == 4 ? -9999.0f : 10.0f * x + y; });
  targetGeometry(7, 7);
  const CommandRequest r = directTransform(
      program({"mov x' x", "mul x' 2", "sub x' 1", "mov y' y", "mul y' 2", "sub y' 1", "exit"}), 2, 2);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r.L1, 2);
  EXPECT_NEAR(RM00(2, 1, 1), 16, 0.01);  // x 1.5, y 1
  EXPECT_NEAR(RM00(4, 5, 1), 28, 0.01);  // x 2.5, y 3
  EXPECT_EQ(RM00(7, 7, 1), -9999.0f);
}

// Empty and missing programs, the secondary operand question and an unreadable geometry file
// change nothing; each engine has its own texts.
TEST_F(DirectEngines, FrameAndProgramFaults) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  writeAll(dir.file("empty.rta"), "");
  ui.allowUnexpectedBoxes = true;
  directTransform(dir.file("empty.rta"), 1);
  EXPECT_EQ(FIXErrCode, 37);
  EXPECT_TRUE(statusSeen("Projection engine/direct transformator: File empty or EOF detected."));
  directGenerate(dir.file("empty.rta"), 1);
  EXPECT_EQ(FIXErrCode, 37);
  EXPECT_TRUE(statusSeen("Projection engine/direct generator: File empty or EOF detected."));
  directGenerate(dir.file("missing.rta"), 1);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
  ui.allowUnexpectedBoxes = false;

  const std::string path = program({"mov x' x", "mov y' y", "exit"});
  OptGeoTarMod = 2;
  RMUsed[8] = 0;
  SqueezeGeoTargetMode = [] { return 1; };
  ui.boxAnswers = {MsgAnswer::No, MsgAnswer::No};
  directTransform(path, 1);
  EXPECT_EQ(FIXErrCode, 0);
  directGenerate(path, 1);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "RTA direct transformator");
  EXPECT_EQ(ui.boxes[1].title, "RTA direct generator");
  EXPECT_TRUE(RM00 == before);
  EXPECT_EQ(RMUsed[8], 0);

  ui.boxAnswers = {MsgAnswer::Yes};
  directTransform(path, 1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[8], "<Temporary secondary operand>");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 1000);
  EXPECT_EQ(RM00(4, 3, 1), code(4, 3));

  const struct {
    bool generator;
    const char* filter;
    const char* text;
  } files[] = {{false, "Fiximages|*.fix", "Target geocoordinates in file "},
               {true, "Fiximage files|*.fix", "Target geometry in file "}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.text);
    geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    const FIXMatrix kept = RM00;
    OptGeoTarMod = 3;
    ui.boxes.clear();
    ui.fileDialogs.clear();
    ui.fileAnswers = {ScriptedPlatform::file(dir.file("none.fix"))};
    ui.boxAnswers = {MsgAnswer::Ok};
    if (f.generator) directGenerate(path, 1); else directTransform(path, 1);
    EXPECT_NE(FIXErrCode, 0);
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Target geometry file");
    EXPECT_EQ(ui.fileDialogs[0].filter.rfind(f.filter, 0), 0u);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, std::string(f.text) + dir.file("none.fix") + " not readable. Error code: " +
                                    std::to_string(FIXErrCode));
    EXPECT_TRUE(RM00 == kept);
  }
}

// With q = 0.5 the sample rows 1, 3, 5, ... never fall on a multiple of 20, yet the poll acts
// on 20, 40, ...: an abort there ends the pass and keeps the rows written.
TEST_F(DirectEngines, CoarsePassCanBeAborted) {
  geoImage(0, 2, 100, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(2, 100);
  abortAtRow(20);
  ui.allowUnexpectedBoxes = true;
  directTransform(program({"_name Id", "mov x' x", "mov y' y", "exit"}), 0.5);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Projection engine D, Id, next neighbour: Address 20"));
  for (int32_t y = 1; y <= 100; ++y)
    EXPECT_EQ(RM00(1, y, 1), y <= 21 && y % 2 == 1 ? code(1, y) : -9999.0f) << y;
}

TEST_F(DirectEngines, GeneratorAbortKeepsEmptyRows) {
  geoImage(0, 2, 50, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  abortAtRow(20);
  ui.allowUnexpectedBoxes = true;
  directGenerate(program({"mov x' x", "mov y' y", "exit"}), 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RM00(2, 20, 2), 20.0f);
  EXPECT_EQ(RM00(2, 21, 1), -9999.0f);
  EXPECT_TRUE(statusSeen("Projection engine E, User programm, next neighbour: Address 20"));
}

}  // namespace
}  // namespace qlb::test
