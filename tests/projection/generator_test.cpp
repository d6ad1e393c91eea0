// Projection engine G through the command engine: the coordinate image it stores (size,
// margin, header), z set to 0, the limits of its values, x' and y' handed on by a program
// that ends without setting them, its texts, an abort (a target that cannot be made: with
// the transformator's tests), and PROJ as an outside judge of the coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "projection/generator.h"

namespace qlb::test {
namespace {

class Generator : public EngineTest {
 protected:
  static CommandRequest generate(const std::string& path) {
    CommandRequest r{"RTA-Generator", "UNI", 0, 0, 0, 0, 0, 0, path, ""};
    squeeze(r);
    return r;
  }
};

// The automatic frame of 1000 x 500 gives 1032 x 532 values in each of two bands, margin
// included, the program's x' and y' at every pixel, with the generator's header.
TEST_F(Generator, AutomaticFrameGivesTheCoordinateImage) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return x + y; });
  RMHdr[0].ImgDTyp = "BYTE";
  RMHdr[0].RadMode = "MONO";
  RMHdr[0].GeoMUni = "KEEP";
  generate(program({"mov x' x", "mov y' y", "exit"}));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.lbound(1), -15);
  EXPECT_EQ(RM00.ubound(1) - RM00.lbound(1) + 1, 1032);
  EXPECT_EQ(RM00.ubound(2) - RM00.lbound(2) + 1, 532);
  EXPECT_EQ(RM00.ubound(3), 2);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 1000);
  EXPECT_EQ(h.ImgYYYY, 500);
  EXPECT_EQ(h.ImgNofB, 2);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "SINGLE");
  EXPECT_EQ(h.RadMode.trimmed(), "XY");
  EXPECT_EQ(h.RadBLev, Fixed4::fromInt(180));
  EXPECT_EQ(h.RadWLev, Fixed4::fromInt(-180));
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromInt(1));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(500));
  EXPECT_NE(h.GeoMUni.trimmed(), "KEEP");  // a geometry field: the frame's
  EXPECT_EQ(RMUsed[0], -1);
  int wrong = 0;
  for (int32_t j = -15; j <= 516; ++j)
    for (int32_t i = -15; i <= 1016; ++i)
      if ((RM00(i, j, 1) != static_cast<float>(i) || RM00(i, j, 2) != static_cast<float>(j)) && ++wrong <= 3)
        ADD_FAILURE() << i << "," << j << ": " << RM00(i, j, 1) << " " << RM00(i, j, 2);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(statusSeen("Projection engine/generator, User programm finished: No error."));
  ASSERT_FALSE(ui.progressValues.empty());
  EXPECT_EQ(ui.progressValues.back(), 0);
}

// z is 0 before every run (the transformator leaves it to the program); results beyond the
// range of a 32-bit value are limited to ±1e36.
TEST_F(Generator, ZIsSetAndValuesAreLimited) {
  struct Case {
    const char* value;
    float want;
  };
  const Case cases[] = {{"1e40", 1e36f}, {"-1e40", -1e36f}, {"1e30", 1e30f}, {"-2.5", -2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    geoImage(0, 4, 3, 1, [](int32_t, int32_t, int32_t) { return 0; });
    targetGeometry(3, 2);
    generate(program({"add z 1", "mov x' z", std::string("mov y' ") + c.value, "exit"}));
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, -15, 19, -15, 18, 1.0f), 0);
    EXPECT_EQ(mismatches(0, 2, -15, 19, -15, 18, c.want), 0);
  }
}

// A program that ends before setting x', y' hands on the values of the pixel before: 0 (the
// assembler's) for the first pixels, then the last pixel of the row before.
TEST_F(Generator, ExitWithoutSettingKeepsThePixelBefore) {
  geoImage(0, 4, 3, 1, [](int32_t, int32_t, int32_t) { return 0; });
  targetGeometry(8, 3);  // columns -15 .. 24, rows -15 .. 19
  generate(program({"cmple x 5 skip", "mov x' x", "mov y' y", "skip:", "exit"}));
  ASSERT_EQ(FIXErrCode, 0);
  int wrong = 0;
  for (int32_t j = -15; j <= 19; ++j)
    for (int32_t i = -15; i <= 24; ++i) {
      const float wx = i > 5 ? i : (j == -15 ? 0 : 24), wy = i > 5 ? j : (j == -15 ? 0 : j - 1);
      if ((RM00(i, j, 1) != wx || RM00(i, j, 2) != wy) && ++wrong <= 3)
        ADD_FAILURE() << i << "," << j << ": " << RM00(i, j, 1) << " " << RM00(i, j, 2);
    }
  EXPECT_EQ(wrong, 0);
}

