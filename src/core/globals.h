#pragma once
// Program-wide globals that every subsystem may read: the twelve general options (set by the
// options window and the settings), the generation text, the font names of the help and text
// windows, and the program's version information. They live at the bottom so that an
// operation reads an option without knowing the window that sets it.

#include <cstdint>
#include <string>

namespace qlb {

// The twelve general options of the options window, each 1 .. its number of choices.
extern int32_t OptRelLigExp;  // default exposition (32 choices)
extern int32_t OptRelGraMod;  // gradient filter mode (3)
extern int32_t OptRelLinMod;  // contour line mode (4)
extern int32_t OptPicDesTy2;  // image display/desktop type (8)
extern int32_t OptPunPagLen;  // plot undo buffer length (3)
extern int32_t OptExpMaxBit;  // maximum export bit depth (2)
extern int32_t OptGeoIntMod;  // geometry interpolation mode (4)
extern int32_t OptGeoOutExp;  // default outer margin continuation (11)
extern int32_t OptGeoTarMod;  // target geometry construction mode (3)
extern int32_t OptBmpImpNrm;  // grey value import treatment (2)
extern int32_t OptMatAriTyp;  // matrix arithmetics type (5)
extern int32_t OptHarGggFac;  // multiquadric smoothing strength (9)

// "Run Generation", or "Test Generation" when the test flag was on at the initialisation.
extern std::string GenerationText;
// Font names of the proportional and the monospaced text of the help and text windows.
extern std::string FontVariable;
extern std::string FontMonospaced;

// Sets the options to their defaults and the texts above to their start values
// (GenerationText from the current TestFlag).
void resetMainWindowGlobals();

// The program's version information.
struct ProgramVersionInfo {
  std::string title;
  int major = 0;
  int minor = 0;
  int revision = 0;
  std::string fileDescription;
  std::string comments;
  std::string exeDirectory;  // the folder that holds the executable
  std::string exeName;       // the executable's file name without extension
};
const ProgramVersionInfo& programVersionInfo();

}  // namespace qlb
