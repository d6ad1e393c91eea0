#include "fix/image_io.h"

#include <algorithm>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/globals.h"
#include "fix/stored_rows.h"

namespace qlb {

namespace {

bool rawMode() { return FIXRawFlag == kFixRawFlagOn; }

void fillRow(float* p, size_t n, float v) { std::fill(p, p + n, v); }

// Raw mode lasts exactly as long as one raw read or write, on every way out.
class RawModeScope {
 public:
  explicit RawModeScope(int32_t offset) {
    FIXRawOffset = offset;
    FIXRawFlag = kFixRawFlagOn;
  }
  ~RawModeScope() { FIXRawFlag.clear(); }
  RawModeScope(const RawModeScope&) = delete;
  RawModeScope& operator=(const RawModeScope&) = delete;
};

}  // namespace

void FIXMatClear(FIXHeader& hdr, FIXMatrix& mat, std::span<const float> val, FixUi ui) {
  FIXErrCode = 0;
  const float frame = FIXDefaultValue;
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
      const float inner = static_cast<size_t>(b) <= val.size() ? val[b - 1] : frame;
      const std::string text = "Clear image matrix (Band " + FIXRomanNumber(b) + ") ";
      for (int32_t r = -kFrame + 1; r <= y + kFrame; ++r) {
        float* p = mat.row(r, b);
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
    fixStatus(ui, "Image matrix cleared.");
  });
}

void FIXMatRead(FIXHeader& hdr, FIXMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  const float frame = FIXDefaultValue;
  const bool raw = rawMode();
  fixTrap([&] {
    BinaryFile f(fil, BinaryFile::Mode::Read);
    const int64_t length = f.length();
    if (length == 0) {
      FIXErrCode = err::NoFile;
      return;
    }
    FixLayout lay;
    if (raw) {
      // The grid's header comes from the caller; a copy is checked for the sizes.
      FIXHeader h = hdr;
      double bits = 0;
      int32_t x = 0, y = 0, bands = 0;
      FIXHdrCheck(h, bits, x, y, bands);
      if (FIXErrCode != 0) return;
      lay = fixRawLayout(h, x, y, bands, FIXRawOffset);
    } else if (!fixReadFileHeader(f, hdr, lay)) {
      return;
    }
    if (!fixCheckReadable(lay, length)) return;
    fixProgressStart(ui, lay.y);
    fixStatus(ui, "Read image matrix.");
    mat.redimImage(lay.x, lay.y, lay.bands);
    const size_t width = mat.rowStride();
    FixRowReader reader(f, lay);
    for (int32_t b = 1; b <= lay.bands; ++b) {
      const std::string text = "Read image matrix (band " + FIXRomanNumber(b) + ") ";
      for (int32_t r = -kFrame + 1; r <= lay.y + kFrame; ++r) {
        float* p = mat.row(r, b);
        if (r >= 1 && r <= lay.y) {
          fillRow(p, kFrame, frame);
          fixDecodeRow(lay.type, reader.row(b, r), lay.x, p + kFrame);
          fillRow(p + kFrame + lay.x, kFrame, frame);
        } else {
          fillRow(p, width, frame);
        }
        if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return;
      }
    }
    f.close();
    fixProgressEnd(ui);
    fixStatus(ui, "Image matrix readen.");
  }, err::OutOfMemory);
}

void FIXMatWrite(FIXHeader& hdr, const FIXMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  const bool raw = rawMode();
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (FIXErrCode != 0) return;
  const FixLayout lay = raw ? fixRawLayout(hdr, x, y, bands, FIXRawOffset) : fixLayout(hdr, x, y, bands);
  if (lay.fileEnd() > kFixMaxFileEnd) {
    FIXErrCode = err::FileTooLong;
    return;
  }
  if (!fixMatrixCovers(mat, x, y, bands)) fixRaiseMatrixTooSmall();
  fixProgressStart(ui, y);
  fixStatus(ui, "Write image matrix.");
  AtomicFile target(fil);
  BinaryFile& f = target.file();
  hdr.ImgTyp2 = FIXLIB_VERSION;
  if (!raw) {
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    f.writeAt(0, buf, sizeof buf);
  }
  FixRowWriter writer(f, lay);
  for (int32_t b = 1; b <= bands; ++b) {
    const std::string text = "Write image matrix (Band " + FIXRomanNumber(b) + ") ";
    for (int32_t r = 1; r <= y; ++r) {
      fixEncodeRow(lay.type, mat.ptr(1, r, b), x, writer.next(b, r));
      // An abort drops the temporary file: the old target stays.
      if (fixShowsProgress(ui) && FIXProgress(r, text) != 0) return;
    }
  }
  writer.flush();
  // A raw grid of VOID values or the leading bytes alone still make a file of full length.
  if (f.length() < lay.fileEnd()) f.resize(lay.fileEnd());
  target.commit();
  fixProgressEnd(ui);
  fixStatus(ui, "Image matrix written.");
}

void FIXRawRead(FIXHeader& hdr, int32_t& x, int32_t& y, FIXMatrix& mat, const std::string& fil,
                int32_t offset, const std::string& typ, FixUi ui) {
  uint8_t bands = 1;
  FIXHdrInit(hdr, x, y, bands, 0, typ);
  RawModeScope scope(offset);
  FIXMatRead(hdr, mat, fil, ui);
}

void FIXRawWrite(FIXHeader& hdr, int32_t& x, int32_t& y, const FIXMatrix& mat,
                 const std::string& fil, int32_t offset, const std::string& typ, FixUi ui) {
  uint8_t bands = 1;
  FIXHdrInit(hdr, x, y, bands, 0, typ);
  RawModeScope scope(offset);
  FIXMatWrite(hdr, mat, fil, ui);
}

}  // namespace qlb
