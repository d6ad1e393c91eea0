#pragma once
// What the rest of the system needs of the matrix dump window QFSHODMP: the globals that
// choose what it shows and that outlive it, and the ways to show it. The window is shown
// through the platform by its form name (one instance); a test may install an opener of its
// own in place of the platform.

#include <cstdint>
#include <functional>
#include <string>

namespace qlb {

inline constexpr const char* kFormDump = "QFSHODMP";

// Centre pixel of the window (row 1 is the southern edge) and the band it shows.
extern int32_t DMPCentreX;
extern int32_t DMPCentreY;
extern int32_t DMPBand;
// -1: the window may edit the accumulator's pixel values; 0: it only shows them.
extern int16_t DMPEditMode;
// Outcome of the last "Complete undo": "OK", "ABORT" or "OVER".
extern std::string DMPResult;

// Start-up values: centre (1, 1), band 1, write-protected, no result.
void resetDumpGlobals();

// Shows the window without blocking the caller (an open window is brought to the front);
// it reads DMPEditMode.
void QFSHODMPShow();
// Shows the window modally (the dump and edit mouse tools, which preset the centre); an
// open modeless window is closed first.
void QFSHODMPShowModal();
// Installs a function that replaces the modeless showing (an empty function removes it).
void setDumpWindowOpener(std::function<void()> opener);

}  // namespace qlb
