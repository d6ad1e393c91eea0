/*
 * Reads uncompressed BMP images of 1, 4, 8 or 24 bits into registers or a blocked target file, and
 * writes 8-bit grey or 24-bit colour ones. For an import, EXCBmpRead() parses and checks the
 * header into BmpState and a text protocol; importRows() then decodes the stored rows from that
 * state. An export opens its source, settles colour model and grey scaling, builds the header and
 * writes the rows. BmpState is shared by all of these, so a header has to be read just before its
 * rows are, and an export overwrites what an earlier parse left.
 */
#include "exchange/bmp.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "exchange/frame.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "fix/header_protocol.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

BMPState BmpState;

namespace {

constexpr const char* kBmpFilter = "Bitmap files|*.bmp";
constexpr const char* kProtocolFile = "Bmpproto.txt";
constexpr int32_t kFileHeaderBytes = 54;
constexpr int32_t kPaletteOffset = 54;
// 54 header bytes plus 256 colour table entries of 4 bytes: 54 + 1024 = 1078.
constexpr int32_t kGreyTableOffset = 1078;
// The bytes B (66) and M (77) read with the low byte first: 66 + 77 * 256 = 19778.
constexpr uint16_t kSignature = 19778;  // "BM"
// Rows are read and written in blocks of about this many bytes.
constexpr int64_t kRowBlockBytes = int64_t{1} << 22;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, because a promoted int shifted by 24 could
  // reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Takes the low 16 bits and drops the rest, which put32() relies on when it passes the whole value
// for its lower half.
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// The header fields the reader takes (bytes 0..45).
struct BmpFields {
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0, bfReserved2 = 0;
  uint32_t bfOffBits = 0, biSize = 0;
  int32_t biWidth = 0, biHeight = 0;
  uint16_t biPlanes = 0, biBitCount = 0;
  uint32_t biCompression = 0, biSizeImage = 0;
  int32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0;
};

// Needs 46 readable bytes, as the last field fills bytes 42 to 45. Width and height are signed,
// since a negative height has a meaning of its own.
BmpFields parseFields(const uint8_t* b) {
  BmpFields f;
  f.bfType = get16(b);
  f.bfSize = get32(b + 2);
  f.bfReserved1 = get16(b + 6);
  f.bfReserved2 = get16(b + 8);
  f.bfOffBits = get32(b + 10);
  f.biSize = get32(b + 14);
  f.biWidth = static_cast<int32_t>(get32(b + 18));
  f.biHeight = static_cast<int32_t>(get32(b + 22));
  f.biPlanes = get16(b + 26);
  f.biBitCount = get16(b + 28);
  f.biCompression = get32(b + 30);
  f.biSizeImage = get32(b + 34);
  f.biXPelsPerMeter = static_cast<int32_t>(get32(b + 38));
  f.biYPelsPerMeter = static_cast<int32_t>(get32(b + 42));
  return f;
}

std::string s16(uint16_t v) { return std::to_string(static_cast<int16_t>(v)); }
std::string s32(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }
std::string boolText(bool v) { return v ? "True" : "False"; }

// Entries of the colour table that the file's bit count and data offset announce.
int paletteEntries(uint16_t bits, uint32_t offset) {
  // The table lies between byte 54 and the pixel data at 4 bytes an entry: (1078 - 54) / 4 = 256,
  // (118 - 54) / 4 = 16 and (62 - 54) / 4 = 2. The offset decides, so a 1-bit file may carry 256
  // entries. Other pairs count as no palette.
  if ((bits == 1 || bits == 4 || bits == 8) && offset == 1078) return 256;
  if ((bits == 1 || bits == 4) && offset == 118) return 16;
  if (bits == 1 && offset == 62) return 2;
  return 0;
}

// A resolution of 4000 pixels per metre gives 0.025 cm. Zero or a negative value falls back to
// 0.01 cm.
double pixelSizeCm(int32_t pelsPerMeter) { return pelsPerMeter > 0 ? 100.0 / pelsPerMeter : 0.01; }

// Appends the protocol to p and fills BmpState from the file. A failed check sets checkCode and
// adds a line but does not end the work, so the protocol is complete for a refused file too;
// checkCode is untouched when all checks pass. WithPalette is set to true here and not cleared, so
// EXCBmpReset() has to run first.
void readHeader(const std::string& path, std::string& p, uint8_t& checkCode) {
  BMPState& s = BmpState;
  auto line = [&](const std::string& t) { p += t + "\r\n"; };

  BinaryFile file(path, BinaryFile::Mode::Read);
  uint8_t head[46] = {};
  file.readSomeAt(0, head, sizeof head);
  const BmpFields f = parseFields(head);

  line("");
  line("QUELBA -- BMP-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL");
  line(std::string(67, '='));
  line("");
  line("File name:               " + path);
  line("");
  line("SECTION A -- BMP HEADER DATA");
  line(std::string(28, '-'));
  line("");
  line("bfType:             " + s16(f.bfType) + " =»" + cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(head), 2)) + "«");
  line("bfSize:             " + s32(f.bfSize));
  line("bfReserved1:        " + s16(f.bfReserved1));
  line("bfReserved2:        " + s16(f.bfReserved2));
  line("bfOffset:           " + s32(f.bfOffBits));
  line("biSize:             " + s32(f.biSize));
  line("biWidth:            " + std::to_string(f.biWidth));
  line("biHeight:           " + std::to_string(f.biHeight));
  line("biPlanes:           " + s16(f.biPlanes));
  line("biBitCount:         " + s16(f.biBitCount));
  line("biCompression:      " + s32(f.biCompression));
  line("biSizeImag          " + s32(f.biSizeImage));
  line("biXpM:              " + std::to_string(f.biXPelsPerMeter));
  line("biYpM:              " + std::to_string(f.biYPelsPerMeter));

  const int entries = paletteEntries(f.biBitCount, f.bfOffBits);
  if (entries > 0) {
    std::vector<uint8_t> table(static_cast<size_t>(entries) * 4, 0);
    file.readSomeAt(kPaletteOffset, table.data(), table.size());
    line("");
    line(entries == 256 ? "Color palette:     " : entries == 16 ? "Color palette:      " : "Color palette:        ");
    line("");
    for (int i = 0; i < entries; ++i) {
      const uint8_t* e = &table[static_cast<size_t>(i) * 4];
      // The file stores blue, green, red; Palette holds red, green, blue, which is also the band
      // order. The fourth byte goes into the protocol alone. Entries beyond the announced ones
      // keep the grey ramp of EXCBmpReset().
      s.Palette[i] = {e[2], e[1], e[0], 0};
      line("\t" + std::to_string(e[2]) + "\t" + std::to_string(e[1]) + "\t" + std::to_string(e[0]) +
           "\t" + std::to_string(e[3]));
    }
    s.WithPalette = true;
  }
  file.close();

  line("");
  line("SECTION B -- DATA INTERPRETATION");
  line(std::string(32, '-'));
  line("");
  // Every check is made; the last failing one gives the code.
  const uint32_t off = f.bfOffBits;
  // Later checks overwrite the code of earlier ones: a compressed file without the BM signature is
  // reported as NotBmp, not as BmpCompressed.
  if (off != 54 && off != 62 && off != 118 && off != 1078) {
    checkCode = err::BmpOffset;
    line("E082: header length neither 54, nor 62, 118 or 1078. Error 82.");
  }
  const uint16_t bits = f.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    checkCode = err::BmpBitCount;
    line("E083: Neither 1, nor 4, 8 or 24 bit per pixel. Error 81.");
  }
  if (f.biCompression != 0) {
    checkCode = err::BmpCompressed;
    line("E083: biKompression not 0. Image with compression. Error 83.");
  }
  // The header initialisation would clamp these sizes, and the rows would then be read with
  // a length that is not the file's.
  const int64_t height = f.biHeight < 0 ? -static_cast<int64_t>(f.biHeight) : f.biHeight;
  if (f.biWidth > FIXMAXCOREX) {
    checkCode = err::ColumnsAbove;
    line("E085: Image width " + std::to_string(f.biWidth) + " above 262144 columns. Error 42.");
  }
  if (height > FIXMAXCOREY) {
    checkCode = err::RowsAbove;
    line("E086: Image height " + std::to_string(height) + " above 262144 lines. Error 44.");
  }
  if (f.biWidth <= 0 || f.biHeight == 0) {
    checkCode = err::NotBmp;
    line("E087: Image width " + std::to_string(f.biWidth) + " or height " + std::to_string(f.biHeight) +
         " is no image size. Error 80.");
  }
  if (f.bfType != kSignature) {
    checkCode = err::NotBmp;
    line("E084: File starting 16 bit word not 19778 (=ASCII »BM«). Error 80.");
  }
  if (checkCode != 0) {
    line("");
    line("Warning: File structure not importable by Quelba.");
    line("Parsing continuation, but data lost possible.");
    line("");
  }

  s.DataOffset = static_cast<int32_t>(f.bfOffBits);
  s.BitCount = static_cast<int16_t>(f.biBitCount);

  s.PaletteMonochrome = false;
  if (s.WithPalette) {
    // All of Palette is tested, not just the entries read from the file. The rest is still the
    // grey ramp, so a 2-entry table of black and white counts as monochrome.
    s.PaletteMonochrome = std::all_of(s.Palette.begin(), s.Palette.end(), [](const auto& e) {
      return e[0] == e[1] && e[1] == e[2];
    });
    line("I101: Palette mode detected.");
    line(s.PaletteMonochrome ? "I103: All palette entries have R=B=G values. It is a monochrome RGB palette."
                             : "I102: RGB palette detected.");
  } else {
    line("I104: No color palette. Direct gray value image.");
  }

  // Without a palette the bit count decides; with one, the colours do. A 24-bit file gets no
  // palette from paletteEntries() and so remains colour.
  s.Monochrome = s.BitCount != 24;
  if (s.WithPalette) s.Monochrome = s.PaletteMonochrome;
  line(s.Monochrome ? "I105: Monochrome image detected."
                    : "I106: Color image detectet. (The Bmp color model is RGB.)");
  s.Channels = s.Monochrome ? 1 : 3;
  line(s.Monochrome ? "I107: Channel number setted to 1." : "I108: Channel number setted to 3.");

  // A negative height announces a file that stores its top row first.
  int64_t rows = f.biHeight;
  s.TopDown = rows < 0;
  // Negated in 64 bits, because the opposite of -2147483648 does not fit 32; the result is then
  // capped at INT32_MAX.
  if (rows < 0) rows = -rows;
  int32_t x = f.biWidth;
  int32_t y = static_cast<int32_t>(std::min<int64_t>(rows, INT32_MAX));
  uint8_t bands = static_cast<uint8_t>(s.Channels);
  FIXHdrInit(s.Hdr, x, y, bands, 1, "BYTE");
  line("I110: Fiximage header " + std::to_string(x) + " * " + std::to_string(y) +
       " generated. Total number of channels " + std::to_string(s.Channels) + ", data type BYTE.");

  FIXHeader& h = s.Hdr;
  const double px = pixelSizeCm(f.biXPelsPerMeter);
  const double py = pixelSizeCm(f.biYPelsPerMeter);
  h.GeoType = "UNKNOWN ";
  h.GeoNUni = "CM";
  h.GeoScaX = Fixed4::fromInt(1);
  h.GeoScaY = Fixed4::fromInt(1);
  h.GeoSWPX = Fixed4::fromDouble(px);
  h.GeoSWPY = Fixed4::fromDouble(py);
  h.GeoNEPX = Fixed4::fromDouble(x * px);
  h.GeoNEPY = Fixed4::fromDouble(y * py);
  h.RadMode = s.Monochrome ? "MONO" : "RGB";
  const bool printing = OptBmpImpNrm == 2;
  // The levels are swapped under the same option that makes EXCBmpImport() invert the samples, so
  // black and white keep their meaning in the header.
  h.RadBLev = Fixed4::fromInt(printing ? 255 : 0);
  h.RadWLev = Fixed4::fromInt(printing ? 0 : 255);

  line("");
  line("SECTION C -- DETECTED DATA");
  line(std::string(26, '-'));
  line("");
  line("Bit depth           " + std::to_string(s.BitCount));
  line("Monochrome image:   " + boolText(s.Monochrome));
  line("Image with palette: " + boolText(s.WithPalette));
  line("Palette monochrome: " + boolText(s.PaletteMonochrome));
  line("Image data pointer: " + std::to_string(s.DataOffset));
  line("Palette data:       [see read protocol in Section A]");
  line("Pixel size X:       " + formatGeneral(px));
  line("Pixel size Y:       " + formatGeneral(py));
  line("");
  line("Generated fiximage header:");
  line("");
  p += FIXHeaderProtocolFields(h, {"04 Number of lines:   ", "17 Radio mode:        ", "21 Black level::      "});
  line("");
  line("(~ ... space, \\ ... CrLf, <0> ... zero byte, <9> ... tabulator ... )");
  line("");
  line("End of parser protocol.");
}

