// One mapping between picture positions and image pixels: the pixel a mouse position
// addresses is the pixel whose colour is drawn there, at every zoom and scroll position.

#include "display_fixture.h"
#include "fix/coords.h"

namespace qlb::test {
namespace {

using Mapping = DisplayFixture;

// Red carries the column, green the row (each modulo 256), blue is 7: the colour names the
// pixel among its neighbours.
uint8_t code(double v) { return static_cast<uint8_t>((static_cast<int>(v) + 1024) % 256); }
FIXMatrix codedImage(int32_t x, int32_t y) {
  return imageMatrix(x, y, 3, [](int c, int r, int b) { return b == 1 ? code(c) : b == 2 ? code(r) : 7.0f; });
}
FIXHeader codedHeader(int32_t x, int32_t y) { return imageHeader(x, y, 3, "RGB", 0, 255); }
Bgr codedColour(double c, double r) { return {7, code(r), code(c)}; }

struct View {
  const char* name;
  int32_t x, y, slider, maxW, maxH, hValue, vValue;
};
struct Probe {
  float X, Y;
  double imgX, imgY;
};

TEST_F(Mapping, MousePositionsAddressThePixelDrawnUnderThem) {
  ScriptedPlatform platform;
  // Worked out from column = round((offset + display column) / zoom - 2.5001), display
  // column = floor(X) + 1, display row = -floor(Y).
  struct Case {
    View view;
    std::vector<Probe> probes;
  } cases[] = {
      {{"100%", 3, 2, 0, 2048, 1536, 0, 0},
       {{3, -4, 1, 1}, {3.9f, -3.5f, 1, 1}, {1, -3, -1, 0}, {6, -5, 4, 2}, {4, -4, 2, 1}, {3, -3, 1, 0}}},
      {{"200%", 3, 2, 2, 2048, 1536, 0, 0}, {{6, -7, 1, 1}, {5, -6, 0, 0}, {7, -5, 1, 0}, {4, -4, 0, -1}}},
      {{"200% scrolled", 3, 2, 2, 10, 9, 5, 4}, {{1, -3, 1, 0}, {4, -6, 2, 2}, {7, -4, 4, 1}}},
      {{"50% scrolled", 20, 16, -2, 10, 9, 3, 1}, {{1, -3, 7, 5}, {7, -6, 19, 11}, {4.5f, -4.2f, 13, 9}, {4, -4, 13, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view.name);
    resetDisplayState();
    showAtZoom(codedImage(c.view.x, c.view.y), codedHeader(c.view.x, c.view.y), c.view.slider, c.view.maxW,
               c.view.maxH, c.view.hValue, c.view.vValue);
    for (const auto& p : c.probes) {
      double ix = 0, iy = 0;
      screenToImage(p.X, p.Y, ix, iy);
      EXPECT_EQ(ix, p.imgX) << p.X << "," << p.Y;
      EXPECT_EQ(iy, p.imgY) << p.X << "," << p.Y;
      EXPECT_EQ(pixelUnder(p.X, p.Y), codedColour(p.imgX, p.imgY)) << p.X << "," << p.Y;
    }
  }
}

TEST_F(Mapping, EveryDrawnPixelIsTheAddressedOneAtEveryZoom) {
  ScriptedPlatform platform;
  const View views[] = {{"1/64", 1000, 700, -12, 2048, 1536, 0, 0}, {"1/3", 60, 50, -3, 12, 10, 7, 3},
                        {"1/1.5", 60, 50, -1, 30, 20, 11, 9},     {"1", 30, 20, 0, 20, 15, 5, 4},
                        {"1.5", 30, 20, 1, 2048, 1536, 0, 0},     {"3", 30, 20, 3, 50, 40, 31, 17},
                        {"6", 7, 5, 5, 2048, 1536, 0, 0},         {"64", 3, 2, 12, 2048, 1536, 0, 0}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    resetDisplayState();
    showAtZoom(codedImage(v.x, v.y), codedHeader(v.x, v.y), v.slider, v.maxW, v.maxH, v.hValue, v.vValue);
    // The converted part: picture columns 1 .. width - 3, lines 3 .. height - 3 from the top.
    int probes = 0;
    for (int32_t line = 3; line <= DSPViewHeight - 3; ++line)
      for (int32_t x = 1; x <= DSPViewWidth - 3; ++x)
        for (float d : {0.0f, 0.5f}) {
          const float X = x + d, Y = static_cast<float>(line - DSPViewHeight) + d;
          double ix = 0, iy = 0;
          screenToImage(X, Y, ix, iy);
          ASSERT_EQ(pixelUnder(X, Y), codedColour(ix, iy)) << X << "," << Y;
          ++probes;
        }
    EXPECT_GT(probes, 0);
  }
}

TEST_F(Mapping, ScreenToImageGivesGeoAndMapPositionsOfThePixel) {
  ScriptedPlatform platform;
  FIXHeader h = codedHeader(3, 2);
  // Geo pixel size 2 in x and 5 in y from the south-west pixel centre (1000, 500).
  h.GeoSWPX = Fixed4::fromDouble(1000);
  h.GeoNEPX = Fixed4::fromDouble(1004);
  h.GeoSWPY = Fixed4::fromDouble(500);
  h.GeoNEPY = Fixed4::fromDouble(505);
  showInAccumulator(codedImage(3, 2), h);
  double ix, iy, gx, gy, mx = -1, my = -1;
  QLBScreenToImage(h, 4, -4, ix, iy, gx, gy, &mx, &my);
  EXPECT_EQ(ix, 2);
  EXPECT_EQ(iy, 1);
  EXPECT_EQ(gx, 1002);
  EXPECT_EQ(gy, 500);
  double ex, ey;
  FIXCoordPixToMm(h, 2, 1, ex, ey);
  EXPECT_EQ(mx, ex);
  EXPECT_EQ(my, ey);
  // The map position is optional.
  QLBScreenToImage(h, 6, -5, ix, iy, gx, gy);
  EXPECT_EQ(ix, 4);
  EXPECT_EQ(gy, 505);
}

}  // namespace
}  // namespace qlb::test
