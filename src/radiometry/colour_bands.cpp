// Colour separation into the single-band registers and the syntheses from them.

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "core/platform.h"
#include "fix/progress.h"
#include "radiometry/colour.h"
#include "radiometry/colour_frame.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kFirstBandRegister = 10;
constexpr int32_t kMaxSeparated = 8;


bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

void requireRegister(int32_t n) {
  if (!validRegister(n)) raiseSubscriptOutOfRange();
}

struct Synthesis {
  std::vector<int32_t> bands;  // registers, in band order of the result
  const char* model;
  const char* fileName;
  const char* text;  // of its messages
  bool setsErrText;
};

// What rowsThenBlocks leaves in out for spans that copy the bands of stacked: the polls go
// through the blocks, and an abort clears the columns beyond the last block polled.
bool takeStacked(FIXMatrix& out, FIXMatrix& stacked, const std::string& text) {
  int32_t done = stacked.lbound(1) - 1;
  const bool finished = colour::columnBlocks(
      stacked, text, [&](int32_t, int32_t x0, size_t n) { done = x0 + static_cast<int32_t>(n) - 1; });
  if (finished) {
    out = std::move(stacked);
    return true;
  }
  out = stacked;
  colour::clearColumnsFrom(out, done + 1);
  return false;
}

void synthesize(FIXMatrix& T, int32_t tn, const Synthesis& s, FIXMatrix* stacked = nullptr) {
  SUBChrBandCheck(s.bands);
  if (FIXErrCode != 0) {
    const uint8_t code = FIXErrCode;
    const std::string m = FIXDescErrorText(code) + " (Error code " + std::to_string(code) + "). Abort.";
    platform().showMessage(m, s.text);
    platform().setStatusText(std::string(s.text) + ": " + m);
    FIXErrCode = code;
    return;
  }
  const int32_t n = static_cast<int32_t>(s.bands.size());
  bool finished = false;
  colour::colourTrap([&] {
    requireRegister(tn);
    const FIXMatrix& first = stacked ? *stacked : RMMatrix(s.bands[0]);
    // A band register whose matrix is not RM10's shape would be read outside its bounds.
    std::array<const FIXMatrix*, 4> in{};
    bool aliased = false;
    if (stacked && (!stacked->hasDims() || stacked->lbound(3) != 1 || stacked->ubound(3) != n))
      raiseSubscriptOutOfRange();
    for (int32_t k = 0; k < n && !stacked; ++k) {
      in[k] = &RMMatrix(s.bands[k]);
      colour::requireBands(*in[k], 1);
      if (in[k]->lbound(1) != first.lbound(1) || in[k]->ubound(1) != first.ubound(1) ||
          in[k]->lbound(2) != first.lbound(2) || in[k]->ubound(2) != first.ubound(2))
        raiseSubscriptOutOfRange();
      aliased = aliased || in[k] == &T;
    }
    TargetMatrix target(T, aliased);
    FIXMatrix& out = target.get();
    RMHdr[tn] = RMHdr[s.bands[0]];
    RMUsed[tn] = -1;
    RMFile[tn] = s.fileName;
    RMHdr[tn].RadMode = s.model;
    RMHdr[tn].ImgNofB = n;
    if (!stacked) out.redim(first.lbound(1), first.ubound(1), first.lbound(2), first.ubound(2), 1, n);
    colour::progressStart(first);
    if (s.setsErrText) ErrText = s.text;
    if (stacked) {
      finished = takeStacked(out, *stacked, s.text);
      return;
    }
    finished = colour::rowsThenBlocks(first, out, s.text, [&](int32_t y, int32_t x0, size_t len) {
      for (int32_t k = 0; k < n; ++k) std::memcpy(out.ptr(x0, y, k + 1), in[k]->ptr(x0, y, 1), len * sizeof(float));
    });
  });
  if (!finished) return;
  colour::progressEnd();
  platform().setStatusText(std::string(s.text) + ": Finished.");
}

}  // namespace

