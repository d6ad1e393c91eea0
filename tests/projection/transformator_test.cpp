// Projection engine T and the frame it shares with the other engines, sent through the
// command engine: unit factors and centres handed to the assembler, the program text, the
// target geometry by option, the bounds of the source position, the pixel order, aborts, the
// engine's hold on the RT tables and a target that cannot be made.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "rta/assembler.h"

namespace qlb::test {
namespace {

using Transformator = EngineTest;

// The source value that names its pixel: 100 per column, 1 per row.
float code(int32_t x, int32_t y) { return static_cast<float>(100 * x + y); }

TEST_F(Transformator, UnitFactorsAndCentresReachTheAssembler) {
  struct Case {
    const char* unit;
    double factor;
  };
  const Case cases[] = {
      {"DEG", 8.993210126354603e-06}, {"", 10000},     {"??", 1},        {"km", 1.0 / 1000},
      {"m", 1},                        {"cm", 100},     {"mm", 1000},     {"MY", 1000000},
      {"INCH", 1000 / 25.4},           {"E", 10000},    {"F", 100000},
  };
  const std::string path = program({"exit"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    geoImage(0, 2, 2, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    RMHdr[0].GeoNUni = c.unit;
    // Corners whose sum is exact in fixed point but not in doubles.
    RMHdr[0].GeoSWPX = Fixed4::fromRaw(1);
    RMHdr[0].GeoNEPX = Fixed4::fromRaw(2);
    targetGeometry(3, 2);
    RMHdr[8].GeoSWPY = Fixed4::fromRaw(1);
    RMHdr[8].GeoNEPY = Fixed4::fromRaw(2);
    transform(path);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_DOUBLE_EQ(symbol("Rx") / EarthRadius, c.factor);
    EXPECT_EQ(symbol("Rx"), c.factor * 6371004.202957195);
    EXPECT_EQ(symbol("Rx'"), 10000 * 6371004.202957195);  // the target's unit is "E"
    EXPECT_EQ(symbol("Cx"), 0.0003 / 2);
    EXPECT_EQ(symbol("Cy'"), 0.0003 / 2);
    EXPECT_EQ(symbol("Cx'"), (1 + 3) / 2.0);
  }
}

TEST_F(Transformator, ProgramTextFaults) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  writeAll(dir.file("empty.rta"), "");
  struct Case {
    std::string path;
    int code;
    const char* status;
  };
  const Case cases[] = {
      {dir.file("empty.rta"), 37, "Projection engine/transformator: Empty file or EOF detected."},
      {dir.file("missing.rta"), 86, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui.allowUnexpectedBoxes = true;  // the command engine reports the code
    transform(c.path);
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.status) {
      EXPECT_TRUE(statusSeen(c.status));
    }
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
  }
}

// The lines of a program file reach the assembler joined with CR LF whatever ended them, and
// a Windows-1252 file is read as such.
TEST_F(Transformator, ProgramLinesAndCodePage) {
  const std::string text = RttReadProgram(program({"a"}));
  EXPECT_EQ(text, "a\r\n");
  writeAll(dir.file("mixed.rta"), "mov x' 1\nmov y' 2\rexit");
  EXPECT_EQ(RttReadProgram(dir.file("mixed.rta")), "mov x' 1\r\nmov y' 2\r\nexit\r\n");
  writeAll(dir.file("cp.rta"), "; Gr\xF6\xDF" "e\r\n\r\n");
  EXPECT_EQ(RttReadProgram(dir.file("cp.rta")), "; Gr\xC3\xB6\xC3\x9F" "e\r\n\r\n");
}

TEST_F(Transformator, SecondaryOperandEmptyNoAndYes) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  const FIXMatrix before = RM00;
  const std::string path = program({"mov x' x", "mov y' y", "exit"});
  OptGeoTarMod = 2;
  RMUsed[8] = 0;
  const FIXMatrix before8 = RM08;
  // The command engine would ask for a secondary operand first; the engine's own offer
  // is what is under test here.
  SqueezeGeoTargetMode = [] { return 1; };

  ui.boxAnswers.push_back(MsgAnswer::No);
  transform(path);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "RTA engine");
  EXPECT_EQ(ui.boxes[0].text, "Secondary operand empty. Load with an image 1000x500?\r\n\r\n(If no program not startable.)");
  EXPECT_EQ(debuggerLines.back(), ui.boxes[0].text);
  EXPECT_TRUE(RM00 == before);
  EXPECT_EQ(RMUsed[8], 0);
  EXPECT_TRUE(RM08 == before8);

