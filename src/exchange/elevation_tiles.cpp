#include "exchange/elevation_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/valuedialog.h"
#include "exchange/dem_target.h"
#include "exchange/frame.h"
#include "exchange/tile_settings.h"
#include "fix/image_io.h"
#include "radiometry/point_ops.h"
#include "radiometry/statistics.h"
#include "registers/registers.h"
#include "registers/size_change.h"
#include "registers/transpose.h"

namespace qlb {

HGTStateRecord HGTState;
void resetHgtState() { HGTState = HGTStateRecord{}; }

namespace {

constexpr double kLevelLimit = 214748.36;
constexpr int64_t kDtedHeaderBytes = 3428;
constexpr const char* kExportError = "Hgt/Bil export error";

// The 16-bit range ends and everything beyond them are voids of the tile.
inline float tileSample(int32_t v) { return (v >= 32767 || v <= -32767) ? -9999.0f : static_cast<float>(v); }

// Sign-magnitude DTED word: the all-bits-set void becomes empty, a true -9999 is moved off
// the empty marker.
inline float dtedSample(uint8_t hi, uint8_t lo) {
  const int32_t mag = ((hi & 0x7F) << 8) | lo;
  const int32_t v = (hi & 0x80) ? -mag : mag;
  if (v == -9999) return -9998.4f;
  if (v == -32767) return -9999.0f;
  return static_cast<float>(v);
}

// Held within 32 bits for the cast; a count that large is refused by the size checks.
int32_t reducedCount(int64_t n, int32_t r) {
  const double v = std::nearbyint(static_cast<double>(n - 1) / r + 1.000001);
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The header fields every elevation tile carries, on top of what FIXHdrInit gives.
void setTileFields(FIXHeader& h, double lon, double lat, double neLon, double neLat, double black,
                   double white) {
  h.ImgDTyp = "FIXPOINT";
  h.GeoSWPX = Fixed4::fromDouble(lon);
  h.GeoSWPY = Fixed4::fromDouble(lat);
  h.GeoNEPX = Fixed4::fromDouble(neLon);
  h.GeoNEPY = Fixed4::fromDouble(neLat);
  h.GeoNUni = "DEGREE";
  h.RadBLev = Fixed4::fromDouble(black);
  h.RadWLev = Fixed4::fromDouble(white);
  h.GeoScaX = h.GeoScaY = Fixed4::fromInt(1000000);
}

// The failure path of the tile readers: the register keeps the size its header has, its
// pixels are set to the empty-tile value, and it is named after the file so that no save
// writes the emptied image over the old file.
void tileFailure(FIXMatrix& mat, int32_t n, const std::string& emptyText, const std::string& name,
                 double lon, double lat, double neLon, double neLat, double black, double white) {
  const uint8_t code = FIXErrCode;
  if (code == err::Abort || code == err::Cancelled) return;
  float value = 0;
  const bool clear = emptyText == "0" || emptyText == "-500" || emptyText == "-9999";
  if (emptyText == "-500") value = -500;
  if (emptyText == "-9999") value = -9999;
  FIXHeader hdr = RMHdr[n];
  if (clear) {
    std::vector<float> values(std::max<int>(1, hdr.ImgNofB), value);
    FIXErrCode = 0;
    FIXMatClear(hdr, mat, values, FixUi::None);
    if (FIXErrCode == 0) {
      RMUsed[n] = -1;
      RMFile[n] = name;
      if (n == 0) RMAccChanged = -1;
    }
    FIXErrCode = code;
  }
  setTileFields(hdr, lon, lat, neLon, neLat, black, white);
  RMHdr[n] = hdr;
}

// Prepares register n for an nx x ny tile; false with the library's code.
bool tileRegister(FIXMatrix& mat, int32_t n, int32_t nx, int32_t ny, const std::string& name) {
  FIXHeader hdr;
  int32_t x = nx, y = ny;
  uint8_t bands = 1;
  FIXHdrInit(hdr, x, y, bands, 0, "FIXPOINT");
  return excDemRegister(mat, n, hdr, name);
}

void illegalDtedType() {
  platform().showMessage("Program error. Illegal Dt1/Dt2 import subtype");
  FIXErrCode = err::ProgrammingError;
}

// Length of an existing file, 0 for a missing one (nothing is created).
int64_t probeLength(const std::string& path) {
  if (path.empty()) return 0;
  return std::max<int64_t>(0, fileLength(path));
}

void importFailureReport(const std::string& what, const std::string& path, const std::string& title,
                         const std::string& errorText, const std::string& notFoundEnd) {
  const uint8_t code = FIXErrCode;
  const std::string codeText = FIXDescErrorText(code);
  platform().showMessage(
      code == err::NoFile
          ? what + "File \xC2\xBB" + path + "\xC2\xAB not found" + notFoundEnd
          : what + "File \xC2\xBB" + path + "\xC2\xAB - error code: " + std::to_string(code) + " (" + codeText + ")",
      "Error message");
  HPErrMessage(errorText);
  Platform& p = platform();
  p.setProgressValue(p.progress().Min);
  p.setStatusText(title + ": " + codeText);
}

// Grey levels of a freshly imported elevation model: higher ground darker.
bool setLevelsFromRange(FIXMatrix& mat, int32_t n) {
  float lo = 0, hi = 0;
  SUBStaMinMax(mat, n, lo, hi, -1);
  if (FIXErrCode != 0) return false;
  const double mn = std::clamp<double>(lo, -kLevelLimit, kLevelLimit);
  const double mx = std::clamp<double>(hi, -kLevelLimit, kLevelLimit);
  RMHdr[n].RadWLev = Fixed4::fromDouble(mn);
  RMHdr[n].RadBLev = Fixed4::fromDouble(mx);
  return true;
}

// Test mode keeps the stages of the DTED reading as the step-by-step course makes them: the
// raw records, the elevation window, the converted values and the transposed image in
// RM26..RM29, the last one also left in RM31. The normal reading goes from the file to the
// tile in one pass and makes none of them. False when the reading ends here: after a
// cancel with its status text shown, or with the code for the failure path.
bool dtedTestStages(FIXMatrix& mat, int32_t n, const std::string& path, int32_t N, int32_t P,
                    const std::string& title) {
  auto keep = [](FIXMatrix& S, int32_t s, int32_t k, const char* name) {
    DIPRegCopy(S, s, RMMatrix(k), k);
    if (FIXErrCode != 0) return false;
    RMFile[k] = name;
    return true;
  };
  FIXHeader raw;
  int32_t x = N + 6, y = P;
  FIXRawRead(raw, x, y, mat, path, static_cast<int32_t>(kDtedHeaderBytes), "SHORT", FixUi::StatusAndProgress);
  if (FIXErrCode == err::Cancelled) platform().setStatusText(title + " aborted");
  if (FIXErrCode != 0) return false;
  RMHdr[n] = raw;
  RMUsed[n] = -1;
  if (!keep(mat, n, 26, "<Readen raw data>")) return false;
  FIXMatrix& work = RMMatrix(31);
  DIPMatrixSize(mat, n, work, 31, N, P, 5, 1, -1);
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) return false;
  FIXErrCode = 0;
  if (!keep(work, 31, 27, "<Raw data in image frame>")) return false;
  int32_t mode = 2;
  SUBRadByteSwap(work, 31, mat, n, mode);
  if (FIXErrCode != 0 || !keep(mat, n, 28, "<Bytes swapped>")) return false;
  DIPTranspose(mat, n, work, 31, 7);
  return FIXErrCode == 0 && keep(work, 31, 29, "<Antidiagonal mirrored (line-column-swap)>");
}

}  // namespace

int64_t EXCTileGridCount(double degrees, double arcsec) {
  // Far beyond any grid the format holds, the count is held at 2^53 for the cast (a tiny
  // spacing would give 1e304); the readers refuse such a grid by its size.
  constexpr double kLimit = 9007199254740992.0;
  const double v = std::nearbyint(degrees * 3600.0 / arcsec + 1.0);
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

void EXCTileGridSize(int64_t& x, int64_t& y) {
  if (PixelArcsecX == 0) PixelArcsecX = 0.01;
  if (PixelArcsecY == 0) PixelArcsecY = 0.01;
  x = EXCTileGridCount(ImageDegreeX, PixelArcsecX);
  y = EXCTileGridCount(ImageDegreeY, PixelArcsecY);
}

void EXCHgtBilSettings() {
  double dx = ImageDegreeX, dy = ImageDegreeY, px = PixelArcsecX, py = PixelArcsecY;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Global Hgt/Bil import settings", "Please enter file size parameters:",
                "EW image size (degree)", 0.1, 90, dx, "NS image size (degree)", 0.1, 90, dy,
                "EW pixel size (arcsec)", 0.01, 300, px, "NS pixel size (arcsec)", 0.01, 300, py, abortFlag);
  if (abortFlag == -1) return;
  ImageDegreeX = dx;
  ImageDegreeY = dy;
  PixelArcsecX = px;
  PixelArcsecY = py;
  int64_t x = 0, y = 0;
  EXCTileGridSize(x, y);
  const double pixels = static_cast<double>(x) * static_cast<double>(y);
  const std::string nl = "\r\n";
  std::string text = nl + "Image size (degree): " + formatGeneral(ImageDegreeX) + " x " + formatGeneral(ImageDegreeY) +
                     nl + "Pixel size (arcsec): " + formatGeneral(PixelArcsecX) + " x " +
                     formatGeneral(PixelArcsecY) + nl + "Image size (pixel): " + std::to_string(x) + " x " +
                     std::to_string(y) + nl + "Number of pixels: " + formatPattern(pixels, "##################0") +
                     nl + nl;
  if (pixels > 100000000.0 || x > 10000 || y > 10000) text += "Warning: Very large image size." + nl;
  text += nl;
  platform().showMessage(text, "Hgt/Bil parameters new setted:");
  platform().setStatusText(commaToPoint("New Hgt image size " + formatGeneral(ImageDegreeX) + " x " +
                                        formatGeneral(ImageDegreeY) + " degree, pixel size " +
                                        formatGeneral(PixelArcsecX) + " x " + formatGeneral(PixelArcsecY) +
                                        " arcsec."));
}

void EXCHgtBilReadTile(FIXMatrix& mat, int32_t n, const std::string& path, double lon, double lat,
                       const std::string& type, const std::string& emptyText, int32_t& reduction) {
  FIXErrCode = 0;
  reduction = std::clamp(reduction, 1, 60);
  const int32_t r = reduction;
  int64_t X = 0, Y = 0;
  EXCTileGridSize(X, Y);
  const bool hgt = type == "HGT";
  const std::string title = hgt ? "Hgt import" : "Bil import";
  const std::string name = "<From " + path + (hgt ? " Hgt" : " Bil") + " imported>";
  double neLon = lon + ImageDegreeX, neLat = lat + ImageDegreeY;
  const int32_t nx = reducedCount(X, r), ny = reducedCount(Y, r);
  if (r > 1) {
    neLon = lon + (nx - 1.0) * r * PixelArcsecX / 3600.0;
    neLat = lat + (ny - 1.0) * r * PixelArcsecY / 3600.0;
  }
  auto fail = [&](uint8_t code) {
    FIXErrCode = code;
    tileFailure(mat, n, emptyText, name, lon, lat, neLon, neLat, 4000, 0);
  };

  const int64_t length = probeLength(path);
  if (length == 0) return fail(err::NoFile);
  // Only a file of exactly the grid's size is a tile of these settings: another size is
  // another spacing or a damaged file, which would be read as a shifted grid.
  if (X < 1 || Y < 1 || X > INT32_MAX || Y > INT32_MAX || length != X * Y * 2) return fail(err::PastEndOfFile);
  if (!tileRegister(mat, n, nx, ny, name)) return fail(FIXErrCode);

  BinaryFile file(path, BinaryFile::Mode::Read);
  std::vector<uint8_t> buf(static_cast<size_t>(X) * 2);
  excProgressStart(ny);
  // Result row j (from the south) is file row Y - (j - 1) r (counted from the north), so the
  // reduced grid starts at the tile's SW sample where its header places it.
  // A reduction that does not divide the grid may round the count up: samples beyond the
  // grid's edge are empty.
  const int32_t inside = static_cast<int32_t>(std::min<int64_t>(nx, (X - 1) / r + 1));
  for (int32_t j = 1; j <= ny; ++j) {
    const int64_t fileRow = Y - static_cast<int64_t>(j - 1) * r;  // 1-based from the north
    float* dest = mat.ptr(1, j, 1);
    std::fill(dest + inside, dest + nx, -9999.0f);
    if (fileRow < 1) {
      std::fill(dest, dest + inside, -9999.0f);
      continue;
    }
    file.readAt((fileRow - 1) * X * 2, buf.data(), buf.size());
    const uint8_t* s = buf.data();
    if (hgt) {
      for (int32_t i = 0; i < inside; ++i) {
        const uint8_t* p = s + static_cast<size_t>(i) * r * 2;
        dest[i] = tileSample(static_cast<int16_t>((p[0] << 8) | p[1]));
      }
    } else {
      for (int32_t i = 0; i < inside; ++i) {
        const uint8_t* p = s + static_cast<size_t>(i) * r * 2;
        dest[i] = tileSample(static_cast<int16_t>((p[1] << 8) | p[0]));
      }
    }
    if (j % 20 == 0 && excAborted(j, title)) {
      FIXErrCode = err::Abort;
      return;
    }
  }
  setTileFields(RMHdr[n], lon, lat, neLon, neLat, 4000, 0);
}

void EXCHgtBilImportSingle(FIXMatrix& mat, int32_t n, std::string type) {
  if (n < 0 || n >= kRegisterCount) return;
  const bool hgt = type == "HGT";
  const std::string title = hgt ? "Hgt single file import" : "Bil single file import";
  int64_t X = 0, Y = 0;
  EXCTileGridSize(X, Y);
  const ExcFileDialog source = {"Source file " + std::to_string(Y) + " x " + std::to_string(X) + " ",
                                hgt ? "Hgt files|*.hgt|Bil files|*.bil" : "Bil files|*.bil|Hgt files|*.hgt",
                                title + " aborted"};
  excRunOnSource({}, source, [&](const std::string& path) {
    double lon = HGTState.HgtSwLon == 0 ? 15 : HGTState.HgtSwLon;
    double lat = HGTState.HgtSwLat == 0 ? 50 : HGTState.HgtSwLat;
    double u3 = 0, u4 = 0;
    int16_t abortFlag = 0;
    QLBDialogDbl4("Hgt/Bil import: Image parameter", "", "SW image longitude", -180, 360, lon,
                  "SW image latitude", -90, 90, lat, "", 0, 0, u3, "", 0, 0, u4, abortFlag);
    if (abortFlag == -1) return;
    HGTState.HgtSwLon = lon;
    HGTState.HgtSwLat = lat;
    int32_t r = 1;
    EXCHgtBilReadTile(mat, n, path, lon, lat, type, "-9999", r);
    const std::string name = "<Single file " + path + " Hgt imported>";
    if (FIXErrCode == 0 && setLevelsFromRange(mat, n)) {
      RMFile[n] = name;
      excFinished(title);
      return;
    }
    if (RMUsed[n] == -1 && RMFile[n].starts_with("<From ")) RMFile[n] = name;
    if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) {
      platform().setStatusText(title + " aborted");
      return;
    }
    importFailureReport("Hgt/Bil single file import: ", path, title, "Hgt/Bil single file import error", ".");
  });
}

