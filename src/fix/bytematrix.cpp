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

void fillRow(uint8_t* p, size_t n, uint8_t v) { std::fill(p, p + n, v); }

// Carries the bytes of the old file beyond `from` over into the new one.
void copyTail(const std::string& oldPath, int64_t from, BinaryFile& to) {
  if (fileLength(oldPath) <= from) return;
  BinaryFile old(oldPath, BinaryFile::Mode::Read);
  const int64_t end = old.length();
  std::vector<uint8_t> buf(1 << 20);
  for (int64_t at = from; at < end;) {
    const size_t n = old.readSomeAt(at, buf.data(), static_cast<size_t>(std::min<int64_t>(end - at, buf.size())));
    if (n == 0) break;
    to.writeAt(at, buf.data(), n);
    at += static_cast<int64_t>(n);
  }
}

}  // namespace

void FIXBytClear(FIXHeader& hdr, FIXByteMatrix& mat, std::span<const uint8_t> val, FixUi ui) {
  FIXErrCode = 0;
  const uint8_t frame = fixGreyToByte(FIXDefaultValue);
  fixTrap([&] {
    double bits = 0;
    int32_t x = 0, y = 0, bands = 0;
    FIXHdrCheck(hdr, bits, x, y, bands);
    if (FIXErrCode != 0) return;
    fixProgressStart(ui, y);
    fixStatus(ui, "Vollbild wird gelöscht.");
    mat.redimImage(x, y, bands);
    const size_t width = mat.rowStride();
    for (int32_t b = 1; b <= bands; ++b) {
      const uint8_t inner = static_cast<size_t>(b) <= val.size() ? val[b - 1] : frame;
      const std::string text = "Clear image matrix (Band " + FIXRomanNumber(b) + ") ";
      for (int32_t r = -kFrame + 1; r <= y + kFrame; ++r) {
        uint8_t* p = mat.row(r, b);
        if (r >= 1 && r <= y) {
          fillRow(p, kFrame, frame);
          fillRow(p + kFrame, static_cast<size_t>(x), inner);
          fillRow(p + kFrame + x, kFrame, frame);
        } else {
          fillRow(p, width, frame);
        }
        if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return;
      }
    }
    fixProgressEnd(ui);
    fixStatus(ui, "Clear image matrix.");
  });
}

void FIXBytRead(FIXHeader& hdr, FIXByteMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  const uint8_t frame = fixGreyToByte(FIXDefaultValue);
  fixTrap([&] {
    BinaryFile f(fil, BinaryFile::Mode::Read);
    const int64_t length = f.length();
    if (length == 0) {
      FIXErrCode = err::NoFile;
      return;
    }
    FixLayout lay;
    if (!fixReadFileHeader(f, hdr, lay)) return;
    if (!fixCheckReadable(lay, length)) return;
    fixProgressStart(ui, lay.y);
    fixStatus(ui, "Read image matrix into byte buffer.");
    mat.redimImage(lay.x, lay.y, lay.bands);
    const size_t width = mat.rowStride();
    FixRowReader reader(f, lay);
    for (int32_t b = 1; b <= lay.bands; ++b) {
      const std::string text = "Read image matrix (Band " + FIXRomanNumber(b) + ") into byte buffer";
      for (int32_t r = -kFrame + 1; r <= lay.y + kFrame; ++r) {
        uint8_t* p = mat.row(r, b);
        if (r >= 1 && r <= lay.y) {
          fillRow(p, kFrame, frame);
          fixDecodeRowToBytes(lay.type, reader.row(b, r), lay.x, p + kFrame);
          fillRow(p + kFrame + lay.x, kFrame, frame);
        } else {
          fillRow(p, width, frame);
        }
        if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return;
      }
    }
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
    hdr.ImgTyp2 = FIXLIB_VERSION;
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    f.writeAt(0, buf, sizeof buf);
    FixRowWriter writer(f, lay);
    for (int32_t b = 1; b <= bands; ++b) {
      const std::string text = "Write image matrix (Band " + FIXRomanNumber(b) + ") from byte buffer";
      for (int32_t r = 1; r <= y; ++r) {
        fixEncodeRowFromBytes(lay.type, mat.ptr(1, r, b), x, writer.next(b, r));
        // An abort drops the temporary file: the old target stays.
        if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return;
      }
    }
    writer.flush();
    copyTail(fil, lay.fileEnd(), f);
    target.commit();
    fixProgressEnd(ui);
    fixStatus(ui, "Image matrix written.");
  });
}

}  // namespace qlb
