// Large-image affine transformation ("Affin/Groß", bicubic through four points) of an
// 8000 x 8000 BYTE Fix file into a BYTE Fix file, against gdalwarp -ot Byte -order 1 -et 0
// -r cubic -wo NUM_THREADS=1 on the same three control points, file to file, onto the
// target grid the command detects. Both sides weigh a 4 x 4 neighbourhood per pixel, read
// the source file, write the target file and flush it to disk (sync).
//
// Build with -DQUELBA_BENCH=ON; run bench/run_large_resample.sh for the ratios. The work
// folder is $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 250 MB of disk.
//
// What each side includes:
//   Gdalwarp            the GDAL process: reads the Fix file through a VRT with the control
//                       points, resamples, writes a raw Byte file, sync.
//   LargeProcess        a process of ours as the user meets the command: start, command
//                       registration, the command through the engine (pairs, solve, working
//                       files, source read, detection, target creation, every row), sync.
//   LargeCommand        the same command inside this process, with sync.
// Each process side also reports its peak resident memory (peak_rss_mb).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/workfolder.h"
#include "fix/bytematrix.h"
#include "geometry/commands.h"
#include "geometry/control_points.h"
#include "core/globals.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;
// Source geo (image coordinates, pixel (i, j) at (i - 1, j - 1)) to target geo: a turn of
// about 16 degrees with some stretch and shear.
constexpr double a1 = 1.05, a2 = 0.3, a3 = 100, a4 = -0.25, a5 = 0.95, a6 = 200;

void mapped(double x, double y, double& gx, double& gy) {
  gx = a1 * x + a2 * y + a3;
  gy = a4 * x + a5 * y + a6;
}

struct Source {
  std::string fix, gcpVrt;
};

const Source& source() {
  static Source s = [] {
    Source src;
    src.fix = benchWorkDir() + "/large.fix";
    FIXHeader h;
    FIXByteMatrix m;
    int32_t x = kSize, y = kSize;
    uint8_t bands = 1;
    FIXHdrInit(h, x, y, bands, 0, "BYTE");
    h.GeoSWPX = Fixed4::fromInt(0);
    h.GeoSWPY = Fixed4::fromInt(0);
    h.GeoNEPX = Fixed4::fromInt(kSize - 1);
    h.GeoNEPY = Fixed4::fromInt(kSize - 1);
    const uint8_t zero[1] = {0};
    FIXBytClear(h, m, zero);
    for (int32_t r = 1; r <= kSize; ++r) {
      uint8_t* p = m.ptr(1, r, 1);
      for (int32_t c = 0; c < kSize; ++c)
        p[c] = static_cast<uint8_t>(120 + 90 * std::sin(c * 0.01) * std::cos(r * 0.013) + (c * 7 + r * 3) % 17);
    }
    FIXBytWrite(h, m, src.fix);
    if (FIXErrCode != 0) std::abort();
    // GDAL reads the rows south first, as they lie in the file.
    const std::string vrt = benchWorkDir() + "/large.vrt";
    const int64_t slot = (int64_t{kSize} + 31) / 32 * 32;
    std::ofstream(vrt) << "<VRTDataset rasterXSize=\"" << kSize << "\" rasterYSize=\"" << kSize
                       << "\"><VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                       << "<SourceFilename relativeToVRT=\"0\">" << src.fix << "</SourceFilename><ImageOffset>"
                       << 512 + (kSize - 1) * slot << "</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>"
                       << -slot << "</LineOffset></VRTRasterBand></VRTDataset>";
    // Image (i, j) is GDAL's pixel i - 0.5, line size - j + 0.5.
    std::ostringstream gcp;
    gcp.precision(17);
    gcp << "gdal_translate -q -of VRT";
    for (auto [i, j] : {std::pair{1, 1}, std::pair{kSize, 1}, std::pair{1, kSize}}) {
      double gx = 0, gy = 0;
      mapped(i - 1, j - 1, gx, gy);
      gcp << " -gcp " << i - 0.5 << " " << kSize - j + 0.5 << " " << gx << " " << gy;
    }
    src.gcpVrt = benchWorkDir() + "/large_gcp.vrt";
    gcp << " " << vrt << " " << src.gcpVrt;
    if (std::system(gcp.str().c_str()) != 0) std::abort();
    return src;
  }();
  return s;
}

// The three control points of the model into the control-point table.
void setPairs() {
  resetControlPointTable();
  int32_t r = 0;
  for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{kSize - 1.0, 0.0}, std::pair{0.0, kSize - 1.0}}) {
    ++r;
    double gx = 0, gy = 0;
    mapped(x, y, gx, gy);
    GEOPassPointTable(r, 2) = x;
    GEOPassPointTable(r, 3) = y;
    GEOPassPointTable(r, 4) = gx;
    GEOPassPointTable(r, 5) = gy;
  }
  GEOPassCount = GEOGroundCount = r;
}

void registerAll() {
  registers::registerCommands();
  geometry::registerCommands();
  resetRegisters();
  resetSlotTables();
  setWorkFolder(benchWorkDir());
}

// The command as the menu sends it, then the target flushed to disk.
bool runLarge(const std::string& src, const std::string& tgt) {
  setPairs();
  OptGeoTarMod = 1;
  runCommand("Affin/Groß", "NIL", 3, 0, 0, 0, 0, 0, src, tgt);
  if (FIXErrCode != 0) return false;
  return std::system(("sync " + tgt).c_str()) == 0;
}

// Runs argv as a child process; its wall time is measured by the caller, its peak resident
// memory returned in MB (negative when it failed).
double runChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_maxrss / 1024.0;
}

// The target grid the command detects, as gdalwarp's -te and -ts.
std::string detectedGrid(benchmark::State& state) {
  static std::string grid = [&] {
    const std::string tgt = benchWorkDir() + "/grid.fix";
    if (!runLarge(source().fix, tgt)) state.SkipWithError("command failed");
    FIXHeader h;
    FIXHdrRead(h, tgt);
    return gdalTargetGrid(h);
  }();
  return grid;
}

void timeChild(benchmark::State& state, const std::vector<std::string>& args) {
  const double before = childCpuSeconds();
  double peak = 0;
  for (auto _ : state) {
    const double mb = runChild(args);
    if (mb < 0) state.SkipWithError("child failed");
    peak = std::max(peak, mb);
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(1000 * (childCpuSeconds() - before) / state.iterations());
  state.counters["peak_rss_mb"] = peak;
}

void LargeCommand(benchmark::State& state) {
  source();
  for (auto _ : state)
    if (!runLarge(source().fix, benchWorkDir() + "/result.fix")) state.SkipWithError("command failed");
}

void LargeProcess(benchmark::State& state) {
  source();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) state.SkipWithError("no executable path");
  timeChild(state, {self, "--run-large", source().fix, benchWorkDir() + "/process.fix"});
}

void Gdalwarp(benchmark::State& state) {
  const std::string out = benchWorkDir() + "/result.envi";
  const std::string grid = detectedGrid(state);
  std::vector<std::string> args = {"sh", "-c",
                                   "gdalwarp -q -overwrite -of ENVI -ot Byte -order 1 -et 0 -r cubic -wo NUM_THREADS=1" +
                                       grid + source().gcpVrt + " " + out + " && sync " + out};
  timeChild(state, args);
}

#define RUNS ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(LargeCommand) RUNS;
BENCHMARK(LargeProcess) RUNS;
BENCHMARK(Gdalwarp) RUNS;

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  // The process side: one command, as a user starts it, then exit.
  if (argc == 4 && std::strcmp(argv[1], "--run-large") == 0) return runLarge(argv[2], argv[3]) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