namespace {

// The 16-bit samples of an exported row, most significant byte first for Hgt, last for
// Bil: the value rounded half to even within -32768 .. 32767, -9999 (no data) as -32768,
// NaN as 0. Without branches, so that whole vectors of values go at once.
[[gnu::target_clones("avx2", "default")]] void tileSamples(const float* s, uint8_t* out, size_t n, bool hgt) {
  constexpr size_t kPiece = 1024;
  uint16_t u[kPiece];
  for (size_t c0 = 0; c0 < n; c0 += kPiece) {
    const size_t m = std::min(kPiece, n - c0);
    size_t k = 0;
    // Eight at a time: a value within the 16-bit range plus and minus 1.5 x 2^23 comes back
    // rounded as nearbyint rounds it.
    using V8f = float __attribute__((vector_size(32)));
    using V8i = int32_t __attribute__((vector_size(32)));
    const V8f lo = V8f{} - 32768.0f, hi = V8f{} + 32767.0f, shift = V8f{} + 0x1.8p23f;
    for (; k + 8 <= m; k += 8) {
      V8f v;
      std::memcpy(&v, s + c0 + k, sizeof v);
      V8f c = v < lo ? lo : v;
      c = hi < c ? hi : c;
      c = v == v ? c : V8f{};
      c = (c + shift) - shift;
      const V8i w = v == -9999.0f ? V8i{} - 32768 : __builtin_convertvector(c, V8i);
      for (int l = 0; l < 8; ++l) u[k + l] = static_cast<uint16_t>(w[l]);
    }
    for (; k < m; ++k) {
      const float v = s[c0 + k];
      float clamped = std::min(std::max(v, -32768.0f), 32767.0f);
      clamped = v == v ? clamped : 0.0f;
      const int32_t w = static_cast<int32_t>(std::nearbyint(clamped));
      u[k] = static_cast<uint16_t>(v == -9999.0f ? -32768 : w);
    }
    uint8_t* o = out + 2 * c0;
    const int high = hgt ? 0 : 1;
    for (size_t k = 0; k < m; ++k) {
      o[2 * k + high] = static_cast<uint8_t>(u[k] >> 8);
      o[2 * k + 1 - high] = static_cast<uint8_t>(u[k]);
    }
  }
}

}  // namespace

