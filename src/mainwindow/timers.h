#pragma once
// The two timers of the main window: the status timer (every HFStatusInterval ms) keeps an
// accumulator in place, shows pending painting and refreshes the register buttons and the
// register panel; the tick timer (every 100 ms) counts TimerTicks for timed waits.

namespace qlb {

inline constexpr const char* kTemporaryImageName = "<Temporary image after load error>";

void Timer1_Timer();
void Timer2_Timer();

}  // namespace qlb
