#pragma once
// Rotation of an image about its centre, and rotation with enlargement and shearing: the
// drivers build their own control-point pairs from the header's corners and the angles,
// have the Helmert (rotation) or affine (rotation-stretch) model solved and resample with
// it. Angles in degrees, clockwise with north up. The hill shading and the type setting
// call the register drivers directly and test FIXErrCode afterwards.

#include <cstdint>

#include "fix/header.h"
#include "fix/matrix.h"
#include "numerics/matlib.h"

namespace qlb {

// The centre of rotation: the midpoint of the corner pixel centres of a header.
void SUBGeoRotationCentre(const FIXHeader& h, double& cx, double& cy);

// The 2 x 4 rotation pairs: the centre onto itself, the point 1000 north of it onto the
// bearing angle at the same distance.
void SUBGeoRotationPairs(double cx, double cy, double angle, MATMatrix& pairs);

// The 3 x 4 rotation-stretch pairs: the centre onto itself, the points 1000 east and 1000
// north of it turned by the rotation (the north one by the rotation plus the shear) and
// moved to 1000 times the enlargement (in per cent) / 100.
void SUBGeoRotStretchPairs(double cx, double cy, double percent, double rotation, double shear, MATMatrix& pairs);

// Rotates register sn into tn by angle degrees. The target gets the source's header and the
// in-use mark first; the resampler then settles its geometry by OptGeoTarMod. Working files
// tmp_ro00.pas, tmp_ro01.coe, tmp_ro02.coe. Result in FIXErrCode: the solver's code (with a
// box), else the resampler's; a run-time failure 86 unless TestFlag is -1.
void SUBGeoRotate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& angle, int32_t& mode);

// Rotation, enlargement (per cent) and shear (degrees) of register sn into tn, solved in
// double precision whatever OptMatAriTyp says. Working files tmp_rx20.pas, tmp_rx21.coe,
// tmp_rx22.coe; results as SUBGeoRotate.
void SUBGeoRotStretch(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& percent, double& rotation,
                      double& shear, int32_t& mode);

}  // namespace qlb
