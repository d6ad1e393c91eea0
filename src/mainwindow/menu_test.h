#pragma once
// The Test menu's click handlers (one per item).

namespace qlb {

// "A question (menu test)": three boxes around a wait of 100 timer ticks.
void mnuEineFrage_Click(int Index);
// "Reset Abort flag": clears FIXAbortFlag and MATAbortFlag.
void mnuXAbort_Click(int Index);
// The test windows QFDIASPL, QFDIACCT and QFDIABEZ, shown without modal flag.
void mnuSplinekoeffiziententest_Click(int Index);
void mnuCCTTest_Click(int Index);
// "Test Bézier curves and elliptic arcs": shows the test window QFDIABEZ without modal flag.
void mnuBezierTest_Click(int Index);
// Full re-initialisation after a Yes; the generation items set TestFlag first.
void mnuTestReInit_Click(int Index);
void mnuTestEin_Click(int Index);
void mnuTestAus_Click(int Index);
// Ends the process at once (no shutdown) after a Yes, in test generation only.
void mnuTestUnterbrechen_Click(int Index);
// "Actual test": averages RM04 into RM00 (-500 counts as empty besides -9999) and shows RM00.
void mnuAktuellerTest_Click(int Index);

}  // namespace qlb
