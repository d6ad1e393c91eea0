#pragma once
// Raster contour lines of a DEM. Every operation runs two passes per band: pass 1 writes a
// class for every pixel of the framed source (the frame and -9999 are heights like any
// other) into the class image RM28; pass 2 compares each pixel's class with its neighbours
// and writes the target, all but the outermost ring of the framed matrix, which stays 0.
// Source, target and RM28 must be three different registers. Target and RM28 get the
// source's bounds and bands and its header with black level 0 and white level 255.
//
// Contour class of a height h for an equidistance q (q below 0.0001 or not a number is
// classed as 0.0001): h is clamped to +-1e18 (not a number is 1e18), s = h x 100000 as a
// 32-bit float clamped to +-1e9; s and q x 100000 are rounded half to even to integers,
// the class is their quotient truncated toward zero, minus 1 when s is negative (also when
// exact: with q 10, -10 is class -2). So heights beyond +-10000 fall into the class of
// +-10000, and q x 100000 beyond the 32-bit integers (q >= 21474.836475) is a run-time
// failure at the start of pass 1.
//
// Line test of the contour line mode on the classes: 1 some of the eight neighbours
// greater, 2 some of the eight different, 3 some of the four edge neighbours greater,
// 4 some of the four different; any other mode writes nothing (the target stays 0).
//
// Unless TestFlag is -1 a run-time failure is trapped: FIXErrCode 86 (50 for lack of
// memory), number and text in FIXSysErrNumber/FIXSysErrText, the error subtext naming the
// step. An abort (FIXErrCode 90, DIPAborted -1) returns at once without the "Finished."
// text. RM28 is released at the normal end unless TestFlag is -1.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The class an equidistance is reckoned with: q, or 0.0001 when q is smaller or no number.
double contourClassingEquidistance(double q);
// q x 100000 of the classing equidistance, rounded half to even; "Overflow" (6) beyond the
// 32-bit integers.
double contourScaledEquidistance(double q);
// The contour class of h for a scaled equidistance e from contourScaledEquidistance.
int32_t contourClass(float h, double e);

// Contour lines of one equidistance: line pixels get lineValue, every other pixel 0.
void SUBRelContourGen(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float lineValue, int32_t mode,
                      double equidistance);

// Norm contours: RM28 holds class + 1; a pixel with a greater class among its eight
// neighbours gets (class + 1) x q as a 32-bit float, the lowest level above it; every other
// examined pixel -9999. The product takes the classing equidistance, so that the heights
// written are the levels of the classes also for q below 0.0001.
void SUBRelNormContours(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance);

// Lines at up to four heights (converted to 32-bit floats and sorted; a height beyond the
// float range is a failure before anything is touched): RM28 holds the zone 0, 63.75,
// 127.5, 191.25 or 255 (below the lowest height, at or above the first, ... at or above the
// fourth; no number is 0); the line test of the mode marks zone borders with lineValue; the
// target ends in the printing norm.
void SUBRelSingleContours(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float lineValue, int32_t mode,
                          double h1, double h2, double h3, double h4);

// Contour lines of one to four equidistances, run k into RM(23 + k) (one equidistance
// straight into the target) with the line values 255, 127.5, 63.75, 31.875 (the second of
// two 63.75), merged by the pixelwise maximum (through RM28 and RM29) into the target,
// which ends in the printing norm. Only an abort stops the sequence; a trapped failure of a
// run leaves its code for the engine and the sequence goes on. The third and fourth
// equidistances come from CmdParD1 and CmdParD2.
void SUBRelContours1Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1);
void SUBRelContours2Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2);
void SUBRelContours3Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2);
void SUBRelContours4Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2);

}  // namespace qlb
