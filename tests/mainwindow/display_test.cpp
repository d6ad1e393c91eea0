// The display's buffer and picture, byte for byte, for small images in every colour mode
// and grey-value norm, below, at and above 100 % zoom, with scroll offsets; and the
// display's state: zoom limit, scroll bars, recentring, line order, texts and failures.

#include <cstring>
#include <limits>
#include <vector>

#include "display_fixture.h"

namespace qlb::test {
namespace {

using Display = DisplayFixture;

// ---- the pictures ------------------------------------------------------------------------

// Six pixel values (bands 1 to 4) chosen to hit rounding ties, clipping, the empty value
// and the printing-value limit.
const float kPalette[6][4] = {{0, 50, 255, 255},       {100, 200, 0, 127.5f},
                              {255, -20, 30, 0},        {-9999, 10, 90, 200},
                              {127.5f, 64, 180, -2e12f}, {300, 255, 1e13f, 51}};
// Neighbours in both directions get different entries.
int paletteIndex(int c, int r) { return (((c - 2 * r) % 6) + 6) % 6; }

struct Norm {
  const char* name;
  double black, white;
};
const Norm kNorms[4] = {{"printing", 255, 0}, {"light", 0, 255}, {"gouache", 127.5, -127.5}, {"shadow", -127.5, 127.5}};

struct ModeColours {
  const char* mode;  // colour model text of the header
  int bands;
  Bgr colour[4][6];  // per norm (as kNorms), per palette entry: blue, green, red
};

// Worked out from the level function: printing 255 - v, light v, gouache 127.5 - v,
// shadow v + 127.5; halves to even; CMYK multiplies by f(k) / 255.
const ModeColours kModes[4] = {
    {"MONO",
     1,
     {{{255, 255, 255}, {155, 155, 155}, {0, 0, 0}, {128, 160, 192}, {128, 128, 128}, {0, 0, 0}},
      {{0, 0, 0}, {100, 100, 100}, {255, 255, 255}, {128, 160, 192}, {128, 128, 128}, {255, 255, 255}},
      {{128, 128, 128}, {28, 28, 28}, {0, 0, 0}, {128, 160, 192}, {0, 0, 0}, {0, 0, 0}},
      {{128, 128, 128}, {228, 228, 228}, {255, 255, 255}, {128, 160, 192}, {255, 255, 255}, {255, 255, 255}}}},
    {"RGB",
     3,
     {{{0, 205, 255}, {255, 55, 155}, {225, 255, 0}, {165, 245, 255}, {75, 191, 128}, {0, 0, 0}},
      {{255, 50, 0}, {0, 200, 100}, {30, 0, 255}, {90, 10, 0}, {180, 64, 128}, {255, 255, 255}},
      {{0, 78, 128}, {128, 0, 28}, {98, 148, 0}, {38, 118, 255}, {0, 64, 0}, {0, 0, 0}},
      {{255, 178, 128}, {128, 255, 228}, {158, 108, 255}, {218, 138, 0}, {255, 192, 255}, {255, 255, 255}}}},
    {"XY",
     2,
     {{{205, 230, 255}, {55, 105, 155}, {255, 138, 0}, {245, 255, 255}, {191, 159, 128}, {0, 0, 0}},
      {{50, 25, 0}, {200, 150, 100}, {0, 118, 255}, {10, 0, 0}, {64, 96, 128}, {255, 255, 255}},
      {{78, 102, 128}, {0, 0, 28}, {148, 10, 0}, {118, 255, 255}, {64, 32, 0}, {0, 0, 0}},
      {{178, 152, 128}, {255, 255, 228}, {108, 245, 255}, {138, 0, 0}, {192, 223, 255}, {255, 255, 255}}}},
    {"CMYK",
     4,
     {{{0, 0, 0}, {128, 28, 78}, {225, 255, 0}, {36, 53, 255}, {0, 0, 0}, {0, 0, 0}},
      {{255, 50, 0}, {0, 100, 50}, {0, 0, 0}, {71, 8, 0}, {255, 255, 255}, {255, 51, 60}},
      {{64, 0, 0}, {0, 0, 0}, {49, 74, 0}, {0, 0, 0}, {255, 0, 0}, {0, 0, 0}},
      {{255, 255, 191}, {128, 255, 228}, {79, 54, 191}, {255, 177, 0}, {255, 255, 255}, {255, 255, 255}}}},
};

// Where the image pixels land: the image column shown in display columns 2, 3, ... and the
// image row shown in display rows 3, 4, ... (display rows count from the bottom).
struct Geometry {
  const char* name;
  int32_t x, y;          // image size
  int32_t slider;        // zoom slider value
  int32_t maxW, maxH;    // largest picture area
  int32_t hValue, vValue;  // scroll bar values set by the user
  int32_t viewW, viewH;
  std::vector<int32_t> cols, rows;
};

const std::vector<Geometry>& geometries() {
  static const std::vector<Geometry> g = {
      {"100%", 3, 2, 0, 2048, 1536, 0, 0, 9, 8, {-1, 0, 1, 2, 3, 4}, {0, 1, 2}},
      {"200%", 3, 2, 2, 2048, 1536, 0, 0, 18, 16,
       {-2, -1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, {-1, -1, 0, 0, 1, 1, 2, 2, 3, 3, 4}},
      {"150%", 3, 2, 1, 2048, 1536, 0, 0, 14, 12, {-1, -1, 0, 1, 1, 2, 3, 3, 4, 5, 5}, {-1, 0, 1, 1, 2, 3, 3}},
      {"200% scrolled", 3, 2, 2, 10, 9, 5, 4, 10, 9, {1, 1, 2, 2, 3, 3, 4}, {0, 1, 1, 2}},
      {"50% scrolled", 20, 16, -2, 10, 9, 3, 1, 10, 9, {7, 9, 11, 13, 15, 17, 19}, {5, 7, 9, 11}},
      {"100% scrolled", 3, 2, 0, 7, 6, 1, 0, 7, 6, {0, 1, 2, 3}, {2}},
  };
  return g;
}

TEST_F(Display, BuffersAndPicturesAreExactInEveryModeNormZoomAndScrollPosition) {
  ScriptedPlatform platform;
  for (const auto& mode : kModes)
    for (int n = 0; n < 4; ++n)
      for (const auto& g : geometries()) {
        SCOPED_TRACE(std::string(mode.mode) + " " + kNorms[n].name + " " + g.name);
        FIXMatrix m = imageMatrix(g.x, g.y, mode.bands, [](int c, int r, int b) { return kPalette[paletteIndex(c, r)][b - 1]; });
        resetDisplayState();
        showAtZoom(m, imageHeader(g.x, g.y, mode.bands, mode.mode, kNorms[n].black, kNorms[n].white), g.slider,
                   g.maxW, g.maxH, g.hValue, g.vValue);
        ASSERT_EQ(DSPViewWidth, g.viewW);
        ASSERT_EQ(DSPViewHeight, g.viewH);
        ASSERT_EQ(DSPRowOffset, 1536 - g.viewH);

        std::vector<uint8_t> expected(static_cast<size_t>(kDisplayLineBytes) * kDisplayBufferHeight, 0);
        for (size_t k = 0; k < g.rows.size(); ++k)
          for (size_t j = 0; j < g.cols.size(); ++j) {
            const int32_t col = 2 + static_cast<int32_t>(j), row = 3 + static_cast<int32_t>(k);
            const Bgr& c = mode.colour[n][paletteIndex(g.cols[j], g.rows[k])];
            std::memcpy(&expected[(static_cast<size_t>(row + DSPRowOffset - 1) * 2048 + (col - 1)) * 3], c.data(), 3);
          }
        ASSERT_TRUE(DSPBuffer == expected);

        // The picture shows display row 1 in its bottom line and display column 1 at its left.
        for (int32_t y = 0; y < g.viewH; ++y)
          for (int32_t x = 0; x < g.viewW; ++x) {
            const uint8_t* e = &expected[(static_cast<size_t>(g.viewH - y + DSPRowOffset - 1) * 2048 + x) * 3];
            ASSERT_EQ(shownPixel(x, y), (Bgr{e[0], e[1], e[2]})) << x << "," << y;
          }
      }
}

TEST_F(Display, ColourModeNeedsTheMatchingBandCount) {
  ScriptedPlatform platform;
  // An RGB-tagged image with a fourth band, an XY image with three bands and a lower-case
  // model name: band 1 in mono for the first two, RGB for the last.
  struct Case {
    const char* mode;
    int bands;
    char expected;
  } cases[] = {{"RGB", 4, 'M'}, {"XY", 3, 'M'}, {"rgb", 3, 'R'}, {"CMYK", 4, 'C'}, {"CMY", 3, 'M'}, {"", 1, 'M'}};
  for (const auto& c : cases) {
    resetDisplayState();
    showInAccumulator(imageMatrix(2, 2, c.bands, [](int, int, int b) { return b * 60.0f; }),
                      imageHeader(2, 2, c.bands, c.mode, 0, 255));
    EXPECT_EQ(DSPColourMode, c.expected) << c.mode << " " << c.bands;
    if (c.expected == 'M') {
      EXPECT_EQ(pixelUnder(3, -4), (Bgr{60, 60, 60}));
    }
  }
}

TEST_F(Display, EqualLevelsThresholdAtTheLevel) {
  ScriptedPlatform platform;
  // Black = white = 100: odd columns hold 99.9, even ones 100.1; column c is drawn at x = c + 2.
  showInAccumulator(imageMatrix(3, 1, 1, [](int c, int, int) { return c % 2 == 0 ? 100.1f : 99.9f; }),
                    imageHeader(3, 1, 1, "MONO", 100, 100));
  EXPECT_EQ(pixelUnder(3, -4), (Bgr{0, 0, 0}));
  EXPECT_EQ(pixelUnder(4, -4), (Bgr{255, 255, 255}));
  EXPECT_EQ(pixelUnder(5, -4), (Bgr{0, 0, 0}));
}

TEST_F(Display, NonFiniteValuesAreClippedAndNaNIsBlack) {
  ScriptedPlatform platform;
  // Columns 1 and 9 of a 9-column row: one is converted eight at a time, the other alone.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (float v : {nan, inf, -inf}) {
    showInAccumulator(imageMatrix(9, 1, 1, [&](int c, int, int) { return c == 1 || c == 9 ? v : 100.0f; }),
                      imageHeader(9, 1, 1, "MONO", 0, 255));
    const uint8_t expected = v == inf ? 255 : 0;
    EXPECT_EQ(pixelUnder(3, -4), (Bgr{expected, expected, expected})) << v;
    EXPECT_EQ(pixelUnder(11, -4), (Bgr{expected, expected, expected})) << v;
    EXPECT_EQ(pixelUnder(4, -4), (Bgr{100, 100, 100}));
  }
}

// ---- the view ------------------------------------------------------------------------------

TEST_F(Display, BottomLineOfTheViewIsWritten) {
  ScriptedPlatform platform;
  // An earlier picture in every line: after the display no line of the view keeps it.
  for (int32_t s = 0; s < kPictureBitmapHeight; ++s) std::memset(HF.Picture1.scanLine(s), 0xEE, kPictureLineBytes);
  showInAccumulator(imageMatrix(3, 2, 1, [](int, int, int) { return 255.0f; }), imageHeader(3, 2, 1, "MONO", 0, 255));
  for (int32_t y = 0; y < DSPViewHeight; ++y)
    for (int32_t x = 0; x < DSPViewWidth; ++x) {
      const bool converted = x >= 1 && x <= DSPViewWidth - 3 && y >= 3 && y <= DSPViewHeight - 3;
      EXPECT_EQ(shownPixel(x, y), (converted ? Bgr{255, 255, 255} : Bgr{0, 0, 0})) << x << "," << y;
    }
}

TEST_F(Display, AscendingLineOrderWritesTheLowestScanLines) {
  ScriptedPlatform platform;
  for (int32_t s = 0; s < kPictureBitmapHeight; ++s) std::memset(HF.Picture1.scanLine(s), 0xEE, kPictureLineBytes);
  OptPicDesTy2 = 2;
  showInAccumulator(imageMatrix(3, 2, 1, [](int, int, int) { return 255.0f; }), imageHeader(3, 2, 1, "MONO", 0, 255));
  EXPECT_EQ(DSPRowOffset, 0);
  // Display row 4 (image row 1) is in scan line 3; the shown top lines keep the old picture.
  EXPECT_EQ(HF.Picture1.scanLine(3)[3 * 3], 255);
  EXPECT_EQ(HF.Picture1.scanLine(7)[0], 0);
  EXPECT_EQ(HF.Picture1.scanLine(8)[0], 0xEE);
  EXPECT_EQ(shownPixel(3, 4), (Bgr{0xEE, 0xEE, 0xEE}));
}

TEST_F(Display, ZoomIsLoweredUntilTheExtentFitsAScrollBar) {
  ScriptedPlatform platform;
  RMMatrix(0) = imageMatrix(3000, 1, 1, [](int, int, int) { return 0.0f; });
  RMHdr[0] = imageHeader(3000, 1, 1, "MONO", 0, 255);
  // 4 <= 32767 / 3032 = 10.8: kept.
  HF.ScaleScroll1.userChange(4);
  EXPECT_EQ(DSPZoom, 4);
  EXPECT_EQ(HF.ScaleScroll1.Value, 4);
  // 16, then 12 are too large; the slider's own change handler shows the new zoom.
  platform.statusHistory.clear();
  HF.ScaleScroll1.userChange(8);
  EXPECT_EQ(DSPZoom, 8);
  EXPECT_EQ(HF.ScaleScroll1.Value, 6);
  EXPECT_EQ(HF.ScaleText, "800.00%");
  EXPECT_EQ(platform.statusHistory,
            (std::vector<std::string>{"3032 lines/columns ... maximum enlargement only 1200.00%",
                                      "3032 lines/columns ... maximum enlargement only 800.00%"}));
  EXPECT_EQ(DSPFullWidth, 8 * 3006);
  EXPECT_EQ(DSPScrollMaxX, 8 * 3006 - 2048);
}

TEST_F(Display, ScrollBarsFollowTheZoomedExtent) {
  ScriptedPlatform platform;
  showInAccumulator(imageMatrix(3000, 2000, 1, [](int, int, int) { return 0.0f; }),
                    imageHeader(3000, 2000, 1, "MONO", 0, 255));
  EXPECT_EQ(DSPFullWidth, 3006);
  EXPECT_EQ(DSPFullHeight, 2006);
  EXPECT_TRUE(HF.HScroll1.Visible);
  EXPECT_TRUE(HF.VScroll1.Visible);
  EXPECT_EQ(HF.HScroll1.Max, 958);
  EXPECT_EQ(HF.VScroll1.Max, 470);
  EXPECT_EQ(DSPViewWidth, 2048);
  EXPECT_EQ(DSPViewHeight, 1536);
  EXPECT_EQ(HF.Picture1.Width, 2050);
  EXPECT_EQ(HF.Picture1.Height, 1538);
  // Vertical bar at the top shows the north edge: offset from the south = the whole range.
  EXPECT_EQ(DSPOffsetY, 470);
  HF.VScroll1.userChange(470);
  EXPECT_EQ(DSPOffsetY, 0);
  EXPECT_EQ(DSPScrollHiX, 958);
  EXPECT_EQ(DSPScrollHiY, 470);

  // At 25 % everything fits: the bars go away and their values return to 0.
  HF.ScaleScroll1.userChange(-4);
  EXPECT_FALSE(HF.HScroll1.Visible);
  EXPECT_FALSE(HF.VScroll1.Visible);
  EXPECT_EQ(HF.HScroll1.Value, 0);
  EXPECT_EQ(DSPViewWidth, 752);   // round(3006 / 4) = round(751.5)
  EXPECT_EQ(DSPViewHeight, 502);  // round(2006 / 4) = round(501.5)
}

// The image pixel under the middle of the view.
std::pair<double, double> pixelInTheMiddle() {
  double x, y;
  screenToImage(DSPViewWidth / 2.0f, -DSPViewHeight / 2.0f, x, y);
  return {x, y};
}

TEST_F(Display, ZoomChangesKeepThePixelInTheMiddle) {
  ScriptedPlatform platform;
  DSPMaxWidth = 200;
  DSPMaxHeight = 150;
  showInAccumulator(imageMatrix(450, 350, 1, [](int, int, int) { return 0.0f; }),
                    imageHeader(450, 350, 1, "MONO", 0, 255));
  HF.HScroll1.userChange(117);
  HF.VScroll1.userChange(106);
  const auto start = pixelInTheMiddle();
  const int32_t targetX = DSPTargetX, targetY = DSPTargetY;
  // Up through every enlargement and back: the same target and the same middle pixel.
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 11, 7, 3, 0}) {
    HF.ScaleScroll1.userChange(v);
    SCOPED_TRACE(v);
    EXPECT_EQ(DSPTargetX, targetX);
    EXPECT_EQ(DSPTargetY, targetY);
    const auto mid = pixelInTheMiddle();
    EXPECT_NEAR(mid.first, start.first, 1);
    EXPECT_NEAR(mid.second, start.second, 1);
  }
  EXPECT_EQ(pixelInTheMiddle(), start);
  // Below 100 % the view moves in steps of whole display pixels, several image pixels.
  HF.ScaleScroll1.userChange(-2);
  EXPECT_NEAR(pixelInTheMiddle().first, start.first, 2);
  EXPECT_NEAR(pixelInTheMiddle().second, start.second, 2);
}

