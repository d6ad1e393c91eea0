/*
 * Takes an image register through one geometric transformation, from the control-point table to
 * resampled pixels. The pairs a model needs are fetched first, the solver turns them into an
 * original and an inverse coefficient set, and the resampler runs only when that solve succeeded.
 * Failures travel in global codes: MATErrCode carries the solver's result and is cleared around
 * each use, while FIXErrCode hands the outcome to the caller.
 */
#include "geometry/pass_transform.h"

#include <cctype>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/workfolder.h"
#include "geometry/control_points.h"
#include "geometry/models.h"
#include "geometry/resample.h"
#include "geometry/solver.h"
#include "core/globals.h"
#include "numerics/matfile.h"

namespace qlb {

namespace {

constexpr const char* kBoxTitle = "Geometrical transformation";

void okBox(const std::string& text) { platform().showMessage(text, kBoxTitle, MsgButtons::Ok); }

// Rewritten by every run, and only a user looking into the work folder reads them: a wait
// for the disk each would cost more than the solve (the type setter writes seven such files
// for every character).
void writeWorkMatrix(const MATMatrix& m, const std::string& title, const std::string& name) {
  MATWriteScratch(m, title, 1, 1, workFile(name));
}

// A double-precision run sets the global OptMatAriTyp to 1 for this one call. The old value goes
// back on both exits, so an exception from the solver does not leave the option changed for later
// matrix work.
void solve(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse, const GeoSolveRun& run) {
  if (!run.doublePrecision) {
    SUBGeoSolve(pairs, original, inverse, run.solveName);
    return;
  }
  const int32_t saved = OptMatAriTyp;
  OptMatAriTyp = 1;
  try {
    SUBGeoSolve(pairs, original, inverse, run.solveName);
  } catch (...) {
    OptMatAriTyp = saved;
    throw;
  }
  OptMatAriTyp = saved;
}

}  // namespace

int32_t SUBGeoModelPairCount(std::string_view modelName) { return SUBGeoModelPairs(SUBGeoModelOf(modelName)); }

std::string SUBGeoWorkPrefix(std::string_view modelName) {
  std::string two(modelName.substr(0, 2));
  // The cast to unsigned char is required because tolower is undefined for negative values other
  // than EOF. A name shorter than two letters simply gives a shorter prefix.
  for (char& c : two) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "tmp_" + two;
}

bool SUBGeoSolveForRun(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse, const GeoSolveRun& run) {
  writeWorkMatrix(pairs, run.pairTitle, run.tag + "0.pas");
  // The working files only record the run: a failed write is no failure of the solve.
  MATErrCode = 0;
  solve(pairs, original, inverse, run);
  // The code is copied before the box and the status text are shown, then moved to FIXErrCode.
  // MATErrCode ends at 0 so that a later check does not take this failure for its own.
  if (MATErrCode != 0) {
    const uint8_t code = MATErrCode;
    okBox("Error code " + std::to_string(code) + ": Bad pass point distribution.");
    platform().setStatusText(run.failureStatus);
    FIXErrCode = code;
    MATErrCode = 0;
    return false;
  }
  writeWorkMatrix(original, run.originalTitle, run.tag + "1.coe");
  writeWorkMatrix(inverse, run.inverseTitle, run.tag + "2.coe");
  MATErrCode = 0;
  return true;
}

bool SUBGeoModelPairsGet(const std::string& modelName, MATMatrix& pairs, const char* hint) {
  int32_t k = SUBGeoModelPairCount(modelName);
  SUBGeoPassPairsGet(k, pairs);
  if (FIXErrCode == 0) return true;
  okBox(std::string("No or too less control point pairs.\r\n\r\n") + hint);
  return false;
}

void SUBGeoSolveAndResample(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, MATMatrix& pairs, int32_t& mode,
                            const GeoSolveRun& run) {
  MATMatrix original, inverse;
  if (SUBGeoSolveForRun(pairs, original, inverse, run))
    SUBGeoImageResample(S, sn, T, tn, original, inverse, mode, run.resampleName);
}

void SUBGeoPassTransform(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode,
                         const std::string& modelName) {
  qlbTrap([&] {
    MATMatrix pairs;
    if (!SUBGeoModelPairsGet(modelName, pairs, "Please use pass point dialog to enter or read from a .pas file."))
      return;
    GeoSolveRun run;
    // For a model name beginning with "Af" the tag becomes "tmp_af6", which gives tmp_af60.pas,
    // tmp_af61.coe and tmp_af62.coe.
    run.tag = SUBGeoWorkPrefix(modelName) + "6";
    run.pairTitle = "QUELBA Control point file (before transformation)";
    run.solveName = run.resampleName = modelName;
    run.failureStatus = "Geometrical transformation: Equation system not solutable. Abort.";
    SUBGeoSolveAndResample(S, sn, T, tn, pairs, mode, run);
  });
}

}  // namespace qlb
