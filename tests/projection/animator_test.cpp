// Projection engine A through the command engine: the number and names of the frames (the
// longitude summed step by step), the steps and format clamped and written back, the root
// cut from the file name only, its generator (the same as engine G's), the registers it
// releases however it ends, a result beyond the 32-bit range, an abort, and ImageMagick
// judging the TIFF and BMP frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fix/image_io.h"
#include "projection/animator.h"
#include "projection/translator.h"

namespace qlb::test {
namespace {

class Animator : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A globe of 36 x 18 degrees of pixel 10 degrees, and a target of 12 x 8 pixels whose
    // program turns every pixel into a longitude and latitude of its own.
    image(0, 36, 18, 1, [](int32_t x, int32_t y, int32_t) { return (x * 7 + y * 3 + 512) % 256; });
    RMHdr[0].GeoNUni = "DEG";
    RMHdr[0].GeoSWPX = Fixed4::fromInt(-175);
    RMHdr[0].GeoNEPX = Fixed4::fromInt(175);
    RMHdr[0].GeoSWPY = Fixed4::fromInt(-85);
    RMHdr[0].GeoNEPY = Fixed4::fromInt(85);
    RMHdr[0].ImgDTyp = "BYTE";
    targetGeometry(12, 8);
    prog = program({"_name Globe", "mov x' x", "mul x' 25", "sub x' 160", "mov y' y", "mul y' 18", "sub y' 80",
                    "exit"});
  }
  CommandRequest animate(int32_t steps, int32_t format, const std::string& root, const std::string& path = "") {
    CommandRequest r{"RTA-Animator", "NIL", 1, steps, format, 0, 0, 0, path.empty() ? prog : path, root};
    squeeze(r);
    return r;
  }
  // The files of the folder, sorted.
  std::vector<std::string> files(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string prog;
};

TEST_F(Animator, FramesByStepsAndFormat) {
  struct Case {
    int32_t steps, format;
    int32_t keptSteps, keptFormat;
    std::vector<std::string> names;  // empty: only the count and the ends are checked
    size_t count;
  };
  const Case cases[] = {
      {1, 5, 2, 0, {"globe_00000.tif", "globe_18000.tif", "globe_36000.tif"}, 3},
      {7, 2, 7, 2,
       {"globe_00000.fix", "globe_05143.fix", "globe_10286.fix", "globe_15429.fix", "globe_20571.fix",
        "globe_25714.fix", "globe_30857.fix"},
       7},
      {13, 1, 13, 1, {}, 14},
      {120, 0, 120, 0, {}, 121},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    const std::string folder = dir.file("run" + std::to_string(k++));
    std::filesystem::create_directory(folder);
    const size_t quietBefore = ui.quietlyShownRegisters.size();
    const CommandRequest r = animate(c.steps, c.format, folder + "/globe.tif");
    ASSERT_EQ(FIXErrCode, 0);
    // Every frame is shown without touching the status texts and the progress bar.
    const std::vector<int32_t> quiet(ui.quietlyShownRegisters.begin() + static_cast<std::ptrdiff_t>(quietBefore),
                                     ui.quietlyShownRegisters.end());
    EXPECT_EQ(quiet, std::vector<int32_t>(c.count, 26));
    EXPECT_EQ(r.L2, c.keptSteps);
    EXPECT_EQ(r.L3, c.keptFormat);
    const std::vector<std::string> names = files(folder);
    EXPECT_EQ(names.size(), c.count);
    if (!c.names.empty()) {
      EXPECT_EQ(names, c.names);
    }
    const char* ext = c.keptFormat == 0 ? ".tif" : c.keptFormat == 1 ? ".bmp" : ".fix";
    EXPECT_EQ(names.front(), std::string("globe_00000") + ext);
    EXPECT_TRUE(statusSeen("Projection engine/Animator, Globe: Fertig."));
    EXPECT_TRUE(statusSeen("Projection engine A: Generator image complete: No error."));
    EXPECT_EQ(RMUsed[26], 0);
    EXPECT_EQ(RMUsed[27], 0);
  }
  EXPECT_EQ(ui.auxHistory.back(), "");
  EXPECT_NE(std::find(ui.auxHistory.begin(), ui.auxHistory.end(), "LONGITUDE 003.00"), ui.auxHistory.end());
}

// The root ends at the last "." of the file name; a folder's "." is part of it.
TEST_F(Animator, RootAndFrameNames) {
  struct Root {
    const char* name;
    const char* root;
  };
  // A name without "." keeps its folder: the frames go where the user chose, not into the
  // working folder.
  const Root roots[] = {{"/a.b/globe.tif", "/a.b/globe"}, {"/a.b/globe", "/a.b/"}, {"globe", ""},
                        {"x/y.z.tif", "x/y.z"},            {"c:\\a.b\\g", "c:\\a.b\\"}};
  for (const Root& r : roots) EXPECT_EQ(RttAnimatorRoot(r.name), r.root) << r.name;
  struct Frame {
    double longitude;
    int32_t format;
    const char* name;
  };
  const Frame frames[] = {{0.005, 0, "r_00001.tif"}, {3, 1, "r_00300.bmp"}, {360, 2, "r_36000.fix"},
                          {360.0 / 7 * 6, 0, "r_30857.tif"}};
  for (const Frame& f : frames) EXPECT_EQ(RttAnimatorFrameName("r", f.longitude, f.format), f.name);
}

// The frame at longitude 0 is the accumulator translated through engine G's generator of
// the same program and frame. The program reads the source's centre, so it must see the
// accumulator's geometry as its source (the frame's would move every position by 6.5, 4.5).
TEST_F(Animator, FirstFrameIsTheTranslatorThroughTheGenerator) {
  prog = program({"_name Globe", "mov x' x", "mul x' 25", "sub x' 160", "add x' Cx", "mov y' y", "mul y' 18",
                  "sub y' 80", "add y' Cy", "exit"}, "centre.rta");
  const FIXMatrix globe = RM00;
  const FIXHeader globeHdr = RMHdr[0];
  animate(2, 2, dir.file("g.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader fh;
  FIXMatrix frame;
  FIXMatRead(fh, frame, dir.file("g_00000.fix"));
  ASSERT_EQ(FIXErrCode, 0);

  CommandRequest g{"RTA-Generator", "UNI", 0, 0, 0, 0, 0, 0, prog, ""};
  squeeze(g);
  ASSERT_EQ(FIXErrCode, 0);
  RMMatrix(8) = RM00;
  RMHdr[8] = RMHdr[0];
  RM04 = globe;
  RMHdr[4] = globeHdr;
  int32_t mode = 1;
  double shift = 0;
  SUBRttTranslator(RM04, 4, RM08, 8, RM00, 0, mode, shift);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(fh.ImgXXXX, 12);
  int wrong = 0, taken = 0;
  for (int32_t j = 1; j <= 8; ++j)
    for (int32_t i = 1; i <= 12; ++i) {
      const float want = std::max(0.0f, RM00(i, j, 1));  // BYTE: -9999 is stored as 0
      taken += RM00(i, j, 1) != -9999.0f;
      if (frame(i, j, 1) != want && ++wrong <= 3) ADD_FAILURE() << i << "," << j << ": " << frame(i, j, 1) << " != " << want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(taken, 0);
}

// Ways out: an empty program, a value beyond the 32-bit range (a trapped failure, since the
// animator does not limit its values), an abort during the frames. RM26 and RM27 are
// released each time; the frames written stay.
TEST_F(Animator, EndsReleaseTheRegisters) {
  writeAll(dir.file("empty.rta"), "");
  ui.allowUnexpectedBoxes = true;
  animate(4, 2, dir.file("e.fix"), dir.file("empty.rta"));
  EXPECT_EQ(FIXErrCode, 37);
  EXPECT_TRUE(statusSeen("Projection engine/animator: File empty or EOF detected."));
  EXPECT_EQ(RMUsed[27], 0);

  animate(4, 2, dir.file("h.fix"), program({"mov x' 1e300", "mov y' 0", "exit"}, "huge.rta"));
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(RMUsed[27], 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("h_00000.fix")));

  int frames = 0;
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back().rfind("Projection engine A, Resampling", 0) == 0 && ++frames == 2) FIXAbortFlag = -1;
  };
  animate(4, 2, dir.file("a.fix"));
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Projection engine/animator, resampling: Aborted."));
  EXPECT_TRUE(std::filesystem::exists(dir.file("a_09000.fix")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a_18000.fix")));
  EXPECT_EQ(RMUsed[26], 0);
  EXPECT_EQ(RMUsed[27], 0);
  EXPECT_EQ(RTAEngineBusy, 0);
}

// ImageMagick reads a TIFF and a BMP frame; the first and the last frame show the same view.
TEST_F(Animator, ImageMagickReadsTheFrames) {
  if (!haveTool("identify") || !haveTool("compare")) GTEST_SKIP() << "ImageMagick is not installed";
  for (int32_t format : {0, 1}) {
    const std::string ext = format == 0 ? ".tif" : ".bmp";
    SCOPED_TRACE(ext);
    animate(4, format, dir.file("m" + ext));
    ASSERT_EQ(FIXErrCode, 0);
    std::string out;
    ASSERT_EQ(runTool("identify " + dir.file("m_09000" + ext) + " 2>&1", &out), 0) << out;
    EXPECT_NE(out.find(" 12x8 "), std::string::npos) << out;
    ASSERT_EQ(runTool("compare -metric AE " + dir.file("m_00000" + ext) + " " + dir.file("m_36000" + ext) +
                          " null: 2>&1", &out), 0) << out;
    EXPECT_EQ(out.substr(0, 1), "0") << out;
  }
}

}  // namespace
}  // namespace qlb::test
