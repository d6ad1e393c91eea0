#pragma once
// The control-point transformation of an image register by an exact model: the pairs come
// from the control-point table, the coefficients from the exact solver, the pixels from the
// resampler. The pairs and both coefficient sets are left as working files in the work
// folder ("tmp_" and two letters of the model name, then 60.pas, 61.coe and 62.coe).

#include <cstdint>
#include <string>
#include <string_view>

#include "fix/matrix.h"
#include "numerics/matlib.h"

namespace qlb {

// The number of control-point pairs a model needs, by the first five letters of its name in
// upper case: Helmert and rectangular 2, affine 3, perspective 4, quadratic 6, cubic 10,
// quartic 15; any other name counts as Helmert.
int32_t SUBGeoModelPairCount(std::string_view modelName);

// The working-file prefix of a model name: "tmp_" and its first two letters in lower case.
std::string SUBGeoWorkPrefix(std::string_view modelName);

// The names of one run of a driver that solves its own pairs.
struct GeoSolveRun {
  std::string tag;            // working files: tag + "0.pas", tag + "1.coe", tag + "2.coe"
  std::string pairTitle;      // title of the pair file
  std::string solveName;      // model name given to the solver
  std::string resampleName;   // model name given to the resampler
  std::string failureStatus;  // status text after a failed solve
  bool doublePrecision = false;  // solve with OptMatAriTyp 1 whatever the option says
  std::string originalTitle = "QUELBA coefficient file - last original transformation";
  std::string inverseTitle = "QUELBA coefficient file - last inverse transformation";
};

// Writes the pairs into the work folder, solves both sets and writes them. False after a
// failed solve: "Error code <n>: Bad pass point distribution." is shown, the solver's code
// handed on into FIXErrCode and MATErrCode cleared; the coefficient files of an earlier run
// then stay. Failed writes of the working files do not stop the run.
bool SUBGeoSolveForRun(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse, const GeoSolveRun& run);

// The first pairs of the control-point table that the model of this name needs; false (with
// FIXErrCode 75 or 76) after the box "No or too less control point pairs." whose second
// line is hint.
bool SUBGeoModelPairsGet(const std::string& modelName, MATMatrix& pairs, const char* hint);

// SUBGeoSolveForRun, then the resampling of register sn into tn with the solved sets.
void SUBGeoSolveAndResample(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, MATMatrix& pairs, int32_t& mode,
                            const GeoSolveRun& run);

// Transforms register sn into tn by the model of that name with the first valid pairs of
// the control-point table. Result in FIXErrCode: 75 or 76 from the pair extraction (with a
// box), the solver's 77, 78 or 90 (with a box; the pair file is already written, the
// coefficient files of an earlier run stay), else the resampler's code. A run-time failure
// becomes 86 unless TestFlag is -1.
void SUBGeoPassTransform(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode,
                         const std::string& modelName);

}  // namespace qlb
