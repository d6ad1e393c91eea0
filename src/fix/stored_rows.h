#pragma once
// Internal helpers of the Fix library: where stored rows lie in a file, and moving them
// between file and memory in blocks of whole rows.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/datatypes.h"
#include "fix/header.h"
#include "fix/matrix.h"
#include "fix/progress.h"

namespace qlb {

// Positions are 32-bit signed in the file format: a Fix file ends at byte 2147483647.
inline constexpr int64_t kFixMaxFileEnd = 2147483647;

struct FixLayout {
  FixType type = FixType::Void;
  int32_t x = 0, y = 0, bands = 0;
  int64_t packed = 0;  // bytes of a packed row
  int64_t slot = 0;    // distance from one row to the next
  int64_t offset = 0;  // first byte of row 1 of band 1

  int64_t rowOffset(int32_t band, int32_t row) const {
    return offset + (static_cast<int64_t>(band - 1) * y + (row - 1)) * slot;
  }
  // End of the last byte that a reader takes.
  int64_t dataEnd() const {
    return static_cast<int64_t>(bands) * y == 0 ? offset : rowOffset(bands, y) + packed;
  }
  // Length of a complete file (every slot written in full).
  int64_t fileEnd() const { return offset + static_cast<int64_t>(bands) * y * slot; }
};

// Layout of a Fix file whose header passed the check (x, y, bands as the check gave them),
// or of a raw grid (rows back to back from the given offset).
FixLayout fixLayout(const FIXHeader& hdr, int32_t x, int32_t y, int32_t bands);
FixLayout fixRawLayout(const FIXHeader& hdr, int32_t x, int32_t y, int32_t bands,
                       int64_t offset);

// Reads the header at the start of an open file into hdr (ImgType blanked first, older
// layout upgraded) and checks it; FIXErrCode tells the outcome. On success fills lay.
bool fixReadFileHeader(const BinaryFile& f, FIXHeader& hdr, FixLayout& lay);

// Opens a file for reading the whole image: code 38 for an empty file, the header's code
// (or, for a raw grid, the code of a check on a copy of the caller's header), 52 and 51 as
// fixCheckReadable. True when the image may be read; a missing file raises.
bool fixOpenImage(BinaryFile& f, const std::string& fil, FIXHeader& hdr, FixLayout& lay,
                  bool raw, int64_t rawOffset);

// Refuses (FIXErrCode 52) a file shorter than the data its header describes, and (code 51)
// a file that would end beyond the format's last byte. True when it may be read.
bool fixCheckReadable(const FixLayout& lay, int64_t fileLength);

// Reads the rows of one band in ascending order, a block of rows per transfer.
class FixRowReader {
 public:
  FixRowReader(const BinaryFile& f, const FixLayout& lay);
  // Packed bytes of row r of band b; rows must come in ascending order within a band.
  const uint8_t* row(int32_t band, int32_t r);

 private:
  const BinaryFile& f_;
  const FixLayout& lay_;
  int32_t rowsPerBlock_;
  std::vector<uint8_t> buf_;
  int32_t band_ = 0, first_ = 0, count_ = 0;
};

// Writes whole slots (packed bytes then zero padding) of one band in ascending order,
// a block of rows per transfer.
class FixRowWriter {
 public:
  FixRowWriter(BinaryFile& f, const FixLayout& lay);
  // Space for the packed bytes of row r of band b (the padding after it stays zero).
  uint8_t* next(int32_t band, int32_t r);
  // Writes what is pending.
  void flush();

 private:
  BinaryFile& f_;
  const FixLayout& lay_;
  int32_t rowsPerBlock_;
  std::vector<uint8_t> buf_;
  int32_t band_ = 0, first_ = 0, count_ = 0;
};

// Rows of one block of a reader or writer.
int32_t fixRowsPerBlock(const FixLayout& lay);

// Matrix extent check of the writers: the image part for x, y, bands must lie within it.
template <class M>
bool fixMatrixCovers(const M& mat, int32_t x, int32_t y, int32_t bands) {
  return mat.hasDims() && mat.lbound(1) <= 1 && mat.ubound(1) >= x && mat.lbound(2) <= 1 &&
         mat.ubound(2) >= y && mat.lbound(3) <= 1 && mat.ubound(3) >= bands;
}
[[noreturn]] void fixRaiseMatrixTooSmall();

}  // namespace qlb

// ---- whole-image loops shared by the float and the byte matrices ----------------------

