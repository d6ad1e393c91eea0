#pragma once
// The Test menu's click handlers (one per item).

namespace qlb {

// "Test Bézier curves and elliptic arcs": shows the test window QFDIABEZ without modal flag.
void mnuBezierTest_Click(int Index);

}  // namespace qlb
