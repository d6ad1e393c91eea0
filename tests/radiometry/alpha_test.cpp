// Alpha separation and its validation through the engine: alpha and full colour worked out
// by hand for RGB, MONO, CMYK and XY sources, the round trip of separation and validation,
// the validation's refusals, the stages and an abort.

#include "radiometry/alpha.h"

#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixture.h"

namespace qlb::test {
namespace {

// Runs separation and validation as engine commands on RM00. Separation leaves alpha in RM20 and
// the full colour in RM00, with RM31 as its work register for the chrome image; validation
// combines RM20 and RM00 again.
class Alpha : public ColourTest {
 protected:
  // The auxiliary line's texts from the operation's first stage on (the engine writes its own
  // before).
  std::vector<std::string> stages() const {
    // If the first stage never ran, find gives end() and the list is empty.
    auto first = std::find(ui.auxHistory.begin(), ui.auxHistory.end(), "ALPHA MONO");
    return {first, ui.auxHistory.end()};
  }
};

TEST_F(Alpha, AlphaAndFullColourByColourModel) {
  struct Case {
    const char* model;
    std::vector<Pixel> in, alpha, full;
    int32_t chromeBands;
  };
  // Alpha is the pixel's largest band over 255, and full colour is each band divided by alpha. For
  // RGB 100, 50, 0 alpha is 100/255, so the bands become 255, 127.5 and 0. In CMYK the fourth band
  // is scaled alike: 20 becomes 51. A pixel of zeros has alpha 0 and stays 0 instead of being
  // divided.
  const Case cases[] = {
      {"RGB",
       {{100, 50, 0}, {0, 0, 0}, {255, 255, 255}},
       {{100 / 255.f}, {0}, {1}},
       {{255, 127.5f, 0}, {0, 0, 0}, {255, 255, 255}},
       3},
      {"MONO", {{0}, {51}, {255}}, {{0}, {0.2f}, {1}}, {{0}, {255}, {255}}, 1},
      {"CMYK", {{100, 50, 0, 20}}, {{100 / 255.f}}, {{255, 127.5f, 0, 51}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    resetErrorGlobals();
    pixels(0, c.in);
    RMHdr[0].RadMode = c.model;
    // A name set beforehand shows that separation fills RM20 without renaming it.
    RMFile[20] = "kept";
    TestFlag = -1;
    run("Alphaseparation", "UNI");
    TestFlag = 0;
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(near(row(20), c.alpha, 1e-6f));
    EXPECT_TRUE(near(row(0), c.full, 1e-3f));
    EXPECT_EQ(RMUsed[20], -1);
    EXPECT_EQ(RMHdr[20].RadMode, "MONO");
    EXPECT_EQ(RMHdr[20].ImgNofB, 1);
    // Alpha runs from 0 to 1, so the levels do too, with black at the full value.
    EXPECT_EQ(RMHdr[20].RadWLev.toDouble(), 0);
    EXPECT_EQ(RMHdr[20].RadBLev.toDouble(), 1);
    EXPECT_EQ(RMFile[20], "kept");
    // The chrome image stays for inspection in test mode.
    EXPECT_EQ(RMUsed[31], -1);
    EXPECT_EQ(RMFile[31], "<>");
    EXPECT_EQ(RM31.ubound(3), c.chromeBands);
    EXPECT_EQ(stages(), (std::vector<std::string>{"ALPHA MONO", "ALPHA NORM", "ALPHA CHROME", "ALPHA DIV"}));
    EXPECT_TRUE(statusSeen("Alpha separation: Finished."));
    // stages() starts at the first "ALPHA MONO", so texts left from this case would precede those
    // of the next.
    ui.auxHistory.clear();
  }
}

TEST_F(Alpha, ChromeRegisterIsReleasedOutsideTestMode) {
  pixels(0, {{100, 50, 0}});
  run("Alphaseparation", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[31], 0);
  EXPECT_EQ(RMUsed[20], -1);  // the alpha image outlives the command
}

TEST_F(Alpha, AnXySourceIsDividedAsAnotherColourModel) {
  // Two bands fit none of the models above: after the box is confirmed, one MONO band is left, and
  // its only pixel is scaled to 255.
  pixels(0, {{100, 50}});
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Alphaseparation", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Source images with different chroma. Monochromatic execution.");
  EXPECT_EQ(RMHdr[0].RadMode, "MONO");
  EXPECT_TRUE(near(row(0), {{255}}, 1e-3f));
}

TEST_F(Alpha, ValidationGivesTheSourceBack) {
  for (int32_t bands : {1, 3, 4}) {
    SCOPED_TRACE(bands);
    resetErrorGlobals();
    image(0, 23, 17, bands, [](int32_t x, int32_t y, int32_t b) {
      // Adding 256 before the second modulo keeps values in 0 to 255 at the frame's negative
      // coordinates: x = -15, y = -14, b = 1 gives -656, then -144, then 112. The last factor
      // blanks every fifth diagonal in all bands, so alpha 0 is covered as well.
      return ((x * 37 + y * 11 + b * 53) % 256 + 256) % 256 * ((x + y) % 5 != 0);
    });
    // The commands overwrite RM00, so the comparison needs a copy.
    const FIXMatrix source = RM00;
    run("Alphaseparation", "UNI");
    ASSERT_EQ(FIXErrCode, 0);
    run("Alphavalidierung", "UNI");
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM00.ubound(3), bands);
    int wrong = 0;
    // The ranges take in the 16 pixel frame on each side, which must be restored too.
    for (int32_t b = 1; b <= bands; ++b)
      for (int32_t y = -15; y <= 17 + 16; ++y)
        for (int32_t x = -15; x <= 23 + 16; ++x)
          if (std::fabs(RM00(x, y, b) - source(x, y, b)) > 1e-3f && ++wrong < 4)
            ADD_FAILURE() << x << " " << y << " " << b << ": " << RM00(x, y, b) << " != " << source(x, y, b);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(statusSeen("Alpha separation validation: Finished."));
  }
}

TEST_F(Alpha, ValidationNeedsAnAlphaImageOfTheSameSize) {
  pixels(0, {{10, 20, 30}});
  RMUsed[20] = 0;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  // Both refusals are reported by a box alone: the error code stays 0 and RM00 keeps its pixels.
  run("Alphavalidierung", "UNI");
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "SUBAriAlphaSepValidate: No alpha image found in RM20:. Abort.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(near(row(0), {{10, 20, 30}}));

  constant(20, 2, 1, 1, 1);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Alphavalidierung", "UNI");
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "SUBAriAlphaSepValidate: Alpha image and input image have different sizes. Abort.");
  EXPECT_TRUE(near(row(0), {{10, 20, 30}}));
}

TEST_F(Alpha, AMatrixSmallerThanItsHeaderIsRefusedNotRead) {
  pixels(0, {{10, 20, 30}});
  constant(20, 1, 1, 1, 0.5f);
  // The header still says 1 x 1, so the size comparison passes, but the matrix has lost its frame.
  // The command must end with code 86.
  RM20.redim(1, 1, 1, 1, 1, 1);
  run("Alphavalidierung", "UNI");
  EXPECT_EQ(FIXErrCode, 86);
}

TEST_F(Alpha, AnAbortSkipsTheLaterStages) {
  image(0, 50, 3, 3, [](int32_t x, int32_t, int32_t) { return x; });
  // The first poll falls within the first stage, so no later stage may announce itself, and RM31
  // must still be released.
  ui.abortOnPoll = 1;
  run("Alphaseparation", "UNI");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(stages(), std::vector<std::string>{"ALPHA MONO"});
  EXPECT_TRUE(statusSeen("Alpha separation: Aborted."));
  EXPECT_FALSE(statusSeen("Alpha separation: Finished."));
  EXPECT_EQ(RMUsed[31], 0);
}

}  // namespace
}  // namespace qlb::test
