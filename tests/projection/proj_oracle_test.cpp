// PROJ, an outside judge: the direct generator with forward Mercator, equirectangular and
// cylindrical equal-area programs must give proj's map coordinates at every point of a
// degree grid to the rounding of a 32-bit float; the distortion measures of both
// differentiators must give proj -S's scale factors, indicatrix axes, areal scale and
// angular distortion within 1e-4 relative (the angle within 0.01°): the direct
// differentiator on the direct generator's images, taken at the source pixel that lands in
// each target pixel, the differentiator on generator images of inverse Mercator,
// equirectangular and Mollweide maps of 10 km pixels.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform.h"
#include "engine_fixture.h"
#include "fix/image_io.h"

namespace qlb::test {
namespace {

constexpr double R = 6371004.202957195;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180 / kPi;
const std::string kSphere = " +R=6371004.202957195";

std::string dataFile(const std::string& name) { return std::string(QUELBA_TEST_DATA_DIR) + "/projection/" + name; }

struct LonLat {
  double lon, lat;
};

class ProjOracle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!haveTool("proj")) GTEST_SKIP() << "PROJ (Debian package proj-bin) is not installed";
  }

  // proj's answer for every point: the two coordinates, then with -S the six factors
  // h k s omega a b.
  std::vector<std::array<double, 8>> runProj(const std::string& args, const std::vector<LonLat>& points) {
    std::string in;
    char line[96];
    for (const LonLat& p : points) {
      std::snprintf(line, sizeof line, "%.12f %.12f\n", p.lon, p.lat);
      in += line;
    }
    writeAll(dir.file("in.txt"), in);
    const std::string cmd = "proj " + args + " < " + dir.file("in.txt") + " > " + dir.file("out.txt") + " 2>&1";
    std::vector<std::array<double, 8>> out;
    if (runTool(cmd) != 0) {
      ADD_FAILURE() << cmd;
      return out;
    }
    std::istringstream s(readAll(dir.file("out.txt")));
    std::string text;
    while (std::getline(s, text)) {
      std::array<double, 8> v{};
      for (char& ch : text)
        if (ch == '<' || ch == '>') ch = ' ';
      std::istringstream fields(text);
      for (double& x : v) fields >> x;
      out.push_back(v);
    }
    EXPECT_EQ(out.size(), points.size()) << cmd;
    return out;
  }

  // RM00 as a geographic grid of X x Y points from (lon0, lat0) in steps of step degrees.
  static void degreeGrid(int32_t X, int32_t Y, double lon0, double lat0, double step) {
    image(0, X, Y, 1, [](int32_t, int32_t, int32_t) { return 0; });
    RMHdr[0].GeoNUni = "DEG";
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(lon0);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(lat0);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(lon0 + step * (X - 1));
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(lat0 + step * (Y - 1));
  }
  // The target geometry in RM08: X x Y pixels in metres from (x0, y0) in steps of step.
  static void metreTarget(int32_t X, int32_t Y, double x0, double y0, double step) {
    int32_t x = X, y = Y;
    uint8_t b = 1;
    FIXHdrInit(RMHdr[8], x, y, b, 0, "BYTE");
    RMHdr[8].GeoNUni = "m";
    RMHdr[8].GeoSWPX = Fixed4::fromDouble(x0);
    RMHdr[8].GeoSWPY = Fixed4::fromDouble(y0);
    RMHdr[8].GeoNEPX = Fixed4::fromDouble(x0 + step * (X - 1));
    RMHdr[8].GeoNEPY = Fixed4::fromDouble(y0 + step * (Y - 1));
    RMUsed[8] = -1;
    OptGeoTarMod = 2;
  }
  static void directGenerate(const std::string& path) {
    CommandRequest r{"RTA-Directgenerator", "UNI", 0, 0, 0, 0, 1, 0, path, ""};
    squeeze(r);
  }
  static void differentiate(const char* command, int32_t type, double scale) {
    CommandRequest r{command, "UNI", 0, 0, 0, 0, static_cast<double>(type), scale, "", ""};
    squeeze(r);
  }

  TempDir dir;
};

struct Forward {
  const char* program;
  const char* proj;
};
const Forward kForward[] = {
    {"mercator_forward.rta", "merc"},
    {"equirectangular_forward.rta", "eqc"},
    {"equal_area_forward.rta", "cea"},
};

// Within one step of a 32-bit float of proj's value.
bool floatClose(float ours, double theirs) {
  const float t = static_cast<float>(theirs);
  return ours == t || ours == std::nextafter(t, ours);
}

