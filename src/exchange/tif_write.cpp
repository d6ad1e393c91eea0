#include "exchange/tif_write.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/text.h"
#include "exchange/frame.h"
#include "exchange/tif.h"
#include "fix/coords.h"
#include "fix/header.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kTifFilter = "Tiff files|*.tif";
constexpr const char* kCancelText = "Tiff export aborted";

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Nearest whole number, halves to the even one, held within lo..hi (NaN gives lo).
int64_t roundedWithin(double v, int64_t lo, int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return std::clamp(static_cast<int64_t>(std::nearbyint(v)), lo, hi);
}

// A directory entry with the bytes of its values.
struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::string values;
  bool text = false;
};

Entry shortEntry(uint16_t tag, uint32_t v) {
  Entry e{tag, 3, 1, {}, false};
  put16(e.values, v);
  return e;
}
Entry longEntry(uint16_t tag, uint32_t v) {
  Entry e{tag, 4, 1, {}, false};
  put32(e.values, v);
  return e;
}
// A text with its closing NUL (8-bit code page).
Entry textEntry(uint16_t tag, const std::string& utf8) {
  std::string bytes = utf8ToCp1252(utf8);
  bytes += '\0';
  return {tag, 2, static_cast<uint32_t>(bytes.size()), bytes, true};
}

void putRational(std::string& s, double r) {
  const double a = std::fabs(r);
  int64_t num = 100, den = 1;
  if (a < 100000) {
    num = roundedWithin(r * 10000, INT32_MIN, INT32_MAX);
    den = 10000;
  } else if (a <= 10000000) {
    num = roundedWithin(r * 100, INT32_MIN, INT32_MAX);
    den = 100;
  } else if (a <= 2147483647.0) {
    num = roundedWithin(r, INT32_MIN, INT32_MAX);
  }
  put32(s, static_cast<uint32_t>(num));
  put32(s, static_cast<uint32_t>(den));
}
Entry rationalEntry(uint16_t tag, double r) {
  Entry e{tag, 5, 1, {}, false};
  putRational(e.values, r);
  return e;
}

// Tags the export writes itself, and tags that describe a layout or point into the file
// they came from: a copy of them would contradict or misread the new file.
bool facsimileSkipped(uint16_t tag) {
  switch (tag) {
    case 254: case 256: case 257: case 258: case 259: case 262: case 269: case 270: case 273:
    case 274: case 277: case 278: case 279: case 282: case 283: case 284: case 286: case 287:
    case 296: case 305: case 306: case 315:
    case 320: case 322: case 323: case 324: case 325: case 330: case 338: case 339:
    case 34665: case 34853:
      return true;
    default: return false;
  }
}

Entry facsimileEntry(const TIFFacsimile& r) {
  Entry e{r.Tag, static_cast<uint16_t>(r.DataType), static_cast<uint32_t>(std::max(r.Count, 0)), {}, false};
  if (r.DataType == 2) {
    // Exactly the recorded count of bytes: the text, then zeros.
    e.values = utf8ToCp1252(r.Text);
    e.values.resize(e.count, '\0');
    e.text = true;
    return e;
  }
  const size_t n = std::min<size_t>(e.count, r.Values.size());
  e.count = static_cast<uint32_t>(n);
  for (size_t i = 0; i < n; ++i) {
    const double v = r.Values[i];
    switch (r.DataType) {
      case 3:  // SHORT is unsigned, as the reader reads it
        put16(e.values, static_cast<uint32_t>(roundedWithin(v, 0, 65535)));
        break;
      case 4: put32(e.values, static_cast<uint32_t>(roundedWithin(v, INT32_MIN, INT32_MAX))); break;
      case 5:
        if (std::fabs(v) <= 214748.3647) {
          put32(e.values, static_cast<uint32_t>(roundedWithin(v * 10000, INT32_MIN, INT32_MAX)));
          put32(e.values, 10000);
        } else {
          put32(e.values, static_cast<uint32_t>(roundedWithin(v, INT32_MIN, INT32_MAX)));
          put32(e.values, 1);
        }
        break;
      case 17: {
        const float f = static_cast<float>(std::isnan(v) ? v : std::clamp(v, -1e38, 1e38));
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(e.values, u);
        break;
      }
      case 18: {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        put32(e.values, static_cast<uint32_t>(u));
        put32(e.values, static_cast<uint32_t>(u >> 32));
        break;
      }
      default: e.values += static_cast<char>(roundedWithin(v, 0, 255)); break;
    }
  }
  return e;
}

