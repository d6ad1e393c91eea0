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
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

inline constexpr int32_t kDisplayBufferWidth = 2048;
inline constexpr int32_t kDisplayBufferHeight = 1536;
inline constexpr int32_t kDisplayLineBytes = kDisplayBufferWidth * 3;
inline constexpr int32_t kZoomSteps = 25;

// ---- the controls the display drives ------------------------------------------------------
// The picture area with its bitmap, the two scroll bars, the zoom slider with its text
// field. They are plain state with the behaviour of the original controls (a value
// assignment raises the change event at once, inside the assignment); the Qt widgets mirror
// them and hand user actions back through the user* calls.

// A scroll bar (also the zoom slider). Min may exceed Max; Value stays between them.
class ScrollBarModel {
 public:
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Value = 0;
  int32_t SmallChange = 1;
  int32_t LargeChange = 1;
  bool Visible = true;

  // The change event: raised synchronously when Value changes, by an assignment or by the
  // user releasing the thumb or clicking the bar.
  std::function<void()> Change;
  // Raised while the user drags the thumb (Value already holds the thumb's position).
  std::function<void()> Scroll;
  // Called after any property changed, so that a view can follow.
  std::function<void()> Observer;

  // A value outside Min..Max raises "Invalid property value" (380), as the control did.
  void setValue(int32_t v);
  // New bounds; a Value outside them is moved inside (raising the change event).
  void setMin(int32_t v);
  void setMax(int32_t v);
  void setVisible(bool v);

  // User actions forwarded from the view; values are kept within the range.
  void userScroll(int32_t v);
  void userChange(int32_t v);

 private:
  int32_t clampToRange(int32_t v) const;
  void moveInside();
  void notify() {
    if (Observer) Observer();
  }
};

inline constexpr int32_t kPictureBitmapWidth = 2048;
inline constexpr int32_t kPictureBitmapHeight = 1536;
inline constexpr int32_t kPictureLineBytes = kPictureBitmapWidth * 3;

// The picture area: a 24-bit bitmap of 2048 x 1536 pixels (blue, green, red bytes) of which
// the top-left ScaleWidth x ScaleHeight pixels are shown inside a 1-pixel border.
class PictureModel {
 public:
  PictureModel();

  bool Visible = true;
  bool Enabled = true;
  int32_t Width = 2;   // outer size in display pixels, border included
  int32_t Height = 2;
  int32_t ScaleWidth = 0;   // inner size: the shown part of the bitmap
  int32_t ScaleHeight = 0;

  void setVisible(bool v);
  void setEnabled(bool v);
  void setSize(int32_t outerWidth, int32_t outerHeight);
  void setScale(int32_t innerWidth, int32_t innerHeight);

  // Lines top first; scan line s (counted from the bottom, 0 .. 1535) is line 1535 - s.
  uint8_t* line(int32_t topLine) { return bitmap_.get() + static_cast<size_t>(topLine) * kPictureLineBytes; }
  const uint8_t* line(int32_t topLine) const {
    return bitmap_.get() + static_cast<size_t>(topLine) * kPictureLineBytes;
  }
  uint8_t* scanLine(int32_t s) { return line(kPictureBitmapHeight - 1 - s); }
  const uint8_t* bits() const { return bitmap_.get(); }
  // Blue, green and red of the shown pixel in column x (0 from the left) and line y
  // (0 from the top) of the inner area.
  const uint8_t* pixel(int32_t x, int32_t y) const { return line(y) + static_cast<size_t>(x) * 3; }

  // Repaints the picture now; partial refreshes come while rows are still being written.
  void refresh(bool partial = false);
  int64_t refreshCount() const { return refreshes_; }

  std::function<void()> Observer;             // a property changed
  std::function<void(bool partial)> Painter;  // repaint the view

 private:
  void notify() {
    if (Observer) Observer();
  }
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> bitmap_;  // zeroed pages, touched only where drawn
  int64_t refreshes_ = 0;
};

// The display controls of the main window.
struct HFControls {
  // The designed state, events wired to the handlers of controls.h (defined with them and HF).
  HFControls();

  PictureModel Picture1;
  ScrollBarModel HScroll1;      // below the picture
  ScrollBarModel VScroll1;      // right of the picture
  ScrollBarModel ScaleScroll1;  // zoom slider -12 .. 12
  std::string ScaleText;        // the zoom text field

  void setScaleText(const std::string& text);
  std::function<void()> ScaleTextObserver;
};
extern HFControls HF;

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
