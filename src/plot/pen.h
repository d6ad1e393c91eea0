#pragma once
// Generation of the pen's offset tables from PENSIZE.

namespace qlb {

// Rebuilds PLTPenDisc and PLTPenRim from PENSIZE: the shape is drawn into the work images
// RM26 (disc) and RM27 (rim) of 2P x 2P pixels and every set pixel read out, column by
// column, as its offset from the centre (P, P). Size 0 empties both tables ("Plot driver:
// Pen size 0 = pen off"). With TestFlag -1 the work images stay for inspection.
void PLTPenGen();

}  // namespace qlb
