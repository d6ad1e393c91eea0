/*
 * Clears, reads and writes whole image matrices, and wraps the read and write for grids without a
 * header. FIXRawRead and FIXRawWrite build a header from the given size and type, switch raw mode
 * on through the globals FIXRawFlag and FIXRawOffset, then call FIXMatRead or FIXMatWrite, which
 * consult those globals to choose the layout. Error codes come back in FIXErrCode; clearing and
 * reading run inside fixTrap, writing does not.
 */
#include "fix/image_io.h"

#include <algorithm>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/globals.h"
#include "fix/stored_rows.h"

namespace qlb {

namespace {

bool rawMode() { return FIXRawFlag == kFixRawFlagOn; }

// Raw mode lasts exactly as long as one raw read or write, on every way out.
class RawModeScope {
 public:
  explicit RawModeScope(int32_t offset) {
    FIXRawOffset = offset;
    FIXRawFlag = kFixRawFlagOn;
  }
  // FIXRawOffset keeps its last value; FIXMatWrite uses it only while the flag is on.
  ~RawModeScope() { FIXRawFlag.clear(); }
  RawModeScope(const RawModeScope&) = delete;
  RawModeScope& operator=(const RawModeScope&) = delete;
};

}  // namespace

void FIXMatClear(FIXHeader& hdr, FIXMatrix& mat, std::span<const float> val, FixUi ui) {
  FIXErrCode = 0;
  const float frame = FIXDefaultValue;
  fixTrap([&] { fixClearMatrix(hdr, mat, val, frame, ui, "Image matrix cleared."); },
          err::OutOfMemory);
}

void FIXMatRead(FIXHeader& hdr, FIXMatrix& mat, const std::string& fil, FixUi ui) {
  FIXErrCode = 0;
  const float frame = FIXDefaultValue;
  const bool raw = rawMode();
  fixTrap([&] {
    BinaryFile f;
    FixLayout lay;
    // A raw grid's header comes from the caller.
    if (!fixOpenImage(f, fil, hdr, lay, raw, FIXRawOffset)) return;
    fixProgressStart(ui, lay.y);
    fixStatus(ui, "Read image matrix.");
    // Reached only after the file was opened and its header accepted, so an earlier error leaves
    // the old contents of mat alone.
    mat.redimImage(lay.x, lay.y, lay.bands);
    auto text = [](int32_t b) { return "Read image matrix (band " + FIXRomanNumber(b) + ") "; };
    auto decode = [&](const uint8_t* s, int32_t x, float* d) { fixDecodeRow(lay.type, s, x, d); };
    if (!fixReadImage(f, lay, mat, frame, ui, text, decode, fixStoredAsInMemory<float>(lay, FixType::Single)))
      return;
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
  // Tested before the temporary file is created, so an image beyond the limit touches nothing on
  // disk.
  if (lay.fileEnd() > kFixMaxFileEnd) {
    FIXErrCode = err::FileTooLong;
    return;
  }
  if (!fixMatrixCovers(mat, x, y, bands)) fixRaiseMatrixTooSmall();
  fixProgressStart(ui, y);
  fixStatus(ui, "Write image matrix.");
  AtomicFile target(fil);
  BinaryFile& f = target.file();
  // Set after the check and before the header bytes are made, so the file carries it too. hdr
  // keeps it even when the write is then aborted.
  hdr.ImgTyp2 = FIXLIB_VERSION;
  if (!raw) {
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    f.writeAt(0, buf, sizeof buf);
  }
  auto text = [](int32_t b) { return "Write image matrix (Band " + FIXRomanNumber(b) + ") "; };
  auto encode = [&](const float* s, int32_t x, uint8_t* d) { fixEncodeRow(lay.type, s, x, d); };
  // An abort drops the temporary file: the old target stays.
  if (!fixWriteImage(f, lay, mat, ui, text, encode, fixStoredAsInMemory<float>(lay, FixType::Single))) return;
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
  // Declared before the call so that the flag is on while FIXMatRead runs and goes off on return.
  RawModeScope scope(offset);
  FIXMatRead(hdr, mat, fil, ui);
}

void FIXRawWrite(FIXHeader& hdr, int32_t& x, int32_t& y, const FIXMatrix& mat,
                 const std::string& fil, int32_t offset, const std::string& typ, FixUi ui) {
  uint8_t bands = 1;
  FIXHdrInit(hdr, x, y, bands, 0, typ);
  RawModeScope scope(offset);
  // A failure thrown here passes through scope, whose destructor clears the flag, so the next
  // ordinary write is not taken for a raw one.
  FIXMatWrite(hdr, mat, fil, ui);
}

}  // namespace qlb