TEST_F(Display, RecentringIsLimitedToTheScrollRange) {
  ScriptedPlatform platform;
  DSPMaxWidth = 100;
  DSPMaxHeight = 80;
  RMMatrix(0) = imageMatrix(500, 400, 1, [](int, int, int) { return 0.0f; });
  RMHdr[0] = imageHeader(500, 400, 1, "MONO", 0, 255);
  for (auto [tx, ty, ox, oy] : {std::array<int32_t, 4>{-50, -50, 0, 326}, {1000, 1000, 406, 0}, {250, 200, 203, 163}}) {
    DSPTargetX = tx;
    DSPTargetY = ty;
    DSPRecentre = -1;
    QLBImageShow(0);
    EXPECT_EQ(DSPOffsetX, ox) << tx;
    EXPECT_EQ(DSPOffsetY, oy) << ty;
    EXPECT_EQ(DSPRecentre, 0);
    EXPECT_EQ(HF.VScroll1.Value, DSPScrollMaxY - oy);
  }
}

// ---- protocol --------------------------------------------------------------------------------

TEST_F(Display, TextsAndProgressOfADisplay) {
  ScriptedPlatform platform;
  showInAccumulator(imageMatrix(600, 2, 3, [](int, int, int) { return 0.0f; }), imageHeader(600, 2, 3, "RGB", 0, 255));
  EXPECT_EQ(platform.auxHistory, (std::vector<std::string>{"TRANS", "RGB TRANS", "SHOW", "DONE", ""}));
  // View 606 wide: the bar runs to 0 .. 607 over the columns, then 0 .. view height + 17.
  EXPECT_EQ(platform.progressValues.back(), 0);
  EXPECT_EQ(platform.progress().Max, DSPViewHeight + 17);
  bool sawLastColumn = false;
  for (float v : platform.progressValues) sawLastColumn |= v == 604;
  EXPECT_TRUE(sawLastColumn);

  platform.auxHistory.clear();
  platform.progressValues.clear();
  platform.statusHistory.clear();
  QLBImageShow(0, true);
  EXPECT_TRUE(platform.auxHistory.empty());
  EXPECT_TRUE(platform.progressValues.empty());
  EXPECT_TRUE(platform.statusHistory.empty());
}

