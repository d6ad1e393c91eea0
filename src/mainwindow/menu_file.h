#pragma once
// The File menu's click handlers, one per control array of the menu, each given the item's
// index. Most items send one command; new images, write protection, print, options, the
// recent files and the grid import with its offsets have logic of their own. Any index a
// handler does not know does nothing.

#include <cstdint>
#include <functional>
#include <string>

namespace qlb {

void mnuDatei_Click(int Index);          // items of "&File" (also the toolbar's 1, 2, 3)
void mnuNeu_Click(int Index);            // "&New": 1 pixel image, 2 paper sheet, 3 map sheet, 4 DEM
void mnuHgtBilDatei_Click(int Index);    // "Hgt- and Bil-files"
void mnuDTEDDatei_Click(int Index);      // "SRTM DTED-files"
void mnuWeitereDatei_Click(int Index);   // "Other file formates"
void mnuDateiname_Click(int Index);      // recent files 1 .. 8
void mnuDateiExit_Click(int Index);      // "E&xit" (101)

// The register panel's write-protection label (LabGeschützt): the panel installs the
// function that shows a text in it; the text stays until the panel is next refreshed.
void setWriteProtectionLabelSink(std::function<void(const std::string&)> sink);

// Largest image side a new image may have, in pixels.
inline constexpr double kNewImageMaxSide = 262144;

// The dialog values the new-image kinds and the grid import remember for the whole run
// start uninitialised again (the main window is created anew).
void resetFileMenuMemory();

}  // namespace qlb
