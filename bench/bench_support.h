#pragma once
// Helpers the benchmarks share: the work folder, the synthetic images the comparisons run
// on, the CPU time of finished child processes, a VRT through which GDAL reads a SINGLE
// Fix file, a platform that answers file dialogs with queued paths, and an ImageMagick
// policy without the caps of Debian's, which would send large images to a disk cache.
//
// The comparisons with outside tools run as two whole processes through bench/ratio.sh
// (see bench/README.md); the Google Benchmark programs time operations alone.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/image_io.h"
#include "registers/registers.h"

// The work folder of a benchmark: $QUELBA_BENCH_DIR, or a fresh folder under /tmp.
inline std::string benchWorkDir() {
  static std::string dir = [] {
    if (const char* d = std::getenv("QUELBA_BENCH_DIR")) return std::string(d);
    std::string t = (std::filesystem::temp_directory_path() / "quelba-bench-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    return t;
  }();
  return dir;
}

// CPU seconds (user and system) of the child processes waited for so far.
inline double childCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs the shell command once per iteration; the counter child_cpu_ms gets the CPU time of
// its processes per iteration.
inline void runToolPerIteration(benchmark::State& state, const std::string& command) {
  const double before = childCpuSeconds();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  state.counters["child_cpu_ms"] = benchmark::Counter(1000 * (childCpuSeconds() - before) / state.iterations());
}

// Writes vrt: the x x y Fix file fix with its bands as GDAL sees it, north up, pixel size 1,
// its south-west pixel corner at (west, south); bytes per value and GDAL's name of the type
// ("Float32" for SINGLE, "Byte" for BYTE).
inline void writeFixVrt(const std::string& vrt, const std::string& fix, int32_t x, int32_t y, int32_t bands,
                        int64_t west, int64_t south, int32_t bytes, const char* gdalType) {
  const int64_t slot = (int64_t{x} * bytes + 31) / 32 * 32;
  std::ofstream out(vrt);
  out << "<VRTDataset rasterXSize=\"" << x << "\" rasterYSize=\"" << y << "\"><GeoTransform>" << west
      << ", 1, 0, " << south + y << ", 0, -1</GeoTransform>";
  for (int32_t b = 1; b <= bands; ++b)
    out << "<VRTRasterBand dataType=\"" << gdalType << "\" band=\"" << b
        << "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">" << fix
        << "</SourceFilename><ImageOffset>" << 512 + ((int64_t{b} - 1) * y + y - 1) * slot
        << "</ImageOffset><PixelOffset>" << bytes << "</PixelOffset><LineOffset>" << -slot
        << "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand>";
  out << "</VRTDataset>";
}

// The same for a SINGLE Fix file.
inline void writeSingleFixVrt(const std::string& vrt, const std::string& fix, int32_t x, int32_t y,
                              int32_t bands = 1, int64_t west = 0, int64_t south = 0) {
  writeFixVrt(vrt, fix, x, y, bands, west, south, 4, "Float32");
}

// Replaces the GeoTransform of vrt (as writeSingleFixVrt wrote it) by transform.
inline void replaceGeoTransform(const std::string& vrt, const std::string& transform) {
  std::ifstream in(vrt);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t s = text.find("<GeoTransform>") + 14, e = text.find("</GeoTransform>");
  text.replace(s, e - s, transform);
  std::ofstream(vrt) << text;
}

// Pixel values of the synthetic images by column c (from 0), row r and band b (from 1).
// A smooth surface with some texture:
inline float surfaceValue(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>(500 + 200 * std::sin(c * 0.01) * std::cos(r * 0.013) + (c * 7 + r * 3 + (b - 1) * 5) % 17);
}
// The relief without its ripple from pixel to pixel: contour lines smooth enough to carry
// contour numbers.
inline float smoothSurfaceValue(int32_t c, int32_t r, int32_t) {
  return static_cast<float>(500 + 200 * std::sin(c * 0.01) * std::cos(r * 0.013));
}
// Grey-value ramps from 0 to 255; two salts give two different images of one size.
template <int Salt>
float rampValue(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>((c * 7 + r * Salt + b * 50) % 256);
}
// Byte ramps of the colour files.
inline float rgbValue(int32_t c, int32_t r, int32_t b) { return static_cast<float>((c * 7 + r * 3 + b * 85) % 256); }

// The images of the foreground copy and the broadenings (c, r from 1). The background: a
// smooth shaded pattern in every band.
inline float overlayBackground(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>((c / 3 + r / 5 + b * 40) % 200 + 20);
}
// The drawing: strokes of lettering, 2 to 3 pixels wide, in a grid of cells, ink in one to
// three bands.
inline float overlayDrawing(int32_t c, int32_t r, int32_t b) {
  const int32_t x = c % 40, y = r % 60;
  const bool stroke = (x >= 10 && x < 13 && y >= 10 && y < 50) || (y >= 28 && y < 30 && x >= 10 && x < 30) ||
                      (x + y >= 60 && x + y < 63 && y >= 20 && y < 50);
  return stroke && (b == 1 || (c / 40 + b) % 2 == 0) ? 230.0f : 0.0f;
}

// Writes fix: an x x y image of the given bands and data type with value(c, r, b); with
// greyLevels the black and white levels 0 and 255.
template <class Value>
void writePatternFix(const std::string& fix, int32_t x, int32_t y, int32_t bands, const std::string& type,
                     Value value, bool greyLevels = false) {
  qlb::FIXHeader h;
  qlb::FIXMatrix m;
  uint8_t b8 = static_cast<uint8_t>(bands);
  qlb::FIXHdrInit(h, x, y, b8, 0, type);
  if (greyLevels) {
    h.RadBLev = qlb::Fixed4::fromInt(0);
    h.RadWLev = qlb::Fixed4::fromInt(255);
  }
  m.redimImage(x, y, bands);
  for (int32_t b = 1; b <= bands; ++b)
    for (int32_t r = 1; r <= y; ++r) {
      float* p = m.ptr(1, r, b);
      for (int32_t c = 0; c < x; ++c) p[c] = value(c, r, b);
    }
  qlb::FIXMatWrite(h, m, fix);
}

// Writes fix: a size x size SINGLE image of a smooth surface with some texture.
inline void writeSurfaceFix(const std::string& fix, int32_t size) {
  writePatternFix(fix, size, size, 1, "SINGLE", surfaceValue);
}

// Writes fix: an x x y SINGLE rippled terrain with holes, discs of radius 1 to 12 at random
// places until 5 % of the pixels are empty.
inline void writeHolesFix(const std::string& fix, int32_t x, int32_t y) {
  qlb::FIXHeader h;
  qlb::FIXMatrix m;
  uint8_t bands = 1;
  qlb::FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  m.redimImage(x, y, 1);
  for (int32_t r = 1; r <= y; ++r) {
    float* p = m.ptr(1, r, 1);
    for (int32_t c = 0; c < x; ++c)
      p[c] = static_cast<float>(800 + 300 * std::sin(c * 0.002) * std::cos(r * 0.0027) +
                                20 * std::sin((c + 2 * r) * 0.05) + (c * 7 + r * 3) % 13 * 0.25);
  }
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> atX(1, x), atY(1, y), radius(1, 12);
  const int64_t target = int64_t{x} * y / 20;
  int64_t empty = 0;
  while (empty < target) {
    const int32_t cx = atX(rng), cy = atY(rng), rr = radius(rng);
    for (int32_t dy = -rr; dy <= rr; ++dy)
      for (int32_t dx = -rr; dx <= rr; ++dx) {
        const int32_t px = cx + dx, py = cy + dy;
        if (dx * dx + dy * dy > rr * rr || px < 1 || py < 1 || px > x || py > y) continue;
        float& v = m(px, py, 1);
        if (v != qlb::kEmptyPixel) {
          v = qlb::kEmptyPixel;
          ++empty;
        }
      }
  }
  qlb::FIXMatWrite(h, m, fix);
}

// Adds the empty value to every band of a VRT (gdal_fillnodata needs to know it).
inline void addNoDataToVrt(const std::string& vrt) {
  std::string text;
  {
    std::ifstream in(vrt);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string band = "subClass=\"VRTRawRasterBand\">";
  for (size_t at = text.find(band); at != std::string::npos; at = text.find(band, at + 1))
    text.replace(at, band.size(), band + "<NoDataValue>-9999</NoDataValue>");
  std::ofstream(vrt) << text;
}

// A register's grid as gdalwarp's -te (pixel edges) and -ts, with blanks around.
inline std::string gdalTargetGrid(const qlb::FIXHeader& h) {
  const double sx = h.GeoSWPX.toDouble(), sy = h.GeoSWPY.toDouble();
  const double nx = h.GeoNEPX.toDouble(), ny = h.GeoNEPY.toDouble();
  const double px = (nx - sx) / (h.ImgXXXX - 1), py = (ny - sy) / (h.ImgYYYY - 1);
  std::ostringstream s;
  s.precision(17);
  s << " -te " << sx - px / 2 << " " << sy - py / 2 << " " << nx + px / 2 << " " << ny + py / 2 << " -ts "
    << h.ImgXXXX << " " << h.ImgYYYY << " ";
  return s.str();
}

// Writes policy.xml into dir and points ImageMagick at it for this process and its children.
inline void useOpenMagickPolicy(const std::string& dir) {
  std::ofstream(dir + "/policy.xml") << "<policymap>\n"
                                        "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                                        "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                                        "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                                        "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
                                        "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
                                        "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
                                        "</policymap>\n";
  setenv("MAGICK_CONFIGURE_PATH", dir.c_str(), 1);
}

// Times run alone on an image that load puts into the accumulator before each iteration,
// outside the timer.
template <class Load, class Run>
void timeOperation(benchmark::State& state, Load load, Run run) {
  for (auto _ : state) {
    state.PauseTiming();
    load();
    state.ResumeTiming();
    run();
  }
}

// Times the command as a user meets it: load, run, and write the accumulator as the Fix
// file out (which flushes to disk).
template <class Load, class Run>
void timeCommand(benchmark::State& state, Load load, Run run, const std::string& out) {
  for (auto _ : state) {
    load();
    run();
    qlb::FIXMatWrite(qlb::RMHdr[0], qlb::RM00, out);
    if (qlb::FIXErrCode != 0) state.SkipWithError("write failed");
  }
}

// Common ground of the foreign-format benchmarks: files in the work folder, a platform that
// answers the file dialogs of a command with queued paths, the run of an outside tool per
// iteration.
namespace exchange_bench {

inline std::string file(const std::string& name) { return benchWorkDir() + "/" + name; }

// Answers the file dialogs of a command with the paths queued.
class BenchPlatform : public qlb::HeadlessPlatform {
 public:
  std::deque<std::string> answers;
  qlb::FileDialogResult fileDialog(const qlb::FileDialogRequest&) override {
    qlb::FileDialogResult r;
    if (answers.empty()) return r;
    r.accepted = true;
    r.files = {answers.front()};
    answers.pop_front();
    return r;
  }
};

inline BenchPlatform& platform() {
  static BenchPlatform p;
  return p;
}

inline void shell(benchmark::State& state, const std::string& command) {
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

inline void check(benchmark::State& state) {
  if (qlb::FIXErrCode != 0) state.SkipWithError(("code " + std::to_string(qlb::FIXErrCode)).c_str());
}

}  // namespace exchange_bench
