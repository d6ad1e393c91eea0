#pragma once
// The Radiometry menu's handlers that ask for numbers: each keeps the values of its last
// use for the whole run (set to their start values on the first use), shows the real-valued
// dialog and, unless it was aborted, sends its command. The items without parameters send
// their table entries' commands and need no handler here.

namespace qlb {

void mnuConPlus_Click();
void mnuConMinus_Click();
void mnuConMal_Click();
// A divisor of 0 becomes 1e-7, in the remembered value too.
void mnuConDurch_Click();
void mnuBildKonstantFüllen_Click();
// A per cent of the accumulator's grey-value range from black to white, added.
void mnuHelligkeit_Click();
void mnuKontrast_Click();
void mnuGamma_Click();
void mnuGrauwertExpo3_Click();
// The target value goes into the first CmdPar real cell.
void mnuGrauwertersetzung_Click();
// Source value 2 and target value 2 go into the first and second CmdPar real cells.
void mnuGrauwerteLinearTransformieren_Click();
void mnuGrauwertbereichBeschneiden_Click();
// Asks for an RT assembler program and sends it for the radiometric engine.
void mnuRTARadioEngine_Click();

// Extras "Set image into printing norm and geo reset": the norm conversion, then the geo
// reset whatever the first command gave.
void extrasPrintingNormAndGeoReset();

// The statistics window, modeless, with step width 1 ("exactly") or 5 ("nearly"); an open
// window only comes to the front and takes the step width at its next rebuild.
void mnuBildstatistikEx_Click();
void mnuBildstatistikGr_Click();

// Gives the level items of the Image parameters menu the full statistics of the
// accumulator.
void installAccumulatorStatistics();

// Installs the handlers above under their menu controls and the Extras item.
void registerRadiometryMenuHandlers();
// The remembered values start uninitialised again.
void resetRadiometryMenuMemory();

}  // namespace qlb
