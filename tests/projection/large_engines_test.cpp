// Projection engines GX and LX through the command engine: the generator files (one and two)
// equal engine G's register, the translated file equals engine L's register on a BYTE source
// (empty as 0), the inputs stay as they were, aborts, unreadable geometry, refused generators,
// and GDAL reading a generator file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/fileio.h"
#include "core/globals.h"
#include "engine_fixture.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "projection/translator.h"

namespace qlb::test {
namespace {

constexpr int32_t SX = 40, SY = 30;  // the source
constexpr int32_t TX = 50, TY = 35;  // the target geometry

class LargeEngines : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The 100 ms timer of the engine's wait: one tick on every poll.
    ui.onPoll = [this](int) { tick(); };
    // The source: BYTE values in the unit "E" at pixel coordinates; the target geometry: a
    // frame of its own reaching beyond the source.
    geoImage(0, SX, SY, 1, [](int32_t x, int32_t y, int32_t) { return (x * 7 + y * 3 + 512) % 256; });
    RMHdr[0].ImgDTyp = "BYTE";
    FIXMatWrite(RMHdr[0], RM00, dir.file("source.fix"));
    geoImage(8, TX, TY, 1, [](int32_t, int32_t, int32_t) { return 0; });
    RMHdr[8].ImgDTyp = "BYTE";
    RMHdr[8].GeoSWPX = Fixed4::fromInt(-4);
    RMHdr[8].GeoNEPX = Fixed4::fromInt(-4 + TX - 1);
    RMHdr[8].GeoSWPY = Fixed4::fromInt(-3);
    RMHdr[8].GeoNEPY = Fixed4::fromInt(-3 + TY - 1);
    FIXMatWrite(RMHdr[8], RM08, dir.file("frame.fix"));
    ASSERT_EQ(FIXErrCode, 0);
    // Positions partly outside the source, on both sides, and never on a half.
    prog = program({"_name Stretch", "mov x' x", "mul x' 1.9", "sub x' 20.3", "mov y' y", "mul y' 0.7",
                    "add y' 2.2", "exit"});
  }
  static void tick() { TimerTicks += 1; }

  static CommandRequest largeGenerator(const std::string& program, const std::string& source,
                                       const std::string& frame, const std::string& x, const std::string& y = "") {
    CmdParT1 = frame;
    CmdParT2 = x;
    CmdParT3 = y;
    CommandRequest r{y.empty() ? "RTA-Generator/Groß" : "RTA-Generator/Zweibild/Groß", "NIL", 0, 0, 0, 0, 0, 0,
                     program, source};
    squeeze(r);
    return r;
  }
  static CommandRequest largeTranslator(const std::string& source, const std::string& x, const std::string& target,
                                        const std::string& y = "", int32_t mode = 1) {
    CmdParT1 = target;
    CmdParT2 = y;
    CommandRequest r{y.empty() ? "RTA-Translato/Groß" : "RTA-Translato/Zweibild/Groß", "NIL", mode, 0, 0, 0, 0, 0,
                     source, x};
    squeeze(r);
    return r;
  }
  // Engine G on the accumulator with the frame file as the target geometry.
  void registerGenerator() {
    OptGeoTarMod = 3;
    ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("frame.fix")));
    CommandRequest r{"RTA-Generator", "UNI", 0, 0, 0, 0, 0, 0, prog, ""};
    squeeze(r);
  }
  static FIXMatrix readFix(const std::string& path, FIXHeader& hdr) {
    FIXMatrix m;
    FIXMatRead(hdr, m, path);
    return m;
  }

  std::string prog;
};