void SUBChrBandCheck(const std::vector<int32_t>& registers) {
  FIXErrCode = 0;
  for (int32_t a : registers) {
    if (!validRegister(a) || RMUsed[a] == 0) {
      FIXErrCode = err::NoImage;
      return;
    }
    for (int32_t b : registers) {
      if (!validRegister(b)) continue;  // reported as not in use when the outer loop reaches it
      const FIXHeader& ha = RMHdr[a];
      const FIXHeader& hb = RMHdr[b];
      if (ha.ImgXXXX != hb.ImgXXXX) FIXErrCode = err::OtherWidth;
      if (ha.ImgYYYY != hb.ImgYYYY) FIXErrCode = err::OtherHeight;
      if (ha.GeoSWPX != hb.GeoSWPX) FIXErrCode = err::OtherGeo;
      if (ha.GeoSWPY != hb.GeoSWPY) FIXErrCode = err::OtherGeo;
      if (ha.GeoNEPX != hb.GeoNEPX) FIXErrCode = err::OtherGeo;
      if (ha.GeoNEPY != hb.GeoNEPY) FIXErrCode = err::OtherGeo;
    }
  }
}

void SUBChrColorSeparate(FIXMatrix& S, int32_t sn) {
  int32_t n = S.hasDims() ? S.ubound(3) : 0;
  if (n > 32) n = 32;
  if (n > kMaxSeparated) {
    platform().showMessage("Warning: More than 8 channels. Only 1st to 8th channel.", "Color separation");
    n = kMaxSeparated;
  }
  bool finished = false;
  colour::colourTrap([&] {
    requireRegister(sn);
    if (n >= 1) colour::requireBands(S, n);
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t r = kFirstBandRegister - 1 + j;
      FIXMatrix& out = RMMatrix(r);
      RMHdr[r] = RMHdr[sn];
      RMHdr[r].RadMode = "MONO";
      RMHdr[r].ImgNofB = 1;
      RMUsed[r] = -1;
      RMFile[r] = "<Single band " + FIXRomanNumber(j) + ">";
      const std::string text = "Color separation, band " + FIXRomanNumber(j);
      if (&out != &S) {
        // The band register shares the band's pixels with the source until one of the two is
        // written: the separated bands of a large image cost neither fresh memory nor a copy.
        // The polls then go over the columns as the copy's did; an abort clears the band's
        // columns beyond the last block polled, in a buffer of the register's own.
        out.shareBand(std::as_const(S), j);
        colour::progressStart(S);
        if (!colour::pollBlocks(S, out, text)) return;
        continue;
      }
      // A source among the band registers is read as it is being written: block by block.
      out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, 1);
      colour::progressStart(S);
      auto copy = [&](int32_t y, int32_t x0, size_t len) {
        const float* src = S.ptr(x0, y, j);
        float* dst = out.ptr(x0, y, 1);
        for (size_t i = 0; i < len; ++i) dst[i] = src[i];
      };
      if (!colour::columnBlocks(S, text, copy)) return;
    }
    finished = true;
  });
  if (!finished) return;
  colour::progressEnd();
  platform().setStatusText("Color separation: finished.");
}

void SUBChrRgbSynthesis(FIXMatrix& T, int32_t tn) {
  synthesize(T, tn, {{10, 11, 12}, "RGB", "<Synthesized RGB image>", "RGB color synthesis", false});
}

void SUBChrRgbSynthesisStacked(FIXMatrix& T, int32_t tn, FIXMatrix& stacked) {
  synthesize(T, tn, {{10, 11, 12}, "RGB", "<Synthesized RGB image>", "RGB color synthesis", false}, &stacked);
}

void SUBChrCmykSynthesis(FIXMatrix& T, int32_t tn) {
  synthesize(T, tn, {{10, 11, 12, 13}, "CMYK", "<Synthesized CMYK image>", "CMYK color synthesis", true});
}

void SUBChrXySynthesis(FIXMatrix& T, int32_t tn) {
  synthesize(T, tn, {{10, 11}, "XY", "<Synthesized XY image>", "XY color synthesis", false});
}

}  // namespace qlb
