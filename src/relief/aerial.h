#pragma once
// Aerial perspective: haze imitated by changing contrast, brightness or colour of every
// pixel by the terrain height at that pixel, taken from the DEM memory RM19 (same columns
// and rows as the image, frame included). Nothing changes at the base height h1, the full
// change applies at the reference height h2, in between and beyond by r = (h - h1) / (h2 - h1):
//   contrast, logarithmic  f = f2^r (r within -150 .. 150, f at most 1e6, f2 within 0.01 .. 100)
//   contrast, linear       f = 1 + (f2 - 1) r
//   with out = f v + (1 - f) pg for both; brightness out = v + c2 r; colour out = v + o(b) r,
// the offsets turned by the sign of the complement flag. All parameters are taken as 32-bit
// reals; equal heights make h2 the next representable value above h1.
//
// An effect first checks the DEM memory against the accumulator (in use 73, columns 67, rows
// 68, geo corners 69) and stops before anything is written when it does not fit. An abort
// leaves the rows done (code 90); a failure is trapped as code 86 unless TestFlag is -1.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

inline constexpr int32_t kAirDemRegister = 19;

// The DEM memory from the accumulator, from a Fix file (asked in a dialog; a file of another
// geometry only after a Yes) and released.
void SUBAirPrepareA();
void SUBAirPrepareF();
void SUBAirFree();

// Sets FIXErrCode 73, 67, 68 or 69 and text to its message when the DEM memory does not fit
// the accumulator; otherwise text becomes " ..." and FIXErrCode stays.
void SUBAirCheckDem(std::string& text);

void SUBAirContrastLog(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& f2,
                       double& pg);
void SUBAirContrastLin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& f2,
                       double& pg);
void SUBAirLuminance(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& c2);
void SUBAirColor(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& o1,
                 double& o2, double& o3, double& o4, int32_t& complement);

}  // namespace qlb
