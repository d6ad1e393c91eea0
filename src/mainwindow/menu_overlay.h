#pragma once
// The Arithmetics menu's items that lay a second drawing over the accumulator: foreground
// copy, background copy and the multicolour, black-white and intelligent broadenings. Each asks its
// values in the integer dialog and remembers them for the whole run, separately per item
// (set to the first-use values on the item's first click); an aborted dialog sends nothing.

namespace qlb {

// "Weight in % " (0 .. 100, first 50), then "Einkopieren" with L1 = the weight.
void mnuAriEinkopieren_Click();
// "Percent (0=no 25=1/4)" (0 .. 25, first 50, so the dialog offers 25), then "Unterlegen".
void mnuAriUnterlegen_Click();
// Width (0 .. 20, first 2), opacity and durability (0 .. 100, first 50 each), then
// "Freistellen/Farbe" or "Freistellen/Schwarz-weiß" with L1 .. L3.
void mnuAriFreistellenCol_Click();
void mnuAriFreistellenBin_Click();
// Width (0 .. 20, first 2), minimal difference (0 .. 100, first 50) and durability
// (25 .. 100, first 50), then "Freistellen/Pro" with L1 .. L3.
void mnuAriFreistellenPro_Click();

// Installs the handlers above under their menu controls.
void registerOverlayMenuHandlers();
// The remembered values start uninitialised again.
void resetOverlayMenuMemory();

}  // namespace qlb
