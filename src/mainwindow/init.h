#pragma once
// The program initialisation: gives every subsystem's global state its start value, in a
// fixed order of steps, and reads the settings in the middle of it (later steps depend on
// settings just read). It runs at program start and again from the test menu, where it
// works as a full reset; TestFlag keeps its value.
//
// Each subsystem keeps its globals together with a reset function and registers that
// function under the step it belongs to; the initialisation runs the registered resets step
// by step, within a step in the order of registration.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

enum class InitStep : int {
  TestFlagValues = 1,   // values derived from TestFlag, the option choice texts
  Constants,            // earth radius and flattening, frame value, angles, grey levels
  BandVectors,          // per-band clear vectors
  TextFonts,            // font names of the text windows
  PictureAndJitter,     // main picture's pointer and busy flag, control-point jitter
  RegisterMatrices,     // register pixel matrices
  RegisterTables,       // register headers, names, in-use marks, register popup lock
  LargeImageSlots,      // large-image row buffers and slots
  AccumulatorFlags,     // undo, skip count and accumulator flags
  Display,              // zoom table, display enabled
  Settings,             // the settings store, the recent-file menu, FontValue
  ProjectionConstants,  // constants of the projection engines
  ShadeKernel,          // kernel of the filter shading
  HelpStore,            // help page store
  ContourNumbers,       // contour-number font record and position store
  Geometry,             // interpolation, control-point table and dialog state
  PlotLibrary,          // journal size, plot library, skeleton colour
  FontsAndAssembler,    // raster-font glyph table bounds, RT assembler tables
  Tiff,                 // TIFF import and export state
  Tools,                // mouse and painting tools
  TextWindow,           // text window's help page
  TestMenuItems,        // test-only menu items
};

using ResetFunction = void (*)();

// Registers (or, under a name already registered, replaces) a reset of the given step.
void registerReset(InitStep step, const std::string& name, ResetFunction reset);
// Names of the registered resets in the order the initialisation runs them.
std::vector<std::string> programInitSequence();

// Runs the initialisation. The accumulator's file name is left as it is, except that a
// name of a file is replaced by "<Noch keine Datei geöffnet>": a re-initialisation discards
// the image, and no save may write the blank image over the file the discarded one came from.
void SUBProgramInit();

// ---- main-window state the initialisation sets ----------------------------------------
extern int32_t DefaultImageX;     // size of the default accumulator image
extern int32_t DefaultImageY;
extern int32_t HFStatusInterval;  // interval of the status timer in ms
extern int16_t HFTestItemsEnabled;  // -1: the test-only menu items are enabled

}  // namespace qlb