  ui.boxAnswers.push_back(MsgAnswer::Yes);
  transform(path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[8], -1);
  EXPECT_EQ(RMFile[8], "<Interims-Sekund\xC3\xA4roperand>");
  EXPECT_EQ(RMHdr[8].ImgXXXX, 1000);
  EXPECT_EQ(RMHdr[8].ImgYYYY, 500);
  EXPECT_EQ(RMHdr[8].ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(mismatches(8, 1, 1, 1000, 1, 500, -9999), 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 1000);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 500);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "SINGLE");  // the source's type stays
  // Identity in pixel coordinates: the source's 4 x 3 pixels (and margin) land at the same place.
  EXPECT_EQ(RM00(4, 3, 1), code(4, 3));
  EXPECT_EQ(RM00(-15, -15, 1), -9999.0f);  // the source's margin, as the command engine filled it
  EXPECT_EQ(RM00(21, 3, 1), -9999.0f);
  EXPECT_TRUE(statusSeen("Projection engine/transformator, User programm finished: No error."));

  // A filled RM08 is taken as it is, with its line in the debugger.
  transform(path);
  EXPECT_EQ(debuggerLines.back(), "Assembler program runs in secondary operands target geometry ...");
}

TEST_F(Transformator, TargetGeometryFileCancelledGivesTheReadersCode) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  const FIXMatrix before = RM00;
  OptGeoTarMod = 3;
  ui.fileAnswers.push_back(FileDialogResult{});  // cancelled
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  ui.allowUnexpectedBoxes = true;  // the command engine's report of the code
  transform(program({"exit"}));
  EXPECT_EQ(FIXErrCode, 59);
  ASSERT_FALSE(ui.fileDialogs.empty());
  EXPECT_EQ(ui.fileDialogs[0].title, "Target geometry file");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Fiximages|*.fix", 0), 0u);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].text, "Target geocoordinates in file  not readable. Error code: 59");
  EXPECT_TRUE(RM00 == before);
}

TEST_F(Transformator, ModeIsClampedAndWrittenBack) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(2, 2);
  const std::string path = program({"mov x' 2.5", "mov y' 2", "exit"});
  struct Case {
    int32_t sent, kept;
    float pixel;  // at (1, 1): 2.5 is rounded to 2 only in mode 1
  };
  const Case cases[] = {{0, 1, code(2, 2)}, {-5, 1, code(2, 2)}, {7, 4, 252.0f}, {3, 3, 252.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    const CommandRequest r = transform(path, c.sent);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.kept);
    EXPECT_NEAR(RM00(1, 1, 1), c.pixel, 0.05);
  }
}

// The unrounded source position is tested against the source matrix: all of it for the
// nearest neighbour (so X + 16.4 is outside although it would round into it), three pixels
// inside it for the kernels. Source 4 x 3 whose margin holds
// values too; the program sends every target pixel to (c, 2).
TEST_F(Transformator, SourceBounds) {
  struct Case {
    int32_t mode;
    double column;
    float want;  // at the target's pixel (1, 1); -9999: left empty
  };
  const Case cases[] = {
      {1, -15.4, -9999},         {1, -15, code(-15, 2)}, {1, 4 + 16, code(20, 2)},
      {1, 4 + 16.4, -9999},      {1, 2.5, code(2, 2)},   {1, 3.5, code(4, 2)},
      {2, -12.5, -9999},         {2, 4 + 13.5, -9999},   {2, -12, code(-12, 2)},
      {2, 4 + 13, code(17, 2)},  {3, -12.5, -9999},      {4, 4 + 13.5, -9999},
      {3, 2.25, 227},            {4, 2.25, 227},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " column " << c.column);
    geoImage(4, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    targetGeometry(2, 2);
    char line[64];
    std::snprintf(line, sizeof line, "mov x' %.17g", c.column);
    direct(program({line, "mov y' 2", "exit"}), c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_NEAR(RM00(1, 1, 1), c.want, 0.05);
    // The frame of the target keeps the margin value where the position is outside.
    EXPECT_NEAR(RM00(-15, -15, 1), c.want == -9999 ? FIXDefaultValue : c.want, 0.05);
  }
}

// A program that never sets x' keeps the assembler's 0; z is the program's own and counts
// the pixels in order (rows outer, from -15 with the margin), x' and y' carry on.
TEST_F(Transformator, PixelOrderAndPersistentSymbols) {
  geoImage(4, 1300, 1, 1, [](int32_t x, int32_t, int32_t) { return static_cast<float>(x); });
  targetGeometry(3, 2);  // 35 x 34 pixels with the margin
  direct(program({"add z 1", "mov x' z", "sub x' 16", "mov y' 1", "exit"}));
  ASSERT_EQ(FIXErrCode, 0);
  int32_t k = 0;
  int wrong = 0;
  for (int32_t j = -15; j <= 2 + 16; ++j)
    for (int32_t i = -15; i <= 3 + 16; ++i) {
      ++k;
      if (RM00(i, j, 1) != static_cast<float>(k - 16) && ++wrong < 4)
        ADD_FAILURE() << i << "," << j << ": " << RM00(i, j, 1);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(symbol("z"), 35.0 * 34);

  // No x' at all: 0 from the assembler, so every pixel takes the source's column 0.
  geoImage(4, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(2, 2);
  direct(program({"mov y' 1", "exit"}));
  EXPECT_EQ(mismatches(0, 1, -15, 18, -15, 18, code(0, 1)), 0);
}

// The identity on a 1000 x 500 source in the unit "E" with the automatic target reproduces
// the source, margin included, and reports no error.
TEST_F(Transformator, IdentityReproducesTheSource) {
  geoImage(0, 1000, 500, 2, [](int32_t x, int32_t y, int32_t b) { return 1000.0 * x + y + 0.5 * b; });
  RMHdr[0].ImgDTyp = "SINGLE";
  transform(program({"mov x' x", "mov y' y", "exit"}));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == RM04);  // the source as the engine got it, its margin -9999
  EXPECT_EQ(RM00(-15, 1, 1), -9999.0f);
  EXPECT_EQ(RM00(1000, 500, 2), 1000.0f * 1000 + 500 + 1);
  EXPECT_TRUE(statusSeen("Projection engine/transformator, User programm finished: No error."));
}

// A target beyond the source keeps -9999 inside and the margin value in the frame, and the
// report counts no error; run errors make it say "Finished.".
TEST_F(Transformator, EndReports) {
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(2, 2);
  transform(program({"_name Far", "mov x' 1e6", "mov y' 1", "exit"}));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, 1, 2, 1, 2, -9999), 0);
  EXPECT_EQ(mismatches(0, 1, -15, 0, -15, 18, FIXDefaultValue), 0);
  EXPECT_TRUE(statusSeen("Projection engine/transformator, Far finished: No error."));

  transform(program({"_name Div", "mov x' 1", "div x' 0", "mov y' 1", "exit"}));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/transformator, Div: Finished."));
}

