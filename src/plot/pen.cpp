#include "plot/pen.h"

#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/busy_flags.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "plot/shapes.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kDiscImage = 26;
constexpr int32_t kRimImage = 27;
constexpr float kShapeValue = 100;

// Every pixel of columns and rows 1 .. size whose band 1 is not 0, as its offset from
// (centre, centre), column by column.
std::vector<PLTPenOffset> readShape(const FIXMatrix& m, int32_t size, int32_t centre) {
  std::vector<PLTPenOffset> table;
  for (int32_t c = 1; c <= size; ++c)
    for (int32_t r = 1; r <= size; ++r)
      if (m(c, r, 1) != 0)
        table.push_back({static_cast<int16_t>(c - centre), static_cast<int16_t>(r - centre)});
  return table;
}

void setPixel(int32_t n, int32_t c, int32_t r) { RMMatrix(n)(c, r, 1) = kShapeValue; }

}  // namespace

void PLTMakeShapeImage(int32_t n, int32_t size, const char* name) {
  RMUsed[n] = -1;
  int32_t x = size, y = size;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[n], x, y, bands, 0, "FIXPOINT");
  RMHdr[n].RadBLev = Fixed4::fromInt(100);
  RMHdr[n].RadWLev = Fixed4::fromInt(0);
  FIXMatClear(RMHdr[n], RMMatrix(n), std::span<const float>(BandZero + 1, kMaxBands),
              FixUi::StatusAndProgress);
  // A shape image the memory check refused is not there to draw the pen into.
  if (FIXErrCode != 0) raiseFailure(rt::OutOfMemory, "Out of memory");
  RMFile[n] = name;
}

bool PLTPenGen() {
  const PLTBusyScope guard(PLTBrushGenBusy);
  if (!guard.held()) return false;
  PLTPenGenHeld();
  return true;
}

void PLTPenGenHeld() {
  const int32_t P = PENSIZE;
  if (P <= 0) {
    PLTPenDisc.clear();
    PLTPenRim.clear();
    platform().setStatusText("Plot driver: Pen size 0 = pen off");
    return;
  }
  PLTMakeShapeImage(kDiscImage, 2 * P, "<Arbeitsbildspeicher Zeichenspitze>");
  PLTMakeShapeImage(kRimImage, 2 * P, "<Pen generation work image>");
  PLTPenRegen = 0;
  // A one-pixel pen while the shape is drawn with the library's own routines.
  PLTPenDisc.assign(1, PLTPenOffset{0, 0});
  PLTPenRim.assign(1, PLTPenOffset{0, 0});

  if (P <= 2) {
    for (int32_t c = P; c <= 2 * P - 1; ++c)
      for (int32_t r = P; r <= 2 * P - 1; ++r) {
        setPixel(kDiscImage, c, r);
        setPixel(kRimImage, c, r);
      }
  }
  if (P >= 3) {
    // Larger pens are discs of radius P / 2 (a real: half pixels count), drawn by the
    // library's own circle in image coordinates and outside the stroke journal; the rim is
    // two unfilled circles a quarter pixel apart.
    const int32_t mode = COORDMODE;
    const int16_t journal = PLTJournalOn;
    COORDMODE = 0;
    PLTJournalOn = 0;
    const PLTPt centre{static_cast<double>(P), static_cast<double>(P)};
    const double r = P / 2.0;
    const float shape[1] = {kShapeValue};
    const float none[1] = {kPLTNoGrey};
    PLTCircle(RMMatrix(kDiscImage), kDiscImage, centre, r, shape, shape);
    PLTCircle(RMMatrix(kRimImage), kRimImage, centre, r, shape, none);
    PLTCircle(RMMatrix(kRimImage), kRimImage, centre, r - 0.25, shape, none);
    COORDMODE = mode;
    PLTJournalOn = journal;
  }

  PLTPenDisc = readShape(RMMatrix(kDiscImage), 2 * P, P);
  PLTPenRim = readShape(RMMatrix(kRimImage), 2 * P, P);
  if (TestFlag != -1) {
    DIPRegFree(RMMatrix(kDiscImage), kDiscImage);
    DIPRegFree(RMMatrix(kRimImage), kRimImage);
  }
  platform().setStatusText("Plot driver: New pen generated - " + std::to_string(PLTPenDisc.size()) +
                           " (" + std::to_string(PLTPenRim.size()) + ") points ...");
}

}  // namespace qlb
