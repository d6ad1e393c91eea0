/*
 * Holds the start values of the shared options and texts, and the routine that puts them back.
 * Each default stands twice, in its definition and in resetMainWindowGlobals, so a changed default
 * has to be changed in both places. The version record is separate: it is built on the first call
 * and then shared.
 */
#include "core/globals.h"

#include <filesystem>
#include <system_error>

#include "core/errors.h"

namespace qlb {

int32_t OptRelLigExp = 28;
int32_t OptRelGraMod = 1;
int32_t OptRelLinMod = 1;
int32_t OptPicDesTy2 = 1;
int32_t OptPunPagLen = 2;
int32_t OptExpMaxBit = 1;
int32_t OptGeoIntMod = 3;
int32_t OptGeoOutExp = 11;
int32_t OptGeoTarMod = 1;
int32_t OptBmpImpNrm = 2;
int32_t OptMatAriTyp = 1;
int32_t OptHarGggFac = 5;

std::string GenerationText = "Run Generation";
std::string FontVariable = "Arial";
std::string FontMonospaced = "Courier New";

void resetMainWindowGlobals() {
  OptRelLigExp = 28;
  OptRelGraMod = 1;
  OptRelLinMod = 1;
  OptPicDesTy2 = 1;
  OptPunPagLen = 2;
  OptExpMaxBit = 1;
  OptGeoIntMod = 3;
  OptGeoOutExp = 11;
  OptGeoTarMod = 1;
  OptBmpImpNrm = 2;
  OptMatAriTyp = 1;
  OptHarGggFac = 5;
  GenerationText = (TestFlag == -1) ? "Test Generation" : "Run Generation";
  FontVariable = "Arial";
  FontMonospaced = "Courier New";
}

const ProgramVersionInfo& programVersionInfo() {
  static const ProgramVersionInfo info = [] {
    ProgramVersionInfo v;
    v.title = "Quelba";
    v.major = 1;
    v.minor = 0;
    v.revision = 0;
    v.fileDescription = "Quelba cartographic relief workbench";
    v.comments = "Relief presentations from digital elevation models";
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A failed read of the link leaves exeDirectory and exeName empty instead of raising; stem
    // drops just the last extension, so "a.b.c" gives "a.b".
    if (!ec) {
      v.exeDirectory = exe.parent_path().string();
      v.exeName = exe.stem().string();
    }
    return v;
  }();
  return info;
}

}  // namespace qlb
