#include "exchange/tif_import.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "exchange/frame.h"
#include "exchange/tif.h"
#include "fix/rows.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kTifFilter = "Tiff files|*.tif";
constexpr const char* kProtocolFile = "Tifproto.txt";
constexpr int32_t kMaxSide = 262144;
// No strip offsets (a tiled file, say): the image data cannot be found.

// The code of the first failing check, a later failing one replacing it; a code the reader
// left counts as a failed check.
uint8_t checkCode(const TIFState& s) {
  uint8_t code = FIXErrCode;
  if (s.ByteOrder == 0x4D4D) code = err::MotorolaTiff;
  if (s.ByteOrder != 0x4949 && s.ByteOrder != 0x4D4D) code = err::NotTiff;
  if (s.Compression != 1) code = err::Compressed;
  const int32_t bits = s.BitsPerSample;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16) code = err::TiffBitsPerSample;
  if ((bits == 1 || bits == 4) && s.SamplesPerPixel != 1) code = err::TiffPackedColour;
  // Floating point and formats the reader does not know would be read as unsigned numbers.
  const bool signedSamples = s.SampleFormat == 2 && (bits == 8 || bits == 16) && s.Photometric != 3;
  if (s.SampleFormat != 1 && !signedSamples) code = err::TiffBitsPerSample;
  return code;
}

// What the import makes of the file's colours: the first block whose condition holds.
struct ColourBlock {
  int no = 0;  // 0: none applies
  int32_t bands = 0;
  const char* mode = "";
  const char* suffix = "";
};

ColourBlock colourBlock(const TIFState& s) {
  const bool pal = s.PaletteValid;
  if (s.SamplesPerPixel == 1 && !pal) return {1, 1, "MONO", "/monochrome"};
  if (s.Channels == 3 && !pal && s.Photometric == 2) return {2, 3, "RGB", "/RGB"};
  if (s.Channels == 3 && !pal && s.Photometric != 8) return {3, 1, "MONO", "/color, 3 channels averaging"};
  if (s.Channels == 3 && !pal) return {4, 0, "", ""};
  if (s.Channels == 4 && !pal && s.Photometric == 5) return {5, 4, "CMYK", "/CMYK"};
  if (s.Channels == 3 && pal) return {6, 3, "RGB", "/paletted image, 3 channels"};
  return {};
}

// The stored layout of the image data, from the first strip offset on as one block.
struct Layout {
  int32_t x = 0, y = 0;
  int bits = 8;
  int32_t samples = 1;       // per pixel
  bool planar = false;       // channel after channel (one plane each)
  bool palette = false;      // one sample gives three bands
  bool signedSamples = false;  // 8- and 16-bit samples are signed
  int64_t offset = 0;
  int64_t rowBytes = 0;      // one file row of one plane (of all samples when chunky)
  int32_t decodedBands = 1;  // bands one file row yields

  int64_t dataBytes() const { return rowBytes * y * (planar ? samples : 1); }
};

Layout layoutOf(const TIFState& s) {
  Layout l;
  l.x = s.ImageWidth;
  l.y = s.ImageLength;
  l.bits = s.BitsPerSample;
  l.samples = std::max(s.SamplesPerPixel, 1);
  l.planar = l.samples > 1 && s.PlanarConfiguration == 2;
  l.palette = l.samples == 1 && s.PaletteValid && l.bits != 16;
  l.signedSamples = s.SampleFormat == 2;
  l.offset = s.StripOffsets.empty() ? 0 : s.StripOffsets[0];
  const int64_t perRow = l.planar ? 1 : l.samples;
  l.rowBytes = (static_cast<int64_t>(l.x) * perRow * l.bits + 7) / 8;
  l.decodedBands = l.palette ? 3 : l.samples;
  return l;
}

// Grey values of every stored 1-, 4- or 8-bit sample value per band: the plain value
// (1 bit 0 or 255, 4 bits times 17) or, with a palette, 255 less the palette colour.
using SampleTable = std::array<std::array<float, 256>, 3>;

SampleTable sampleTable(const TIFState& s, const Layout& l) {
  SampleTable t{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 3; ++b) {
      float g = static_cast<float>(l.signedSamples ? static_cast<int8_t>(v) : v);
      if (l.palette) {
        g = 255.0f - s.Palette[static_cast<size_t>(b)][static_cast<size_t>(v)];
      } else if (l.bits == 1) {
        g = v != 0 ? 255.0f : 0.0f;
      } else if (l.bits == 4) {
        g = static_cast<float>(v * 17);
      }
      t[static_cast<size_t>(b)][static_cast<size_t>(v)] = g;
    }
  return t;
}

