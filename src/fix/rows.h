#pragma once
// Row access: a Fix file stays open across calls, and single rows (all bands of one row)
// move between the file and a row buffer by row number. The way large images are processed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

// One image row of every band: columns -15 .. X + 16 (the margin of 16 on each side, as
// image matrices have it) by bands 1 .. B, columns fastest.
class FIXLine {
 public:
  // New bounds; contents undefined until filled (the routines fill every element).
  void redim(int32_t x, int32_t bands);
  void erase() {
    data_.clear();
    data_.shrink_to_fit();
    x_ = bands_ = 0;
    dims_ = false;
  }
  bool hasDims() const { return dims_; }
  int lbound(int dim) const { return dim == 1 ? -kFrame + 1 : 1; }
  int ubound(int dim) const { return dim == 1 ? x_ + kFrame : bands_; }

  float& operator()(int x, int b) { return data_[index(x, b)]; }
  float operator()(int x, int b) const { return data_[index(x, b)]; }
  float* ptr(int x, int b) { return data_.data() + index(x, b); }
  const float* ptr(int x, int b) const { return data_.data() + index(x, b); }

 private:
  size_t index(int x, int b) const {
    return static_cast<size_t>(b - 1) * static_cast<size_t>(x_ + 2 * kFrame) +
           static_cast<size_t>(x + kFrame - 1);
  }
  std::vector<float> data_;
  int32_t x_ = 0, bands_ = 0;
  bool dims_ = false;
};

// Opens an existing Fix file for row access and reads its header into hdr. The file is
// opened read-only; the first FIXLinWrite or FIXLinClose on it opens it for writing. A
// missing file is not created. filNo receives the file's number, 0 on any failure.
// Codes: 38 empty or missing file; 40 wrong identification before 41..44 sizes before 46 data type;
// 52 a file shorter than its header claims (or than a header); 51 a file beyond 2 GB;
// 59 failures of the file system (a FIFO or a device included).
void FIXLinOpen(FIXHeader& hdr, int16_t& filNo, const std::string& fil);
// Writes hdr back as the file's header (with the library version) and closes the file.
void FIXLinClose(FIXHeader& hdr, int16_t& filNo);
// Closes the file without touching it; always leaves FIXErrCode 0.
void FIXLinQuit(FIXHeader& hdr, int16_t& filNo);
// Sizes lin for hdr: band b gets val[b - 1] in columns 1..X (the margin value beyond val),
// the margin FIXDefaultValue. Codes: 40..46, 50 not enough memory, 59.
void FIXLinClear(FIXHeader& hdr, FIXLine& lin, std::span<const float> val);
// Reads row linNo (1 = southern row) of every band into lin, which is re-created for hdr;
// the margin gets FIXDefaultValue. Codes: 40..46, 55 below row 1, 56 above row Y (lin
// unchanged), 50, 59 (a row the file no longer holds included).
void FIXLinRead(FIXHeader& hdr, FIXLine& lin, int16_t& filNo, int32_t& linNo);
// Writes columns 1..X of every band of lin as row linNo, encoded in the header's type.
// A buffer that does not cover the header's columns and bands is refused before anything
// is written (59). Codes: 40..46, 55, 56, 59.
void FIXLinWrite(FIXHeader& hdr, const FIXLine& lin, int16_t& filNo, int32_t& linNo);

// Closes every file left open by row access (the command engine does this before each
// command, so that a file left mounted by an ended operation is released).
void fixCloseAllRowFiles();
// Number of files open for row access.
int fixOpenRowFileCount();

}  // namespace qlb
