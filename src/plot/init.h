#pragma once
// Initialisation of the plot library.

namespace qlb {

// Marks the library initialised, restarts the stroke journal on the accumulator, sets every
// drawing parameter to its default through PLTSet (so a regenerate flag rises only where a
// value changes) and builds the documentation text.
void PLTInit();

// The library's state at program start: one PLTInit (the journal opened on the accumulator),
// then marked uninitialised so that the first drawing call initialises it again, the plot
// cursor points at (0, 0) and no path error list, one-pixel pen tables, the brush table's
// start entry (0, 0, 100), no brush to regenerate and both cross-label stores closed. PLTPenRegen stays raised by that PLTInit: the first pen dab builds
// the pen. Also the busy flags of the brush routines.
void resetPlotLibrary();

}  // namespace qlb
