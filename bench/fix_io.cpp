// Whole-image read and write of 8000 x 8000 Fix images (SINGLE and BYTE) against
// gdal_translate on the same data and against a plain copy of the file.
//
// Build with -DQUELBA_BENCH=ON; run bench/run_fix_io.sh for the ratios. The work folder is
// $QUELBA_BENCH_DIR or a fresh folder under /tmp; it needs about 1 GB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "fix/rows.h"

#include "bench_support.h"

namespace {

using namespace qlb;

constexpr int32_t kSize = 8000;

std::string workDir() { return benchWorkDir(); }

struct Image {
  FIXHeader hdr;
  FIXMatrix mat;
  std::string fix;  // the library's file
  std::string vrt;  // the same file as GDAL sees it
};

// One image per type, written once, kept for all benchmarks.
Image& image(const std::string& type) {
  static std::map<std::string, Image> images;
  auto it = images.find(type);
  if (it != images.end()) return it->second;
  Image& im = images[type];
  int32_t x = kSize, y = kSize;
  uint8_t bands = 1;
  FIXHdrInit(im.hdr, x, y, bands, 0, type);
  FIXMatClear(im.hdr, im.mat, std::array<float, 1>{0});
  for (int32_t r = 1; r <= kSize; ++r) {
    float* p = im.mat.ptr(1, r, 1);
    for (int32_t c = 0; c < kSize; ++c) p[c] = static_cast<float>((c * 7 + r * 3) % 256);
  }
  im.fix = workDir() + "/" + type + ".fix";
  FIXMatWrite(im.hdr, im.mat, im.fix);
  const int bytes = type == "SINGLE" ? 4 : 1;
  const int64_t slot = (static_cast<int64_t>(kSize) * bytes + 31) / 32 * 32;
  im.vrt = workDir() + "/" + type + ".vrt";
  const std::string xml =
      "<VRTDataset rasterXSize=\"8000\" rasterYSize=\"8000\"><VRTRasterBand dataType=\"" +
      std::string(bytes == 4 ? "Float32" : "Byte") +
      "\" band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">" + im.fix +
      "</SourceFilename><ImageOffset>" + std::to_string(512 + (kSize - 1) * slot) +
      "</ImageOffset><PixelOffset>" + std::to_string(bytes) + "</PixelOffset><LineOffset>" +
      std::to_string(-slot) + "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>";
  FILE* f = std::fopen(im.vrt.c_str(), "w");
  std::fputs(xml.c_str(), f);
  std::fclose(f);
  return im;
}

const char* typeOf(const benchmark::State& s) { return s.range(0) == 0 ? "SINGLE" : "BYTE"; }

void run(benchmark::State& state, const std::string& command) {
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void LibraryWrite(benchmark::State& state) {
  Image& im = image(typeOf(state));
  const std::string out = workDir() + "/out.fix";
  for (auto _ : state) {
    FIXMatWrite(im.hdr, im.mat, out);
    if (FIXErrCode != 0) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(im.fix));
}

void LibraryRead(benchmark::State& state) {
  Image& im = image(typeOf(state));
  FIXHeader h;
  FIXMatrix m;
  // The matrix exists before the clock runs, as a register's does.
  FIXMatRead(h, m, im.fix);
  for (auto _ : state) {
    FIXMatRead(h, m, im.fix);
    if (FIXErrCode != 0) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(im.fix));
}

// A read into a matrix that does not exist yet: the memory is fresh and every page of it
// costs a fault on first touch.
void LibraryReadFresh(benchmark::State& state) {
  Image& im = image(typeOf(state));
  FIXHeader h;
  for (auto _ : state) {
    FIXMatrix m;
    FIXMatRead(h, m, im.fix);
    if (FIXErrCode != 0) state.SkipWithError("read failed");
  }
}

// The library's read followed by its write: what gdal_translate does in one run.
void LibraryReadWrite(benchmark::State& state) {
  Image& im = image(typeOf(state));
  const std::string out = workDir() + "/out.fix";
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, im.fix);
  for (auto _ : state) {
    FIXMatRead(h, m, im.fix);
    FIXMatWrite(h, m, out);
  }
}

void GdalTranslate(benchmark::State& state) {
  Image& im = image(typeOf(state));
  run(state, "gdal_translate -q -of ENVI " + im.vrt + " " + workDir() + "/out.envi");
}

void PlainCopy(benchmark::State& state) {
  Image& im = image(typeOf(state));
  run(state, "cp " + im.fix + " " + workDir() + "/copy.fix");
}

// The copy with the flush to disk that the library's atomic replace also does.
void PlainCopySync(benchmark::State& state) {
  Image& im = image(typeOf(state));
  const std::string copy = workDir() + "/copy.fix";
  run(state, "cp " + im.fix + " " + copy + " && sync " + copy);
}

void PlainRead(benchmark::State& state) {
  Image& im = image(typeOf(state));
  run(state, "cat " + im.fix + " > /dev/null");
}

// Row access: every row of the SINGLE file read and written back through the row calls,
// the written file flushed to disk as the whole-image write does.
void RowStream(benchmark::State& state) {
  Image& im = image("SINGLE");
  const std::string out = workDir() + "/rows.fix";
  std::filesystem::copy_file(im.fix, out, std::filesystem::copy_options::overwrite_existing);
  FIXHeader h;
  FIXLine lin;
  for (auto _ : state) {
    int16_t src = 0, dst = 0;
    FIXHeader hs, hd;
    FIXLinOpen(hs, src, im.fix);
    FIXLinOpen(hd, dst, out);
    for (int32_t r = 1; r <= kSize; ++r) {
      FIXLinRead(hs, lin, src, r);
      FIXLinWrite(hd, lin, dst, r);
    }
    FIXLinQuit(hs, src);
    FIXLinClose(hd, dst);
    if (FIXErrCode != 0) state.SkipWithError("row stream failed");
    // The whole-image write it is compared with ends with its file on disk.
    const int fd = ::open(out.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
    if (fd >= 0) ::close(fd);
  }
}

#define TYPES ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)
BENCHMARK(LibraryWrite) TYPES;
BENCHMARK(LibraryRead) TYPES;
BENCHMARK(LibraryReadFresh) TYPES;
BENCHMARK(LibraryReadWrite) TYPES;
BENCHMARK(GdalTranslate) TYPES;
BENCHMARK(PlainCopy) TYPES;
BENCHMARK(PlainCopySync) TYPES;
BENCHMARK(PlainRead) TYPES;
BENCHMARK(RowStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
