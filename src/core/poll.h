#pragma once
// For loops that poll the window system on their own rather than through DIPProgress: its
// abort test alone, and the progress bar's visibility (a loop that has no row count to show
// hides the bar while it runs).

#include <cstdint>
#include <functional>
#include <string>

namespace qlb {

// The abort half of DIPProgress: when the user has asked for an abort, clears the request,
// sets FIXErrCode 90, the status "<operation>: Aborted." and DIPAborted, and returns -1;
// otherwise returns 0.
int16_t DIPAbortTest(const std::string& operation);

// Shows or hides the main window's progress bar; the window installs the hook that does it.
void setProgressBarVisible(bool visible);
bool progressBarVisible();
extern std::function<void(bool visible)> ProgressBarVisibleHook;

}  // namespace qlb