// Reads the file rows and turns each into bands of grey values.
class RowReader {
 public:
  RowReader(const std::string& path, const Layout& l, const SampleTable& t)
      : file_(path, BinaryFile::Mode::Read), l_(l), t_(t), bytes_(static_cast<size_t>(l.rowBytes)) {}

  // File row k (1 = the first, northern one) into dst[0 .. decodedBands - 1]; a null
  // pointer skips its band.
  void read(int32_t k, float* const* dst) {
    if (!l_.planar) {
      file_.readAt(l_.offset + (k - 1) * l_.rowBytes, bytes_.data(), bytes_.size());
      decodeChunky(dst);
      return;
    }
    for (int32_t j = 0; j < l_.samples; ++j) {
      if (!dst[j]) continue;
      const int64_t plane = l_.offset + static_cast<int64_t>(j) * l_.y * l_.rowBytes;
      file_.readAt(plane + (k - 1) * l_.rowBytes, bytes_.data(), bytes_.size());
      decodeSamples(bytes_.data(), 1, 0, dst[j]);
    }
  }

 private:
  // Sample j of every pixel of a row of `stride` samples per pixel.
  void decodeSamples(const uint8_t* src, int32_t stride, int32_t j, float* d) const {
    const int32_t x = l_.x;
    if (l_.bits == 16) {
      if (l_.signedSamples) {
        for (int32_t c = 0; c < x; ++c) {
          const uint8_t* p = src + 2 * (static_cast<size_t>(c) * stride + j);
          d[c] = static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
        }
        return;
      }
      for (int32_t c = 0; c < x; ++c) {
        const uint8_t* p = src + 2 * (static_cast<size_t>(c) * stride + j);
        d[c] = static_cast<float>(p[0] | (p[1] << 8));
      }
      return;
    }
    const std::array<float, 256>& tb = t_[0];
    for (int32_t c = 0; c < x; ++c) d[c] = tb[src[static_cast<size_t>(c) * stride + j]];
  }

  void decodeChunky(float* const* dst) const {
    const uint8_t* src = bytes_.data();
    const int32_t x = l_.x;
    if (l_.bits == 1 || l_.bits == 4 || (l_.bits == 8 && l_.samples == 1)) {
      // One sample per pixel; a palette gives three bands. Each row starts on a new byte.
      for (int b = 0; b < l_.decodedBands; ++b) {
        float* d = dst[b];
        if (!d) continue;
        const std::array<float, 256>& tb = t_[static_cast<size_t>(b)];
        switch (l_.bits) {
          case 1:  // the first pixel in the most significant bit
            for (int32_t c = 0; c < x; ++c) d[c] = tb[(src[c >> 3] >> (7 - (c & 7))) & 1];
            break;
          case 4:  // the first pixel in the high-order half
            for (int32_t c = 0; c < x; ++c) d[c] = tb[(c & 1) == 0 ? src[c >> 1] >> 4 : src[c >> 1] & 15];
            break;
          default:
            for (int32_t c = 0; c < x; ++c) d[c] = tb[src[c]];
            break;
        }
      }
      return;
    }
    for (int32_t j = 0; j < l_.samples; ++j)
      if (dst[j]) decodeSamples(src, l_.samples, j, dst[j]);
  }

  BinaryFile file_;
  const Layout& l_;
  const SampleTable& t_;
  std::vector<uint8_t> bytes_;
};

// A refusal found before the target is touched: the code alone, for the engine's report.
bool refused(uint8_t code) {
  FIXErrCode = code;
  return true;
}

