#pragma once
// Band numerals and the library's own row poll.

#include <cstdint>
#include <string>

namespace qlb {

// Which of the platform's status field and progress bar a whole-file operation of the
// library drives. The progress bar comes only with the status field: the row texts go there.
// Without the progress bar an operation writes no row texts and cannot be aborted.
enum class FixUi : uint8_t { None, Status, StatusAndProgress };

inline bool fixShowsStatus(FixUi ui) { return ui != FixUi::None; }
inline bool fixShowsProgress(FixUi ui) { return ui == FixUi::StatusAndProgress; }

// Band numbers as status texts show them: "II" for 2, "IIII" for 4, "IL" for 49; "0" for 0;
// numbers above 4000 and below 0 in the general number format. A magnitude that does not
// fit a 32-bit integer raises "Overflow".
std::string FIXRomanNumber(double n);

// Acts on every 16th row (0, 16, 32 ...): moves the progress bar to row / 16 (kept within
// its range), shows "<text>: Zeile <row>", lets pending events run and answers an abort
// request: FIXErrCode 90, status "<text>: aborted.", result -1. Otherwise returns 0.
int16_t FIXProgress(int32_t row, const std::string& text);

// Sets the progress bar of a library operation over rows -15 .. y + 16: 0 .. (y + 16) / 16.
void fixProgressStart(FixUi ui, int32_t y);
// Progress bar back to 0 at the end of an operation.
void fixProgressEnd(FixUi ui);
// Status text when the status field is given.
void fixStatus(FixUi ui, const std::string& text);

}  // namespace qlb