// The directory and the value area behind it; values of more than four bytes go into the
// value area (texts with two zero bytes after them), the others into the entry.
std::string directory(const std::vector<Entry>& entries, int64_t at) {
  const int64_t n = static_cast<int64_t>(entries.size());
  int64_t area = at + 2 + 12 * n + 4;
  std::string dir, values;
  put16(dir, static_cast<uint32_t>(n));
  for (const Entry& e : entries) {
    put16(dir, e.tag);
    put16(dir, e.type);
    put32(dir, e.count);
    if (e.values.size() <= 4) {
      std::string field = e.values;
      field.resize(4, '\0');
      dir += field;
    } else {
      put32(dir, static_cast<uint32_t>(area + static_cast<int64_t>(values.size())));
      values += e.values;
      if (e.text) values += std::string(2, '\0');
    }
  }
  put32(dir, 0);
  return dir + values;
}

// The DateTime form of TIFF 6.0, "YYYY:MM:DD HH:MM:SS", which readers check.
std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  char b[80];  // room for any int the fields hold, though a real date takes 19
  std::snprintf(b, sizeof b, "%04d:%02d:%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                lt.tm_hour, lt.tm_min, lt.tm_sec);
  return b;
}

// Readers expect the entries in ascending tag order, each tag once. Of two facsimile records
// of one tag (from two directories of the file read) the later one holds, as it did there.
std::vector<Entry> inTagOrder(std::vector<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  std::vector<Entry> sorted;
  sorted.reserve(entries.size());
  for (Entry& e : entries) {
    if (!sorted.empty() && sorted.back().tag == e.tag) {
      sorted.back() = std::move(e);
    } else {
      sorted.push_back(std::move(e));
    }
  }
  return sorted;
}

std::string softwareText() {
  const ProgramVersionInfo& v = programVersionInfo();
  return v.title + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

enum class Model { Mono, Rgb, Cmyk };

using V8f = float __attribute__((vector_size(32)));

// Eight values' 8-bit samples into p, in excByteSample's steps. The rounding shift leaves
// 2^23 plus the rounded sample, whose low byte is the sample: picking those bytes takes two
// shuffles, where the compiler makes the conversions to integers and on to bytes one lane
// at a time.
[[gnu::always_inline]] inline void byteLanes(const V8f& w, uint8_t* p) {
  static_assert(std::endian::native == std::endian::little);
  using V32b = uint8_t __attribute__((vector_size(32)));
  using V8b = uint8_t __attribute__((vector_size(8)));
  V8f c = w >= 0.0f ? w : V8f{};
  c = c > 255.0f ? V8f{} + 255.0f : c;
  c = c + kExcRoundShift;
  V32b b;
  std::memcpy(&b, &c, sizeof b);
  const V8b q = __builtin_shufflevector(b, b, 0, 4, 8, 12, 16, 20, 24, 28);
  std::memcpy(p, &q, sizeof q);
}

// The 8-bit samples of n values (excByteSample), eight at a time in the same steps.
[[gnu::target_clones("avx2", "default")]] void tifBytes(const float* row, uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V8f w;
    std::memcpy(&w, row + i, sizeof w);
    byteLanes(w, p + i);
  }
  for (; i < n; ++i) p[i] = excByteSample(row[i]);
}

// The 8-bit samples of one row of `samples` bands (at most four), interleaved pixel by pixel:
// each value is (offset + v) * factor as a 32-bit float, then excByteSample, as the row of
// floats EXCTifWriteRow takes would give them. A stretch of pixels goes band by band through
// the vector lanes; then its bytes are interleaved, which spares the row of floats scattered
// by the bands and read again.
[[gnu::target_clones("avx2", "default")]] void tifInterleavedBytes(const float* const* bands, int32_t samples,
                                                                 size_t n, float offset, float factor, uint8_t* p) {
  constexpr size_t kStretch = 512;
  alignas(32) uint8_t b[4][kStretch];
  const size_t k = static_cast<size_t>(samples);
  for (size_t at = 0; at < n; at += kStretch) {
    const size_t m = std::min(kStretch, n - at);
    for (size_t j = 0; j < k; ++j) {
      const float* v = bands[j] + at;
      uint8_t* t = b[j];
      size_t i = 0;
      for (; i + 8 <= m; i += 8) {
        V8f w;
        std::memcpy(&w, v + i, sizeof w);
        byteLanes(((V8f{} + offset) + w) * factor, t + i);
      }
      for (; i < m; ++i) t[i] = excByteSample((offset + v[i]) * factor);
    }
    uint8_t* out = p + at * k;
    if (k == 1) {
      std::memcpy(out, b[0], m);
    } else if (k == 3) {
      for (size_t i = 0; i < m; ++i) {
        out[3 * i] = b[0][i];
        out[3 * i + 1] = b[1][i];
        out[3 * i + 2] = b[2][i];
      }
    } else {
      for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < k; ++j) out[k * i + j] = b[j][i];
    }
  }
}

}  // namespace

