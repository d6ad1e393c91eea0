/*
 * Splits a multi-band huge image into single-band files and joins such files into one image. Both
 * directions open their files in the slots of a HugeRun, whose headers lie in LIHdr, and then work
 * row by row through LIRowBuf[0] and LIRowBuf[1]. The target headers are derived from an opened
 * source, so the sources must be open before a target is created. FIXErrCode carries the file
 * errors and is tested after every row read or written.
 */
#include "huge/bands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr float kEmpty = -9999.0f;

std::string fourDigits(int32_t n) { return formatPattern(n, "0000"); }

void setProgressMax(int32_t rows) {
  // Divided as a floating-point number, so short images keep a fraction: 1000 rows give 50, 30
  // rows give 1.5.
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(rows / 20.0));
}

void finish(const char* text) {
  Platform& p = platform();
  // Both procedures use exactly these two row buffers, so either can end here.
  LIRowBuf[0].erase();
  LIRowBuf[1].erase();
  p.setProgressValue(0);
  p.setAuxText("");
  p.setStatusText(text);
}

// The band number of a band file name, as the number reader takes the four characters
// after "_#"; kept within int32 whatever they hold.
int32_t bandNumber(const std::string& digits) {
  const double v = roundHalfEven(QLBStrToDbl(digits));
  // Converting a double beyond the int32 range is undefined, hence the clamp first. A huge number
  // becomes 1000000 and still fails the caller's range check.
  return static_cast<int32_t>(std::clamp(v, -1e6, 1e6));
}

}  // namespace

// For "pic.fix" and band 3 the name is "pic_#0003.fix", the form that SUBTilBandCombine takes
// apart again.
std::string hugeBandName(const std::string& source, int32_t b) {
  return hugeJoinName(hugeSplitName(source), "_#" + fourDigits(b));
}

// The source is in slot 0 and band b in slot b, so the loop number serves as slot, band and file
// suffix at once. All band files are open together, and the source is read through just once.
void SUBTilBandSeparate(std::string& T1) {
  HugeRun run;
  qlbTrap([&] {
    FIXErrCode = 0;
    if (!run.open(0, T1))
      return run.errorExit("Separate huge-image: Source image mount error" + T1, FIXErrCode);
    FIXHeader& src = LIHdr[0];
    const int32_t W = src.ImgXXXX, H = src.ImgYYYY;
    // A source of 40 bands yields files for the first 32 and no others; a band count below 1 is
    // treated as 1.
    const int32_t nb = std::clamp<int32_t>(src.ImgNofB, 1, kMaxBands);
    FIXLine& srcRow = LIRowBuf[0];
    FIXLine& bandRow = LIRowBuf[1];
    bandRow.redim(W, 1);
    setProgressMax(H);
    run.setMargin(kEmpty);
    // Every band file has a slot of its own (all with the same header), so that the run
    // can tell their file numbers apart.
    for (int32_t b = 1; b <= nb; ++b) {
      const std::string name = hugeBandName(T1, b);
      FIXHeader& h = LIHdr[b];
      // Size, data type and the other header fields carry over from the source; the band count has
      // to be corrected before the file is created.
      h = src;
      h.ImgNofB = 1;
      if (!run.create(b, name))
        return run.errorExit("Separate huge-image: Single band file initialisation error." + name, FIXErrCode);
      if (!run.openCreated(b))
        return run.errorExit("Separate huge-image: Single band file mount error." + name, FIXErrCode);
    }
    for (int32_t r = 1; r <= H; ++r) {
      int16_t srcNo = run.file(0);
      FIXLinRead(src, srcRow, srcNo, r);
      if (FIXErrCode != 0) return run.errorExit("Separate huge-image: Source image read error " + T1, FIXErrCode);
      for (int32_t b = 1; b <= nb; ++b) {
        // The W values of one band lie side by side in the row, so a single copy moves band b into
        // the one band of bandRow.
        std::copy_n(srcRow.ptr(1, b), W, bandRow.ptr(1, 1));
        int16_t no = run.file(b);
        FIXLinWrite(LIHdr[b], bandRow, no, r);
        if (FIXErrCode != 0)
          return run.errorExit("Separate huge-image: Single band file write error." + hugeBandName(T1, b),
                               FIXErrCode);
      }
      if (DIPProgress(r, "Separate huge-image into single bands") == -1) return run.abortExit();
    }
    // Closing can still fail, so success is announced after it and not after the last row.
    if (!run.closeAll()) return run.errorExit("Separate huge-image: Single band file write error.", FIXErrCode);
    finish("Separate huge-image: Finished.");
  });
}

