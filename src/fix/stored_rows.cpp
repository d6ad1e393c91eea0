/*
 * Works out where image rows lie in a file and moves them through a block buffer. For reading, the
 * header is checked and turned into a FixLayout, which is tested against the file's length before
 * rows are fetched. FixRowReader and FixRowWriter keep references to the file and the layout, so
 * both must outlive them.
 */
#include "fix/stored_rows.h"

#include <algorithm>
#include <cstring>

namespace qlb {

namespace {
constexpr int64_t kBlockBytes = 1 << 20;
}  // namespace

int32_t fixRowsPerBlock(const FixLayout& lay) {
  // Avoids a division by zero when rows take no bytes. Otherwise slots of 3000 bytes give 349
  // rows, and a slot larger than the block still gives one.
  if (lay.slot <= 0) return 1;
  return static_cast<int32_t>(std::max<int64_t>(1, kBlockBytes / lay.slot));
}

FixLayout fixLayout(const FIXHeader& hdr, int32_t x, int32_t y, int32_t bands) {
  FixLayout lay;
  lay.type = fixTypeOf(hdr.ImgDTyp.str()).value_or(FixType::Void);
  lay.x = x;
  lay.y = y;
  lay.bands = bands;
  lay.packed = fixPackedRowBytes(lay.type, x);
  lay.slot = fixRowSlotBytes(lay.type, x);
  lay.offset = kFixHeaderSize;
  return lay;
}

FixLayout fixRawLayout(const FIXHeader& hdr, int32_t x, int32_t y, int32_t bands,
                       int64_t offset) {
  FixLayout lay = fixLayout(hdr, x, y, bands);
  lay.slot = lay.packed;
  lay.offset = offset;
  return lay;
}

bool fixReadFileHeader(const BinaryFile& f, FIXHeader& hdr, FixLayout& lay) {
  uint8_t buf[kFixHeaderSize];
  const size_t got = f.readSomeAt(0, buf, sizeof buf);
  hdr.ImgType = "";
  FIXHeaderFromBytes(buf, got, hdr);
  FIXHdrUpgrade(hdr);
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (FIXErrCode != 0) return false;
  lay = fixLayout(hdr, x, y, bands);
  return true;
}

bool fixOpenImage(BinaryFile& f, const std::string& fil, FIXHeader& hdr, FixLayout& lay,
                  bool raw, int64_t rawOffset) {
  f.open(fil, BinaryFile::Mode::Read);
  const int64_t length = f.length();
  if (length == 0) {
    FIXErrCode = err::NoFile;
    return false;
  }
  if (raw) {
    // The check gets a copy because it takes a reference it could write through.
    FIXHeader h = hdr;
    double bits = 0;
    int32_t x = 0, y = 0, bands = 0;
    FIXHdrCheck(h, bits, x, y, bands);
    if (FIXErrCode != 0) return false;
    lay = fixRawLayout(h, x, y, bands, rawOffset);
  } else if (!fixReadFileHeader(f, hdr, lay)) {
    return false;
  }
  return fixCheckReadable(lay, length);
}

// dataEnd leaves out the last row's padding, so a file ending right after its last packed byte
// passes.
bool fixCheckReadable(const FixLayout& lay, int64_t fileLength) {
  // A short file is reported as short, whatever size its header claims.
  if (lay.dataEnd() > fileLength) {
    FIXErrCode = err::PastEndOfFile;
    return false;
  }
  if (lay.dataEnd() > kFixMaxFileEnd) {
    FIXErrCode = err::FileTooLong;
    return false;
  }
  return true;
}

void fixRaiseMatrixTooSmall() { raiseSubscriptOutOfRange(); }

FixRowReader::FixRowReader(const BinaryFile& f, const FixLayout& lay)
    : f_(f), lay_(lay), rowsPerBlock_(fixRowsPerBlock(lay)) {}

const uint8_t* FixRowReader::row(int32_t band, int32_t r) {
  if (band != band_ || r < first_ || r >= first_ + count_) {
    band_ = band;
    first_ = r;
    // With 1000 rows and 349 to a block, ascending loads start at rows 1, 350 and 699, the last
    // taking 302.
    count_ = std::min(rowsPerBlock_, lay_.y - r + 1);
    // The block's last row is read without its padding, which the file may lack.
    const int64_t n = (count_ - 1) * lay_.slot + lay_.packed;
    if (buf_.size() < static_cast<size_t>(n)) buf_.resize(static_cast<size_t>(n));
    if (n > 0) f_.readAt(lay_.rowOffset(band, r), buf_.data(), static_cast<size_t>(n));
  }
  return buf_.data() + (r - first_) * lay_.slot;
}

FixRowWriter::FixRowWriter(BinaryFile& f, const FixLayout& lay)
    : f_(f), lay_(lay), rowsPerBlock_(fixRowsPerBlock(lay)) {
  buf_.assign(static_cast<size_t>(rowsPerBlock_ * lay.slot), 0);
}

uint8_t* FixRowWriter::next(int32_t band, int32_t r) {
  if (count_ > 0 && (band != band_ || r != first_ + count_ || count_ == rowsPerBlock_)) flush();
  if (count_ == 0) {
    band_ = band;
    first_ = r;
  }
  // The row counts as pending at once, so it must be filled before the next call. Writing beyond
  // its packed bytes would spoil the padding, as the buffer is not zeroed again.
  return buf_.data() + (count_++) * lay_.slot;
}

// No destructor calls this: a writer's user must end with it, or the last rows never reach the
// file.
void FixRowWriter::flush() {
  if (count_ > 0 && lay_.slot > 0)
    f_.writeAt(lay_.rowOffset(band_, first_), buf_.data(), static_cast<size_t>(count_ * lay_.slot));
  count_ = 0;
}

}  // namespace qlb