// ---- import ----------------------------------------------------------------------------------

// Bytes of one stored row's pixels, and the row's length with its padding to 4 bytes.
int64_t rowDataBytes(int32_t x, int bits) { return (static_cast<int64_t>(x) * bits + 7) / 8; }
// At 24 bits a row of 5 pixels has 120 bits: 15 bytes of data and a stride of (120 + 31) / 32 * 4
// = 16.
int64_t rowStride(int32_t x, int bits) { return (static_cast<int64_t>(x) * bits + 31) / 32 * 4; }

std::string importTitle(const BMPState& s, bool invert, bool blocked) {
  std::string t = !s.WithPalette ? (s.Monochrome ? "Bmp import, direct monochrome" : "Bmp import, true-color RGB")
                                 : (s.Monochrome ? "Bmp import, monochrom with palette"
                                                 : "Bmp import, RGB with palette");
  if (invert) t += ", with inversion";
  if (blocked) t += "/blocked";
  return t;
}

// Grey value of every stored sample value (palette index or byte) per band, inversion
// included: decoding a row is then one table look-up per sample.
using SampleTable = std::array<std::array<float, 256>, 3>;

SampleTable sampleTable(const BMPState& s, bool invert) {
  SampleTable t{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 3; ++b) {
      int g = v;
      if (s.WithPalette) {
        g = s.Palette[v][s.Monochrome ? 0 : b];
      } else if (s.BitCount == 1) {
        g = v != 0 ? 255 : 0;
      } else if (s.BitCount == 4) {
        // Spreads 0..15 over 0..255, as 15 * 17 = 255. Table entries above 15 go past 255, but
        // decodeRow() looks up just the nibble values in a 4-bit row.
        g = v * 17;
      }
      t[b][v] = static_cast<float>(invert ? 255 - g : g);
    }
  return t;
}

