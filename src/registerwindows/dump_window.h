#pragma once
// What the commands of the image registers need of the matrix dump window: the mode it
// opens in and a way to show it without blocking. The window itself installs its opener;
// until one is installed, showing it does nothing.

#include <cstdint>
#include <functional>

namespace qlb {

// -1: the window may edit the accumulator's pixel values; 0: it only shows them.
extern int16_t DMPEditMode;

void resetDumpGlobals();

// Shows the dump window QFSHODMP without blocking the caller; it reads DMPEditMode.
void QFSHODMPShow();
// Installs the function that shows the window (an empty function removes it).
void setDumpWindowOpener(std::function<void()> opener);

}  // namespace qlb
