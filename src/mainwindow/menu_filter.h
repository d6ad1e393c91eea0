#pragma once
// The Filter menu's kernel items: each writes its kernel into the shared filter kernel
// FIRMatrix (only the cells the kernel occupies) and sends the command of its menu-table
// entry ("FIR-Filter" or "FIR-Filter, kaskadiert" with the entry's sizes, factor and
// offset). Kernel row 1 weighs the southern neighbour row, column 1 the western column.
//
// The menu's other items (rank-order, segmentation, preservation and gradient filters) send
// the plain commands of their entries and need no handler here; an item that needs one
// later is added to the registration list of registerFilterMenuHandlers.

namespace qlb {

// Mean value, all weights 1.
void mnuMittel3m3_Click();
void mnuMittel5m5_Click();
void mnuMittel9m9_Click();
void mnuMittel17m17_Click();
void mnuMittel33m33_Click();
// Binomial (Gauss) kernels.
void mnuGauß1m1_Click();
void mnuGauß3m3_Click();
void mnuGauß5m5_Click();
void mnuGauß9m9_Click();
void mnuGauß17m17_Click();
void mnuGauß33m33_Click();
// Restoration low-passes: a positive core with negative side lobes.
void mnuZamrel5m5_Click();
void mnuZamrel9m9_Click();
void mnuZamrel17m17_Click();
void mnuZamrel33m33_Click();
// High passes.
void mnuLaplace3m3_Click();
void mnuLaplace5m5_Click();
// Linear gradients: a grey value rising towards the side the caption names second gives a
// result above 127.5.
void mnuLineargradientNWSO_Click();
void mnuLineargradientNS_Click();
void mnuLineargradientSWNO_Click();
void mnuLineargradientWO_Click();

// "&Arbitrary FIR-Filter": a kernel of up to 33 x 33 from a matrix file (".fir") read into
// matrix register 1, mirrored west-east, with USER1 as factor and USER2 as offset.
void mnuFreieFilter_Click();

// Installs the handlers above under their menu controls.
void registerFilterMenuHandlers();

}  // namespace qlb