// The caller supplies one pointer a band, each with room for x samples. The 24-bit branch ignores
// bands and fills three, which agrees with Channels being 3 for such files. In the other depths
// every band reads the same stored samples through its own table, and that is how an RGB palette
// is split into bands.
void decodeRow(const uint8_t* src, int32_t x, int bits, int bands, const SampleTable& t,
               float* const* dst) {
  if (bits == 24) {
    // Stored blue, green, red; band 1 is red.
    for (int32_t c = 0; c < x; ++c) {
      const uint8_t* px = src + 3 * static_cast<size_t>(c);
      dst[0][c] = t[0][px[2]];
      dst[1][c] = t[1][px[1]];
      dst[2][c] = t[2][px[0]];
    }
    return;
  }
  for (int b = 0; b < bands; ++b) {
    const std::array<float, 256>& tb = t[b];
    float* d = dst[b];
    switch (bits) {
      case 1:  // leftmost pixel in the most significant bit
        // Pixel 10 is in byte 1 at shift 7 - 2 = 5.
        for (int32_t c = 0; c < x; ++c) d[c] = tb[(src[c >> 3] >> (7 - (c & 7))) & 1];
        break;
      case 4:  // leftmost pixel in the high nibble
        for (int32_t c = 0; c < x; ++c) d[c] = tb[(c & 1) == 0 ? src[c >> 1] >> 4 : src[c >> 1] & 15];
        break;
      default:
        for (int32_t c = 0; c < x; ++c) d[c] = tb[src[c]];
        break;
    }
  }
}

