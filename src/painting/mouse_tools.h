#pragma once
// The mouse tools of the main picture: the picture's move, press, release and double-click
// events turned, by the current painting tool, into plot-library strokes on the accumulator,
// colour picks, a drag of the view, the dump and edit window at a pixel, and the control-point
// input of the control-point window. While a tool draws, the plot library takes points as
// accumulator pixels (COORDMODE 0); every handler gives the user's coordinate mode back on
// every way out. Strokes become visible through PaintDisplayPending, which the main window's
// timer honours while the painting-tools window is open.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "plot/primitives.h"

namespace qlb {

// The copy brush: the source point chosen by a right press, the distance from a pressed
// pixel to the pixel it copies (set by the next left press), and -1 while the source point
// waits for that press.
extern std::array<int32_t, 2> PLTCopySource;
extern std::array<int32_t, 2> PLTCopyDistance;
extern int16_t PLTCopySourceNew;

// -1 from a double click on the picture until the next release consumes it.
extern int16_t PaintDoubleClick;

// The last pixel text and the last pixel-signature code text, offered as the defaults of
// their input boxes.
struct PaintTextInputs {
  std::string text;
  std::string code;
};
extern PaintTextInputs PaintTextInput;

// Button 1 left, 2 right, 0 none; Shift is not used; X, Y in the picture's coordinates
// (x from the left edge, y from -h at the top edge to 0 at the bottom edge).
void SUBHfmMouseMove(int16_t Button, int16_t Shift, float X, float Y);
void SUBHfmMouseDown(int16_t Button, int16_t Shift, float X, float Y);
void SUBHfmMouseUp(int16_t Button, int16_t Shift, float X, float Y);
void SUBHfmDblClick();

// What the tools need of the main picture, which sits above them; the main window fills it
// in when it hands its picture's events to the handlers above (installPaintMouseTools).
struct PaintPictureView {
  // The accumulator pixel under a picture position (whole numbers), its geo position and
  // its position in output millimetres.
  std::function<void(float X, float Y, PLTPt& pixel, PLTPt& geo, PLTPt& map)> locate;
  // The view follows a drag of the display tool from pixel `from` to pixel `to`: the next
  // display centres on the point moved by the drag, and the accumulator is shown again.
  std::function<void(const PLTPt& from, const PLTPt& to)> drag;
};
extern PaintPictureView PaintPicture;

// Start-up state: copy brush at (0, 0) with no pending source, no double click, no
// remembered texts, the Bezier points at (0, 0).
void resetPaintMouseTools();

}  // namespace qlb