void EXCHgtBilExport(FIXMatrix&, int32_t, std::string type) {
  const bool hgt = toUpperAscii(type) == "HGT";
  const std::string title = hgt ? "Hgt export" : "Bil export";
  const ExcFileDialog target = {"Hgt/Bil export target image",
                                hgt ? "Hgt files|*.hgt|Bil files|*.bil" : "Bil files|*.bil|Hgt files|*.hgt",
                                title + " aborted"};
  excRunOnTarget({.title = kExportError, .trap = OpTrap::Report}, target, [&](const std::string& path) {
    FIXHeader hdr;
    ExcRowSource src;
    if (!src.open(RMMatrix(0), 0, kExcRegisterMode, "", hdr, "", "")) return;
    const int32_t X = hdr.ImgXXXX, Y = hdr.ImgYYYY;
    ExcTargetFile out(path);
    std::vector<uint8_t> buf(static_cast<size_t>(X) * 2);
    excProgressStart(Y);
    int32_t done = 0;
    // The northern row comes first; band 1 only.
    for (int32_t row = Y; row >= 1; --row) {
      if (!src.fetch(row)) return;
      tileSamples(src.row(1), buf.data(), static_cast<size_t>(X), hgt);
      out.write(buf.data(), buf.size());
      if (++done % 20 == 0 && excAborted(done, title)) {
        FIXErrCode = err::Abort;
        HPErrMessage(kExportError);
        return;
      }
    }
    out.commit();
    Platform& p = platform();
    p.setProgressValue(p.progress().Min);
    p.setStatusText(title + ": Fertig.");
  });
}