// The stored rows of a file in blocks, read from the first row on.
class StoredRows {
 public:
  StoredRows(const std::string& path, int64_t offset, int64_t stride, int64_t dataBytes, int32_t rows)
      : file_(path, BinaryFile::Mode::Read), offset_(offset), stride_(stride), data_(dataBytes), rows_(rows) {
    // Rows per block: a stride of 3000 bytes gives 4194304 / 3000 = 1398, cut to the number of
    // rows in the file. A row longer than the block size still gets a block of one. rows must be
    // at least 1, or the bounds of the clamp would cross.
    per_ = static_cast<int32_t>(std::clamp<int64_t>(kRowBlockBytes / std::max<int64_t>(stride, 1), 1, rows));
    buf_.resize(static_cast<size_t>((per_ - 1) * stride_ + data_));
  }
  // Stored row k (1 = the first in the file).
  const uint8_t* row(int32_t k) {
    // The block holds rows first_ to first_ + count_ - 1. count_ starts at 0, so the first call
    // loads. A row outside the block starts a new block at k, which suits ascending calls. The
    // returned pointer lasts until a later call loads another block.
    if (k >= first_ + count_ || k < first_) {
      first_ = k;
      count_ = std::min(per_, rows_ - k + 1);
      // The last row of a block needs no padding: the file need not hold the final one.
      file_.readAt(offset_ + (k - 1) * stride_, buf_.data(),
                   static_cast<size_t>((count_ - 1) * stride_ + data_));
    }
    return buf_.data() + (k - first_) * stride_;
  }

