#pragma once
// Projection engines F and FX: resampling through a direct generator instead of a program.
// Each generator pixel belongs to a source position and records the target geo position
// (x', y') that the source value goes to; a pair of which x' or y' is -9999 (never
// computed) is skipped, any other pair, negative coordinates included, takes part. Of
// several pixels reaching one target pixel the last in row-then-column order wins.
//
// F works on registers: the generator RM09 lies on the source RM04 through its own header
// (generator pixel -> geo -> source position; only positions 1 <= sx <= Xs, 1 <= sy <= Ys
// unrounded take part); x', y' are read in the geometry of OptGeoTarMod, in which the target
// RM00 is made (the source's header with the frame's size and geo fields, -9999 first,
// named "<Translatorbild>"). A pair lands when 1 <= c <= Xt and 1 <= r <= Yt unrounded. Mode
// (L1, clamped into 1 .. 4 and written back) 1 copies source pixel ([sx], [sy]), halves to
// even; 2 .. 4 interpolate at (sx, sy). An empty band 1 writes nothing. Each generator row
// hands the poll its source row (the generator row where that is not finite) and every
// multiple of 20 stepped over. Code 54 for a generator of fewer than 2 bands.
//
// FX works on files and the nearest neighbour only: source file, a two-band generator file
// or two one-band ones of the source's size (else 67 width, 68 height), the header of a
// target geometry file. The target is built as a byte matrix with its 16-pixel frame (every
// position -15 .. Xt + 16 is accepted, only the interior is stored) and written whole at the
// end through a temporary file: an abort or a failure keeps an old target file as it was
// and makes no new one. A source value outside 0 .. 255 after rounding ends the engine as a
// trapped failure (86). The inputs are opened read-only and closed untouched. Every read
// and write is checked; the engine ends with the library's code. A target that names one of
// the inputs is refused before anything is read (13), one beyond the format's 2 GB before its
// matrix is made (51).

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttDirectTranslator(FIXMatrix& S, int32_t sn, FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn,
                            int32_t& mode);
void SUBRttLargeDirectTranslator(std::string& source, std::string& targetGeometry, std::string& generator,
                                 std::string& target, int32_t& mode, double& unused, std::string& generatorY);

}  // namespace qlb
