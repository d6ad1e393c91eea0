/*
 * Keeps the image registers as parallel tables, where index n names one register in each, and
 * carries images between them. A bad register number makes a transfer return silently; an empty
 * source sets FIXErrCode and a status text instead. Store, move, copy and duplicate then work
 * inside transferTrap, while swap only exchanges contents. The ByNumber forms look up the matrix
 * and pass down to the forms that take one. Move, copy, duplicate and swap mark the accumulator
 * changed when they write it, and clear RMUndoValid when they take from register 4.
 */
#include "registers/registers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/constants.h"
#include "core/errors.h"
#include "core/platform.h"
#include "registers/acc_overlay.h"

namespace qlb {

FIXMatrix RMMatrices[kRegisterCount];
// The references stay bound to their elements for the whole run. DIPRegSwap exchanges contents,
// not objects, so RM04 still means register 4 afterwards.
FIXMatrix &RM00 = RMMatrices[0], &RM01 = RMMatrices[1], &RM02 = RMMatrices[2],
          &RM03 = RMMatrices[3], &RM04 = RMMatrices[4], &RM05 = RMMatrices[5],
          &RM06 = RMMatrices[6], &RM07 = RMMatrices[7], &RM08 = RMMatrices[8],
          &RM09 = RMMatrices[9], &RM10 = RMMatrices[10], &RM11 = RMMatrices[11],
          &RM12 = RMMatrices[12], &RM13 = RMMatrices[13], &RM14 = RMMatrices[14],
          &RM15 = RMMatrices[15], &RM16 = RMMatrices[16], &RM17 = RMMatrices[17],
          &RM18 = RMMatrices[18], &RM19 = RMMatrices[19], &RM20 = RMMatrices[20],
          &RM21 = RMMatrices[21], &RM22 = RMMatrices[22], &RM23 = RMMatrices[23],
          &RM24 = RMMatrices[24], &RM25 = RMMatrices[25], &RM26 = RMMatrices[26],
          &RM27 = RMMatrices[27], &RM28 = RMMatrices[28], &RM29 = RMMatrices[29],
          &RM30 = RMMatrices[30], &RM31 = RMMatrices[31];

FIXHeader RMHdr[kRegisterCount];
std::string RMFile[kRegisterCount];
int16_t RMUsed[kRegisterCount];
std::string RMRole[kRegisterCount];

int16_t RMUndoValid = 0;
int32_t RMSkipCount = 0;
int16_t RMAccChanged = 0;
int16_t RMAccHdrChanged = 0;
int16_t RMAccReadOnly = 0;
int32_t RMShown = 0;
int32_t RMSelected = 0;

std::string LIFile[kLargeImageSlots];
FIXHeader LIHdr[kLargeImageSlots];
int16_t LIUsed[kLargeImageSlots];
FIXLine LIRowBuf[kRowBuffers + 1];
std::string GEOFile[kGeometrySlots];
FIXHeader GEOHdr[kGeometrySlots];
int16_t GEOUsed[kGeometrySlots];

float BandZero[kMaxBands + 1];
float BandMinus500[kMaxBands + 1];
float BandEmpty[kMaxBands + 1];
float BandNewImage[kMaxBands + 1];

namespace {

// Result codes of the transfers: no image in the source, RM31 refused by the swap.

constexpr int32_t kStartX = 800;
constexpr int32_t kStartY = 600;

// Indexed by register number, so the order matters. A role belongs to the number, not the image:
// the transfers leave RMRole alone.
const char* const kRoles[kRegisterCount] = {
    "Accumulator",     "User 1",          "User 2",          "User 3",
    "Operand",         "Stack 1",         "Stack 2",         "Stack 3",
    "Secondary operand", "Tertiary operand", "Channel 1",     "Channel 2",
    "Channel 3",       "Channel 4",       "Channel 5",       "Channel 6",
    "Channel 7",       "Channel 8",       "Protocol",        "Elevation",
    "Alpha",           "Aux 1",           "Aux 2",           "CCT",
    "Weak Scratch 1",  "Weak Scratch 2",  "Weak Scratch 3",  "Weak Scratch 4",
    "Strong Scratch 1", "Strong Scratch 2", "Strong Scratch 3", "Hard Scratch"};

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

std::string num(int32_t n) { return std::to_string(n); }

void initHeader(FIXHeader& h, int32_t x, int32_t y, uint8_t bands, const char* type) {
  FIXHdrInit(h, x, y, bands, 0, type);
}

// Bounds of a matrix, bands from 1 (a register's band bounds always start at 1; a
// released register's 0 .. 0 is given the shape it has).
void redimLike(FIXMatrix& t, const FIXMatrix& s) {
  // A source without bounds has none to pass on, so the target loses its own too.
  if (!s.hasDims()) {
    t.erase();
    return;
  }
  t.redim(s.lbound(1), s.ubound(1), s.lbound(2), s.ubound(2), s.lbound(3), s.ubound(3));
}

// The transfers report a run-time failure (mostly memory) through the central error
// report, whatever TestFlag says.
template <class Body>
void transferTrap(const char* operation, Body&& body) {
  catchFailure(std::forward<Body>(body), [&](const PendingError&) { HPErrMessage(operation); });
}

// The division is in integers: an upper row bound of 610 with add 1 gives 610 / 20 + 1 = 31. A
// matrix without bounds gives add alone.
float progressMax(const FIXMatrix& m, int add) {
  return static_cast<float>(m.hasDims() ? m.ubound(2) / 20 + add : add);
}

// A transfer into the accumulator outside a command changes the image the user edits.
void markAccumulatorWritten(int32_t target) {
  if (target == 0) RMAccChanged = -1;
}

}  // namespace

void resetRegisters() {
  // Starts at 1 because the accumulator gets a real image below instead of a placeholder.
  for (int32_t n = 1; n < kRegisterCount; ++n) {
    RMMatrices[n].redim(0, 1, 0, 1, 0, 1);
    // The leading '<' of this text makes RMHasFileName answer false, so the placeholder is not
    // taken for a file.
    RMFile[n] = kNoFileYet;
    initHeader(RMHdr[n], 0, 0, 1, "FIXPOINT");
    RMUsed[n] = 0;
  }
  RM00.redimImage(kStartX, kStartY, 3);
  initHeader(RMHdr[0], kStartX, kStartY, 3, "FIXPOINT");
  RMHdr[0].RadMode = "RGB";
  RMUsed[0] = -1;
  RMFile[0].clear();
  for (int32_t n = 0; n < kRegisterCount; ++n) RMRole[n] = kRoles[n];
  RMUndoValid = 0;
  RMSkipCount = 0;
  RMAccChanged = 0;
  RMAccHdrChanged = 0;
  RMAccReadOnly = 0;
  RMShown = 0;
  // An error code still pending at the call is dropped here.
  FIXErrCode = 0;
}

std::string RMLabel(int32_t n) {
  // Large enough for any 32-bit number: "RM", up to 11 characters, ": " and the final zero make
  // 16.
  char buf[16];
  std::snprintf(buf, sizeof buf, "RM%02d: ", static_cast<int>(n));
  return buf;
}

bool RMHasFileName(int32_t n) {
  // The order of the tests matters: the number is checked before it indexes RMFile, and the name
  // is known to be non-empty before its first character is read.
  return validRegister(n) && !RMFile[n].empty() && RMFile[n][0] != '<';
}

// Puts the accumulator's image, header and file name into register n. T must be the matrix of that
// register, since the tables are written by n and the pixels through T.
void DIPRegStore(FIXMatrix& T, int32_t n) {
  if (!validRegister(n)) return;
  if (RMUsed[0] == 0) {
    platform().setStatusText("Load error: Accumulator empty.");
    FIXErrCode = err::NoImage;
    return;
  }
  transferTrap("Image load error.", [&] {
    RMUsed[n] = -1;
    RMFile[n] = RMFile[0];
    RMHdr[n] = RMHdr[0];
    // When T is the accumulator itself there is nothing to share, and the progress range stays as
    // it was.
    if (&T != &RM00) {
      // Shared, not copied: most commands build their result aside and never write the
      // accumulator's old buffer, which then simply stays with the copy.
      T.share(RM00);
      Platform& p = platform();
      p.setProgressRange(0, progressMax(RM00, 1));
      p.setAuxText("LOAD");
    }
    Platform& p = platform();
    // The range may not have been set here, so the value 1 is capped at whatever maximum the bar
    // has.
    p.setProgressValue(std::min(1.0f, p.progress().Max));
    // Register 4 now holds the accumulator as it is before the next operation, which is what undo
    // needs.
    if (n == 4) RMUndoValid = -1;
    p.setAuxText("");
    p.setStatusText("Image " + num(n) + " loaded.");
    // Comes last, so that events handled here find the register's matrix, header, name and flags
    // already updated.
    p.processEvents();
  });
}

// Brings register n's image and header into the accumulator. Despite the name, register n stays in
// use with its matrix, and RMFile[0] is not changed.
void DIPRegMove(FIXMatrix& S, int32_t n) {
  if (!validRegister(n)) return;
  if (RMUsed[n] == 0) {
    platform().setStatusText("Image move error: Empty source image " + num(n) + ".");
    FIXErrCode = err::NoImage;
    return;
  }
  transferTrap("Image move error", [&] {
    RMHdr[0] = RMHdr[n];
    RMUsed[0] = -1;
    Platform& p = platform();
    if (&S != &RM00) {
      RM00.share(S);
      p.setAuxText("MOVE");
      p.setProgressRange(0, progressMax(S, 1));
    }
    markAccumulatorWritten(0);
    // The accumulator has just taken over register 4's image, so there is no earlier state left to
    // go back to.
    if (n == 4) RMUndoValid = 0;
    p.setProgressValue(0);
    p.setStatusText("Image " + num(n) + " moved.");
    p.setAuxText("");
  });
}

// Equal numbers are a silent no-op, even for an empty register.
void DIPRegCopyByNumber(int32_t a, int32_t b) {
  if (a == b || !validRegister(a) || !validRegister(b)) return;
  // Declared outside the if so that the object, once made, lives until the copy has returned. It
  // is made only when the accumulator takes part.
  std::optional<AccOverlayAside> aside;
  if (a == 0 || b == 0) aside.emplace();
  DIPRegCopyToNumber(RMMatrix(a), a, b);
}

void DIPRegCopyToNumber(FIXMatrix& S, int32_t a, int32_t b) {
  // b has to be checked before it indexes the matrix table; a is checked in DIPRegCopy.
  if (!validRegister(b)) return;
  DIPRegCopy(S, a, RMMatrix(b), b);
}

// Copies the pixels into T's own buffer, unlike store and move, which share. The header goes
// along, but RMFile[b] keeps its text.
void DIPRegCopy(FIXMatrix& S, int32_t a, FIXMatrix& T, int32_t b) {
  if (!validRegister(a) || !validRegister(b)) return;
  if (RMUsed[a] == 0) {
    platform().setStatusText("Image copy error: Empty source image (" + num(a) + ").");
    FIXErrCode = err::NoImage;
    return;
  }
  transferTrap("Image copy error.", [&] {
    RMUsed[b] = -1;
    RMHdr[b] = RMHdr[a];
    Platform& p = platform();
    if (&S != &T) {
      // Must precede the memcpy: it gives T the bounds of S, so that S.count() floats fit.
      redimLike(T, S);
      p.setProgressRange(0, progressMax(S, 0));
      // Reading through std::as_const keeps the non-const data() from being called on the source.
      if (S.hasDims()) std::memcpy(T.data(), std::as_const(S).data(), S.count() * sizeof(float));
    }
    markAccumulatorWritten(b);
    // Only taking from register 4 matters here; copying into it does not set the flag.
    if (a == 4) RMUndoValid = 0;
    p.setProgressValue(0);
    p.setStatusText("Image copy " + num(a) + " to " + num(b) + ": Finished.");
  });
}

// Gives register b the header and matrix bounds of register a, but copies no pixel values. S and T
// may be the same matrix, which then gets a new buffer of the old shape.
void DIPRegDuplicate(FIXMatrix& S, int32_t a, FIXMatrix& T, int32_t b) {
  if (!validRegister(a) || !validRegister(b)) return;
  if (RMUsed[a] == 0) {
    platform().setStatusText("Image duplication error: Empty source image (" + num(a) + ").");
    FIXErrCode = err::NoImage;
    return;
  }
  transferTrap("Image duplication error.", [&] {
    RMUsed[b] = -1;
    RMHdr[b] = RMHdr[a];
    Platform& p = platform();
    // Read while S still has its old matrix, since S may be the T replaced below.
    p.setProgressRange(0, progressMax(S, 0));
    // Shape first: redim of the source itself would drop its bounds.
    FIXMatrix fresh;
    redimLike(fresh, S);
    // Reached only once the new matrix exists, so a failed allocation leaves T's matrix untouched.
    T = std::move(fresh);
    markAccumulatorWritten(b);
    if (a == 4) RMUndoValid = 0;
    p.setProgressValue(0);
    p.setStatusText("Image duplication " + num(a) + " to " + num(b) + ": Finished.");
  });
}

// Works like DIPRegCopyByNumber: equal numbers do nothing, and the overlay object lives until the
// swap has returned.
void DIPRegSwapByNumber(int32_t a, int32_t b) {
  if (a == b || !validRegister(a) || !validRegister(b)) return;
  std::optional<AccOverlayAside> aside;
  if (a == 0 || b == 0) aside.emplace();
  DIPRegSwapWithNumber(RMMatrix(a), a, b);
}

void DIPRegSwapWithNumber(FIXMatrix& A, int32_t a, int32_t b) {
  if (!validRegister(b)) return;
  DIPRegSwap(A, a, RMMatrix(b), b);
}

// Both registers are tested before anything is exchanged, so a refusal leaves the two as they
// were. A must belong to a and B to b, because headers and names are swapped by number.
void DIPRegSwap(FIXMatrix& A, int32_t a, FIXMatrix& B, int32_t b) {
  if (!validRegister(a) || !validRegister(b)) return;
  for (int32_t r : {a, b}) {
    if (RMUsed[r] == 0) {
      platform().setStatusText("Image swap error: Empty source image (" + num(r) + ").");
      FIXErrCode = err::NoImage;
      return;
    }
  }
  if (a == 31 || b == 31) {
    platform().setStatusText("Image swap error: Illegal RM31: use.");
    FIXErrCode = err::NotImplemented;
    return;
  }
  // Exchanging the buffers cannot fail or stop halfway, and needs no third register.
  const bool sameBounds = A.hasDims() == B.hasDims() &&
                          (!A.hasDims() || (A.lbound(1) == B.lbound(1) && A.ubound(1) == B.ubound(1) &&
                                            A.lbound(2) == B.lbound(2) && A.ubound(2) == B.ubound(2) &&
                                            A.ubound(3) == B.ubound(3)));
  // RMUsed needs no exchange, as both flags are known to be set by now.
  std::swap(RMHdr[a], RMHdr[b]);
  std::swap(RMFile[a], RMFile[b]);
  A.swap(B);
  markAccumulatorWritten(a);
  markAccumulatorWritten(b);
  // Register 4 now holds the other image, whichever side it was on.
  if (a == 4 || b == 4) RMUndoValid = 0;
  Platform& p = platform();
  p.setProgressValue(0);
  // The wording depends only on whether the bounds matched; the exchange is the same in both
  // cases.
  p.setStatusText("Images " + num(a) + " and " + num(b) +
                  (sameBounds ? ": Slow swap: Finished." : ": Fast swap: Finished."));
}

void DIPRegFree(FIXMatrix& T, int32_t n) {
  if (!validRegister(n)) return;
  // Kept and put back at the end, so that releasing a register during error handling does not
  // change the code the caller will report.
  const uint8_t code = FIXErrCode;
  // Bounds 0 .. 0 in each dimension leave a single element, which frees the image but keeps the
  // matrix dimensioned.
  T.redim(0, 0, 0, 0, 0, 0);
  RMUsed[n] = 0;
  RMFile[n].clear();
  initHeader(RMHdr[n], 1, 1, 1, "BINARY");
  FIXErrCode = code;
}

int32_t QLBRegisterDims(int32_t n) {
  if (!validRegister(n)) return 0;
  return RMMatrices[n].hasDims() ? 3 : 0;
}

// Norms 1 and 2 span 0 to Grey255 with black and white exchanged; 3 and 4 do the same between
// GreyMinus127 and Grey127.
void QLBNormSet(FIXHeader& hdr, int32_t norm) {
  const char* text = "";
  switch (norm) {
    case 1:
      hdr.RadBLev = Fixed4::fromDouble(Grey255);
      hdr.RadWLev = Fixed4::fromDouble(0);
      text = "Printing norm values selected.";
      break;
    case 2:
      hdr.RadBLev = Fixed4::fromDouble(0);
      hdr.RadWLev = Fixed4::fromDouble(Grey255);
      text = "Light intensity values selected.";
      break;
    case 3:
      hdr.RadBLev = Fixed4::fromDouble(Grey127);
      hdr.RadWLev = Fixed4::fromDouble(GreyMinus127);
      text = "Gouache norm values selected.";
      break;
    case 4:
      hdr.RadBLev = Fixed4::fromDouble(GreyMinus127);
      hdr.RadWLev = Fixed4::fromDouble(Grey127);
      text = "Light-shadow norm values selected.";
      break;
    // The levels in the header stay as they are.
    default:
      break;
  }
  Platform& p = platform();
  // Appends to the text already shown, so repeated calls lengthen it.
  p.setStatusText(p.statusText() + " " + text);
}

void resetSlotTables() {
  for (int32_t s = 0; s < kLargeImageSlots; ++s) {
    LIFile[s] = kNoFileYet;
    initHeader(LIHdr[s], 1, 1, 1, "FIXPOINT");
    LIUsed[s] = 0;
  }
  // Covers element 0 too, although row buffers count from 1.
  for (FIXLine& l : LIRowBuf) l.erase();
  for (int32_t s = 0; s < kGeometrySlots; ++s) {
    GEOFile[s].clear();
    initHeader(GEOHdr[s], 1, 1, 1, "FIXPOINT");
    GEOUsed[s] = 0;
  }
  // TestFlag is read once, so a later change reaches BandNewImage only with the next call.
  const float newImage = TestFlag == -1 ? 10.0f : 0.0f;
  for (int32_t b = 0; b <= kMaxBands; ++b) {
    BandZero[b] = 0;
    BandMinus500[b] = -500;
    BandEmpty[b] = kEmptyPixel;
    BandNewImage[b] = newImage;
  }
  FIXErrCode = 0;
}

}  // namespace qlb