 private:
  BinaryFile file_;
  int64_t offset_, stride_, data_;
  int32_t rows_, per_ = 1, first_ = 0, count_ = 0;
  std::vector<uint8_t> buf_;
};

void refuseImport(uint8_t code) {
  platform().showMessage("Bmp import error, error code " + std::to_string(code) + "\r\n\r\n" + FIXDescErrorText(code),
                         "Error message");
  FIXErrCode = code;
}

void importRows(FIXMatrix& mat, int32_t n, bool blocked, const std::string& path,
                const std::string& target, const std::string& title, bool invert) {
  BMPState& s = BmpState;
  FIXHeader& hdr = s.Hdr;
  const int32_t x = hdr.ImgXXXX, y = hdr.ImgYYYY, bands = s.Channels;
  const int bits = s.BitCount;
  const int64_t stride = rowStride(x, bits);
  StoredRows rows(path, s.DataOffset, stride, rowDataBytes(x, bits), y);
  const SampleTable table = sampleTable(s, invert);

  ExcImportTarget into(mat, n, hdr, blocked);
  if (!into.open(target, "<Bmp imported from " + path + ">", "Blocked Bmp import: Mount error.")) return;

  excProgressStart(y);
  float* dst[3] = {};
  // k counts the rows as stored and r the rows from the south. With y = 100 the first stored row
  // goes to r = 1, or to r = 100 in a top-down file. Running over k keeps the file reading
  // sequential, so StoredRows loads each block once.
  for (int32_t k = 1; k <= y; ++k) {
    // Stored rows run from the south unless the file says it starts in the north.
    int32_t r = s.TopDown ? y + 1 - k : k;
    for (int32_t b = 0; b < bands; ++b) dst[b] = into.row(r, b + 1);
    decodeRow(rows.row(k), x, bits, bands, table, dst);
    if (!into.store(r)) return;
    if (excAborted(k, title)) {
      into.aborted();
      return;
    }
  }
  // RMFile[n] gets its new text only after finish() has succeeded; a failed store or an abort
  // leaves by an earlier return.
  if (!into.finish()) return;
  RMFile[n] = "<From " + path + " Bmp imported>";
  excFinished(title);
}

