#pragma once
// The File commands on the image registers: new image, open (by dialog and by name), save,
// save header, save as, close, delete, edit a text file, exit; the question that offers to
// save a changed accumulator; the recent-file list.
//
// Each reports through FIXErrCode and the status field. Opening and creating build the new
// image aside and replace the register only when it is complete; saving writes through a
// temporary file, so a failure or an abort leaves the old file as it was.

#include <cstdint>
#include <functional>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// A register holds 1 .. 32 bands. A file header may claim any count (the header check takes
// 0 as 1 and reads at most 255 bands): a file outside this range is not loaded into a
// register, with code 66.
inline constexpr bool RMBandCountHolds(int32_t bands) { return bands >= 1 && bands <= 32; }

void SUBDatNew(FIXMatrix& M, int32_t n, int32_t X, int32_t Y, int32_t B, double& OX, double& OY,
               double& P, double& S, std::string& U, std::string& T, int32_t& G);
void SUBDatOpen(int32_t n, const std::string& title = "Open");
void SUBDatOpenName(int32_t n, const std::string& title, const std::string& name);
void SUBDatSave(int32_t n, const std::string& title = "");
void SUBDatSaveHeader(int32_t n, const std::string& title = "");
void SUBDatSaveAs(int32_t n, const std::string& title = "Save as ...");
void SUBDatClose();
void SUBDatDelete();
void SUBDatEditTextFile();
void SUBDatExit();
// The shutdown's part of the exit command, installed by the main window at start-up: the
// save decision, made while every register still holds its image (false: the user keeps
// the program running, nothing is released), and its end after the main window was asked
// to close. Without them the exit goes on.
extern std::function<bool()> DatExitSaveDecision;
extern std::function<void()> DatExitSaveDecisionDone;
// Asks whether to save a changed accumulator and saves it. Leaves 0 when the caller may go
// on, 91 when the user cancelled, another code when saving failed.
void SUBDatSavePrompt(const std::string& title = "Save ...");

// Puts a file at the top of the recent-file list unless it is in the list already, and lets
// the menu captions follow (RecentFilesChanged).
void SUBDatRecentFileAdd(const std::string& name);
// Caption of recent-file menu item k for a file name: "&k name", a name of more than 40
// characters shown as "..." and its last 43 characters.
std::string SUBDatRecentCaption(int k, const std::string& name);

}  // namespace qlb
