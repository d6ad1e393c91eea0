#pragma once
// Internal helpers of the Fix library: where stored rows lie in a file, and moving them
// between file and memory in blocks of whole rows.

#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/datatypes.h"
#include "fix/header.h"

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

// Refuses (FIXErrCode 51) a file that would end beyond the format's last byte, and
// (code 52) a file shorter than the data its header describes. True when it may be read.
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

// Matrix extent check of the writers: the image part for x, y, bands must lie within it.
template <class M>
bool fixMatrixCovers(const M& mat, int32_t x, int32_t y, int32_t bands) {
  return mat.hasDims() && mat.lbound(1) <= 1 && mat.ubound(1) >= x && mat.lbound(2) <= 1 &&
         mat.ubound(2) >= y && mat.lbound(3) <= 1 && mat.ubound(3) >= bands;
}
[[noreturn]] void fixRaiseMatrixTooSmall();

}  // namespace qlb
