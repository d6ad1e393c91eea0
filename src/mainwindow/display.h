#pragma once
// The image display: the visible part of a register's pixel matrix, at the current zoom and
// scroll position, converted by the register's black and white levels and colour model
// into a 24-bit display buffer and transferred into the picture's bitmap.
//
// Positions. The display buffer is addressed by 1-based display columns (from the left)
// and display rows (from the bottom of the view). Display column C and row R show the image
// pixel (displayToImage(DSPOffsetX, C), displayToImage(DSPOffsetY, R)); the same function
// turns a mouse position into the pixel drawn under it (screenToImage), so that what is
// drawn at a place and what a click there addresses never differ.

#include <array>
#include <cstdint>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

inline constexpr int32_t kDisplayBufferWidth = 2048;
inline constexpr int32_t kDisplayBufferHeight = 1536;
inline constexpr int32_t kDisplayLineBytes = kDisplayBufferWidth * 3;
inline constexpr int32_t kZoomSteps = 25;

// ---- display state ---------------------------------------------------------------------
extern float DSPZoom;                     // display pixels per image pixel
extern std::array<float, kZoomSteps> DSPZoomTable;  // index = zoom slider value + 12
extern int16_t DSPEnabled;                // 0: a display stops once the picture is visible
extern int32_t DSPMaxWidth, DSPMaxHeight;    // largest picture area, at most 2048 x 1536
extern int32_t DSPFullWidth, DSPFullHeight;  // whole zoomed image with its margin
extern int32_t DSPViewWidth, DSPViewHeight;  // the visible part
extern int32_t DSPScrollMaxX, DSPScrollMaxY;  // scroll ranges, 0 without scroll bar
extern int32_t DSPScrollLoX, DSPScrollHiX, DSPScrollLoY, DSPScrollHiY;
extern int32_t DSPOffsetX;  // from the west edge; the value of HScroll1
extern int32_t DSPOffsetY;  // from the south edge; DSPScrollMaxY minus the value of VScroll1
// Centre of the last display and the point a recentring display centres on. The column
// counts from the west like image columns; the row counts from the north edge (the image's
// top row is 0), as the vertical scroll bar does.
extern int32_t DSPCentreX, DSPCentreY;
extern int32_t DSPTargetX, DSPTargetY;
extern int16_t DSPRecentre;  // -1: the next display centres on the target
extern char DSPColourMode;   // 'M' mono, 'R' RGB, 'X' XY, 'C' CMYK
extern float DSPLevelScale, DSPLevelOffset;  // grey v -> scale * v - offset
extern int32_t DSPRowOffset;                 // buffer row of display row 0
// Component (blue, green, red) fastest, then display column, then buffer row; buffer row
// i (1-based) starts at (i - 1) * 6144.
extern std::vector<uint8_t> DSPBuffer;

// Start-up state: zoom 1, the zoom table, display enabled, the largest picture area.
void resetDisplayGlobals();
// What the program initialisation sets: the zoom table, display enabled.
void initDisplayTable();

// ---- the display -------------------------------------------------------------------------
// Shows register n (0 .. 31; other numbers do nothing). Quiet leaves the status line, the
// auxiliary line and the progress bar alone.
void QLBImageShow(int32_t n, bool Quiet = false);
// Shows Matrix with the header and in-use flag of register n. Failures are reported as
// "Image visualization error." (they propagate in test mode).
void QLBImageDisplay(const FIXMatrix& Matrix, int32_t n, bool Quiet = false);
// The display proper for a matrix, its header and its in-use flag (no failure trap).
void displayImage(const FIXMatrix& matrix, const FIXHeader& hdr, bool used, bool quiet);

// ---- positions ---------------------------------------------------------------------------
// Image column (row) shown at 1-based display column (row) `position` for a scroll offset.
int32_t displayToImage(int32_t offset, int32_t position, float zoom);
// Display column and row under a picture position (x from 0 at the left edge, y from -h at
// the top edge to 0 at the bottom edge): the pixel that covers [x, x+1) x [y, y+1), so the
// top-left inner pixel (0, -h) is column 1, row h, and (0, -1) is column 1, row 1.
int32_t pictureColumn(float x);
int32_t pictureRow(float y);
// The image pixel drawn under a picture position, as whole-numbered doubles.
void screenToImage(float X, float Y, double& ImgX, double& ImgY);
// The same pixel with its geo coordinates (pixel centre) and its position in output
// millimetres, for the image of the given header.
void QLBScreenToImage(const FIXHeader& Hdr, float X, float Y, double& ImgX, double& ImgY, double& GeoX,
                      double& GeoY, double* MapX = nullptr, double* MapY = nullptr);

}  // namespace qlb