TEST_F(Display, RegisterNotInUseHidesThePicture) {
  ScriptedPlatform platform;
  showInAccumulator(imageMatrix(3, 2, 1, [](int, int, int) { return 0.0f; }), imageHeader(3, 2, 1, "MONO", 0, 255));
  const auto refreshes = HF.Picture1.refreshCount();
  QLBImageShow(5);
  EXPECT_FALSE(HF.Picture1.Visible);
  EXPECT_EQ(HF.Picture1.refreshCount(), refreshes);
  QLBImageShow(0);
  EXPECT_TRUE(HF.Picture1.Visible);
  // Numbers outside the registers do nothing.
  QLBImageShow(32);
  QLBImageShow(-1);
  EXPECT_TRUE(HF.Picture1.Visible);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(Display, DisabledDisplayStopsOnceThePictureIsVisible) {
  ScriptedPlatform platform;
  HF.Picture1.setVisible(false);
  DSPEnabled = 0;
  const auto refreshes = HF.Picture1.refreshCount();
  showInAccumulator(imageMatrix(3, 2, 1, [](int, int, int) { return 0.0f; }), imageHeader(3, 2, 1, "MONO", 0, 255));
  EXPECT_TRUE(HF.Picture1.Visible);
  EXPECT_EQ(HF.Picture1.refreshCount(), refreshes);
  EXPECT_TRUE(platform.auxHistory.empty());
}

TEST_F(Display, FailuresAreReportedAsVisualizationErrors) {
  ScriptedPlatform platform;
  TestFlag = 0;
  // A header larger than its matrix, and a matrix without dimensions.
  RMMatrix(0) = imageMatrix(3, 2, 1, [](int, int, int) { return 0.0f; });
  RMHdr[0] = imageHeader(300, 200, 1, "MONO", 0, 255);
  platform.boxAnswers.push_back(MsgAnswer::Ok);
  QLBImageShow(0);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_NE(platform.boxes[0].text.find("Image visualization error."), std::string::npos);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);

  FIXErrCode = 0;
  RMMatrix(0).erase();
  RMHdr[0] = imageHeader(3, 2, 1, "MONO", 0, 255);
  platform.boxAnswers.push_back(MsgAnswer::Ok);
  QLBImageShow(0);
  EXPECT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(FIXErrCode, 86);

  // In test mode the failure reaches the caller.
  TestFlag = -1;
  EXPECT_THROW(QLBImageShow(0), QlbFailure);
}

