/*
 * Each public entry turns its parameters or the control-point table into a matrix of point pairs,
 * describes the run in a GeoSolveRun and passes both to solveAndResample. That step solves for the
 * original and the inverse coefficient set and starts the resampler only on success, so a failed
 * solve leaves the target file untouched. The rotation forms read the source header first, because
 * their pairs are built around the image centre. Every entry does its work inside qlbTrap.
 */
#include "geometry/large_transform.h"

#include "core/errors.h"
#include "fix/header.h"
#include "geometry/large_resample.h"
#include "geometry/pass_transform.h"
#include "geometry/resample.h"
#include "geometry/rotate.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// The working files and names of a large-image run; the coefficient files carry the
// large-image titles.
GeoSolveRun largeRun(const std::string& tag, const char* pairTitle, const char* solveName, const char* failureStatus) {
  GeoSolveRun run;
  run.tag = tag;
  run.pairTitle = pairTitle;
  // One name serves both the solver and the resampler; a caller that replaces it afterwards has to
  // set both fields, or the solve and the mapping could use different models.
  run.solveName = run.resampleName = solveName;
  run.failureStatus = failureStatus;
  run.originalTitle = "QUELBA coefficient file - last original transformation (large-image)";
  run.inverseTitle = "QUELBA coefficient file - last inverse transformation (large-image)";
  return run;
}

void solveAndResample(const std::string& source, const std::string& target, MATMatrix& pairs, int32_t& mode,
                      const GeoSolveRun& run) {
  MATMatrix original, inverse;
  // The inverse set is needed as well as the original one, because the resampler walks over target
  // pixels and looks each of them up in the source.
  if (SUBGeoSolveForRun(pairs, original, inverse, run))
    SUBGeoLargeImageResample(source, target, original, inverse, mode, run.resampleName);
}

// The centre of the source file's corner pixels; the header stays in geometry slot 0. A
// failed read is left to the resampler, which reads the file again and reports it.
void sourceCentre(const std::string& source, double& cx, double& cy) {
  FIXHdrRead(GEOHdr[0], source);
  // Without this reset the code of a failed header read would still stand while the equation
  // system is being solved.
  FIXErrCode = 0;
  SUBGeoRotationCentre(GEOHdr[0], cx, cy);
}

constexpr const char* kRotationFailed = "Geometrische Transformation: Abort. Equation system not solvable.";

}  // namespace

void SUBGeoPassTransformLarge(std::string& source, std::string& target, int32_t& mode, const std::string& modelName) {
  qlbTrap([&] {
    MATMatrix pairs;
    if (!SUBGeoModelPairsGet(modelName, pairs, "Please use pass poinjt dialog to enter or read from a .pas file."))
      return;
    GeoSolveRun run = largeRun(SUBGeoWorkPrefix(SUBGeoModelInfo(modelName).text) + "7",
                               "QUELBA control point file (before last large-image transformation)", "",
                               "Geometrical transformation: Equation system not solutable. Abort.");
    // Replaces the empty name given to largeRun above, so that solver and resampler both select
    // the model the caller asked for.
    run.solveName = run.resampleName = modelName;
    solveAndResample(source, target, pairs, mode, run);
  });
}

void SUBGeoRotateLarge(std::string& source, std::string& target, double& angle, int32_t& mode) {
  qlbTrap([&] {
    double cx = 0, cy = 0;
    sourceCentre(source, cx, cy);
    MATMatrix pairs;
    SUBGeoRotationPairs(cx, cy, angle, pairs);
    solveAndResample(source, target, pairs, mode,
                     largeRun("tmp_ro1", "QUELBA pass point file - last original transformation",
                              "Helmerttransformation", kRotationFailed));
  });
}

void SUBGeoRotStretchLarge(std::string& source, std::string& target, double& percent, double& rotation,
                           double& shear, int32_t& mode) {
  qlbTrap([&] {
    double cx = 0, cy = 0;
    sourceCentre(source, cx, cy);
    MATMatrix pairs;
    SUBGeoRotStretchPairs(cx, cy, percent, rotation, shear, pairs);
    GeoSolveRun run = largeRun("tmp_rx3", "QUELBA pass point file (rotation/shearing)", "Affintransformation",
                               "Geometrical transformation: Abort. Equation system not solvable.");
    run.doublePrecision = true;
    solveAndResample(source, target, pairs, mode, run);
  });
}

}  // namespace qlb
