#pragma once
// The 32 image registers: pixel matrices, headers, file names, in-use flags and roles, the
// flags that describe the accumulator, and the transfers between registers (store, move,
// copy, duplicate, swap, release). Register 0 is the accumulator, register 4 its undo
// copy, 8 and 9 the secondary and tertiary operand, 24 to 31 scratch images.
//
// Also the shared slot tables of the file-to-file operations (large-image and geometry
// slots) and the per-band clear vectors, which every subsystem reads.

#include <cstdint>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"
#include "fix/rows.h"

namespace qlb {

inline constexpr int32_t kRegisterCount = 32;

// ---- register tables -------------------------------------------------------------------
// One matrix per register; RM00 .. RM31 name the same objects as RMMatrices[0 .. 31].
extern FIXMatrix RMMatrices[kRegisterCount];
extern FIXMatrix &RM00, &RM01, &RM02, &RM03, &RM04, &RM05, &RM06, &RM07, &RM08, &RM09, &RM10,
    &RM11, &RM12, &RM13, &RM14, &RM15, &RM16, &RM17, &RM18, &RM19, &RM20, &RM21, &RM22, &RM23,
    &RM24, &RM25, &RM26, &RM27, &RM28, &RM29, &RM30, &RM31;
// The matrix of register n (0 .. 31).
inline FIXMatrix& RMMatrix(int32_t n) { return RMMatrices[n]; }

extern FIXHeader RMHdr[kRegisterCount];
extern std::string RMFile[kRegisterCount];
extern int16_t RMUsed[kRegisterCount];  // -1 holds an image, 0 free
extern std::string RMRole[kRegisterCount];

// ---- accumulator flags (-1 true, 0 false) ------------------------------------------------
extern int16_t RMUndoValid;      // register 4 holds the accumulator before the last operation
extern int32_t RMSkipCount;      // coming commands whose load cycle keeps register 4
extern int16_t RMAccChanged;     // pixels changed since loaded or saved
extern int16_t RMAccHdrChanged;  // header changed since loaded or saved
extern int16_t RMAccReadOnly;    // the accumulator's file may not be written or deleted
extern int32_t RMShown;          // register shown in the main window
// Register of the last register-button click; the register control window selects it too.
// It outlives both and is not reset by the initialisation.
extern int32_t RMSelected;

// Texts the registers carry in RMFile.
inline constexpr const char* kNoFileYet = "<Noch keine Datei geöffnet>";

// Restores the start-up state: registers 1 .. 31 free with 2 x 2 x 2 placeholders, the
// accumulator 800 x 600 x 3 "FIXPOINT" in use, roles, flags 0.
void resetRegisters();

// "RM04: " for register 4.
std::string RMLabel(int32_t n);
// True when the register's name is a file of its own (not empty, not in angle brackets).
bool RMHasFileName(int32_t n);

// ---- transfers ----------------------------------------------------------------------------
// Each takes the matrix of a register together with that register's number. They report
// through FIXErrCode and the status field.
void DIPRegStore(FIXMatrix& T, int32_t n);
void DIPRegMove(FIXMatrix& S, int32_t n);
void DIPRegCopyByNumber(int32_t a, int32_t b);
void DIPRegCopyToNumber(FIXMatrix& S, int32_t a, int32_t b);
void DIPRegCopy(FIXMatrix& S, int32_t a, FIXMatrix& T, int32_t b);
void DIPRegDuplicate(FIXMatrix& S, int32_t a, FIXMatrix& T, int32_t b);
void DIPRegSwapByNumber(int32_t a, int32_t b);
void DIPRegSwapWithNumber(FIXMatrix& A, int32_t a, int32_t b);
void DIPRegSwap(FIXMatrix& A, int32_t a, FIXMatrix& B, int32_t b);
void DIPRegFree(FIXMatrix& T, int32_t n);

// ---- register helpers of the utility library ----------------------------------------------
// Number of dimensions of register n's matrix: 3 when it has one, 0 without.
int32_t QLBRegisterDims(int32_t n);
// Sets the black and white levels of grey-value norm 1 .. 4 and appends its text to the
// status field (only a blank for any other norm).
void QLBNormSet(FIXHeader& hdr, int32_t norm);

// ---- shared slot tables --------------------------------------------------------------------
inline constexpr int32_t kLargeImageSlots = 256;
inline constexpr int32_t kGeometrySlots = 8;
extern std::string LIFile[kLargeImageSlots];
extern FIXHeader LIHdr[kLargeImageSlots];
extern int16_t LIUsed[kLargeImageSlots];
// Row buffers of the large-image code, 1 .. 32 (element 0 unused).
inline constexpr int32_t kRowBuffers = 32;
extern FIXLine LIRowBuf[kRowBuffers + 1];
extern std::string GEOFile[kGeometrySlots];
extern FIXHeader GEOHdr[kGeometrySlots];
extern int16_t GEOUsed[kGeometrySlots];

// Per-band clear values, bands 1 .. 32 (element 0 unused).
inline constexpr int32_t kMaxBands = 32;
extern float BandZero[kMaxBands + 1];
extern float BandMinus500[kMaxBands + 1];
extern float BandEmpty[kMaxBands + 1];
// Clear value of new images: 0, or 10 while TestFlag is -1 (set by resetSlotTables).
extern float BandNewImage[kMaxBands + 1];

// Start-up state of the slot tables and band vectors.
void resetSlotTables();

}  // namespace qlb
