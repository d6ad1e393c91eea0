#pragma once
// The keyboard of the main window: it sees every key before the focused control. Esc and
// Ctrl with one of six keys ask the "Z Interrupt" question, Ctrl with plus or minus steps the
// zoom, the arrow keys scroll the picture by 160 display pixels and Home, Page Up, End and
// Page Down jump to its corners. Key codes follow the Windows virtual-key numbering; the
// shift state is a mask (Shift 1, Ctrl 2, Alt 4).

#include <cstdint>
#include <string>

namespace qlb {

namespace vk {
inline constexpr int16_t Escape = 27, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
                         Right = 39, Down = 40, A = 65, U = 85, Z = 90, Numpad1 = 97, F6 = 117, F11 = 122,
                         Plus = 187, Minus = 189;
}  // namespace vk

enum class HFKeyAction {
  None,
  AbortQuestion,
  ZoomIn,
  ZoomOut,
  ScrollLeft,
  ScrollRight,
  ScrollUp,    // the view moves north
  ScrollDown,  // the view moves south
  NorthWest,
  NorthEast,
  SouthWest,
  SouthEast,
};

// What a key with a shift state does.
HFKeyAction HFKeyActionOf(int16_t keyCode, int16_t shift);

// The text of the abort question.
std::string HFAbortQuestionText();

// The key handler; it sets KeyCode to 0 when it consumes the key.
void Form_KeyDown(int16_t& KeyCode, int16_t Shift);

}  // namespace qlb
