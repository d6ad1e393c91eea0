// Projection engines F, FX and EX sent through the command engine: which generator pixels
// take part and where they land, the frame of FX's byte matrix, refused and failing files
// (an old target kept, inputs untouched), aborts, the end texts, and the register pair E, F
// against the file pair EX, FX on the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/platform.h"
#include "engine_fixture.h"
#include "fix/image_io.h"

namespace qlb::test {
namespace {

float code(int32_t x, int32_t y) { return static_cast<float>(10 * x + y); }

class DirectTranslators : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The 100 ms timer ticks once per poll, so that waits end.
    tick();
  }
  void TearDown() override {
    TimerTicks = 0;
    EngineTest::TearDown();
  }
  void tick(std::function<void()> also = {}) {
    ui.onPoll = [also](int) {
      TimerTicks += 1;
      if (also) also();
    };
  }

  static CommandRequest translate(int32_t mode = 1) {
    CommandRequest r{"RTA-Directtranslator", "TER", mode, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
    return r;
  }
  static CommandRequest largeTranslate(const std::string& source, const std::string& geometry,
                                       const std::string& generator, const std::string& target,
                                       const std::string& generatorY = "", int32_t mode = 1) {
    CommandRequest r{generatorY.empty() ? "RTA-DirTransl/Gro\u00df" : "RTA-DirTransl/Zweibild/Gro\u00df",
                     "NIL", mode, 0, 0, 0, 0, 0, source, geometry};
    CmdParT1 = generator;
    CmdParT2 = generatorY.empty() ? target : generatorY;
    CmdParT3 = generatorY.empty() ? "" : target;
    squeeze(r);
    return r;
  }
  static CommandRequest largeGenerate(const std::string& program, const std::string& source,
                                      const std::string& geometry, const std::string& generator,
                                      const std::string& generatorY = "", bool twoFileCommand = false) {
    CommandRequest r{twoFileCommand || !generatorY.empty() ? "RTA-DirGenera/Zweibild/Gro\u00df" : "RTA-DirGenera/Gro\u00df",
                     "NIL", 0, 0, 0, 0, 0, 0, program, source};
    CmdParT1 = geometry;
    CmdParT2 = generator;
    CmdParT3 = generatorY;
    squeeze(r);
    return r;
  }

  // Register n written as a Fix file in dir.
  std::string save(int32_t n, const std::string& name) {
    FIXHeader h = RMHdr[n];
    FIXMatWrite(h, RMMatrix(n), dir.file(name));
    EXPECT_EQ(FIXErrCode, 0) << name;
    return dir.file(name);
  }
  static FIXMatrix load(const std::string& path, FIXHeader& h) {
    FIXMatrix m;
    FIXMatRead(h, m, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    return m;
  }
  // A generator in RM09 on the geometry of the source in RM00 (pixel coordinates, unit E).
  template <class FX, class FY>
  static void generator(int32_t X, int32_t Y, FX fx, FY fy) {
    geoImage(9, X, Y, 2, [&](int32_t x, int32_t y, int32_t b) { return b == 1 ? fx(x, y) : fy(x, y); });
  }
};

// F: every pair takes part but an empty one, negative coordinates and y' = 0 included (in
// every mode); a generator pixel off the source is skipped; the last pixel wins.
TEST_F(DirectTranslators, RegisterPairsThatTakePart) {
  const struct {
    const char* name;
    float x, y;  // the pair of generator pixel (2, 2); the others map onto themselves
    int32_t mode;
    int32_t col, row;  // where source pixel (2, 2) lands; 0: nowhere
  } cases[] = {
      {"negative x'", -5, 1, 1, 2, 2},
      {"y' 0 in mode 1", -4, 0, 1, 3, 1},
      {"y' 0 in mode 2", -4, 0, 2, 3, 1},
      {"empty x'", -9999, 1, 1, 0, 0},
      {"empty y'", -6, -9999, 2, 0, 0},
      {"beyond the target", -3, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    // The target geometry: x from -6 to -4, y from 0 to 2 (3 x 3 pixels).
    targetGeometry(3, 3);
    RMHdr[8].GeoSWPX = Fixed4::fromInt(-6);
    RMHdr[8].GeoNEPX = Fixed4::fromInt(-4);
    RMHdr[8].GeoSWPY = Fixed4::fromInt(0);
    RMHdr[8].GeoNEPY = Fixed4::fromInt(2);
    const float px = c.x, py = c.y;
    // Pixels other than (2, 2) map onto the same target pixel, (1, 1) -> x' -6, y' 0.
    generator(3, 3, [px](int32_t i, int32_t j) { return i == 2 && j == 2 ? px : static_cast<float>(i - 7); },
              [py](int32_t i, int32_t j) { return i == 2 && j == 2 ? py : static_cast<float>(j - 1); });
    translate(c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t col = 1; col <= 3; ++col) {
        float want = col == 2 && r == 2 ? -9999.0f : code(col, r);
        if (col == c.col && r == c.row) want = code(2, 2);
        if (c.mode == 1 || want == -9999.0f)
          EXPECT_EQ(RM00(col, r, 1), want) << col << "," << r;
        else
          EXPECT_NEAR(RM00(col, r, 1), want, 0.01) << col << "," << r;
      }
  }
  EXPECT_TRUE(statusSeen("Projection engine/direct translator: Finished."));
  EXPECT_EQ(RMFile[0], "<Translatorbild>");
}

TEST_F(DirectTranslators, RegisterGeneratorOffTheSourceAndEmptySources) {
  geoImage(0, 3, 2, 2, [](int32_t x, int32_t y, int32_t b) { return x == 3 && y == 1 && b == 1 ? -9999.0f : code(x, y) + 100 * b; });
  targetGeometry(4, 2);
  // The generator starts one column west of the source: its column 1 is skipped.
  generator(4, 2, [](int32_t i, int32_t) { return static_cast<float>(i); }, [](int32_t, int32_t j) { return j; });
  RMHdr[9].GeoSWPX = Fixed4::fromInt(0);
  RMHdr[9].GeoNEPX = Fixed4::fromInt(3);
  translate(1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(1, 1, 1), -9999.0f);          // generator column 1 lies at source column 0
  EXPECT_EQ(RM00(2, 1, 2), code(1, 1) + 200);  // generator column 2 is source column 1
  EXPECT_EQ(RM00(4, 1, 1), -9999.0f);          // source (3, 1) is empty in band 1
  EXPECT_EQ(RM00(4, 1, 2), -9999.0f);
  EXPECT_EQ(RM00(4, 2, 2), code(3, 2) + 200);
}

TEST_F(DirectTranslators, RegisterModeFrameAndRefusals) {
  const struct {
    int32_t in, out;
  } modes[] = {{7, 4}, {0, 1}, {-3, 1}, {3, 3}};
  for (const auto& m : modes) {
    geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    targetGeometry(3, 3);
    generator(3, 3, [](int32_t i, int32_t) { return i; }, [](int32_t, int32_t j) { return j; });
    EXPECT_EQ(translate(m.in).L1, m.out);
  }

  geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  const FIXMatrix before = RM00;
  constant(9, 3, 3, 1, 1);
  ui.boxAnswers = {MsgAnswer::Ok};
  translate(1);
  EXPECT_EQ(FIXErrCode, 54);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Projection engine/direct translator: Generator image has less than 2 bands. Abort.");
  EXPECT_TRUE(RM00 == before);

  generator(3, 3, [](int32_t i, int32_t) { return i; }, [](int32_t, int32_t j) { return j; });
  OptGeoTarMod = 3;
  ui.boxes.clear();
  ui.fileAnswers = {FileDialogResult{}};
  ui.boxAnswers = {MsgAnswer::Ok};
  translate(1);
  EXPECT_NE(FIXErrCode, 0);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Target geocoordinates in file ");
  EXPECT_EQ(ui.boxes[0].text, "Target geocoordinates in file  not readable. Error code: " + std::to_string(FIXErrCode));
  EXPECT_TRUE(RM00 == before);

  OptGeoTarMod = 2;
  RMUsed[8] = 0;
  SqueezeGeoTargetMode = [] { return 1; };
  ui.boxes.clear();
  ui.boxAnswers = {MsgAnswer::Yes};
  translate(1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.boxes[0].title, "RTA direct translator");
  EXPECT_EQ(RMFile[8], "<temporary secondary opernd image>");
  translate(1);
  EXPECT_EQ(debuggerLines.back(), "Secondary operands target geometry ...");
}

// A generator twice as coarse as the source: its rows lie on source rows 1, 3, 5, ...; the
// poll still acts on 20 and an abort there keeps the rows written.
TEST_F(DirectTranslators, RegisterCoarseGeneratorCanBeAborted) {
  geoImage(0, 2, 99, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  targetGeometry(2, 99);
  generator(2, 50, [](int32_t i, int32_t) { return i; }, [](int32_t, int32_t j) { return 2 * j - 1; });
  RMHdr[9].GeoNEPY = Fixed4::fromInt(99);
  abortAtRow(20);
  ui.allowUnexpectedBoxes = true;
  translate(1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Projection engine F, next neighbour: Address 20"));
  EXPECT_EQ(RM00(1, 21, 1), code(1, 21));
  EXPECT_EQ(RM00(1, 23, 1), -9999.0f);
}

// ---- files ----------------------------------------------------------------------------------

class LargeDirect : public DirectTranslators {
 protected:
  // The source file (BYTE grey values), a target geometry file (unit E, pixel coordinates)
  // and a program that shears, shrinks and moves the source partly off the target.
  void SetUp() override {
    DirectTranslators::SetUp();
    geoImage(0, 10, 8, 1, [](int32_t x, int32_t y, int32_t) { return (7 * x + 13 * y) % 256; });
    RMHdr[0].ImgDTyp = "BYTE";
    sourceFile = save(0, "src.fix");
    geoImage(0, 12, 9, 1, [](int32_t, int32_t, int32_t) { return 0; });
    RMHdr[0].ImgDTyp = "BYTE";
    geometryFile = save(0, "geo.fix");
    // x' = x + y / 2 - 2 and y' = (x + y) / 2 - 1 fall on half pixels from -0.5 to 12 and from 0 to 8:
    // some samples share a pixel, none lands in the half pixel beyond the target's edge pixels,
    // where F (1 <= c <= X unrounded) and FX (the frame) would differ.
    programFile = program({"_name Shear", "mov x' y", "mul x' 0.5", "add x' x", "sub x' 2", "mov y' y", "add y' x",
                           "mul y' 0.5", "sub y' 1", "exit"});
  }
  std::string sourceFile, geometryFile, programFile;
};

// E then F on registers equals EX then FX on files (-9999 as 0): the same pairs, the same
// landing, the same last writer, negative coordinates included.
TEST_F(LargeDirect, FilesEqualRegisters) {
  FIXHeader h;
  RMMatrix(0) = load(sourceFile, h);
  RMHdr[0] = h;
  RMUsed[0] = -1;
  OptGeoTarMod = 3;
  ui.fileAnswers = {ScriptedPlatform::file(geometryFile), ScriptedPlatform::file(geometryFile)};
  CommandRequest e{"RTA-Directgenerator", "UNI", 0, 0, 0, 0, 1, 0, programFile, ""};
  squeeze(e);
  ASSERT_EQ(FIXErrCode, 0);
  RMMatrix(9) = RM00;
  RMHdr[9] = RMHdr[0];
  RMUsed[9] = -1;
  RMMatrix(0) = load(sourceFile, h);
  RMHdr[0] = h;
  translate(1);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix registers = RM00;

  largeGenerate(programFile, sourceFile, geometryFile, dir.file("gen.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/large-image direct generator, Shear: Ohne Fehler beendet."));
  FIXHeader gh;
  const FIXMatrix gen = load(dir.file("gen.fix"), gh);
  EXPECT_EQ(gh.ImgNofB, 2);
  EXPECT_EQ(gh.RadMode.trimmed(), "XY");
  for (int32_t j = 1; j <= 8; ++j)
    for (int32_t i = 1; i <= 10; ++i) {
      EXPECT_EQ(gen(i, j, 1), RM09(i, j, 1));
      EXPECT_EQ(gen(i, j, 2), RM09(i, j, 2));
    }
  const std::string sourceBytes = readAll(sourceFile), generatorBytes = readAll(dir.file("gen.fix")),
                    geometryBytes = readAll(geometryFile);
  OptGeoIntMod = 3;  // FX takes no interpolation mode
  largeTranslate(sourceFile, geometryFile, dir.file("gen.fix"), dir.file("out.fix"), "", 3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/large-image direct translator: Finished."));
  const FIXMatrix out = load(dir.file("out.fix"), h);
  EXPECT_EQ(h.ImgXXXX, 12);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  int written = 0;
  for (int32_t j = 1; j <= 9; ++j)
    for (int32_t i = 1; i <= 12; ++i) {
      const float want = registers(i, j, 1) == -9999.0f ? 0.0f : registers(i, j, 1);
      written += want != 0;
      EXPECT_EQ(out(i, j, 1), want) << i << "," << j;
    }
  EXPECT_GT(written, 20);
  EXPECT_EQ(readAll(sourceFile), sourceBytes);
  EXPECT_EQ(readAll(dir.file("gen.fix")), generatorBytes);
  EXPECT_EQ(readAll(geometryFile), geometryBytes);

  // The two-file forms give the same files and the same target.
  largeGenerate(programFile, sourceFile, geometryFile, dir.file("gx.fix"), dir.file("gy.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader xh, yh;
  const FIXMatrix gx = load(dir.file("gx.fix"), xh), gy = load(dir.file("gy.fix"), yh);
  EXPECT_EQ(xh.ImgNofB, 1);
  EXPECT_EQ(yh.RadMode.trimmed(), "MONO");
  EXPECT_EQ(gx(4, 5, 1), gen(4, 5, 1));
  EXPECT_EQ(gy(4, 5, 1), gen(4, 5, 2));
  largeTranslate(sourceFile, geometryFile, dir.file("gx.fix"), dir.file("out2.fix"), dir.file("gy.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(readAll(dir.file("out2.fix")), readAll(dir.file("out.fix")));
}

// FX accepts positions in the frame (-15 .. Xt + 16) but stores only the interior; x' = -5
// takes part, -9999 is skipped; the two-file command with no second name is the one-file form.
TEST_F(LargeDirect, FileFrameAndEmptyPairs) {
  const struct {
    const char* name;
    float x, y;
    int32_t col, row;  // 0: not in the target file
  } cases[] = {
      {"x' -5 in the frame", -5, 3, 0, 0},
      {"x' 2", 2, 3, 2, 3},
      {"x' -9999", -9999, 3, 0, 0},
      {"y' -9999", 2, -9999, 0, 0},
      {"beyond the frame", 30, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float px = c.x, py = c.y;
    geoImage(0, 10, 8, 2, [px, py](int32_t x, int32_t y, int32_t b) {
      return x == 1 && y == 1 ? (b == 1 ? px : py) : -9999.0f;
    });
    const std::string gen = save(0, "one.fix");
    largeGenerate(programFile, sourceFile, geometryFile, dir.file("unused.fix"), "", true);  // empty Y name
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader uh;
    EXPECT_EQ(load(dir.file("unused.fix"), uh).ubound(3), 2);
    largeTranslate(sourceFile, geometryFile, gen, dir.file("t.fix"));
    ASSERT_EQ(FIXErrCode, 0);
    FIXHeader h;
    const FIXMatrix out = load(dir.file("t.fix"), h);
    for (int32_t j = 1; j <= 9; ++j)
      for (int32_t i = 1; i <= 12; ++i)
        EXPECT_EQ(out(i, j, 1), i == c.col && j == c.row ? static_cast<float>((7 + 13) % 256) : 0.0f) << i << "," << j;
  }
}

// Refusals and failures end FX before the target changes: an old target stays, no new one is
// made; the inputs stay as they were.
TEST_F(LargeDirect, FileFailuresKeepTheTarget) {
  geoImage(0, 10, 8, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x : y; });
  const std::string gen = save(0, "gen.fix");
  geoImage(0, 9, 8, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x : y; });
  const std::string narrow = save(0, "narrow.fix");
  geoImage(0, 10, 7, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x : y; });
  const std::string low = save(0, "low.fix");
  geoImage(0, 10, 8, 1, [](int32_t x, int32_t, int32_t) { return x; });
  const std::string oneBand = save(0, "band.fix");
  geoImage(0, 10, 8, 1, [](int32_t x, int32_t y, int32_t) { return x == 5 && y == 5 ? 300 : 1; });
  const std::string bright = save(0, "bright.fix");
  writeAll(dir.file("old.fix"), "old target");
  const std::string sourceBytes = readAll(sourceFile), generatorBytes = readAll(gen);

  const struct {
    const char* name;
    std::string source, generator, generatorY;
    int code;
    bool box;
  } cases[] = {
      {"narrow generator", sourceFile, narrow, "", 67, false},
      {"low generator", sourceFile, low, "", 68, false},
      {"low Y generator", sourceFile, gen, low, 68, false},
      {"one band", sourceFile, oneBand, "", 54, true},
      {"missing generator", sourceFile, dir.file("none.fix"), "", -1, false},
      {"grey value 300", bright, gen, "", 86, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& target : {dir.file("old.fix"), dir.file("new.fix")}) {
      ui.boxes.clear();
      ui.allowUnexpectedBoxes = true;
      largeTranslate(c.source, geometryFile, c.generator, target, c.generatorY);
      if (c.code > 0) EXPECT_EQ(FIXErrCode, c.code);
      else EXPECT_NE(FIXErrCode, 0);
      if (c.box) {
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].text,
                  "Projection engine/large-image direct translator: Generator image has less than 2 bands. Abort.");
      }
      EXPECT_FALSE(statusSeen("Projection engine/large-image direct translator: Finished."));
      EXPECT_EQ(readAll(dir.file("old.fix")), "old target");
      EXPECT_FALSE(std::filesystem::exists(dir.file("new.fix")));
    }
  }
  EXPECT_EQ(readAll(sourceFile), sourceBytes);
  EXPECT_EQ(readAll(gen), generatorBytes);

  // An abort in the TRANSLATION PASS: no target written.
  geoImage(0, 3, 50, 1, [](int32_t, int32_t, int32_t) { return 1; });
  const std::string tall = save(0, "tall.fix");
  geoImage(0, 3, 50, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x : y; });
  const std::string tallGen = save(0, "tallgen.fix");
  tick([this] {
    if (ui.statusHistory.back().rfind("Projection engine FX: Address 20", 0) == 0) FIXAbortFlag = -1;
  });
  largeTranslate(tall, geometryFile, tallGen, dir.file("old.fix"));
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(readAll(dir.file("old.fix")), "old target");
  FIXAbortFlag = 0;
  tick();

  // A target that cannot be written is reported, not finished.
  largeTranslate(sourceFile, geometryFile, gen, dir.file("no/such/dir/t.fix"));
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_FALSE(statusSeen("Projection engine/large-image direct translator: Finished."));
}

// GDAL reads FX's target (BYTE, rows south first after the 512-byte header) through a VRT
// and finds the values our reader finds.
TEST_F(LargeDirect, GdalReadsTheFileTarget) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "GDAL (Debian package gdal-bin) is not installed";
  largeGenerate(programFile, sourceFile, geometryFile, dir.file("gen.fix"));
  largeTranslate(sourceFile, geometryFile, dir.file("gen.fix"), dir.file("out.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  constexpr int32_t X = 12, Y = 9, slot = (X + 31) / 32 * 32;
  writeAll(dir.file("out.vrt"),
           "<VRTDataset rasterXSize=\"12\" rasterYSize=\"9\"><VRTRasterBand dataType=\"Byte\" band=\"1\" "
           "subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"1\">out.fix</SourceFilename><ImageOffset>" +
               std::to_string(512 + (Y - 1) * slot) + "</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>" +
               std::to_string(-slot) + "</LineOffset></VRTRasterBand></VRTDataset>");
  std::string info;
  ASSERT_EQ(runTool("gdalinfo -mm " + dir.file("out.vrt") + " 2>&1", &info), 0) << info;
  EXPECT_NE(info.find("Size is 12, 9"), std::string::npos) << info;
  std::string log;
  ASSERT_EQ(runTool("gdal_translate -q -of ENVI " + dir.file("out.vrt") + " " + dir.file("out.bin") + " 2>&1", &log), 0)
      << log;
  const std::string bytes = readAll(dir.file("out.bin"));
  ASSERT_EQ(bytes.size(), size_t{X} * Y);
  FIXHeader h;
  const FIXMatrix out = load(dir.file("out.fix"), h);
  float lo = 255, hi = 0;
  for (int32_t j = 1; j <= Y; ++j)
    for (int32_t i = 1; i <= X; ++i) {
      const float v = out(i, j, 1);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      EXPECT_EQ(static_cast<uint8_t>(bytes[static_cast<size_t>(Y - j) * X + (i - 1)]), v) << i << "," << j;
    }
  char range[64];
  std::snprintf(range, sizeof range, "Computed Min/Max=%.3f,%.3f", lo, hi);
  EXPECT_NE(info.find(range), std::string::npos) << range << "\n" << info;
}

TEST_F(LargeDirect, GeneratorFailuresAndAbort) {
  // An unreadable geometry header ends EX before any file is made.
  for (auto [source, geometry] : {std::pair{dir.file("none.fix"), geometryFile},
                                  std::pair{sourceFile, dir.file("none.fix")}}) {
    largeGenerate(programFile, source, geometry, dir.file("g.fix"));
    EXPECT_NE(FIXErrCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("g.fix")));
  }
  writeAll(dir.file("empty.rta"), "");
  largeGenerate(dir.file("empty.rta"), sourceFile, geometryFile, dir.file("g.fix"));
  EXPECT_EQ(FIXErrCode, 37);
  EXPECT_TRUE(statusSeen("Projection engine/large-image direct generator: File empty or EOF detected."));
  EXPECT_FALSE(std::filesystem::exists(dir.file("g.fix")));

  // Program errors counted: "Fertig."; the wait of five ticks shows "Wait ...".
  largeGenerate(program({"_name Div", "mov x' x", "div x' 0", "mov y' y", "exit"}, "div.rta"), sourceFile, geometryFile,
                dir.file("g.fix"));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Projection engine/large-image direct generator, Div: Fertig."));
  EXPECT_TRUE(statusSeen("Wait ..."));
  EXPECT_TRUE(statusSeen("Generator image initialization ..."));

  // An abort at row 20 of a 50-row source: rows up to 20 written, the rest -9999, in both files.
  geoImage(0, 3, 50, 1, [](int32_t, int32_t, int32_t) { return 1; });
  const std::string tall = save(0, "tall.fix");
  tick([this] {
    if (ui.statusHistory.back().rfind("Projection engine EX, Shear: Address 20", 0) == 0) FIXAbortFlag = -1;
  });
  largeGenerate(programFile, tall, geometryFile, dir.file("ax.fix"), dir.file("ay.fix"));
  EXPECT_EQ(FIXErrCode, 90);
  FIXAbortFlag = 0;
  for (const char* name : {"ax.fix", "ay.fix"}) {
    SCOPED_TRACE(name);
    FIXHeader h;
    const FIXMatrix m = load(dir.file(name), h);
    EXPECT_NE(m(2, 20, 1), -9999.0f);
    EXPECT_EQ(m(2, 21, 1), -9999.0f);
    EXPECT_EQ(m(3, 50, 1), -9999.0f);
  }

  // A generator file that cannot be made.
  tick();
  largeGenerate(programFile, sourceFile, geometryFile, dir.file("no/such/dir/g.fix"));
  EXPECT_NE(FIXErrCode, 0);
  bool said = false;
  for (const std::string& s : ui.statusHistory) said |= s.rfind("Generator image initialization error, error code ", 0) == 0;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace qlb::test
