/*
 * Works out the places of the main window's controls in twips, starting from a fixed table of
 * designed places. Form_Resize turns the window size into the display area DSPMaxWidth by
 * DSPMaxHeight and lines up the scroll bars and the status row with it in HFLayout. HFLayout lasts
 * from one resize to the next and supplies the sizes that a resize does not change.
 * hfPanelControls is independent of this: it returns a widened copy of the rows above the picture.
 */
#include "mainwindow/layout.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/platform.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/startup.h"
#include "registers/registers.h"

namespace qlb {

HFMovedControls HFLayout;

namespace {

std::map<std::string, TwipRect> designed() {
  std::map<std::string, TwipRect> c;
  c["RMName"] = {120, 360, 315, 252};
  c["TextDatei"] = {600, 360, 7155, 252};
  c["TextDatenformat"] = {7860, 360, 915, 252};
  c["TextNofB"] = {8880, 360, 915, 252};
  c["TextRadType"] = {7860, 660, 915, 252};
  c["TextMBNetto"] = {8880, 660, 915, 252};
  c["TextBildgröße"] = {600, 660, 2595, 252};
  c["TextKartenauflösung"] = {3300, 660, 2415, 252};
  c["TextSWPosition"] = {600, 960, 2595, 252};
  c["TextNaturgröße"] = {3300, 960, 2415, 252};
  c["TextWLev"] = {5820, 660, 915, 252};
  c["TextBLev"] = {6840, 660, 915, 252};
  c["LabGeschützt"] = {9900, 360, 4500, 252};
  c["LabGeändert"] = {9900, 660, 4500, 252};
  c["LabRestorable"] = {9900, 960, 4500, 252};
  c["Normalansicht"] = {5820, 960, 915, 252};
  c["ScaleScroll1"] = {6840, 960, 1935, 252};
  c["ScaleText"] = {8880, 960, 915, 252};
  for (int i = 0; i < 32; ++i) c["ShowReg(" + std::to_string(i) + ")"] = {120, 1260.0 + 300.0 * i, 312, 312};
  c["Picture1"] = {600, 1260, 12000, 5220};
  c["HScroll1"] = {600, 6480, 12015, 252};
  c["VScroll1"] = {12600, 1260, 252, 5232};
  c["Text2"] = {600, 6840, 6675, 225};
  c["Text1"] = {7320, 6840, 2775, 240};
  c["ProgressBar1"] = {10140, 6840, 2715, 255};
  return c;
}

}  // namespace

const std::map<std::string, TwipRect>& hfDesignedControls() {
  static const std::map<std::string, TwipRect> c = designed();
  return c;
}

// With levelWidth 1015 the fields grow by 100 from 915. TextBLev moves from 6840 to 6940,
// ScaleScroll1 below it moves by 100 as well, and TextDatenformat moves by 200 from 7860 to 8060.
// TextDatei ends at 600 + 7155 = 7755, level with the black field, so its width grows by 200.
std::map<std::string, TwipRect> hfPanelControls(double levelWidth) {
  const auto& designed = hfDesignedControls();
  const TwipRect white = designed.at("TextWLev"), black = designed.at("TextBLev");
  const double grow = std::max(0.0, levelWidth - white.width);
  const double blackRight = black.left + black.width;
  const double pictureTop = designed.at("Picture1").top;
  std::map<std::string, TwipRect> panel;
  for (auto [name, r] : designed) {
    // ShowReg(0) starts at 1260, level with the picture, so the register buttons are left out too.
    if (r.top >= pictureTop) continue;
    if (name == "TextWLev") {
      r.width += grow;
    } else if (name == "TextBLev") {
      r.left += grow;
      r.width += grow;
    } else if (r.left >= blackRight) {
      r.left += 2 * grow;
    } else if (r.left >= black.left) {
      r.left += grow;
    } else if (r.left + r.width == blackRight) {
      r.width += 2 * grow;
    }
    panel[name] = r;
  }
  return panel;
}

void resetMainWindowLayout() {
  const auto& c = hfDesignedControls();
  HFLayout.VScroll1 = c.at("VScroll1");
  HFLayout.HScroll1 = c.at("HScroll1");
  HFLayout.Text2 = c.at("Text2");
  HFLayout.Text1 = c.at("Text1");
  HFLayout.ProgressBar1 = c.at("ProgressBar1");
}

HFResizeResult Form_Resize(double widthPx, double heightPx, HFWindowState state, double tx, double ty) {
  HFResizeResult r;
  // HFLayout starts with zeros, and the widths of Text1 and ProgressBar1 are needed as input
  // below.
  if (HFLayout.Text2.width == 0) resetMainWindowLayout();
  const double m = OptPicDesTy2 <= 4 ? 120 : 0;
  const int32_t W = std::max<int32_t>(vbCLng(widthPx), 768);
  const int32_t H = std::max<int32_t>(vbCLng(heightPx), 256);
  r.width = W;
  r.height = H;
  if (state == HFWindowState::Normal) r.setSize = true;
  // A minimised window keeps the display area and layout it had; only the result's width and
  // height are filled.
  if (state == HFWindowState::Minimised) return r;

  // A window at its least height on a screen with few twips per pixel leaves no room for
  // the picture; the area then shrinks to nothing rather than below it.
  DSPMaxWidth = std::clamp<int32_t>(vbCLng(W - (1080 + m) / tx), 0, kDisplayBufferWidth);
  // At 15 twips per pixel and m = 120, a window of 1000 x 700 gives 1000 - 80 = 920 by 700 - 192 =
  // 508 pixels.
  DSPMaxHeight = std::clamp<int32_t>(vbCLng(H - (2760 + m) / ty), 0, kDisplayBufferHeight);

  const TwipRect& pic = hfDesignedControls().at("Picture1");
  HFMovedControls& l = HFLayout;
  l.VScroll1.left = pic.left + (DSPMaxWidth + 3) * tx;
  l.VScroll1.height = DSPMaxHeight * ty;
  l.HScroll1.top = pic.top + (DSPMaxHeight + 3) * ty;
  l.HScroll1.width = DSPMaxWidth * tx;
  const double rowTop = static_cast<double>(vbCLng(pic.top + (DSPMaxHeight + 30) * ty));
  l.Text2.top = l.Text1.top = l.ProgressBar1.top = rowTop;
  // Text2 takes the width the other two leave, less two gaps of 5 pixels. For 920 pixels at 15
  // twips that is 13650 - 2775 - 2715 = 8160, and the progress bar then ends at 14400, the
  // picture's right edge. Its width must be set first, as both left edges below build on it.
  l.Text2.width = (DSPMaxWidth - 10) * tx - l.Text1.width - l.ProgressBar1.width;
  l.Text1.left = l.Text2.left + l.Text2.width + 5 * tx;
  l.ProgressBar1.left = l.Text1.left + l.Text1.width + 5 * tx;

  // Comes after the new display size is set, so the redisplay works with it.
  QLBImageShow(RMShown);
  if (!HFStartupLoadError.empty()) return r;
  platform().setStatusText("New window size: " + formatGeneral(W) + " x " + formatGeneral(H) + " (" +
                           formatGeneral(tx) + " x " + formatGeneral(ty) + " Twips per Pixel)");
  return r;
}

}  // namespace qlb