TEST_F(ProjOracle, DirectGeneratorEqualsProj) {
  constexpr int32_t X = 181, Y = 81;  // 2° steps, 80° S .. 80° N
  for (const Forward& f : kForward) {
    SCOPED_TRACE(f.program);
    degreeGrid(X, Y, -180, -80, 2);
    metreTarget(100, 100, -2e7, -2e7, 4e5);
    directGenerate(dataFile(f.program));
    ASSERT_EQ(FIXErrCode, 0);
    std::vector<LonLat> points;
    for (int32_t j = 1; j <= Y; ++j)
      for (int32_t i = 1; i <= X; ++i) points.push_back({-180.0 + 2 * (i - 1), -80.0 + 2 * (j - 1)});
    const auto theirs = runProj(std::string("-f %.12f +proj=") + f.proj + kSphere, points);
    ASSERT_EQ(theirs.size(), points.size());
    int wrong = 0;
    for (int32_t j = 1; j <= Y; ++j)
      for (int32_t i = 1; i <= X; ++i) {
        const auto& t = theirs[static_cast<size_t>(j - 1) * X + (i - 1)];
        if ((!floatClose(RM00(i, j, 1), t[0]) || !floatClose(RM00(i, j, 2), t[1])) && ++wrong <= 3)
          ADD_FAILURE() << i << "," << j << ": " << RM00(i, j, 1) << " " << RM00(i, j, 2) << " != " << t[0] << " "
                        << t[1];
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The large-image direct generator's file of a forward Mercator program: proj's coordinates
// at every pixel centre.
TEST_F(ProjOracle, LargeDirectGeneratorEqualsProj) {
  constexpr int32_t X = 181, Y = 81;
  degreeGrid(X, Y, -180, -80, 2);
  RMHdr[0].ImgDTyp = "BYTE";
  FIXMatWrite(RMHdr[0], RM00, dir.file("deg.fix"));
  metreTarget(100, 100, -2e7, -2e7, 4e5);
  FIXMatrix frame;
  frame.redimImage(100, 100, 1);
  FIXMatWrite(RMHdr[8], frame, dir.file("merc.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  ui.onPoll = [](int) { TimerTicks += 1; };
  CommandRequest r{"RTA-DirGenera/Gro\u00df", "NIL", 0, 0, 0, 0, 0, 0, dataFile("mercator_forward.rta"), dir.file("deg.fix")};
  CmdParT1 = dir.file("merc.fix");
  CmdParT2 = dir.file("gen.fix");
  CmdParT3 = "";
  squeeze(r);
  TimerTicks = 0;
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h;
  FIXMatrix gen;
  FIXMatRead(h, gen, dir.file("gen.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  std::vector<LonLat> points;
  for (int32_t j = 1; j <= Y; ++j)
    for (int32_t i = 1; i <= X; ++i) points.push_back({-180.0 + 2 * (i - 1), -80.0 + 2 * (j - 1)});
  const auto theirs = runProj("-f %.12f +proj=merc" + kSphere, points);
  ASSERT_EQ(theirs.size(), points.size());
  int wrong = 0;
  for (int32_t j = 1; j <= Y; ++j)
    for (int32_t i = 1; i <= X; ++i) {
      const auto& t = theirs[static_cast<size_t>(j - 1) * X + (i - 1)];
      if ((!floatClose(gen(i, j, 1), t[0]) || !floatClose(gen(i, j, 2), t[1])) && ++wrong <= 3)
        ADD_FAILURE() << i << "," << j << ": " << gen(i, j, 1) << " " << gen(i, j, 2) << " != " << t[0] << " " << t[1];
    }
  EXPECT_EQ(wrong, 0);
}

// Compares band 1 and 2 of RM00 at the given target pixels with two of proj's factors.
struct Measure {
  int32_t type;
  int f1, f2;     // indexes into proj's answer: 2 h, 3 k, 4 s, 5 omega, 6 a, 7 b
  bool angle1;    // band 1 is an angle in degrees
};
const Measure kMeasures[] = {{3, 2, 3, false}, {4, 6, 7, false}, {5, 5, 4, true}};

bool measureClose(double ours, double theirs, bool angle) {
  if (angle) return std::fabs(ours - theirs) <= 0.01;
  return std::fabs(ours - theirs) <= 1e-4 * std::fabs(theirs);
}

TEST_F(ProjOracle, DirectDifferentiatorEqualsProjS) {
  constexpr int32_t X = 21, Y = 401;  // 0.25° steps, 5° wide, 50° S .. 50° N
  for (const Forward& f : kForward) {
    SCOPED_TRACE(f.program);
    degreeGrid(X, Y, 0, -50, 0.25);
    metreTarget(70, 1700, -1e5, -8.5e6, 1e4);
    directGenerate(dataFile(f.program));
    ASSERT_EQ(FIXErrCode, 0);
    RMMatrix(9) = RM00;
    RMHdr[9] = RMHdr[0];
    RMUsed[9] = -1;
    // The source pixel that lands last in each target pixel, as the engine scatters them.
    const FIXHeader& t = RMHdr[8];
    const double tx0 = t.GeoSWPX.toDouble(), ty0 = t.GeoSWPY.toDouble();
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> lands;
    for (int32_t r = 2; r < Y; ++r)
      for (int32_t c = 2; c < X; ++c) {
        const double px = (RM09(c, r, 1) - tx0) / 1e4 + 1, py = (RM09(c, r, 2) - ty0) / 1e4 + 1;
        if (px >= 1 && px <= 70 && py >= 1 && py <= 1700)
          lands[{static_cast<int32_t>(std::nearbyint(px)), static_cast<int32_t>(std::nearbyint(py))}] = {c, r};
      }
    ASSERT_GT(lands.size(), 1000u);
    std::vector<LonLat> points;
    for (const auto& [target, source] : lands) points.push_back({0.25 * (source.first - 1), -50 + 0.25 * (source.second - 1)});
    const auto theirs = runProj(std::string("-S +proj=") + f.proj + kSphere, points);
    ASSERT_EQ(theirs.size(), points.size());
    for (const Measure& m : kMeasures) {
      SCOPED_TRACE(m.type);
      differentiate("RTA-Directdifferentiator", m.type, 1);
      ASSERT_EQ(FIXErrCode, 0);
      int wrong = 0;
      size_t k = 0;
      for (const auto& [target, source] : lands) {
        const auto& p = theirs[k++];
        const float b1 = RM00(target.first, target.second, 1), b2 = RM00(target.first, target.second, 2);
        if ((!measureClose(b1, p[m.f1], m.angle1) || !measureClose(b2, p[m.f2], false)) && ++wrong <= 3)
          ADD_FAILURE() << "source " << source.first << "," << source.second << ": " << b1 << " " << b2
                        << " != " << p[m.f1] << " " << p[m.f2];
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Generator images as the generator writes them for inverse programs: longitude and latitude
// of every map pixel, 10 km apart, in a map of unit "m".
struct Inverse {
  const char* proj;
  void (*lonLat)(double x, double y, double& lon, double& lat);
};
const Inverse kInverse[] = {
    {"merc",
     [](double x, double y, double& lon, double& lat) {
       lon = x / R * kDeg;
       lat = std::atan(std::sinh(y / R)) * kDeg;
     }},
    {"eqc",
     [](double x, double y, double& lon, double& lat) {
       lon = x / R * kDeg;
       lat = y / R * kDeg;
     }},
    {"moll",
     [](double x, double y, double& lon, double& lat) {
       const double t = std::asin(y / R / std::sqrt(2.0));
       lat = std::asin((2 * t + std::sin(2 * t)) / kPi) * kDeg;
       lon = kPi * x / (2 * std::sqrt(2.0) * R * std::cos(t)) * kDeg;
     }},
};

TEST_F(ProjOracle, DifferentiatorEqualsProjS) {
  constexpr int32_t X = 40, Y = 900;  // 10 km pixels: x 0 .. 390 km, y -4490 .. 4500 km
  for (const Inverse& inv : kInverse) {
    SCOPED_TRACE(inv.proj);
    image(8, X, Y, 2, [&](int32_t i, int32_t j, int32_t b) {
      double lon, lat;
      inv.lonLat(1e4 * (i - 1), 1e4 * (j - 450), lon, lat);
      return b == 1 ? lon : lat;
    });
    RMHdr[8].GeoNUni = "m";
    std::vector<LonLat> points;
    for (int32_t j = 2; j < Y; ++j)
      for (int32_t i = 2; i < X; ++i) points.push_back({RM08(i, j, 1), RM08(i, j, 2)});
    const auto theirs = runProj(std::string("-S +proj=") + inv.proj + kSphere, points);
    ASSERT_EQ(theirs.size(), points.size());
    for (const Measure& m : kMeasures) {
      SCOPED_TRACE(m.type);
      differentiate("RTA-Differentiator", m.type, 10000);
      ASSERT_EQ(FIXErrCode, 0);
      int wrong = 0;
      size_t k = 0;
      for (int32_t j = 2; j < Y; ++j)
        for (int32_t i = 2; i < X; ++i) {
          const auto& p = theirs[k++];
          const float b1 = RM00(i, j, 1), b2 = RM00(i, j, 2);
          if ((!measureClose(b1, p[m.f1], m.angle1) || !measureClose(b2, p[m.f2], false)) && ++wrong <= 3)
            ADD_FAILURE() << i << "," << j << ": " << b1 << " " << b2 << " != " << p[m.f1] << " " << p[m.f2];
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace qlb::test
