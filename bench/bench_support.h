#pragma once
// Helpers the benchmarks share: the CPU time of finished child processes, a VRT through
// which GDAL reads a SINGLE Fix file, and an ImageMagick policy without the caps of
// Debian's, which would send large images to a disk cache.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "registers/registers.h"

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

// Writes vrt: the x x y SINGLE Fix file fix with its bands as GDAL sees it, north up, pixel
// size 1, its south-west pixel corner at (west, south).
inline void writeSingleFixVrt(const std::string& vrt, const std::string& fix, int32_t x, int32_t y,
                              int32_t bands = 1, int64_t west = 0, int64_t south = 0) {
  const int64_t slot = (int64_t{x} * 4 + 31) / 32 * 32;
  std::ofstream out(vrt);
  out << "<VRTDataset rasterXSize=\"" << x << "\" rasterYSize=\"" << y << "\"><GeoTransform>" << west
      << ", 1, 0, " << south + y << ", 0, -1</GeoTransform>";
  for (int32_t b = 1; b <= bands; ++b)
    out << "<VRTRasterBand dataType=\"Float32\" band=\"" << b
        << "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">" << fix
        << "</SourceFilename><ImageOffset>" << 512 + ((int64_t{b} - 1) * y + y - 1) * slot
        << "</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" << -slot
        << "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand>";
  out << "</VRTDataset>";
}

// Writes fix: a size x size SINGLE image of a smooth surface with some texture.
inline void writeSurfaceFix(const std::string& fix, int32_t size) {
  qlb::FIXHeader h;
  qlb::FIXMatrix m;
  int32_t x = size, y = size;
  uint8_t bands = 1;
  qlb::FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  const float zero[1] = {0};
  qlb::FIXMatClear(h, m, zero);
  for (int32_t r = 1; r <= size; ++r) {
    float* p = m.ptr(1, r, 1);
    for (int32_t c = 0; c < size; ++c)
      p[c] = static_cast<float>(500 + 200 * std::sin(c * 0.01) * std::cos(r * 0.013) + (c * 7 + r * 3) % 17);
  }
  qlb::FIXMatWrite(h, m, fix);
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
