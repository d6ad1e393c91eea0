/*
 * Keeps the palette model QFDIAPLT in step with the painting state and the plot parameters, and
 * notifies an observer so that a window can redraw. Scroll bars and paintbox clicks change the
 * shared globals first, then go through PLTBuildNewDisplay, which copies those globals into the
 * model. Costly or one-time parts hang on flags where -1 means pending: the refresh does the work
 * and sets the flag back to 0. Load opens the undo journal before its first refresh, because the
 * refresh reads the journal position; Unload closes it again.
 */
#include "painting/palette.h"

#include <algorithm>
#include <exception>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "numerics/matlib.h"
#include "painting/tool_buttons.h"
#include "painting/tool_state.h"
#include "plot/cross_labels.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "plot/parameters.h"
#include "radiometry/colour_pixels.h"
#include "registers/registers.h"

namespace qlb {

PaintPaletteControls QFDIAPLT;
std::function<void()> PaintPaletteObserver;

namespace {

// Set by the first Load of a program run; the plot library is initialised once by it.
bool plotInitialisedByPalette = false;

void changed() {
  // The observer may be unset, and calling an empty std::function would throw.
  if (PaintPaletteObserver) PaintPaletteObserver();
}

int32_t accumulatorBands() {
  // The clamp keeps loops over 1..result inside the band vectors, whatever band count the register
  // header holds.
  return std::clamp<int32_t>(RMHdr[0].ImgNofB, 0, kPaintBands);
}

// With bands = 0 the loop does not run and the answer is true, so storeColourInBox then stores
// nothing.
bool allBandsEqual(const PaintBands& c, float level, int32_t bands) {
  for (int32_t b = 1; b <= bands; ++b)
    if (c[b] != level) return false;
  return true;
}

// The painting colour goes into the next paintbox slot unless a slot holds it already or it
// is the accumulator's black or white level in all of its bands.
void storeColourInBox() {
  // The comparison covers the whole vector, so two colours that differ only in a band the
  // accumulator lacks still take separate slots.
  for (int32_t n = 1; n <= kPaintBoxSlots; ++n)
    if (PaintBox[n] == PaintColor) return;
  const int32_t bands = accumulatorBands();
  if (allBandsEqual(PaintColor, static_cast<float>(RMHdr[0].RadBLev.toDouble()), bands)) return;
  if (allBandsEqual(PaintColor, static_cast<float>(RMHdr[0].RadWLev.toDouble()), bands)) return;
  // The slots form a ring: after slot kPaintBoxSlots the next new colour overwrites slot 1.
  const int32_t n = PaintBoxNext;
  PaintBox[n] = PaintColor;
  PaintBoxRGB[n] = PaintColorRGB;
  QFDIAPLT.boxColour[n] = PaintColorRGB;
  QFDIAPLT.boxVisible[n] = true;
  PaintBoxNext = static_cast<uint8_t>(n == kPaintBoxSlots ? 1 : n + 1);
}

void raiseSizesToOne() {
  // Goes through PLTSet like any other parameter change, and runs before the sizes are copied into
  // the model, so the scroll bars start from at least 1.
  if (PENSIZE < 1) PLTSet("PENSIZE", 1);
  if (BRUSHSIZE < 1) PLTSet("BRUSHSIZE", 1);
}

void buildNewDisplay(int16_t tool) {
  raiseSizesToOne();
  QFDIAPLT.ScrPenSize = PENSIZE;
  QFDIAPLT.ScrBrushSize = BRUSHSIZE;
  QFDIAPLT.ScrBrushStrength = BRUSHSTRENGTH;
  QFDIAPLT.ScrBrushOpacity = BRUSHOPACITY;
  QFDIAPLT.ValPenSize = std::to_string(PENSIZE);
  QFDIAPLT.ValBrushSize = std::to_string(BRUSHSIZE);
  QFDIAPLT.ValBrushStrength = std::to_string(BRUSHSTRENGTH);
  QFDIAPLT.ValBrushOpacity = std::to_string(BRUSHOPACITY);
  // The scroll bars refresh with -1 and stop here. Pending rebuild and colour flags stay set for
  // the next full refresh.
  if (tool == -1) return;

  // Undo is switched off when fewer than 21 positions remain: with a size of 1000, position 979
  // still allows it and 980 does not.
  QFDIAPLT.undoEnabled = PLTJournalPos < PLTJournalSize - 20;
  QFDIAPLT.UndoPointer = QFDIAPLT.undoEnabled ? std::to_string(PLTJournalPos) : "Undo overflow";
  QFDIAPLT.TxtToolNote = PaintToolNote;
  QFDIAPLT.caption = PaintToolCaption;
  // PlotTool_Click also passes action indexes such as 310, for which paintOptionsOfTool returns an
  // empty set. The flag must be 0 at that point, or the current tool's options would vanish.
  if (PaintRebuildControls == -1) {
    QFDIAPLT.optionsShown = paintOptionsOfTool(tool);
    PaintRebuildControls = 0;
  }
  // Slots fill from 1 upwards, so the first empty one ends the loop. The display colours are
  // computed anew because they depend on the accumulator's colour model and levels.
  for (int32_t n = 1; n <= kPaintBoxSlots && PaintBox[n][1] != kPaintBoxEmpty; ++n) {
    PaintBoxRGB[n] = paintDisplayColour(PaintBox[n]);
    QFDIAPLT.boxColour[n] = PaintBoxRGB[n];
  }
  FillBorderRGB = paintDisplayColour(FillBorderColor);
  QFDIAPLT.Füllgrenzfarbe = FillBorderRGB;
  if (PaintColorChanged == -1) {
    PaintColorRGB = paintDisplayColour(PaintColor);
    QFDIAPLT.Zeichenfarbe = PaintColorRGB;
    std::string text;
    for (int32_t b = 1; b <= accumulatorBands(); ++b) {
      if (b > 1) text += '|';
      text += formatPattern(PaintColor[b], "0.0");
    }
    QFDIAPLT.ZeichenfarbeText = text;
    // Must follow the PaintColorRGB assignment above, since storeColourInBox copies that value
    // into the slot. The flag is looked at only when the colour has changed.
    if (PaintColorToBox == -1) {
      storeColourInBox();
      PaintColorToBox = 0;
    }
    PaintColorChanged = 0;
  }
}

// The refresh reads the parameter back instead of showing the passed value, so the bar and its
// value box agree with what the plot library holds.
void scrollChange(const char* parameter, int32_t value) {
  PLTSet(parameter, static_cast<double>(value));
  PLTBuildNewDisplay(-1);
}

}  // namespace

int32_t paintDisplayColour(const PaintBands& bands) {
  // Only bands 1 to 4 decide the display colour; they move from 1-based to 0-based places.
  const PixelBands b{bands[1], bands[2], bands[3], bands[4]};
  int32_t colour = 0;
  SUBChrBands2Color(b, colour);
  return colour;
}

// Must contain each name that paintOptionsOfTool can return. The set is built at the first call
// and then shared.
const std::set<std::string>& paintOptionControls() {
  static const std::set<std::string> all = {
      "ScrPenSize",     "ScrBrushSize",     "ScrBrushStrength",   "ScrBrushOpacity",
      "TxtPenSize",     "TxtBrushSize",     "TxtBrushOpacity",    "TxtBrushStrength",
      "TxtFillBorderColor", "Füllgrenzfarbe", "ValPenSize",       "ValBrushSize",
      "ValBrushStrength", "ValBrushOpacity", "PlotTool(219)",     "PlotTool(220)",
      "PlotTool(221)",  "PlotTool(222)",    "PlotTool(325)",      "PlotTool(328)",
      "PlotTool(330)",  "PlotTool(331)",    "PlotTool(332)",      "PlotTool(333)",
      "PlotTool(334)",  "PlotTool(336)",    "PlotTool(343)",      "PlotTool(344)",
  };
  return all;
}

// The groups add up: tool 9 gets the three pen controls plus PlotTool(328), tool 15 the pen
// controls plus 221 and 222, and tool 1 gets none.
std::set<std::string> paintOptionsOfTool(int32_t t) {
  std::set<std::string> shown;
  auto show = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) shown.insert(n);
  };
  if ((t >= 3 && t <= 10) || t == 12 || (t >= 14 && t <= 16) || t == 22 || t == 23)
    show({"ScrPenSize", "TxtPenSize", "ValPenSize"});
  if (t == 2 || t == 19)
    show({"PlotTool(334)", "PlotTool(336)", "PlotTool(343)", "PlotTool(344)", "Füllgrenzfarbe",
          "TxtFillBorderColor"});
  if (t >= 8 && t <= 10) show({"PlotTool(328)"});
  if (t >= 14 && t <= 16) show({"PlotTool(221)", "PlotTool(222)"});
  if (t == 22) show({"PlotTool(325)"});
  if (t == 25) show({"PlotTool(330)", "PlotTool(331)", "PlotTool(332)", "PlotTool(333)"});
  if (t == 37 || t == 38 || t == 49 || t == 59 || t == 61)
    show({"PlotTool(219)", "PlotTool(220)", "ScrBrushSize", "ScrBrushOpacity", "ScrBrushStrength",
          "TxtBrushSize", "TxtBrushOpacity", "TxtBrushStrength", "ValBrushSize", "ValBrushOpacity",
          "ValBrushStrength"});
  return shown;
}

