#pragma once
// The steps the control-point window and its commands share: labelling pass points in the
// accumulator, redisplay and showing the window.

#include <cstdint>

namespace qlb {

// Label n: the pass point of row n marked in RM00 by cross label n (geo coordinates).
void passLabel(int32_t n);
// Unlabel n: cross label n taken out of RM00.
void passUnlabel(int32_t n);
// Labels from..to in ascending order; unlabels from..to in descending order.
void passLabelRange(int32_t from, int32_t to);
void passUnlabelDown(int32_t from, int32_t to);
// All labels out and the store open again, empty.
void passLabelsReopen();
// While input is active, the accumulator shown again.
void passRedisplay();
// The window shown (filled on its first showing) and activated.
void passWindowShow();

}  // namespace qlb
