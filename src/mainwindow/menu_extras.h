#pragma once
// The Extras menu's click handler: one dispatcher by item index. The tools gathered in this
// menu belong to many subsystems, so each item's handler is registered under its index by
// whoever owns it; the dispatcher itself knows none of them. An index without a registered
// handler acts as its menu-table entry does without a handler (a plain command is sent, an
// item whose operation or window is missing says so); an index the menu does not have, a
// submenu or a separator does nothing.
//
// The submenus of the menu ("&Outer margin extrapolation", the parsers, "&VPA vector plot",
// "&SVG map signature generator", ...) are control arrays of their own with their own
// handlers in the menu table.

#include <cstdint>
#include <functional>

namespace qlb {

void mnuExtras_Click(int Index);

// The "Tiff-Parser" submenu: 10 parse, 20 parse with facsimile, 30 show the facsimile
// records, 40 clear them ("Facsimile records deleted." in the status field in every case).
void mnuTiffParser_Click(int Index);

// Installs (or, with an empty function, removes) the handler of the Extras item with this
// index; a later registration replaces an earlier one.
using ExtrasItemHandler = std::function<void()>;
void registerExtrasItem(int32_t index, ExtrasItemHandler handler);
bool hasExtrasItem(int32_t index);

// Installs the items whose work is register management: 10 "&Register control table",
// 18 "Copy register" and 20 "Change registers".
void registerRegisterExtrasItems();

// "&Register control table" (10, also the toolbar's button): shows the register control
// table window modeless.
void extrasRegisterControlTable();
// "Copy register" (18): asks source and target, starting at 0 and 0 on every click, again
// while they are equal, and copies directly (no undo copy, no status text of the engine,
// no redisplay).
void extrasCopyRegister();
// "Change registers" (20): asks the pair A, B, starting at the last pair entered, again
// while they are equal, and swaps directly.
void extrasChangeRegisters();

// "&Draw rectangular graticule" (81): asks distance X, distance Y, line grey value and line
// width, offering the values of the last use (a 0 is offered as its default: distance X 10,
// and then distance Y 10 when that is 0 too, grey 255, width 1), and sends
// "Netzlinien zeichnen" with the width rounded half to even and the grey value in CmdParD1.
void extrasGraticule();

// The values "Change registers" and the graticule remember start again (the main window is
// created anew).
void resetExtrasMenuMemory();

}  // namespace qlb
