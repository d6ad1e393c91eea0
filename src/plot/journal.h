#pragma once
// The pixel undo journal of interactive strokes.

#include <cstdint>

namespace qlb {

// Capacity of the journal in pixels, chosen by the option OptPunPagLen.
extern int32_t PLTJournalSize;

}  // namespace qlb