// ---- export ------------------------------------------------------------------------------------

// Grey value to byte: the straight line from the black level (0) to the white level (255),
// held within 0..255, halves to the even byte.
struct Normalisation {
  // With black at 0 and white at 510 the factor is 0.5, so a grey value of 101 gives 50.5 and is
  // stored as 50.
  float offset = 0, factor = 1;
  uint8_t byte(float v) const { return excByteSample((v + offset) * factor); }
};

int32_t resolutionField(double pixelsPerCm) {
  // Pixels per cm times 100 are the pixels per metre that the file wants: 40 gives 4000. The cap
  // keeps the product within 1000000000, inside the 32-bit range.
  constexpr double kCap = 10000000.0;
  return vbCLng(100.0 * std::clamp(pixelsPerCm, -kCap, kCap));
}

}  // namespace

void EXCBmpReset() {
  qlbTrap([] {
    BMPState& s = BmpState;
    // The grey ramp stays in every entry that a file's colour table does not replace, and
    // readHeader() relies on it in its monochrome test.
    for (int i = 0; i < 256; ++i) s.Palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    int32_t x = 64, y = 64;
    uint8_t bands = 1;
    FIXHdrInit(s.Hdr, x, y, bands, 1, "BYTE");
    s.DataOffset = 1078;
    s.Monochrome = false;
    s.WithPalette = false;
    s.PaletteMonochrome = false;
    s.Channels = 3;
    s.TopDown = false;
  });
}

void EXCBmpRead(const std::string& path, std::string& protocol) {
  FIXErrCode = 0;
  protocol.clear();
  runOperation({}, [&](OperationRun&) {
    EXCBmpReset();
    uint8_t checkCode = 0;
    readHeader(path, protocol, checkCode);
    // Taken before the protocol file is written and put back at the end, so those steps cannot
    // change the outcome. A protocol file that cannot be written changes the status text, not the
    // code.
    const uint8_t code = std::max(FIXErrCode, checkCode);
    Platform& p = platform();
    p.setProgressValue(p.progress().Min);
    p.setStatusText(excWriteProtocolFile(kProtocolFile, protocol)
                        ? "BMP parser: Protokol written into file Bmpproto.txt: Finished."
                        : "BMP parser: Protokol not written into file Bmpproto.txt.");
    FIXErrCode = code;
  });
}

void EXCBmpParser() {
  excRunOnSource({}, {"Bmp parser", kBmpFilter, "Bmp parser aborted."}, [](const std::string& path) {
    std::string protocol;
    EXCBmpRead(path, protocol);
    excShowParserProtocol("Bmp parser protocol", "Das Bmp-Dateiformat", protocol, "BMP-Parser: Fertig.");
  });
}

void EXCBmpImport(FIXMatrix& mat, int32_t n, int16_t mode) {
  if (n < 0 || n >= kRegisterCount) return;
  const bool invert = OptBmpImpNrm == 2;
  const bool blocked = mode == kExcBlockedMode;
  const ExcFileDialog source = {"Bmp import: source image file", kBmpFilter, "Bmp import aborted."};
  const ExcFileDialog target = blocked ? ExcFileDialog{"Blocked (huge-image) Bmp import: target image file",
                                                       kExcFixFilter, "Bmp import aborted."}
                                       : ExcFileDialog{};
  excRunOnFiles({.freshErrors = true}, source, target, "Bmp import", [&](const ExcFiles& files) {
    const std::string& path = files.source;
    std::string protocol;
    EXCBmpRead(path, protocol);
    if (FIXErrCode == 0) {
      // The header alone does not prove the rows are there: nothing is allocated for rows
      // that the file does not hold.
      const BMPState& s = BmpState;
      const int32_t x = s.Hdr.ImgXXXX, y = s.Hdr.ImgYYYY;
      // The last row counts without its padding. For 5 * 3 pixels at 24 bits and offset 54 that is
      // 54 + 2 * 16 + 15 = 101 bytes; a shorter file is refused.
      const int64_t needed = s.DataOffset + (y - 1) * rowStride(x, s.BitCount) + rowDataBytes(x, s.BitCount);
      if (fileLength(path) < needed) FIXErrCode = err::PastEndOfFile;
    }
    if (FIXErrCode != 0) {
      refuseImport(FIXErrCode);
      return;
    }
    importRows(mat, n, blocked, path, files.target, importTitle(BmpState, invert, blocked), invert);
  });
}

