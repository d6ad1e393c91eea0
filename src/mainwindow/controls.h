#pragma once
// The controls of the main window that the image display drives: the picture area with
// its bitmap, the two scroll bars, the zoom slider with its text field. They are plain
// state with the behaviour of the original controls (a value assignment raises the change
// event at once, inside the assignment); the Qt widgets mirror them and hand user actions
// back through the user* calls.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace qlb {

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

// The mouse handling of the current tool on the picture (owned by the painting tools, which
// install it); positions in picture coordinates: x from 0 at the left edge, y from -h at
// the top edge to 0 at the bottom edge of the inner area.
struct PictureMouseTool {
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseMove;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseDown;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseUp;
  std::function<void()> DblClick;
};
void setPictureMouseTool(PictureMouseTool tool);

// The display controls of the main window.
struct HFControls {
  HFControls();  // the designed state, events wired to the handlers below

  PictureModel Picture1;
  ScrollBarModel HScroll1;      // below the picture
  ScrollBarModel VScroll1;      // right of the picture
  ScrollBarModel ScaleScroll1;  // zoom slider -12 .. 12
  std::string ScaleText;        // the zoom text field

  void setScaleText(const std::string& text);
  std::function<void()> ScaleTextObserver;
};
extern HFControls HF;

// -1 while one of the picture's mouse handlers runs; an event arriving then is dropped.
extern int16_t HFMouseBusy;
void resetPictureMouse();  // HFMouseBusy := 0

// Start-up state of the controls (designed ranges and texts, events wired to the handlers
// below); the observers and painters of a view stay attached.
void resetDisplayControls();

// ---- handlers of the main window ------------------------------------------------------
void ScaleScroll1_Scroll();
void ScaleScroll1_Change();
void Normalansicht_Click();
void HScroll1_Change();
void VScroll1_Change();
void Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_DblClick();

// The zoom as the text field shows it: "100.00%", "66.67%", "6400.00%".
std::string zoomText(float zoom);

}  // namespace qlb