void PLTBuildNewDisplay(int16_t tool) {
  // A failure ends the refresh silently; the controls keep what they showed.
  try {
    buildNewDisplay(tool);
  } catch (const std::exception&) {
  }
  // Runs after a failure too, because steps finished before the throw have already changed the
  // model. Flags not yet reset keep -1, so their work is tried again at the next full refresh.
  changed();
}

void ZeichenwerkzeugDialogInit() {
  PaintDialogOpen = 0;
  PaintWindowOpen = -1;
  // When the window is already loaded no refresh runs here, and the option rebuild waits for the
  // next full one.
  PaintRebuildControls = -1;
  if (!QFDIAPLT.loaded) QFDIAPLT_Load();
  platform().showWindow(kFormPaintTools, false);
}

void ZeichenwerkzeugDialogClose() {
  // Guards against repeating the closing steps. The labels are removed before the accumulator is
  // shown, so the picture appears without them.
  if (PaintWindowOpen == -1) {
    PLTCrossClose(RM00, 0, PLTCrossStore1);
    PaintWindowOpen = 0;
    platform().showRegister(0);
    platform().setStatusText("Painting tools: Finished.");
  }
  // The window's close runs Unload; without a window system it is run here.
  platform().closeWindow(kFormPaintTools);
  QFDIAPLT_Unload();
}