namespace {

// Monochrome or RGB, as the source's colour model allows; false (code 65, the source closed)
// for a model that Bmp cannot take.
bool exportModel(BMPState& s, const FIXHeader& hdr, ExcRowSource& src) {
  const std::string model = toUpperAscii(hdr.RadMode.str());
  const std::string two = model.substr(0, 2);
  Platform& p = platform();
  // The first two letters admit the model; the tests below then look at the longer name and the
  // band count. A model starting with RGB and three bands is written in colour, four-band CMYK is
  // refused, and what else gets through is written in grey from band 1.
  if (two != "MO" && two != "RG" && two != "CM") {
    src.close();
    p.setStatusText("Bmp export: Source color model not exportable into Bmp.");
    FIXErrCode = err::UnknownColourSpace;
    return false;
  }
  s.Monochrome = true;
  s.Channels = 1;
  if (model.substr(0, 3) == "RGB" && hdr.ImgNofB == 3) {
    s.Monochrome = false;
    s.Channels = 3;
  }
  if (model.substr(0, 4) == "CMYK" && hdr.ImgNofB == 4) {
    src.close();
    p.showMessage("Bmp export: Source color model CMYK not exportable in Bmp. Please convert in RGB.", "Error message");
    p.setStatusText("Bmp export: Source color model CMYK not exportable into Bmp.");
    // A refusal, not a success: callers that loop over frames must stop here.
    FIXErrCode = err::UnknownColourSpace;
    return false;
  }
  return true;
}

// Equal levels give the black one a step first.
Normalisation normalisation(FIXHeader& hdr) {
  if (hdr.RadBLev == hdr.RadWLev) hdr.RadBLev = hdr.RadBLev + Fixed4::fromRaw(1);
  Normalisation norm;
  norm.offset = static_cast<float>(-hdr.RadBLev.toDouble());
  // Levels may run downwards: black 255 and white 0 give offset -255 and factor -1, so 55 becomes
  // (55 - 255) * -1 = 200.
  norm.factor = static_cast<float>(255.0 / (hdr.RadWLev - hdr.RadBLev).toDouble());
  return norm;
}

// The file header and the grey colour table in front of the rows of stride bytes.
std::vector<uint8_t> fileHeader(const FIXHeader& hdr, bool mono, int64_t stride) {
  FIXCoordParamsOut coords;
  FIXCoordParams(hdr, coords);
  const int32_t x = hdr.ImgXXXX, y = hdr.ImgYYYY;
  const int64_t imageBytes = stride * y;
  // The file's size must fit 31 bits. 30000 * 30000 colour pixels need 90000 * 30000 = 2700000000
  // bytes and are refused here, before EXCBmpWrite() opens the target file.
  if (kGreyTableOffset + imageBytes > INT32_MAX) raiseFailure(rt::Overflow, "Overflow");
  // Zeroed, so the fields not set below, the reserved words and the compression among them, are
  // written as 0. The grey table goes in front of colour rows too, which keeps one offset for both
  // kinds.
  std::vector<uint8_t> bytes(kGreyTableOffset, 0);
  uint8_t* head = bytes.data();
  put16(head, kSignature);
  put32(head + 2, static_cast<uint32_t>(kGreyTableOffset + imageBytes));
  put32(head + 10, kGreyTableOffset);
  put32(head + 14, 40);
  put32(head + 18, static_cast<uint32_t>(x));
  // A positive height says that rows start in the south, the order in which writeRows() writes
  // them.
  put32(head + 22, static_cast<uint32_t>(y));
  put16(head + 26, 1);
  put16(head + 28, mono ? 8 : 24);
  put32(head + 34, static_cast<uint32_t>(imageBytes));
  put32(head + 38, static_cast<uint32_t>(resolutionField(coords.pixelsPerCmX)));
  put32(head + 42, static_cast<uint32_t>(resolutionField(coords.pixelsPerCmY)));
  for (int k = 0; k < 256; ++k) {
    uint8_t* e = head + kFileHeaderBytes + 4 * k;
    e[0] = e[1] = e[2] = static_cast<uint8_t>(k);
  }
  return bytes;
}

// The rows from the south, blue, green and red in each pixel of a colour image; false after
// a library error or an abort.
bool writeRows(ExcRowSource& src, ExcTargetFile& out, const BMPState& s, const Normalisation& norm, int64_t stride,
               const std::string& title) {
  const int32_t x = s.Hdr.ImgXXXX, y = s.Hdr.ImgYYYY;
  // Its size is the full stride. The padding after the last pixel is not touched in the loop, so
  // it stays zero in every row.
  std::vector<uint8_t> bytes(static_cast<size_t>(stride), 0);
  for (int32_t r = 1; r <= y; ++r) {
    if (!src.fetch(r)) return false;
    if (s.Monochrome) {
      const float* v = src.row(1);
      for (int32_t c = 0; c < x; ++c) bytes[c] = norm.byte(v[c]);
    } else {
      const float* red = src.row(1);
      const float* green = src.row(2);
      const float* blue = src.row(3);
      for (int32_t c = 0; c < x; ++c) {
        uint8_t* px = &bytes[3 * static_cast<size_t>(c)];
        px[0] = norm.byte(blue[c]);
        px[1] = norm.byte(green[c]);
        px[2] = norm.byte(red[c]);
      }
    }
    out.write(bytes.data(), bytes.size());
    if (excAborted(r, title)) return false;
  }
  return true;
}

}  // namespace