void EXCTifWriteRow(int32_t bits, int32_t samples, int32_t columns, const float* row,
                    std::vector<uint8_t>& out) {
  const size_t n = static_cast<size_t>(std::max(samples, 1)) * static_cast<size_t>(std::max(columns, 0));
  const size_t at = out.size();
  if (bits == 16) {
    out.resize(at + 2 * n);
    uint8_t* p = out.data() + at;
    for (size_t i = 0; i < n; ++i) {
      const float w = row[i];
      uint32_t v = 0;
      if (w >= 65536.0f) {
        v = 65535;
      } else if (w > 0.0f) {
        v = static_cast<uint32_t>((w + kExcRoundShift) - kExcRoundShift);
        if (v > 65535) v = 65535;
      }
      p[2 * i] = static_cast<uint8_t>(v);
      p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return;
  }
  out.resize(at + n);
  tifBytes(row, out.data() + at, n);
}

namespace {

// What the export writes, worked out from the source's header.
struct ExportPlan {
  int32_t samples = 1;           // per pixel: 1, 3 (RGB) or 4 (CMYK)
  bool deep = false;             // 16-bit samples
  float offset = 0, factor = 1;  // a sample is (offset + value) x factor
  const char* label = "";        // the interpretation in the title
  int64_t dataBytes = 0;
  std::string title;
};

// The colour model the export writes the source's in; none for a model it has no
// interpretation for.
std::optional<Model> exportModel(const FIXHeader& hdr) {
  const std::string model = toUpperAscii(hdr.RadMode.str());
  const std::string two = model.substr(0, 2);
  if (two != "MO" && two != "RG" && two != "CM") return std::nullopt;
  Model m = Model::Mono;
  if (model.substr(0, 3) == "RGB" && hdr.ImgNofB == 3) m = Model::Rgb;
  if (model.substr(0, 4) == "CMYK" && hdr.ImgNofB == 4) m = Model::Cmyk;
  return m;
}

// The sample depth, the photometric interpretation and the straight line from the levels to
// the samples.
ExportPlan interpretation(TIFState& s, const FIXHeader& hdr, Model m) {
  ExportPlan plan;
  plan.samples = m == Model::Rgb ? 3 : m == Model::Cmyk ? 4 : 1;
  s.ImageWidth = hdr.ImgXXXX;
  s.ImageLength = hdr.ImgYYYY;
  s.Channels = hdr.ImgNofB;
  s.Compression = 1;
  const Fixed4 level256 = Fixed4::fromInt(256);
  plan.deep = (hdr.RadWLev > level256 || hdr.RadBLev > level256) && OptExpMaxBit == 2;
  s.BitsPerSample = plan.deep ? 16 : 8;
  const double maxGrey = plan.deep ? 65535.0 : 255.0;
  s.MaxGrey = Fixed4::fromDouble(maxGrey);

  // The interpretation is chosen first; equal levels then give the black one a step.
  Fixed4 black = hdr.RadBLev, white = hdr.RadWLev;
  const Fixed4 zero{};
  bool whiteIsZero = false;
  plan.label = ", black-white";
  if (m == Model::Mono) {
    whiteIsZero = black != zero && white == zero;
    s.Photometric = whiteIsZero ? 0 : 1;
    if (whiteIsZero) plan.label = ", white-black";
  } else if (m == Model::Rgb) {
    s.Photometric = 2;
    plan.label = ", RGB";
  } else {
    s.Photometric = 5;
    whiteIsZero = true;
    plan.label = ", CMYK";
  }
  if (black == white) black = black + Fixed4::fromRaw(1);
  plan.offset = static_cast<float>(whiteIsZero ? -white.toDouble() : -black.toDouble());
  plan.factor =
      static_cast<float>(whiteIsZero ? maxGrey / (black - white).toDouble() : maxGrey / (white - black).toDouble());
  return plan;
}

// The texts, the one strip and the resolution of the directory; false (code 73) when the
// image holds more bytes than a TIFF file can.
bool fileFields(TIFState& s, const FIXHeader& hdr, ExportPlan& plan) {
  const int32_t x = hdr.ImgXXXX, y = hdr.ImgYYYY;
  s.Title = trimBlanks(hdr.ComTitl.str());
  s.Source = trimBlanks(hdr.ComNote.str());
  s.Description = trimBlanks(hdr.ComDesc.str());
  s.StripOffsets = {8};
  s.Orientation = 1;
  s.SamplesPerPixel = plan.samples;
  s.RowsPerStrip = y;
  const int32_t bytesPerSample = plan.deep ? 2 : 1;
  const double d = static_cast<double>(x) * bytesPerSample * y * plan.samples;
  if (d > 2147483647.0) {
    FIXErrCode = err::FileTooLong;
    return false;
  }
  plan.dataBytes = static_cast<int64_t>(d);
  s.StripByteCounts = {static_cast<int32_t>(plan.dataBytes)};

  s.XStart = s.YStart = 0;
  FIXCoordParamsOut coords;
  FIXCoordParams(hdr, coords);
  const bool inch = toUpperAscii(trimLeftBlanks(hdr.GeoNUni.str())).substr(0, 2) == "IN";
  const double perUnit = inch ? 25.4 : 10.0;
  auto resolution = [&](double mmPerPixel) {
    const double r = perUnit / mmPerPixel;
    return r > 100000000.0 || std::isnan(r) ? 100000000.0 : r;
  };
  s.XResolution = resolution(coords.mmPerPixelX);
  s.YResolution = resolution(coords.mmPerPixelY);
  s.ResolutionUnit = inch ? 2 : 3;
  s.PlanarConfiguration = 1;
  s.GenerationProgram = softwareText();
  s.GenerationDate = now();
  return true;
}

std::string exportTitle(const ExportPlan& plan, bool blocked) {
  std::string title = std::string("Tiff-Export") + plan.label;
  if (blocked) title += ", blocked";
  if (plan.offset != 0.0f || plan.factor != 1.0f) title += ", normalizing";
  if (plan.deep) title += ", 16 Bit";
  return title;
}

// The directory's entries: the export's own, then the facsimile records that may be copied.
std::vector<Entry> exportEntries(const TIFState& s, const ExportPlan& plan) {
  const auto x = static_cast<uint32_t>(s.ImageWidth), y = static_cast<uint32_t>(s.ImageLength);
  const auto samples = static_cast<uint32_t>(plan.samples);
  const auto dataBytes = static_cast<uint32_t>(plan.dataBytes);
  std::vector<Entry> entries = {
      shortEntry(254, 0),
      longEntry(256, x),
      longEntry(257, y),
      shortEntry(258, static_cast<uint32_t>(s.BitsPerSample)),
      shortEntry(259, 1),
      textEntry(269, s.Title),
      textEntry(270, s.Description),
      shortEntry(262, static_cast<uint32_t>(s.Photometric)),
      longEntry(273, 8),
      shortEntry(274, 1),
      shortEntry(277, samples),
      longEntry(278, y),
      longEntry(279, dataBytes),
      rationalEntry(282, s.XResolution),
      rationalEntry(283, s.YResolution),
      longEntry(286, 0),
      longEntry(287, 0),
      shortEntry(296, static_cast<uint32_t>(s.ResolutionUnit)),
      shortEntry(284, 1),
      textEntry(305, s.GenerationProgram),
      textEntry(306, s.GenerationDate),
      textEntry(315, s.Source),
  };
  Entry& depth = entries[3];
  depth.count = samples;
  depth.values.clear();
  for (uint32_t j = 0; j < samples; ++j) put16(depth.values, static_cast<uint32_t>(s.BitsPerSample));
  for (int32_t i = 0; i < s.FacsCount && i < static_cast<int32_t>(s.Facs.size()); ++i) {
    const TIFFacsimile& r = s.Facs[static_cast<size_t>(i)];
    if (r.Cut || facsimileSkipped(r.Tag)) continue;
    entries.push_back(facsimileEntry(r));
  }
  return entries;
}

// The rows from the north, interleaved; false after a library error or an abort.
bool writeRows(ExcRowSource& src, ExcTargetFile& out, const TIFState& s, const ExportPlan& plan) {
  const int32_t x = s.ImageWidth, y = s.ImageLength, samples = plan.samples;
  const size_t width = static_cast<size_t>(x) * static_cast<size_t>(samples);
  std::vector<float> w(width);
  std::vector<uint8_t> bytes;
  bytes.reserve(width * (plan.deep ? size_t{2} : size_t{1}));
  for (int32_t t = y; t >= 1; --t) {
    if (!src.fetch(t)) return false;
    if (!plan.deep && samples <= 4) {
      const float* rows[4];
      for (int32_t j = 0; j < samples; ++j) rows[j] = src.row(j + 1);
      bytes.resize(width);
      tifInterleavedBytes(rows, samples, static_cast<size_t>(x), plan.offset, plan.factor, bytes.data());
      out.write(bytes.data(), bytes.size());
      if (excAborted(y - t + 1, plan.title)) return false;
      continue;
    }
    for (int32_t j = 0; j < samples; ++j) {
      const float* v = src.row(j + 1);
      float* d = w.data() + j;
      for (int32_t i = 0; i < x; ++i) d[static_cast<size_t>(i) * samples] = (plan.offset + v[i]) * plan.factor;
    }
    bytes.clear();
    EXCTifWriteRow(s.BitsPerSample, samples, x, w.data(), bytes);
    out.write(bytes.data(), bytes.size());
    if (excAborted(y - t + 1, plan.title)) return false;
  }
  return true;
}

}  // namespace

void EXCTifWrite(FIXMatrix& mat, int32_t n, const std::string& target, int16_t mode,
                 const std::string& source) {
  if (n < 0 || n >= kRegisterCount) return;
  runOperation({.freshErrors = true}, [&](OperationRun&) {
    EXCTifReset();
    TIFState& s = TifState;
    FIXHeader& hdr = s.Hdr;
    const bool blocked = mode == kExcBlockedMode;
    Platform& p = platform();
    if (blocked) {
      FIXHdrRead(hdr, source);
      if (!excLibraryOk("Blocked Tiff export: Fileheader read error.")) return;
    } else {
      hdr = RMHdr[n];
    }
    const std::optional<Model> m = exportModel(hdr);
    if (!m) {
      p.setStatusText("Tiff export error: Illegal source color model.");
      FIXErrCode = err::UnknownColourSpace;
      return;
    }
    ExportPlan plan = interpretation(s, hdr, *m);
    if (!fileFields(s, hdr, plan)) return;
    plan.title = exportTitle(plan, blocked);
    std::vector<Entry> entries = exportEntries(s, plan);

    ExcRowSource src;
    if (!src.open(mat, n, mode, source, hdr, "Blocked Tiff export: Mount error",
                  "Blocked Tiff export: Fileheader read error."))
      return;
    ExcTargetFile out(target);
    std::string head = "II";
    put16(head, 42);
    put32(head, static_cast<uint32_t>(8 + plan.dataBytes));
    out.write(head.data(), head.size());
    excProgressStart(s.ImageLength);
    if (!writeRows(src, out, s, plan)) return;
    const std::string tail = directory(inTagOrder(std::move(entries)), 8 + plan.dataBytes);
    out.write(tail.data(), tail.size());
    out.commit();
    src.close();
    p.setProgressValue(p.progress().Min);
    p.setStatusText("Tiff export: Finished.");
  });
}

void EXCTifExport(FIXMatrix& mat, int32_t n, int16_t mode) {
  const ExcFileDialog source = mode == kExcBlockedMode
                                   ? ExcFileDialog{"Blocked (huge-image) Tiff export", kExcFixFilter, kCancelText}
                                   : ExcFileDialog{};
  excRunOnFiles({}, source, {"Tiff export target image", kTifFilter, kCancelText}, "Tiff export",
                [&](const ExcFiles& files) { EXCTifWrite(mat, n, files.target, mode, files.source); });
}

}  // namespace qlb