void QFDIAPLT_Load() {
  QFDIAPLT.loaded = true;
  // Two letters pick the start colour, for example "RG" gives 255, 255, 255, 0. Any other mode
  // keeps the previous colour, and bands from 5 up are not touched.
  const std::string model = RMHdr[0].RadMode.str().substr(0, 2);
  auto preset = [](float b1, float b2, float b3, float b4) {
    PaintColor[1] = b1;
    PaintColor[2] = b2;
    PaintColor[3] = b3;
    PaintColor[4] = b4;
  };
  if (model == "MO")
    preset(255, 0, 0, 0);
  else if (model == "RG")
    preset(255, 255, 255, 0);
  else if (model == "CM")
    preset(0, 0, 0, 255);
  else if (model == "XY")
    preset(255, 255, 0, 0);
  COORDMODE = 0;
  // Both maxima replace the model's defaults of 70 and 25 and match the upper limit of 50 in the
  // pen and brush dialogs.
  QFDIAPLT.ScrPenSizeMax = 50;
  QFDIAPLT.ScrBrushSizeMax = 50;
  // Disabled serves as the picture of a released button here, not as a sign that it cannot be
  // pressed.
  QFDIAPLT.looks[221] = PaintFillMode == 0 ? PaintButtonLook::Down : PaintButtonLook::Disabled;
  QFDIAPLT.looks[222] = PaintFillMode == 0 ? PaintButtonLook::Disabled : PaintButtonLook::Down;
  QFDIAPLT.looks[219] = BRUSHMODE == 0 ? PaintButtonLook::Down : PaintButtonLook::Disabled;
  QFDIAPLT.looks[220] = BRUSHMODE == 0 ? PaintButtonLook::Disabled : PaintButtonLook::Down;
  // With all three pending, the refresh below builds the options, the colour label and the
  // paintbox entry in one pass.
  PaintRebuildControls = PaintColorChanged = PaintColorToBox = -1;
  // PaintBox outlives the window, so visibility is restored from it; the refresh only recolours
  // slots.
  for (int32_t n = 1; n <= kPaintBoxSlots; ++n) {
    QFDIAPLT.boxVisible[n] = PaintBox[n][1] != kPaintBoxEmpty;
    if (QFDIAPLT.boxVisible[n]) QFDIAPLT.boxColour[n] = PaintBoxRGB[n];
  }
  if (!plotInitialisedByPalette) {
    // Set before the call, so a PLTInit that throws is not repeated by the next Load.
    plotInitialisedByPalette = true;
    PLTInit();
  }
  PLTJournalOpen(RM00);
  QFDIAPLT.UndoPointer = std::to_string(PLTJournalPos);
  raiseSizesToOne();
  PLTBuildNewDisplay(static_cast<int16_t>(PaintToolMode));
  QFDIAPLT.UndoPointerTip = "Undo-Pointer/Maximum " + std::to_string(PLTJournalSize);
  changed();
}