// What ends G before its target changes: an empty program, a declined interim secondary
// operand (its own box title), an unreadable geometry file (its own text).
TEST_F(Generator, EndsBeforeTheTargetChanges) {
  writeAll(dir.file("empty.rta"), "");
  const std::string good = program({"mov x' x", "mov y' y", "exit"});
  struct Case {
    const char* name;
    std::string path;
    int32_t targetMode;
    int code;
    const char* boxTitle;
    const char* text;  // in the status field or the box
  };
  const Case cases[] = {
      {"empty", dir.file("empty.rta"), 1, 37, nullptr, "Projection engine/generator: Empty file or EOF detected."},
      {"missing", dir.file("missing.rta"), 1, 86, nullptr, nullptr},
      {"declined", good, 2, 0, "RT-Maschine", "Secondary operand empty. Load with an image 1000x500?\r\n\r\n(If no program not startable.)"},
      {"unreadable", good, 3, 59, "", "Target coordinates in file  not readable. Error code: 59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return x * 10 + y; });
    const FIXMatrix before = RM00;
    const FIXHeader hdr = RMHdr[0];
    RMUsed[8] = 0;
    OptGeoTarMod = c.targetMode;
    SqueezeGeoTargetMode = [] { return 1; };  // the engine's own offer is under test
    ui.boxes.clear();
    ui.allowUnexpectedBoxes = true;
    if (c.targetMode == 2) ui.boxAnswers.push_back(MsgAnswer::No);
    if (c.targetMode == 3) ui.fileAnswers.push_back(FileDialogResult{});
    generate(c.path);
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.boxTitle) {
      ASSERT_FALSE(ui.boxes.empty());
      EXPECT_EQ(ui.boxes[0].title, c.boxTitle);
      EXPECT_EQ(ui.boxes[0].text, c.text);
    } else if (c.text) {
      EXPECT_TRUE(statusSeen(c.text));
    }
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
  }
}

// An abort at the poll of row 40 keeps the rows done and -9999 after them, and frees the tables.
TEST_F(Generator, AbortAtRow40) {
  geoImage(0, 4, 3, 1, [](int32_t, int32_t, int32_t) { return 0; });
  targetGeometry(50, 100);
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back().find(": Address 40") != std::string::npos) FIXAbortFlag = -1;
  };
  ui.allowUnexpectedBoxes = true;
  generate(program({"mov x' x", "mov y' y", "exit"}));
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RM00(7, 40, 2), 40.0f);
  EXPECT_EQ(mismatches(0, 1, 1, 50, 41, 100, -9999), 0);
  EXPECT_EQ(RTAEngineBusy, 0);
}

// PROJ judges the coordinates: G with the inverse Mercator, equirectangular and Mollweide
// programs gives at every pixel centre of its domain what proj -I computes, to the rounding
// of a 32-bit float.
TEST_F(Generator, AgreesWithProj) {
  if (!haveTool("proj")) GTEST_SKIP() << "PROJ (Debian package proj-bin) is not installed";
  struct Projection {
    const char* program;
    const char* proj;
    double halfWidth, halfHeight;
  };
  const Projection projections[] = {{"mercator_inverse.rta", "merc", 1.9e7, 1.5e7},
                                    {"equirectangular_inverse.rta", "eqc", 1.9e7, 9.5e6},
                                    {"mollweide_inverse.rta", "moll", 1.2e7, 6e6}};
  constexpr int32_t TX = 61, TY = 41;
  for (const Projection& p : projections) {
    SCOPED_TRACE(p.proj);
    image(0, 4, 4, 1, [](int32_t, int32_t, int32_t) { return 0; });
    RMHdr[0].GeoNUni = "DEG";
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(-180);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(-90);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(180);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(90);
    targetGeometry(TX, TY);
    RMHdr[8].GeoNUni = "m";
    RMHdr[8].GeoSWPX = Fixed4::fromDouble(-p.halfWidth);
    RMHdr[8].GeoSWPY = Fixed4::fromDouble(-p.halfHeight);
    RMHdr[8].GeoNEPX = Fixed4::fromDouble(p.halfWidth);
    RMHdr[8].GeoNEPY = Fixed4::fromDouble(p.halfHeight);
    generate(std::string(QUELBA_TEST_DATA_DIR) + "/projection/" + p.program);
    ASSERT_EQ(FIXErrCode, 0);

    const double px = 2 * p.halfWidth / (TX - 1), py = 2 * p.halfHeight / (TY - 1);
    std::ostringstream in;
    in.precision(17);
    for (int32_t j = 1; j <= TY; ++j)
      for (int32_t i = 1; i <= TX; ++i) in << -p.halfWidth + px * (i - 1) << " " << -p.halfHeight + py * (j - 1) << "\n";
    writeAll(dir.file("in.txt"), in.str());
    const std::string cmd = std::string("proj -I -f %.12f +proj=") + p.proj + " +R=6371004.202957195 " +
                            dir.file("in.txt") + " > " + dir.file("out.txt") + " 2>&1";
    ASSERT_EQ(runTool(cmd), 0) << cmd;
    std::istringstream out(readAll(dir.file("out.txt")));
    int compared = 0, wrong = 0;
    std::string line;
    for (int32_t j = 1; j <= TY; ++j)
      for (int32_t i = 1; i <= TX; ++i) {
        ASSERT_TRUE(std::getline(out, line));
        double lon, lat;
        if (std::sscanf(line.c_str(), "%lf %lf", &lon, &lat) != 2) continue;  // "*": outside the domain
        for (int k = 0; k < 2; ++k) {
          const double theirs = k == 0 ? lon : lat, ours = RM00(i, j, k + 1);
          if (std::fabs(ours - theirs) > 1e-7 * std::fabs(theirs) + 1e-9 && ++wrong <= 3)
            ADD_FAILURE() << i << "," << j << " band " << k + 1 << ": " << ours << " != " << theirs;
        }
        ++compared;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, TX * TY / 2);
  }
}

}  // namespace
}  // namespace qlb::test
