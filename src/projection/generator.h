#pragma once
// Projection engine G: runs a user's RTA program once for every pixel of a target geometry
// (margin included, rows outer) and stores what it answers, the source geo position x', y',
// as a coordinate image: band 1 x', band 2 y', SINGLE, each value limited to ±1e36. The
// translators resample through it without running the program again.
//
// The target header is the source's with the geometry of OptGeoTarMod and the generator
// fields (RttGeneratorHeader). z is set to 0 before every run; x', y' are not reset, so a
// program that ends without setting them hands on the values of the pixel before. Codes as
// the transformator's: 37 an empty program, 86 a trapped failure, 90/91 an abort, the header
// reader's code for an unreadable geometry file.

#include <cstdint>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

void SUBRttGenerator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, std::string& program);

// The rows of a coordinate image in T (header hdr): the program once per pixel, margin
// included, rows outer; x' into band 1, y' into band 2. With generatorRules (engine G) z is
// set to 0 before every run and the values are limited to ±1e36; without (the animator) z is
// left to the program and a value beyond the range of a 32-bit value is a run-time failure.
// False when the user aborted (abortText written, the code stays).
bool RttCoordinateRows(FIXMatrix& T, const FIXHeader& hdr, const std::string& progress, const char* abortText,
                       bool generatorRules);

}  // namespace qlb