namespace qlb {

// Fills mat (already dimensioned for lay) band by band: columns 1..X of rows 1..Y with
// inner(b), everything else with frame; polls after every row when the progress bar is
// shown. False when the user aborted.
template <class T, class Inner, class Text>
bool fixFillImage(Matrix3<T>& mat, int32_t x, int32_t y, int32_t bands, Inner inner, T frame,
                  FixUi ui, Text text) {
  const size_t width = mat.rowStride();
  for (int32_t b = 1; b <= bands; ++b) {
    const T v = inner(b);
    const std::string t = text(b);
    for (int32_t r = -kFrame + 1; r <= y + kFrame; ++r) {
      T* p = mat.row(r, b);
      if (r >= 1 && r <= y) {
        std::fill(p, p + kFrame, frame);
        std::fill(p + kFrame, p + kFrame + x, v);
        std::fill(p + kFrame + x, p + width, frame);
      } else {
        std::fill(p, p + width, frame);
      }
      if (fixShowsProgress(ui) && FIXProgress(r, t) != 0) return false;
    }
  }
  return true;
}

// Pieces that move the stored rows r .. r + n - 1 of band b as the image parts of mat's
// rows (the stored bytes being the elements themselves), each row followed by its slot's
// padding in pad.
template <class T, class M>
void fixRowPieces(const FixLayout& lay, M& mat, int32_t b, int32_t r, int32_t n, uint8_t* pad,
                  std::vector<FilePiece>& pieces) {
  const size_t padding = static_cast<size_t>(lay.slot - lay.packed);
  pieces.clear();
  for (int32_t k = 0; k < n; ++k) {
    pieces.push_back({const_cast<T*>(mat.ptr(1, r + k, b)), static_cast<size_t>(lay.packed)});
    if (padding > 0 && k + 1 < n) pieces.push_back({pad, padding});
  }
}

// True when the file holds the image part of a row exactly as mat does in memory, so that
// rows move between the two without a conversion.
template <class T>
bool fixStoredAsInMemory(const FixLayout& lay, FixType same) {
  return lay.type == same && lay.packed == static_cast<int64_t>(lay.x) * static_cast<int64_t>(sizeof(T));
}

// A large band held in the file as in memory is read past the file cache into the band's
// own memory, in transfers of this size: large enough that the disk goes at its pace, small
// enough that rows move and the progress advances between them.
inline constexpr size_t kFixBandTransfer = size_t{32} << 20;
inline constexpr int64_t kFixBandInPlaceFrom = int64_t{16} << 20;

enum class FixBandRead { Done, Aborted, RowByRow };

// Reads band b as fixReadImage does with direct, for a large band: the band's bytes land
// from the disk as high up in the band's memory as the alignment of such transfers allows,
// and each row then moves down to its place once its slot has landed. Every row's place
// lies below where it landed and everything written for a row ends below where the next
// row landed, so no row is overwritten before it moved. RowByRow (nothing read) where the
// band is small, its memory cannot take the bytes so, or the file cache holds most of them.
template <class T>
FixBandRead fixReadBandInPlace(const BinaryFile& f, const FixLayout& lay, Matrix3<T>& mat, int32_t b, T frame,
                               FixUi ui, const std::string& text) {
  constexpr int64_t al = static_cast<int64_t>(BinaryFile::kDirectAlign);
  const int64_t f0 = lay.rowOffset(b, 1), f1 = lay.rowOffset(b, lay.y) + lay.packed;
  const int64_t from = f0 / al * al, to = (f1 + al - 1) / al * al;
  const size_t total = static_cast<size_t>(to - from);
  const uintptr_t lo = reinterpret_cast<uintptr_t>(mat.row(-kFrame + 1, b));
  const uintptr_t hi = lo + mat.bandStride() * sizeof(T);
  if (f1 - f0 < kFixBandInPlaceFrom || total > hi - lo) return FixBandRead::RowByRow;
  // Rows the file cache holds go from there straight to their places: landed first, they
  // would take one more pass over the band. The first transfer's bytes stand for the band's
  // (a file is mostly cached whole or not at all), and the transfer looks at them again:
  // looking at the whole band as well would make the system go over its pages twice.
  if (f.mostlyInFileCache(from, std::min(kFixBandTransfer, total))) return FixBandRead::RowByRow;
  const uintptr_t landAt = (hi - total) / BinaryFile::kDirectAlign * BinaryFile::kDirectAlign;
  if (landAt < lo) return FixBandRead::RowByRow;
  char* land = reinterpret_cast<char*>(landAt);
  auto source = [&](int32_t r) { return land + (lay.rowOffset(b, r) - from); };
  auto place = [&](int32_t r) { return reinterpret_cast<char*>(mat.ptr(1, r, b)); };
  // Places and landing spots both advance by a fixed step per row: the ends decide.
  if (place(1) > source(1) || place(lay.y) > source(lay.y)) return FixBandRead::RowByRow;
  size_t landed = 0;  // bytes from land on that hold the file's
  auto transfer = [&] {
    const size_t n = std::min(kFixBandTransfer, total - landed);
    const size_t got = f.readSomePastCache(from + static_cast<int64_t>(landed), land + landed, n);
    if (got < n && from + static_cast<int64_t>(landed + got) < f1)
      raiseFailure(rt::InputPastEnd, "Input past end of file");
    landed = got < n ? total : landed + n;
  };
  transfer();
  const size_t width = mat.rowStride();
  for (int32_t r = -kFrame + 1; r <= lay.y + kFrame; ++r) {
    T* p = mat.row(r, b);
    if (r >= 1 && r <= lay.y) {
      const char* s = source(r);
      while (landed < total && (r == lay.y || s + lay.slot > land + landed)) transfer();
      std::fill(p, p + kFrame, frame);
      std::memmove(p + kFrame, s, static_cast<size_t>(lay.packed));
      std::fill(p + kFrame + lay.x, p + width, frame);
    } else {
      std::fill(p, p + width, frame);
    }
    if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return FixBandRead::Aborted;
  }
  return FixBandRead::Done;
}

// Reads every band of the file into mat (already dimensioned): decode(stored, x, dst)
// fills the image part of a row, the frame gets frame. With direct (the file holding the
// rows as memory does, see fixStoredAsInMemory) the rows are read straight into mat, a
// block of rows per transfer. False when the user aborted.
template <class T, class Decode, class Text>
bool fixReadImage(const BinaryFile& f, const FixLayout& lay, Matrix3<T>& mat, T frame, FixUi ui,
                  Text text, Decode decode, bool direct = false) {
  const size_t width = mat.rowStride();
  FixRowReader reader(f, lay);
  const int32_t block = fixRowsPerBlock(lay);
  std::vector<uint8_t> pad(direct ? static_cast<size_t>(lay.slot - lay.packed) : 0);
  std::vector<FilePiece> pieces;
  for (int32_t b = 1; b <= lay.bands; ++b) {
    const std::string t = text(b);
    if (direct) {
      const FixBandRead done = fixReadBandInPlace(f, lay, mat, b, frame, ui, t);
      if (done == FixBandRead::Aborted) return false;
      if (done == FixBandRead::Done) continue;
    }
    int32_t readTo = 0;  // rows before it are in mat already
    for (int32_t r = -kFrame + 1; r <= lay.y + kFrame; ++r) {
      T* p = mat.row(r, b);
      if (r >= 1 && r <= lay.y) {
        std::fill(p, p + kFrame, frame);
        if (!direct) {
          decode(reader.row(b, r), lay.x, p + kFrame);
        } else if (r >= readTo) {
          const int32_t n = std::min(block, lay.y - r + 1);
          fixRowPieces<T>(lay, mat, b, r, n, pad.data(), pieces);
          f.readPiecesAt(lay.rowOffset(b, r), pieces);
          readTo = r + n;
        }
        std::fill(p + kFrame + lay.x, p + width, frame);
      } else {
        std::fill(p, p + width, frame);
      }
      if (fixShowsProgress(ui) && FIXProgress(r, t) != 0) return false;
    }
  }
  return true;
}

// The clear of the float and byte matrices: checks hdr, re-creates mat and fills it
// (bands beyond val take the frame value). FIXErrCode tells the outcome.
template <class T>
void fixClearMatrix(FIXHeader& hdr, Matrix3<T>& mat, std::span<const T> val, T frame, FixUi ui,
                    const char* endText) {
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (FIXErrCode != 0) return;
  fixProgressStart(ui, y);
  fixStatus(ui, "Vollbild wird gelöscht.");
  mat.redimImage(x, y, bands);
  auto inner = [&](int32_t b) { return static_cast<size_t>(b) <= val.size() ? val[b - 1] : frame; };
  auto text = [](int32_t b) { return "Clear image matrix (Band " + FIXRomanNumber(b) + ") "; };
  if (!fixFillImage(mat, x, y, bands, inner, frame, ui, text)) return;
  fixProgressEnd(ui);
  fixStatus(ui, endText);
}

// Writes the image part of every band of mat into the slots of the file:
// encode(src, x, stored) packs a row. False when the user aborted.
// With direct (the file holding the rows as memory does) the rows are written straight
// from mat, a block of rows per transfer, with the same bytes.
template <class T, class Encode, class Text>
bool fixWriteImage(BinaryFile& f, const FixLayout& lay, const Matrix3<T>& mat, FixUi ui,
                   Text text, Encode encode, bool direct = false) {
  if (direct) {
    const int32_t block = fixRowsPerBlock(lay);
    std::vector<uint8_t> pad(static_cast<size_t>(lay.slot - lay.packed), 0);
    std::vector<FilePiece> pieces;
    for (int32_t b = 1; b <= lay.bands; ++b) {
      const std::string t = text(b);
      for (int32_t r = 1; r <= lay.y; r += block) {
        const int32_t n = std::min(block, lay.y - r + 1);
        fixRowPieces<T>(lay, mat, b, r, n, pad.data(), pieces);
        if (!pad.empty()) pieces.push_back({pad.data(), pad.size()});
        f.writePiecesAt(lay.rowOffset(b, r), pieces);
        if (fixShowsProgress(ui))
          for (int32_t k = r; k < r + n; ++k)
            if (FIXProgress(k, t) != 0) return false;
      }
    }
    return true;
  }
  FixRowWriter writer(f, lay);
  for (int32_t b = 1; b <= lay.bands; ++b) {
    const std::string t = text(b);
    for (int32_t r = 1; r <= lay.y; ++r) {
      encode(mat.ptr(1, r, b), lay.x, writer.next(b, r));
      if (fixShowsProgress(ui) && FIXProgress(r, t) != 0) return false;
    }
  }
  writer.flush();
  return true;
}

}  // namespace qlb
