#pragma once
// The end of the program: when the main window is asked to close it offers to save a changed
// accumulator, writes the settings, closes the other windows in a fixed order and ends the
// process - or, when saving fails and the user does not want to go on without it, keeps
// the main window open with nothing written and nothing closed.

#include <array>
#include <cstdint>

namespace qlb {

// The cancel value that keeps the main window open.
inline constexpr int16_t kShutdownKeepOpen = 17;

// The other windows of the system (by their form names), in the order they are closed.
extern const std::array<const char*, 25> kShutdownWindows;

// The main window's close request (close box, system menu, log-off, the exit command).
// Sets Cancel to 0 when the close goes on (the settings are then written, the windows
// closed and the process ended) and to kShutdownKeepOpen when the window stays open.
// The unload mode is not looked at.
void HFFormQueryUnload(int16_t& Cancel, int16_t UnloadMode = 0);

// The save offer of the shutdown: a changed accumulator (its image or only its header) is
// saved on request. True when the program may end; false when saving failed and the user
// wants to keep the window open.
bool HFShutdownSaveOffer();

// The exit command's part of the shutdown: it makes the save decision while every register
// still holds its image. True: the registers may be released and the main window closed;
// the close request that follows then does not ask again. False: keep everything.
bool HFExitSaveDecision();
// Ends the exit command's decision (called after the main window was asked to close), so
// that a later close request asks afresh.
void HFExitSaveDecisionDone();

}  // namespace qlb