// T1 names the band file with the highest number, which tells how many there are. "pic_#0003.fix"
// gives the stem "pic", three bands and the rest ".fix"; bands 1 to 3 are opened and
// "pic_combi.fix" is written.
void SUBTilBandCombine(std::string& T1) {
  Platform& p = platform();
  const char* title = "Combine huge-image from single band: ";
  auto say = [&](const std::string& text) { p.setStatusText(title + text); };
  const size_t sep = T1.find_last_of("/\\");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const size_t us = T1.rfind('_');
  // An underscore in a folder name does not count: it must stand after the last path separator.
  if (us == std::string::npos || us < nameStart) {
    FIXErrCode = err::BandError;
    return say("No found »_« char in filename.");
  }
  // substr raises an exception when its start lies beyond the end, so a name that stops short
  // gives an empty text instead.
  const std::string digits = us + 2 < T1.size() ? T1.substr(us + 2, 4) : "";
  const int32_t nb = bandNumber(digits);
  if (nb < 1 || nb > kMaxBands) {
    FIXErrCode = err::BandError;
    return say("band nummer bbbb in filename suffix »_#bbbb« out of range: " + fourDigits(nb));
  }
  // Reached after the number has passed: "pic_x0003.fix" yields band 3 above and is turned away
  // here.
  if (us + 1 >= T1.size() || T1[us + 1] != '#') {
    FIXErrCode = err::BandError;
    return say("No found char »#« in filename suffix (type »..._#bbbb«, bbbb=band).");
  }
  const std::string stem = T1.substr(0, us);
  // Whatever follows the four digits, normally the extension; it may be empty.
  const std::string rest = us + 6 < T1.size() ? T1.substr(us + 6) : "";

  HugeRun run;
  // A file failure keeps its code (closing the files clears it): a run that failed must not
  // end as a success.
  auto fail = [&](const std::string& text) {
    const uint8_t code = FIXErrCode;
    say(text);
    run.quitAll();
    LIRowBuf[0].erase();
    LIRowBuf[1].erase();
    FIXErrCode = code;
  };
  qlbTrap([&] {
    FIXErrCode = 0;
    // Band file b in slot 1 + b; the target in slot 1.
    auto slot = [](int32_t b) { return 1 + b; };
    for (int32_t b = 1; b <= nb; ++b)
      if (!run.open(slot(b), stem + "_#" + fourDigits(b) + rest)) return fail("Source file mount error.");
    // Every band is read with the layout of the last file: a file of another size, data
    // type or band count would be read at the wrong places.
    const FIXHeader& last = LIHdr[slot(nb)];
    for (int32_t b = 1; b <= nb; ++b) {
      // The loop includes the last file itself, because its own band count must be tested as well.
      const FIXHeader& h = LIHdr[slot(b)];
      if (h.ImgXXXX != last.ImgXXXX || h.ImgYYYY != last.ImgYYYY || !(h.ImgDTyp == last.ImgDTyp) ||
          h.ImgNofB != 1)
        return fail("Source file mount error.");
    }
    const int32_t W = last.ImgXXXX, H = last.ImgYYYY;
    FIXHeader& tgt = LIHdr[1];
    tgt = last;
    // The rest of the target header, such as size and data type, is that of the last band file.
    tgt.ImgNofB = nb;
    // Row buffer numbers are independent of the file slots: this one takes a single band at a
    // time, while LIRowBuf[1] gathers all nb bands of the target row.
    FIXLine& bandRow = LIRowBuf[0];
    FIXLine& row = LIRowBuf[1];
    row.redim(W, nb);
    const std::string target = stem + "_combi" + rest;
    if (!run.create(1, target)) return fail("Target image initialisation error.");
    if (!run.openCreated(1)) return fail("Target image mount error.");
    setProgressMax(H);
    for (int32_t r = 1; r <= H; ++r) {
      for (int32_t b = 1; b <= nb; ++b) {
        int16_t no = run.file(slot(b));
        FIXLinRead(LIHdr[slot(b)], bandRow, no, r);
        if (FIXErrCode != 0) return fail("Source file read error.");
        // Band 1 of file b becomes band b of the target row, which is written once all the bands
        // are in place.
        std::copy_n(bandRow.ptr(1, 1), W, row.ptr(1, b));
      }
      int16_t tno = run.file(1);
      FIXLinWrite(tgt, row, tno, r);
      if (FIXErrCode != 0) return fail("Target image write error.");
      if (DIPProgress(r, "Combine huge-image from single band") == -1) {
        say("aborted.");
        run.abortExit();
        LIRowBuf[0].erase();
        LIRowBuf[1].erase();
        return;
      }
    }
    if (!run.closeAll()) return fail("Target image write error.");
    finish("Combine huge-image from single band: Finished.");
  });
}

}  // namespace qlb::huge