void EXCDtedReadTile(FIXMatrix& mat, int32_t n, const std::string& path, double lon, double lat,
                     const std::string& type, const std::string& emptyText, int32_t& reduction) {
  FIXErrCode = 0;
  reduction = std::clamp(reduction, 1, 60);
  const int32_t r = reduction;
  int32_t N = 0;
  std::string title;
  if (type == "DT1") {
    N = 1201;
    title = "SRTM DTED level 1 import";
  } else if (type == "DT2") {
    N = 3601;
    title = "SRTM DTED level 2 import";
  } else {
    illegalDtedType();
    return;
  }
  const int32_t f = (lat >= 50 || lat <= -50) ? 2 : 1;
  const int32_t P = (N - 1) / f + 1;
  const int32_t size = reducedCount(N, r);
  const double neLon = lon + (r > 1 ? (size - 1) * r / static_cast<double>(N - 1) : 1.0);
  const double neLat = lat + (r > 1 ? (size - 1) * r / static_cast<double>(N - 1) : 1.0);
  const std::string name = "<From " + path + " Dt1/Dt2 imported>";
  auto fail = [&](uint8_t code) {
    FIXErrCode = code;
    tileFailure(mat, n, emptyText, name, lon, lat, neLon, neLat, 0, 4000);
  };
  const int64_t length = probeLength(path);
  if (length == 0) return fail(err::NoFile);
  const int64_t record = (static_cast<int64_t>(N) + 6) * 2;
  // A file of the other level or of another profile count would be read as garbage.
  if (length != kDtedHeaderBytes + P * record) return fail(err::PastEndOfFile);
  if (TestFlag == -1 && !dtedTestStages(mat, n, path, N, P, title)) return fail(FIXErrCode);
  if (!tileRegister(mat, n, size, size, name)) return fail(FIXErrCode);

  BinaryFile file(path, BinaryFile::Mode::Read);
  // The profiles, each a column from the south; missing ones (f = 2) lie half-way.
  std::vector<float> grid(static_cast<size_t>(N) * N);
  std::vector<uint8_t> buf(static_cast<size_t>(record));
  excProgressStart(P);
  for (int32_t k = 0; k < P; ++k) {
    file.readAt(kDtedHeaderBytes + k * record, buf.data(), buf.size());
    float* col = grid.data() + static_cast<size_t>(k) * f * N;
    for (int32_t s = 0; s < N; ++s) col[s] = dtedSample(buf[8 + 2 * s], buf[9 + 2 * s]);
    if ((k + 1) % 20 == 0 && excAborted(k + 1, title)) {
      FIXErrCode = err::Abort;
      return;
    }
  }
  if (f == 2) {
    for (int32_t c = 1; c < N; c += 2) {
      const float* a = grid.data() + static_cast<size_t>(c - 1) * N;
      const float* b = a + 2 * static_cast<size_t>(N);
      float* m = grid.data() + static_cast<size_t>(c) * N;
      // An empty neighbour gives no elevation to interpolate.
      for (int32_t s = 0; s < N; ++s)
        m[s] = (a[s] == -9999.0f || b[s] == -9999.0f) ? -9999.0f : a[s] * 0.5f + b[s] * 0.5f;
    }
  }
  for (int32_t j = 1; j <= size; ++j) {
    float* dest = mat.ptr(1, j, 1);
    const size_t sample = static_cast<size_t>(j - 1) * r;
    // Samples beyond the edge (a count rounded up by the reduction) are empty.
    for (int32_t i = 0; i < size; ++i)
      dest[i] = sample < static_cast<size_t>(N) && static_cast<int64_t>(i) * r < N
                    ? grid[static_cast<size_t>(i) * r * N + sample]
                    : -9999.0f;
  }
  setTileFields(RMHdr[n], lon, lat, neLon, neLat, 4000, 0);
  RMFile[n] = name;
  excFinished(title);
}

