/*
 * Clears, reads and writes whole images held as one byte per value. All three entry points reset
 * FIXErrCode and run their work inside fixTrap. Reading and writing pass per-row converters to the
 * shared stored-row routines, so the loop over bands and rows lives there. Writing checks the
 * header, the file size and the matrix before it creates a temporary file, and the old file is
 * replaced at the final commit.
 */
#include "fix/bytematrix.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/datatypes.h"
#include "fix/globals.h"
#include "fix/stored_rows.h"

namespace qlb {

namespace {

// Carries the bytes of the old file beyond `from` over into the new one.
void copyTail(const std::string& oldPath, int64_t from, BinaryFile& to) {
  // With nothing beyond from, the old file need not be opened.
  if (fileLength(oldPath) <= from) return;
  BinaryFile old(oldPath, BinaryFile::Mode::Read);
  const int64_t end = old.length();
  std::vector<uint8_t> buf(1 << 20);
  for (int64_t at = from; at < end;) {
    // A tail of 2.5 MiB is moved in reads of at most 1 MiB, and a shorter read just makes the next
    // one start earlier.
    const size_t n = old.readSomeAt(at, buf.data(), static_cast<size_t>(std::min<int64_t>(end - at, buf.size())));
    // A read of nothing must end the loop, because at would no longer advance.
    if (n == 0) break;
    to.writeAt(at, buf.data(), n);
    at += static_cast<int64_t>(n);
  }
}

}  // namespace

void FIXBytClear(FIXHeader& hdr, FIXByteMatrix& mat, std::span<const uint8_t> val, FixUi ui) {
  FIXErrCode = 0;
  const uint8_t frame = fixGreyToByte(FIXDefaultValue);
  fixTrap([&] { fixClearMatrix(hdr, mat, val, frame, ui, "Clear image matrix."); },
          err::OutOfMemory);
}

void FIXBytRead(FIXHeader& hdr, FIXByteMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  const uint8_t frame = fixGreyToByte(FIXDefaultValue);
  fixTrap([&] {
    BinaryFile f;
    FixLayout lay;
    if (!fixOpenImage(f, fil, hdr, lay, false, 0)) return;
    fixProgressStart(ui, lay.y);
    fixStatus(ui, "Read image matrix into byte buffer.");
    mat.redimImage(lay.x, lay.y, lay.bands);
    auto text = [](int32_t b) {
      return "Read image matrix (Band " + FIXRomanNumber(b) + ") into byte buffer";
    };
    auto decode = [&](const uint8_t* s, int32_t x, uint8_t* d) {
      fixDecodeRowToBytes(lay.type, s, x, d);
    };
    if (!fixReadImage(f, lay, mat, frame, ui, text, decode, fixStoredAsInMemory<uint8_t>(lay, FixType::Byte)))
      return;
    f.close();
    fixProgressEnd(ui);
    fixStatus(ui, "Image matrix into byte buffer readen.");
  }, err::OutOfMemory);
}

void FIXBytWrite(FIXHeader& hdr, const FIXByteMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (FIXErrCode != 0) return;
  const FixLayout lay = fixLayout(hdr, x, y, bands);
  // Checked before the target is created, so an image that is too long leaves the disk alone.
  if (lay.fileEnd() > kFixMaxFileEnd) {
    FIXErrCode = err::FileTooLong;
    return;
  }
  fixTrap([&] {
    if (!fixMatrixCovers(mat, x, y, bands)) fixRaiseMatrixTooSmall();
    fixProgressStart(ui, y);
    fixStatus(ui, "Write image matrix.");
    AtomicFile target(fil);
    BinaryFile& f = target.file();
    // Set before the header is turned into bytes so that the file carries it; the caller's hdr
    // keeps the new value too.
    hdr.ImgTyp2 = FIXLIB_VERSION;
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    f.writeAt(0, buf, sizeof buf);
    auto text = [](int32_t b) {
      return "Write image matrix (Band " + FIXRomanNumber(b) + ") from byte buffer";
    };
    auto encode = [&](const uint8_t* s, int32_t x, uint8_t* d) {
      fixEncodeRowFromBytes(lay.type, s, x, d);
    };
    // An abort drops the temporary file: the old target stays.
    if (!fixWriteImage(f, lay, mat, ui, text, encode, fixStoredAsInMemory<uint8_t>(lay, FixType::Byte))) return;
    // Must come before the commit, while fil still names the old file.
    copyTail(fil, lay.fileEnd(), f);
    target.commit();
    fixProgressEnd(ui);
    fixStatus(ui, "Image matrix written.");
  });
}

}  // namespace qlb