// The steps depend on one another: opening the source supplies hdr, exportModel() needs it and
// closes the source itself on a refusal, and normalisation() may move the black level. The target
// file is opened after all of these, so a refused model leaves before that.
void EXCBmpWrite(FIXMatrix& mat, int32_t n, const std::string& target, int16_t mode,
                 const std::string& source) {
  if (n < 0 || n >= kRegisterCount) return;
  runOperation({.freshErrors = true}, [&](OperationRun&) {
    BMPState& s = BmpState;
    FIXHeader& hdr = s.Hdr;
    ExcRowSource src;
    if (!src.open(mat, n, mode, source, hdr, "Blocked Bmp export: Mount error.",
                  "Blocked Bmp export: File header read error."))
      return;
    if (!exportModel(s, hdr, src)) return;
    std::string title = s.Monochrome ? "Bmp export, monochrome" : "Bmp export, RGB";
    if (mode == kExcBlockedMode) title += ", blocked";
    const Normalisation norm = normalisation(hdr);
    if (!(norm.factor == 1.0f && norm.offset == 0.0f)) title += ", normalizing";

    const int64_t stride = rowStride(hdr.ImgXXXX, s.Monochrome ? 8 : 24);
    const std::vector<uint8_t> head = fileHeader(hdr, s.Monochrome, stride);
    ExcTargetFile out(target);
    out.write(head.data(), head.size());
    excProgressStart(hdr.ImgYYYY);
    // An abort or a failed fetch returns before commit(), which is called once the last row is
    // written.
    if (!writeRows(src, out, s, norm, stride, title)) return;
    out.commit();
    src.close();
    excFinished(title);
  });
}

void EXCBmpExport(FIXMatrix& mat, int32_t n, int16_t mode) {
  const bool blocked = mode == kExcBlockedMode;
  const ExcFileDialog source = blocked ? ExcFileDialog{"Blocked (huge-image) Bmp export: source image file",
                                                       kExcFixFilter, "Bmp export aborted."}
                                       : ExcFileDialog{};
  excRunOnFiles({}, source, {"Bmp export: target file", kBmpFilter, "Bmp export aborted."}, "Bmp export",
                [&](const ExcFiles& files) { EXCBmpWrite(mat, n, files.target, mode, files.source); });
}

}  // namespace qlb
