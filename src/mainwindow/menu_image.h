#pragma once
// The Image parameters menu's click handlers, one per control array of the menu, each given
// the item's index, and the radiometry dialog procedure that the menu and the toolbar share.
// Most items send one command; undo preference, copy, operand removal, the matrix-size
// dialogs, the resolution dialog and the header dialogs act on their own. Any index a
// handler does not know does nothing.

#include <cstdint>
#include <functional>

namespace qlb {

void mnuBildverwaltung_Click(int Index);         // items of "&Image parameters"
void mnuRückgängigvormerkung_Click(int Index);   // "»Undo« preference ..."
void mnuBildmatrixgröße_Click(int Index);        // "Change image matrix size"
void mnuPixelverortung_Click(int Index);         // "Resample pixel grid ..."
void mnuSchwarzWeissPegel_Click(int Index);      // "Black- and white level"
void mnuSOp_Click(int Index);                    // "&Secondary operand" (RM08)
void mnuTOp_Click(int Index);                    // "&Tertiary operand" (RM09)

// Fills the radiometry dialog from the accumulator's header, shows it and writes the
// changed values back, offering to write the header into the file.
void RadParameterDialog();

// The levels the level items take from the full statistics of the accumulator.
struct LevelStatistics {
  double MinValue = 0;
  double MaxValue = 0;
  double Limit1 = 0;   // 1 % of the pixels lie below
  double Limit5 = 0;
  double Limit95 = 0;
  double Limit99 = 0;  // 1 % of the pixels lie above
};
// Runs the full statistics of the accumulator with the given histogram step width; a
// failure or an abort leaves FIXErrCode set. The statistics module installs it; without it
// the level items that need statistics report that they are not available.
using AccumulatorStatistics = std::function<void(int32_t stepWidth, LevelStatistics& out)>;
void setAccumulatorStatistics(AccumulatorStatistics statistics);

// The remembered values of the matrix-size dialogs and of "Reset image resolution" start
// uninitialised again (the main window is created anew).
void resetImageMenuMemory();

}  // namespace qlb