void QFDIAPLT_Unload() {
  if (!QFDIAPLT.loaded) return;
  // Selecting the current tool again clears the unfinished-figure flags before the mode falls back
  // to the base tool.
  PlotTool_Click(static_cast<int16_t>(PaintToolMode));
  PaintToolMode = PaintBaseTool;
  PaintWindowOpen = 0;
  PLTJournalClose();
  QFDIAPLT.UndoPointer = std::to_string(PLTJournalPos);
  QFDIAPLT.loaded = false;
  changed();
}

void QFDIAPLT_Deactivate() {
  // PaintDialogOpen is -1 while a dialog replaces the palette; without this test the palette would
  // reappear over it.
  if (PaintDialogOpen == 0 && QFDIAPLT.loaded) platform().showWindow(kFormPaintTools, false);
}

void QFDIAPLT_KeyDown(int16_t& KeyCode, int16_t Shift) {
  constexpr int16_t kCtrl = 2;
  // The mask must be exactly Ctrl: Ctrl with Shift gives 3 and is ignored.
  if (Shift != kCtrl) return;
  switch (KeyCode) {
    case 88:   // X
    case 67:   // C
    case 90:   // Z
    case 99:   // keypad 3
    case 120:  // F9
    case 122:  // F11
      FIXAbortFlag = -1;
      MATAbortFlag = -1;
      KeyCode = 0;
      return;
    default:
      return;
  }
}

void PräZeichenfarbe_Click(int32_t n) {
  if (n < 1 || n > kPaintBoxSlots) return;
  PaintColor = PaintBox[n];
  PaintColorRGB = PaintBoxRGB[n];
  // The colour comes from the box, so it need not be stored there again.
  PaintColorToBox = 0;
  PaintColorChanged = -1;
  PLTBuildNewDisplay(static_cast<int16_t>(PaintToolMode));
  platform().setStatusText("Painting tools: Painting box color No. " + std::to_string(n) + " selected.");
}

void ScrPenSize_Change(int32_t value) { scrollChange("PENSIZE", value); }
void ScrBrushSize_Change(int32_t value) { scrollChange("BRUSHSIZE", value); }
void ScrBrushStrength_Change(int32_t value) { scrollChange("BRUSHSTRENGTH", value); }
void ScrBrushOpacity_Change(int32_t value) { scrollChange("BRUSHOPACITY", value); }

// Only the model and the initialisation flag are reset; the observer, the paintbox and the journal
// stay as they are.
void resetPaintPalette() {
  QFDIAPLT = PaintPaletteControls();
  plotInitialisedByPalette = false;
}

}  // namespace qlb
