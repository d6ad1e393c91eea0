// gdal_contour as the outside judge of the contour classes and lines on a smooth DEM whose
// heights lie off the levels: the band polygons of gdal_contour -p, burnt at the pixel
// centres by gdal_rasterize, give the class of every pixel; and every vertex of a
// gdal_contour line lies on the edge between two neighbouring pixel centres, whose ends
// are exactly the pixels that line mode 4 marks.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "contour_fixture.h"
#include "contours/contour_lines.h"

namespace qlb::test {
namespace {

constexpr int32_t W = 53, H = 41;

class GdalContourOracle : public ContourTest {
 protected:
  void SetUp() override {
    ContourTest::SetUp();
    image(4, W, H, 1, [](int32_t x, int32_t y, int32_t) {
      return 37.3 * std::sin(x / 5.0) + 23.1 * std::cos(y / 7.0) + 0.017 * x * y - 12.37;
    });
  }
  // Pixels at least two pixels inside the image's border.
  static bool inside(int32_t x, int32_t y) { return x >= 3 && x <= W - 2 && y >= 3 && y <= H - 2; }

  static std::string run(const std::string& command) {
    std::string log;
    EXPECT_EQ(runTool(command + " 2>&1", &log), 0) << command << "\n" << log;
    return log;
  }
};

// (x, y) of a pixel and the neighbour east or north of it.
using Edge = std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>;

// The centre-to-centre edges the vertices of the LINESTRINGs in a CSV of WKT geometries
// lie on. Pixel (x, y) has its centre at (x - 0.5, y - 0.5) in the VRT's coordinates; a
// vertex on the image border, where a line ends, lies on no such edge. A vertex on a pixel
// centre counts as a failure: the heights are off the levels.
std::set<Edge> crossedEdges(const std::string& csv, int* centres) {
  std::set<Edge> edges;
  size_t at = 0;
  while ((at = csv.find("LINESTRING (", at)) != std::string::npos) {
    at += 12;
    const size_t end = csv.find(')', at);
    const char* p = csv.data() + at;
    const char* stop = csv.data() + end;
    while (p < stop) {
      double gx = 0, gy = 0;
      p = std::from_chars(p, stop, gx).ptr + 1;
      p = std::from_chars(p, stop, gy).ptr + 1;
      const double ex = gx + 0.5, ey = gy + 0.5;
      const bool onColumn = ex == std::floor(ex), onRow = ey == std::floor(ey);
      if (onColumn && onRow) {
        ++*centres;
      } else if (onColumn) {
        const auto x = static_cast<int32_t>(ex), y = static_cast<int32_t>(std::floor(ey));
        if (y >= 1 && y < H) edges.insert({{x, y}, {x, y + 1}});
      } else if (onRow) {
        const auto x = static_cast<int32_t>(std::floor(ex)), y = static_cast<int32_t>(ey);
        if (x >= 1 && x < W) edges.insert({{x, y}, {x + 1, y}});
      }
    }
    at = end;
  }
  return edges;
}

TEST_F(GdalContourOracle, ClassesAndModeFourLinesAreWhereGdalDrawsTheContours) {
  if (!haveTool("gdal_contour") || !haveTool("gdal_rasterize")) GTEST_SKIP() << "gdal_contour not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 4, W, H);
  const std::string vrt = "'" + dir.file("in.vrt") + "'";
  for (double E : {10.0, 7.5, 25.0}) {
    SCOPED_TRACE(E);
    const std::string e = std::to_string(E);
    TestFlag = -1;  // keeps the classes in RM28
    SUBRelContourGen(RM04, 4, RM00, 0, 255, 4, E);
    TestFlag = 0;
    ASSERT_EQ(FIXErrCode, 0);

    // The band polygons carry their upper level in AMAX (GDAL 3.6 gives the lowest band an
    // AMIN of 0, so the lower level is AMAX - E).
    const std::string polygons = dir.file("bands" + e + ".gpkg"), burnt = dir.file("bands" + e + ".raw");
    run("gdal_contour -q -p -i " + e + " -amin AMIN -amax AMAX -f GPKG " + vrt + " '" + polygons + "'");
    run("gdal_rasterize -q -a AMAX -init -1e9 -te 0 0 " + std::to_string(W) + " " + std::to_string(H) +
        " -tr 1 1 -ot Float64 -of ENVI '" + polygons + "' '" + burnt + "'");
    const std::string bytes = readAll(burnt);
    ASSERT_EQ(bytes.size(), sizeof(double) * W * H);
    std::vector<double> upper(static_cast<size_t>(W) * H);
    std::memcpy(upper.data(), bytes.data(), bytes.size());
    int wrong = 0;
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) {
        if (!inside(x, y)) continue;
        const double want = upper[static_cast<size_t>(H - y) * W + (x - 1)] - E;
        if (RM28(x, y, 1) * E != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): class " << RM28(x, y, 1) << " x " << E << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);

    const std::string lines = dir.file("lines" + e + ".csv");
    run("gdal_contour -q -i " + e + " -f CSV -lco GEOMETRY=AS_WKT " + vrt + " '" + lines + "'");
    int centres = 0;
    const std::set<Edge> edges = crossedEdges(readAll(lines), &centres);
    EXPECT_EQ(centres, 0);
    EXPECT_GT(edges.size(), 50u);
    std::set<std::pair<int32_t, int32_t>> ends;
    for (const Edge& edge : edges) {
      ends.insert(edge.first);
      ends.insert(edge.second);
    }
    wrong = 0;
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) {
        if (!inside(x, y)) continue;
        const bool want = ends.count({x, y}) > 0;
        if ((RM00(x, y, 1) == 255) != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << ", gdal_contour " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qlb::test