// An abort at the poll of row 40 keeps the rows done; the debugger cannot re-assemble while
// the engine runs, and can again afterwards.
TEST_F(Transformator, AbortAtRow40AndTheTablesAreHeld) {
  geoImage(0, 100, 100, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(100, 100);
  int refused = -1;
  ui.onPoll = [&](int) {
    const std::string& last = ui.statusHistory.back();
    if (last.find(": Address 20") != std::string::npos && refused == -1) {
      const size_t boxes = ui.boxes.size();
      ui.boxAnswers.push_back(MsgAnswer::Ok);
      RTAAssemble("exit\r\n", 6371000.0, 0, 0, 0, 0, 0, 1, 1);
      refused = ui.boxes.size() > boxes &&
                ui.boxes.back().text == "Processor call to active processor: Rejected. No assembling.";
    }
    if (last.find(": Address 40") != std::string::npos) FIXAbortFlag = -1;
  };
  ui.allowUnexpectedBoxes = true;
  transform(program({"mov x' x", "mov y' y", "exit"}), 2);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(symbol("y'"), 40);  // the program was not replaced
  EXPECT_NEAR(RM00(50, 40, 1), code(50, 40), 0.05);
  EXPECT_EQ(RM00(50, 41, 1), -9999.0f);
  EXPECT_EQ(RTAEngineBusy, 0);
  FIXAbortFlag = 0;
  ui.onPoll = nullptr;
  RTAAssemble("exit\r\n", 6371000.0, 0, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(symbol("y'"), 0);
}

// A target that cannot be made leaves the target register's header and matrix as they were,
// for the transformator and for the generator alike.
TEST_F(Transformator, FailedClearKeepsTheOldTarget) {
  for (const char* command : {"RTA-Transformator", "RTA-Generator"}) {
    SCOPED_TRACE(command);
    geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    targetGeometry(2, 2);
    RMHdr[8].ImgXXXX = 3000000;
    RMHdr[8].ImgYYYY = 3000000;
    const FIXMatrix before = RM00;
    const FIXHeader hdr = RMHdr[0];
    ui.allowUnexpectedBoxes = true;
    ui.statusHistory.clear();
    CommandRequest r{command, std::string(command) == "RTA-Generator" ? "UNI" : "GEO", 1, 0, 0, 0, 0, 0,
                     program({"mov x' x", "mov y' y", "exit"}), ""};
    squeeze(r);
    EXPECT_NE(FIXErrCode, 0);
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
    bool said = false;
    for (const std::string& s : ui.statusHistory)
      said |= s.rfind("Error during image initialization, error code ", 0) == 0;
    EXPECT_TRUE(said);
  }
}

}  // namespace
}  // namespace qlb::test