// The sizes and the data block checked against the file before anything is allocated or
// changed; the block chosen (Lab and files no block fits are refused).
bool refusedBeforeTheTarget(const TIFState& s, const Layout& l, const ColourBlock& block,
                            const std::string& path) {
  // The file stores its sizes unsigned; read as signed 32-bit numbers, a size of 2^31 or more
  // arrives negative. It is too large, not below 1.
  if (l.x == 0) return refused(err::ColumnsBelow1);
  if (l.x < 0 || l.x > kMaxSide) return refused(err::ColumnsAbove);
  if (l.y == 0) return refused(err::RowsBelow1);
  if (l.y < 0 || l.y > kMaxSide) return refused(err::RowsAbove);
  // Image data start behind the 8-byte header; a file without strips has none there.
  if (s.StripOffsets.empty() || s.StripOffsets[0] < 8) return refused(err::NoReadableBitmap);
  if (block.no == 4) {
    platform().showMessage("Tiff import error: Detected Lab color space not supported.", "Error message");
    return refused(err::UnknownColourSpace);
  }
  if (block.no == 0) return refused(err::UnknownColourSpace);
  if (fileLength(path) < l.offset + l.dataBytes()) return refused(err::PastEndOfFile);
  return false;
}

void importRows(FIXMatrix& mat, int32_t n, bool blocked, const std::string& path,
                const std::string& target, const std::string& title, const Layout& l,
                const ColourBlock& block) {
  TIFState& s = TifState;
  FIXHeader hdr = s.Hdr;
  hdr.ImgNofB = static_cast<uint8_t>(block.bands);
  hdr.RadMode = block.mode;
  const std::string text = title + block.suffix;
  const SampleTable table = sampleTable(s, l);
  RowReader rows(path, l, table);

  ExcImportTarget into(mat, n, hdr, blocked);
  if (!into.open(target, "<From " + path + " Tiff importied >", "")) return;
  excProgressStart(l.y);

  // Samples the target does not keep are skipped, except the two the mean needs.
  const int32_t decoded = l.decodedBands;
  const bool mean = block.no == 3;
  const int32_t slots = std::max(decoded, 3);
  std::vector<std::vector<float>> scratch(3);
  std::vector<float*> out(static_cast<size_t>(slots), nullptr), dst(out);
  for (int32_t k = 1; k <= l.y; ++k) {
    const int32_t r = l.y + 1 - k;
    for (int32_t b = 1; b <= slots; ++b) {
      float* p = nullptr;
      if (b <= block.bands) {
        p = into.row(r, b);
      } else if (mean && b <= 3) {
        scratch[static_cast<size_t>(b - 1)].resize(static_cast<size_t>(l.x));
        p = scratch[static_cast<size_t>(b - 1)].data();
      }
      out[static_cast<size_t>(b - 1)] = p;
      dst[static_cast<size_t>(b - 1)] = b <= decoded ? p : nullptr;
      // Bands the file does not have are 0.
      if (p && b > decoded) std::fill(p, p + l.x, 0.0f);
    }
    rows.read(k, dst.data());
    if (mean) {
      float* m = out[0];
      const float* g = out[1];
      const float* bl = out[2];
      for (int32_t c = 0; c < l.x; ++c) m[c] = (m[c] + g[c] + bl[c]) / 3.0f;
    }
    if (!into.store(r)) return;
    if (excAborted(k, text)) {
      into.aborted();
      return;
    }
  }
  if (!into.finish()) return;
  RMFile[n] = "<From " + path + " Tiff imported>";
  excFinished(title);
}

}  // namespace

void EXCTifImport(FIXMatrix& mat, int32_t n, int16_t mode) {
  if (n < 0 || n >= kRegisterCount) return;
  const bool blocked = mode == kExcBlockedMode;
  const std::string title = blocked ? "Tiff-Import, geblockt" : "Tiff-Import";
  const ExcFileDialog source = {"Tiff import: Source image", kTifFilter, title + " aborted"};
  const ExcFileDialog target =
      blocked ? ExcFileDialog{"Blocked (huge-image) Tiff import", kExcFixFilter, title + " aborted"} : ExcFileDialog{};
  excRunOnFiles({.freshErrors = true}, source, target, "Tiff import", [&](const ExcFiles& files) {
    const std::string& path = files.source;
    FIXErrCode = 0;
    std::string protocol;
    EXCTifRead(path, protocol, 0);
    const TIFState& s = TifState;
    const uint8_t code = checkCode(s);
    if (code != 0) {
      excWriteProtocolFile(kProtocolFile, protocol);
      FIXErrCode = code;
      if (TestFlag != -1) raiseCode(code);
      return;
    }
    const Layout l = layoutOf(s);
    const ColourBlock block = colourBlock(s);
    if (refusedBeforeTheTarget(s, l, block, path)) return;
    importRows(mat, n, blocked, path, files.target, title, l, block);
  });
}

}  // namespace qlb
