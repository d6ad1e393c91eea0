#include "fix/rows.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/globals.h"
#include "fix/stored_rows.h"

namespace qlb {

namespace {

struct OpenFile {
  BinaryFile file;
  std::string path;
  bool writable = false;
};

std::map<int16_t, OpenFile>& openFiles() {
  static std::map<int16_t, OpenFile> files;
  return files;
}

int16_t nextFreeNumber() {
  const auto& files = openFiles();
  for (int16_t n = 1; n < INT16_MAX; ++n)
    if (files.find(n) == files.end()) return n;
  raiseFailure(67, "Too many files");
}

OpenFile& openFile(int16_t no) {
  auto it = openFiles().find(no);
  if (it == openFiles().end()) raiseFailure(rt::BadFileName, "Bad file name or number");
  return it->second;
}

// Sources stay read-only; a file is opened for writing only when a row or the header is
// written into it.
void makeWritable(OpenFile& e) {
  if (e.writable) return;
  // Opened beside the reading handle, so that a file that cannot be written stays readable.
  BinaryFile rw(e.path, BinaryFile::Mode::Update);
  e.file = std::move(rw);
  e.writable = true;
}

// Scratch for one packed row of one band.
std::vector<uint8_t>& scratch(int64_t n) {
  static std::vector<uint8_t> buf;
  if (buf.size() < static_cast<size_t>(n)) buf.resize(static_cast<size_t>(n));
  return buf;
}

// Header check plus the row-number checks; true when the row may be moved.
bool checkRow(FIXHeader& hdr, int32_t linNo, FixLayout& lay) {
  double bits = 0;
  int32_t x = 0, y = 0, bands = 0;
  FIXHdrCheck(hdr, bits, x, y, bands);
  if (linNo < 1) FIXErrCode = err::RowBelow1;
  if (linNo > y) FIXErrCode = err::RowAbove;
  if (FIXErrCode != 0) return false;
  lay = fixLayout(hdr, x, y, bands);
  // Positions of the format are 32-bit signed.
  if (lay.rowOffset(bands, linNo) + lay.packed > kFixMaxFileEnd)
    raiseFailure(rt::Overflow, "Overflow");
  return true;
}

void fill(float* p, size_t n, float v) { std::fill(p, p + n, v); }

}  // namespace

void FIXLine::redim(int32_t x, int32_t bands) {
  if (x < 0 || bands < 1) raiseSubscriptOutOfRange();
  data_.resize(static_cast<size_t>(x + 2 * kFrame) * static_cast<size_t>(bands));
  x_ = x;
  bands_ = bands;
  dims_ = true;
}

void FIXLinOpen(FIXHeader& hdr, int16_t& filNo, const std::string& fil) {
  FIXErrCode = 0;
  filNo = 0;
  fixTrap([&] {
    // A missing file is code 38 like an empty one, and is not created.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(fil), ec) && !ec) {
      FIXErrCode = err::NoFile;
      return;
    }
    BinaryFile f(fil, BinaryFile::Mode::Read);
    const int64_t length = f.length();
    if (length == 0) {
      FIXErrCode = err::NoFile;
      return;
    }
    FixLayout lay;
    fixReadFileHeader(f, hdr, lay);
    // A wrong identification wins over bad sizes, and bad sizes over an unknown type.
    if (hdr.ImgYYYY > FIXMAXCOREY) FIXErrCode = err::RowsAbove;
    if (hdr.ImgYYYY < 1) FIXErrCode = err::RowsBelow1;
    if (hdr.ImgXXXX > FIXMAXCOREX) FIXErrCode = err::ColumnsAbove;
    if (hdr.ImgXXXX < 1) FIXErrCode = err::ColumnsBelow1;
    if (!(hdr.ImgType == "FIXIMAGE")) FIXErrCode = err::NotFixImage;
    if (FIXErrCode != 0) return;
    // As for whole images: a file shorter than its header claims (a header of fewer than
    // 512 bytes included) is refused, so that no row is read past its end.
    if (!fixCheckReadable(lay, length)) return;
    const int16_t no = nextFreeNumber();
    openFiles()[no] = OpenFile{std::move(f), fil, false};
    filNo = no;
  });
}

