#pragma once
// Generation of the pen's offset tables from PENSIZE.

#include <cstdint>

namespace qlb {

// Rebuilds PLTPenDisc and PLTPenRim from PENSIZE: the shape is drawn into the work images
// RM26 (disc) and RM27 (rim) of 2P x 2P pixels and every set pixel read out, column by
// column, as its offset from the centre (P, P). Size 0 empties both tables ("Plot driver:
// Pen size 0 = pen off"). With TestFlag -1 the work images stay for inspection.
// Refused (false, nothing changed) while another pen or brush generation holds
// PLTBrushGenBusy.
bool PLTPenGen();

// The same for a generation that already holds PLTBrushGenBusy (the brush generation,
// which draws its outline with a one-pixel pen).
void PLTPenGenHeld();

// A cleared one-band "FIXPOINT" work image of size x size in register n, black level 100,
// white level 0, named name: the canvas on which pen and brush shapes are drawn.
void PLTMakeShapeImage(int32_t n, int32_t size, const char* name);

}  // namespace qlb
