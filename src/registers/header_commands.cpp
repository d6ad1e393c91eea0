/*
 * Changes single header entries of a register in RMHdr and brings back the undo image. The setters
 * work on the register number and return silently when it is outside the table. Only the data type
 * change goes on to touch grey values, through DIPClipToType. The resolution change derives its
 * factors from FIXCoordParams and then rewrites either the scales or the geo corners, not both.
 */
#include "registers/header_commands.h"

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "fix/coords.h"
#include "registers/bands_clip.h"
#include "registers/registers.h"

namespace qlb {

namespace {

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

void limitLevel(double& v) {
  if (v > 1E12) v = 1E12;
  if (v < -1E12) v = -1E12;
}

// The key is compared with upper-cased text and so must be three capitals; name is what goes into
// the header.
struct DataTypeRow {
  const char* key;
  const char* name;
  const char* status;
};

constexpr DataTypeRow kDataTypes[] = {
    {"VOI", "VOID", "Data type 0 bit Void selected."},
    {"BIN", "BINARY", "Data type 1 bit Binary selected."},
    {"NON", "NONARY", "Data type 3,2 bit Nonary selected."},
    {"BYT", "BYTE", "Data type 8 bit Byte selected."},
    {"CHA", "CHAR", "Data type 16 bit Char selected."},
    {"SHO", "SHORT", "Data type 16 bit Short selected."},
    {"REL", "RELIEF", "Data type 16 bit Relief selected."},
    {"TET", "TETRABYT", "Data type 32 bit Tetrabyte selected."},
    {"INT", "INTEGER", "Data type 32 bit Integer selected."},
    {"FIX", "FIXPOINT", "Data type 32 bit Fixpoint selected."},
    {"SIN", "SINGLE", "Data type 32 bit Single selected."},
    {"OCT", "OCTABYT", "Data type 64 bit Octabyte selected."},
    {"LON", "LONG", "Data type 64 bit Long selected."},
    {"CUR", "CURRENCY", "Data type 64 bit Currency selected."},
    {"DOU", "DOUBLE", "Data type 64 bit Double selected. (Internal only Single precision use)"},
    {"COM", "COMPLEX", "Data type 64 bit Complex selected. (Internal only real part use.)"},
};

// A wanted resolution this close to 0 is taken as 0 with its sign kept apart.
void limitResolution(double& f) {
  // An exact 0 stays 0 and makes divide fail later; 1E-20 becomes 1E-18.
  if (std::fabs(f) < 1E-18) f = (f > 0 ? 1 : f < 0 ? -1 : 0) * 1E-18;
}

// Raises the run-time failure instead of letting an infinity reach the fixed-point header fields.
double divide(double a, double b) {
  if (b == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  return a / b;
}

}  // namespace

// The limits are applied before the register check, so the caller's values change even for an
// invalid n.
void SUBBilLevelsSet(FIXMatrix& M, int32_t n, double& B, double& W) {
  limitLevel(B);
  limitLevel(W);
  if (!validRegister(n)) return;
  RMHdr[n].RadBLev = Fixed4::fromDouble(B);
  RMHdr[n].RadWLev = Fixed4::fromDouble(W);
}

void SUBBilDataTypeSet(FIXMatrix& M, int32_t n, std::string& T) {
  if (!validRegister(n)) return;
  const std::string key = toUpperText(textLeft(T, 3));
  const char* status = "";
  for (const DataTypeRow& r : kDataTypes) {
    if (key == r.key) {
      RMHdr[n].ImgDTyp = r.name;
      status = r.status;
      break;
    }
  }
  // The clip reads the type from the header, so it must come after the loop. With "byte" the key
  // is BYT and the header holds BYTE by now; with an unknown key the clip still runs, for the old
  // type.
  DIPClipToType(M, n);
  platform().setStatusText(status);
}

void SUBBilUndo() {
  Platform& p = platform();
  if (RMUndoValid == -1) {
    DIPRegMove(RM04, 4);
    // A failed move keeps its own code and leaves the status field alone.
    if (FIXErrCode != 0) return;
    p.setStatusText("Undo executed - last operation cancelled.");
    return;
  }
  p.showMessage("No Undo image available.", "Undo");
  p.setStatusText("Undo failed.");
  FIXErrCode = err::Cancelled;
}

std::function<void(int16_t)> HFDumpWindowOpen;

void SUBBilDump() {
  if (HFDumpWindowOpen) HFDumpWindowOpen(0);
}

void SUBBilDumpEdit() {
  if (HFDumpWindowOpen) HFDumpWindowOpen(-1);
}

void SUBBilResolutionSet(FIXMatrix& M, int32_t n, double& FX, double& FY, int32_t& mode) {
  if (mode > 1.5) mode = 2;
  if (mode < 1 || !validRegister(n)) return;
  limitResolution(FX);
  limitResolution(FY);
  FIXHeader& h = RMHdr[n];
  FIXCoordParamsOut c;
  FIXCoordParams(h, c);
  if (FIXErrCode != 0) return;
  // Factor between present and wanted resolution: 100 pixels per cm now and 50 wanted give 2.
  const double ex = divide(c.pixelsPerCmX, FX);
  const double ey = divide(c.pixelsPerCmY, FY);
  if (mode == 1) {
    const double sx = c.storedScaleX, sy = c.storedScaleY;
    const double newX = divide(sx, ex);
    // Both scales are computed before either is stored, so a zero divisor leaves the header
    // unchanged. With a factor of 2 a scale of 1 : 1000 becomes 1 : 500.
    const Fixed4 scaX = Fixed4::fromDouble(newX);
    const Fixed4 scaY = Fixed4::fromDouble(divide(sy, ey));
    h.GeoScaX = scaX;
    h.GeoScaY = scaY;
    platform().setStatusText("Image resolution changed by scale changing 1 : " + formatGeneral(sx) +
                             " to 1 : " + formatGeneral(newX) + ".");
    return;
  }
  // Fixed-point arithmetic throughout, each product rounded to 4 decimals; the point one
  // pixel west and south of the south-west pixel centre keeps its coordinates.
  const Fixed4 neX = h.GeoSWPX + Fixed4::fromDouble((h.GeoNEPX - h.GeoSWPX).toDouble() * ex);
  const Fixed4 neY = h.GeoSWPY + Fixed4::fromDouble((h.GeoNEPY - h.GeoSWPY).toDouble() * ey);
  // Shift that holds the fixed point. With corners 100 and 190, pixel size 10 and factor 2, neX is
  // 280 and dx is -10, giving 110 and 290; one new pixel of 20 west of 110 is 90, as before.
  const Fixed4 dx = Fixed4::fromDouble(c.pixelX) - Fixed4::fromDouble(c.pixelX * ex);
  const Fixed4 dy = Fixed4::fromDouble(c.pixelY) - Fixed4::fromDouble(c.pixelY * ey);
  const Fixed4 swX = h.GeoSWPX - dx, swY = h.GeoSWPY - dy;
  const Fixed4 newNeX = neX - dx, newNeY = neY - dy;
  h.GeoSWPX = swX;
  h.GeoNEPX = newNeX;
  h.GeoSWPY = swY;
  h.GeoNEPY = newNeY;
  platform().setStatusText("Image resolution changed by geo coordinates redefinition.");
}

}  // namespace qlb
