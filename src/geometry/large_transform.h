#pragma once
// The large-image forms of the control-point transformation, the rotation and the
// rotation-stretch: each solves its model as the register form does, leaves its working
// files ("tmp_" and a tag, then 70.pas, 71.coe and 72.coe for the control-point models,
// tmp_ro10..12 for the rotation, tmp_rx30..32 for the rotation-stretch) and hands the sets
// to the large-image resampler, which makes the BYTE target file from the source file.

#include <cstdint>
#include <string>

namespace qlb {

// Transforms the Fix file source into target by the model of that name with the first valid
// pairs of the control-point table. The working files take "tmp_" and the first two letters
// of the model's text (the cubic model "cu"). Result in FIXErrCode: 75 or 76 from the pair
// extraction (with a box), the solver's 77, 78 or 90 (with a box), else the resampler's
// code; a run-time failure 86 unless TestFlag is -1.
void SUBGeoPassTransformLarge(std::string& source, std::string& target, int32_t& mode, const std::string& modelName);

// Rotates the Fix file source by angle degrees (clockwise, north up) about the centre of its
// corner pixels into target. A source whose header cannot be read goes on to the resampler,
// which reports the failed read. Results as SUBGeoPassTransformLarge without the pairs.
void SUBGeoRotateLarge(std::string& source, std::string& target, double& angle, int32_t& mode);

// Rotation, enlargement (per cent) and shear (degrees) of the Fix file source into target,
// solved in double precision whatever OptMatAriTyp says.
void SUBGeoRotStretchLarge(std::string& source, std::string& target, double& percent, double& rotation,
                           double& shear, int32_t& mode);

}  // namespace qlb