void EXCDtedImportSingle(FIXMatrix& mat, int32_t n, std::string type) {
  if (n < 0 || n >= kRegisterCount) return;
  std::string title, dialogTitle, filter;
  if (type == "DT1") {
    title = "SRTM DTED Level 1 Import";
    dialogTitle = "SRTM DTED 1 file 1201x1201 (601x1201) - Dt1 single file import";
    filter = "Dt1 files|*.dt1|Dt2 files|*.dt2|All files|*.*";
  } else if (type == "DT2") {
    title = "SRTM DTED Level 2 Import";
    dialogTitle = "SRTM DTED 2 file 3601x3601 (1801x3601) - Dt2 single file import";
    filter = "Dt2 files|*.dt2|Dt1 files|*.dt1|All files|*.*";
  } else {
    illegalDtedType();
    return;
  }
  excRunOnSource({}, {dialogTitle, filter, title + " aborted"}, [&](const std::string& path) {
    double lon = HGTState.DtedSwLon, lat = HGTState.DtedSwLat, u3 = 0, u4 = 0;
    int16_t abortFlag = 0;
    QLBDialogDbl4("Dt1/Dt2 import: Image parameter", "File name: " + path, "SW image longitude", -180, 360, lon,
                  "SW image latitude", -90, 90, lat, "", 0, 0, u3, "", 0, 0, u4, abortFlag);
    if (abortFlag == -1) return;
    HGTState.DtedSwLon = lon;
    HGTState.DtedSwLat = lat;
    int32_t r = 1;
    EXCDtedReadTile(mat, n, path, lon, lat, type, "", r);
    if (FIXErrCode == 0 && setLevelsFromRange(mat, n)) {
      RMFile[n] = "<From " + path + " Dt1/Dt2 imported>";
      excFinished(title);
      return;
    }
    importFailureReport("Dt1/Dt2 single file import error: ", path, title, "Dt1/Dt2 single file import error", "");
  });
}

}  // namespace qlb