TEST_F(LargeEngines, GeneratorFilesEqualTheRegisterGenerator) {
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("xy.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/large-image generator, Stretch finished: No error."));
  EXPECT_EQ(ui.auxText(), "");
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("x.fix"), dir.file("y.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  registerGenerator();
  ASSERT_EQ(FIXErrCode, 0);

  FIXHeader hxy, hx, hy;
  const FIXMatrix xy = readFix(dir.file("xy.fix"), hxy), x = readFix(dir.file("x.fix"), hx),
                  y = readFix(dir.file("y.fix"), hy);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(hxy.ImgNofB, 2);
  EXPECT_EQ(hxy.RadMode.trimmed(), "XY");
  EXPECT_EQ(hx.ImgNofB, 1);
  EXPECT_EQ(hy.RadMode.trimmed(), "MONO");
  for (const FIXHeader* h : {&hxy, &hx, &hy}) {
    EXPECT_EQ(h->ImgDTyp.trimmed(), "SINGLE");
    EXPECT_EQ(h->ImgXXXX, TX);
    EXPECT_EQ(h->ImgYYYY, TY);
    EXPECT_EQ(h->RadBLev, Fixed4::fromInt(180));
    EXPECT_EQ(h->GeoSWPX, Fixed4::fromInt(-4));
  }
  int wrong = 0;
  for (int32_t j = 1; j <= TY; ++j)
    for (int32_t i = 1; i <= TX; ++i) {
      const float gx = RM00(i, j, 1), gy = RM00(i, j, 2);
      if ((xy(i, j, 1) != gx || xy(i, j, 2) != gy || x(i, j, 1) != gx || y(i, j, 1) != gy) && ++wrong <= 3)
        ADD_FAILURE() << i << "," << j << ": " << xy(i, j, 1) << " " << x(i, j, 1) << " != " << gx;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(RM00(1, 1, 1), static_cast<float>(-4 * 1.9 - 20.3));
}

// An abort at the poll of row 40 keeps the rows written and -9999 in all later rows.
TEST_F(LargeEngines, GeneratorAbortKeepsTheRowsWritten) {
  geoImage(8, 20, 100, 1, [](int32_t, int32_t, int32_t) { return 0; });
  FIXMatWrite(RMHdr[8], RM08, dir.file("tall.fix"));
  ui.onPoll = [&](int) {
    tick();
    if (ui.statusHistory.back().find(": Address 40") != std::string::npos) FIXAbortFlag = -1;
  };
  ui.allowUnexpectedBoxes = true;
  largeGenerator(program({"mov x' x", "mov y' y", "exit"}), dir.file("source.fix"), dir.file("tall.fix"),
                 dir.file("xy.fix"));
  EXPECT_EQ(FIXErrCode, 90);
  FIXAbortFlag = 0;
  FIXHeader h;
  const FIXMatrix m = readFix(dir.file("xy.fix"), h);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(7, 40, 2), 40.0f);
  int wrong = 0;
  for (int32_t j = 41; j <= 100; ++j)
    for (int32_t i = 1; i <= 20; ++i) wrong += m(i, j, 1) != -9999.0f || m(i, j, 2) != -9999.0f;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(RTAEngineBusy, 0);
}

