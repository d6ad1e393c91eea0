#pragma once
// Small commands on the accumulator's header: black and white level, data type (with the
// grey values clipped to it), undo, the matrix dump window, and the output resolution.

#include <cstdint>
#include <functional>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Black level B and white level W of register n, each first limited to -1E12 .. 1E12 in
// the caller's variable. The matrix is not used.
void SUBBilLevelsSet(FIXMatrix& M, int32_t n, double& B, double& W);

// Data type of register n from the first three letters of T (any case); the grey values
// are then clipped to the type the header names. An unknown type leaves the header and
// empties the status field.
void SUBBilDataTypeSet(FIXMatrix& M, int32_t n, std::string& T);

// Moves the undo copy of register 4 back into the accumulator; without one, a box and
// code 91.
void SUBBilUndo();

// The matrix dump window, read-only or for editing.
void SUBBilDump();
void SUBBilDumpEdit();
// Opens the matrix dump window without blocking, showing the accumulator (edit mode 0) or
// letting it be edited (-1). The window sits above the registers; the main window installs
// this at start-up. Without it the two commands open nothing.
extern std::function<void(int16_t editMode)> HFDumpWindowOpen;

// Output resolution of register n: FX, FY the wanted pixels per centimetre. Mode 1 changes
// the scale numbers, mode 2 (any mode above 1.5, written back) the geo corners; a mode
// below 1 changes nothing. The matrix is not used.
void SUBBilResolutionSet(FIXMatrix& M, int32_t n, double& FX, double& FY, int32_t& mode);

}  // namespace qlb