void FIXLinClose(FIXHeader& hdr, int16_t& filNo) {
  FIXErrCode = 0;
  fixTrap([&] {
    OpenFile& e = openFile(filNo);
    // Whatever happens, the file does not stay open.
    struct Release {
      int16_t no;
      ~Release() { openFiles().erase(no); }
    } release{filNo};
    hdr.ImgTyp2 = FIXLIB_VERSION;
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    makeWritable(e);
    e.file.writeAt(0, buf, sizeof buf);
    e.file.close();
  });
  filNo = 0;
}

void FIXLinQuit(FIXHeader& /*hdr*/, int16_t& filNo) {
  openFiles().erase(filNo);
  filNo = 0;
  FIXErrCode = 0;
}

void FIXLinClear(FIXHeader& hdr, FIXLine& lin, std::span<const float> val) {
  FIXErrCode = 0;
  const float margin = FIXDefaultValue;
  fixTrap([&] {
    double bits = 0;
    int32_t x = 0, y = 0, bands = 0;
    FIXHdrCheck(hdr, bits, x, y, bands);
    if (FIXErrCode != 0) return;
    lin.redim(x, bands);
    for (int32_t b = 1; b <= bands; ++b) {
      const float inner = static_cast<size_t>(b) <= val.size() ? val[b - 1] : margin;
      float* p = lin.ptr(-kFrame + 1, b);
      fill(p, kFrame, margin);
      fill(p + kFrame, static_cast<size_t>(x), inner);
      fill(p + kFrame + x, kFrame, margin);
    }
  }, err::OutOfMemory);
}

void FIXLinRead(FIXHeader& hdr, FIXLine& lin, int16_t& filNo, int32_t& linNo) {
  FIXErrCode = 0;
  const float margin = FIXDefaultValue;
  fixTrap([&] {
    FixLayout lay;
    if (!checkRow(hdr, linNo, lay)) return;
    OpenFile& e = openFile(filNo);
    lin.redim(lay.x, lay.bands);
    for (int32_t b = 1; b <= lay.bands; ++b) {
      float* p = lin.ptr(-kFrame + 1, b);
      fill(p, kFrame, margin);
      fill(p + kFrame + lay.x, kFrame, margin);
      float* image = p + kFrame;
      const int64_t at = lay.rowOffset(b, linNo);
      // A row that the file does not hold (it was cut short after the open) is a failure,
      // never a row of zeros.
      if (lay.packed == 0) {
        fill(image, static_cast<size_t>(lay.x), 0.0f);
      } else if (lay.type == FixType::Single) {
        e.file.readAt(at, image, static_cast<size_t>(lay.packed));
      } else {
        std::vector<uint8_t>& buf = scratch(lay.packed);
        e.file.readAt(at, buf.data(), static_cast<size_t>(lay.packed));
        fixDecodeRow(lay.type, buf.data(), lay.x, image);
      }
    }
  }, err::OutOfMemory);
}

void FIXLinWrite(FIXHeader& hdr, const FIXLine& lin, int16_t& filNo, int32_t& linNo) {
  FIXErrCode = 0;
  fixTrap([&] {
    FixLayout lay;
    if (!checkRow(hdr, linNo, lay)) return;
    OpenFile& e = openFile(filNo);
    if (!lin.hasDims() || lin.ubound(1) < lay.x || lin.ubound(2) < lay.bands)
      fixRaiseMatrixTooSmall();
    if (lay.packed == 0) return;
    makeWritable(e);
    for (int32_t b = 1; b <= lay.bands; ++b) {
      const int64_t at = lay.rowOffset(b, linNo);
      if (lay.type == FixType::Single) {
        e.file.writeAt(at, lin.ptr(1, b), static_cast<size_t>(lay.packed));
      } else {
        std::vector<uint8_t>& buf = scratch(lay.packed);
        fixEncodeRow(lay.type, lin.ptr(1, b), lay.x, buf.data());
        e.file.writeAt(at, buf.data(), static_cast<size_t>(lay.packed));
      }
    }
  });
}

void fixCloseAllRowFiles() { openFiles().clear(); }

int fixOpenRowFileCount() { return static_cast<int>(openFiles().size()); }

}  // namespace qlb