// What ends GX before a generator file is made: an unreadable geometry file (its code), an
// empty program (37).
TEST_F(LargeEngines, GeneratorEndsBeforeWriting) {
  writeAll(dir.file("empty.rta"), "");
  struct Case {
    const char* name;
    std::string program, source, frame;
    int code;
  };
  const Case cases[] = {
      {"source", prog, dir.file("nothing.fix"), dir.file("frame.fix"), 59},
      {"frame", prog, dir.file("source.fix"), dir.file("empty.rta"), 38},
      {"empty program", dir.file("empty.rta"), dir.file("source.fix"), dir.file("frame.fix"), 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.allowUnexpectedBoxes = true;
    largeGenerator(c.program, c.source, c.frame, dir.file("xy.fix"));
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_FALSE(fileExists(dir.file("xy.fix")));
  }
  EXPECT_TRUE(statusSeen("Projection engine/large-image generator: Empty file or EOF detected."));
}

// LX equals L in mode 1 on a BYTE source, empty pixels as 0, through one or two generator
// files, and leaves its inputs as they were.
TEST_F(LargeEngines, TranslatorFileEqualsTheRegisterTranslator) {
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("xy.fix"));
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("x.fix"), dir.file("y.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  const std::string source = readAll(dir.file("source.fix")), xy = readAll(dir.file("xy.fix")),
                    x = readAll(dir.file("x.fix")), y = readAll(dir.file("y.fix"));
  largeTranslator(dir.file("source.fix"), dir.file("xy.fix"), dir.file("one.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/large-image translator: Finished."));
  largeTranslator(dir.file("source.fix"), dir.file("x.fix"), dir.file("two.fix"), dir.file("y.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(readAll(dir.file("source.fix")), source);
  EXPECT_EQ(readAll(dir.file("xy.fix")), xy);
  EXPECT_EQ(readAll(dir.file("x.fix")), x);
  EXPECT_EQ(readAll(dir.file("y.fix")), y);

  FIXMatRead(RMHdr[4], RM04, dir.file("source.fix"));
  FIXMatRead(RMHdr[8], RM08, dir.file("xy.fix"));
  RMUsed[4] = RMUsed[8] = -1;
  int32_t mode = 1;
  double shift = 0;
  SUBRttTranslator(RM04, 4, RM08, 8, RM00, 0, mode, shift);
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h1, h2;
  const FIXMatrix one = readFix(dir.file("one.fix"), h1), two = readFix(dir.file("two.fix"), h2);
  EXPECT_EQ(h1.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(h1.ImgXXXX, TX);
  EXPECT_EQ(h1.GeoSWPY, Fixed4::fromInt(-3));
  int wrong = 0, empty = 0;
  for (int32_t j = 1; j <= TY; ++j)
    for (int32_t i = 1; i <= TX; ++i) {
      const float want = RM00(i, j, 1) == -9999.0f ? 0.0f : RM00(i, j, 1);
      empty += RM00(i, j, 1) == -9999.0f;
      if ((one(i, j, 1) != want || two(i, j, 1) != want) && ++wrong <= 3)
        ADD_FAILURE() << i << "," << j << ": " << one(i, j, 1) << " " << two(i, j, 1) << " != " << want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(empty, 0);
  EXPECT_LT(empty, TX * TY);
}

// A generator row that can no longer be read ends LX with the file's code and its text, not
// with "Finished.": here the generator file is cut short while the translation runs.
TEST_F(LargeEngines, TranslatorStopsAtARowItCannotRead) {
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("xy.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back() == "Projection engine LX, next neighbour: Address 20")
      std::filesystem::resize_file(dir.file("xy.fix"), 512 + 1024);
  };
  ui.allowUnexpectedBoxes = true;
  largeTranslator(dir.file("source.fix"), dir.file("xy.fix"), dir.file("out.fix"));
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_TRUE(statusSeen("Generator image access error, error code 59"));
  EXPECT_FALSE(statusSeen("Projection engine/large-image translator: Finished."));
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

// Generators of different sizes, or a single one of one band, are refused with a box and
// code 54, and no target file is made.
TEST_F(LargeEngines, TranslatorRefusesItsGenerators) {
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("x.fix"), dir.file("y.fix"));
  geoImage(8, TX + 1, TY, 1, [](int32_t, int32_t, int32_t) { return 0; });
  RMHdr[8].ImgDTyp = "SINGLE";
  FIXMatWrite(RMHdr[8], RM08, dir.file("wide.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  struct Case {
    std::string x, y;
    const char* box;
  };
  const Case cases[] = {
      {dir.file("x.fix"), dir.file("wide.fix"),
       "Projection engine/large-image translator: Different X/Y generator image size. Abort."},
      {dir.file("x.fix"), "", "Projection engine/large-image translator: Generator image has less than 2 bands. Abort."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ui.boxes.clear();
    ui.allowUnexpectedBoxes = true;
    largeTranslator(dir.file("source.fix"), c.x, dir.file("out.fix"), c.y);
    EXPECT_EQ(FIXErrCode, 54);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].text, c.box);
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
  }
}

// GDAL reads a generator file through a VRT: its size, two bands and the range of x'.
TEST_F(LargeEngines, GdalReadsTheGeneratorFile) {
  if (!haveTool("gdalinfo")) GTEST_SKIP() << "GDAL (Debian package gdal-bin) is not installed";
  largeGenerator(prog, dir.file("source.fix"), dir.file("frame.fix"), dir.file("xy.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  const int64_t slot = (int64_t{TX} * 4 + 31) / 32 * 32;
  std::string vrt = "<VRTDataset rasterXSize=\"50\" rasterYSize=\"35\">";
  for (int b = 1; b <= 2; ++b)
    vrt += "<VRTRasterBand dataType=\"Float32\" band=\"" + std::to_string(b) +
           "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"1\">xy.fix</SourceFilename><ImageOffset>" +
           std::to_string(512 + ((b - 1) * TY + TY - 1) * slot) + "</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" +
           std::to_string(-slot) + "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand>";
  writeAll(dir.file("xy.vrt"), vrt + "</VRTDataset>");
  std::string out;
  ASSERT_EQ(runTool("gdalinfo -mm " + dir.file("xy.vrt") + " 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("Size is 50, 35"), std::string::npos) << out;
  EXPECT_NE(out.find("Band 2"), std::string::npos) << out;
  // x' from -4 * 1.9 - 20.3 to 45 * 1.9 - 20.3.
  EXPECT_NE(out.find("Computed Min/Max=-27.900,65.200"), std::string::npos) << out;
}

}  // namespace
}  // namespace qlb::test