TEST_F(Display, ZoomTable) {
  const float expected[25] = {1.0f / 64, 1.0f / 48, 1.0f / 32, 1.0f / 24, 1.0f / 16, 1.0f / 12, 1.0f / 8,
                              1.0f / 6,  1.0f / 4,  1.0f / 3,  1.0f / 2,  static_cast<float>(1 / 1.5),
                              1, 1.5f, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
  resetDisplayGlobals();
  for (int i = 0; i < 25; ++i) EXPECT_EQ(DSPZoomTable[i], expected[i]) << i;
  struct {
    int v;
    const char* text;
  } texts[] = {{0, "100.00%"}, {-1, "66.67%"}, {-12, "1.56%"}, {12, "6400.00%"}, {-3, "33.33%"}};
  for (auto t : texts) EXPECT_EQ(zoomText(DSPZoomTable[t.v + 12]), t.text);
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

// The last full repaint of every display happens with the picture's final scale: a picture
// that grows (a larger image, a larger window) is painted whole, not cut at its old size.
TEST_F(Display, LastRepaintSeesTheFinalScale) {
  ScriptedPlatform platform;
  std::vector<std::pair<int32_t, int32_t>> painted;
  auto savedPainter = HF.Picture1.Painter;
  HF.Picture1.Painter = [&](bool partial) {
    if (!partial) painted.emplace_back(HF.Picture1.ScaleWidth, HF.Picture1.ScaleHeight);
  };
  const struct {
    int32_t cols, rows, maxWidth, maxHeight;
  } steps[] = {{10, 8, 640, 480}, {300, 200, 640, 480}, {300, 200, 1000, 900}, {20, 10, 1000, 900}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.cols) + " x " + std::to_string(s.rows));
    DSPMaxWidth = s.maxWidth;
    DSPMaxHeight = s.maxHeight;
    painted.clear();
    showInAccumulator(imageMatrix(s.cols, s.rows, 1, [](int, int, int) { return 0.0f; }),
                      imageHeader(s.cols, s.rows, 1, "MONO", 0, 255));
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), std::make_pair(DSPViewWidth, DSPViewHeight));
    EXPECT_EQ(DSPViewWidth, s.cols + 6);
  }
  HF.Picture1.Painter = savedPainter;
}

}  // namespace
}  // namespace qlb
