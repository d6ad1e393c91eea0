#pragma once
// The commands that keep, inspect and repair the contour-number position store through its
// Pos text: save to and load from a Pos file (".pos"), show, edit, delete, and the help on
// the four steps of contour numbers. Each reports through the status field; a cancelled
// file dialog leaves code 91.

#include <cstdint>

namespace qlb {

// A Pos file larger than this is refused on loading, the store unchanged.
inline constexpr int64_t kHlzMaxPosFileBytes = int64_t{16} << 20;

void SUBHlzPosSave();
void SUBHlzPosLoad();
void SUBHlzPosShow();
void SUBHlzPosEdit();
void SUBHlzPosDelete();
void SUBHlzHelp();

}  // namespace qlb
