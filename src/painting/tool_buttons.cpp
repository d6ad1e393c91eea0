/*
 * Carries out clicks on the palette's buttons, both tool selections and one-off actions, all of
 * which enter through PlotTool_Click. An index below kPaintToolCount first goes through
 * selectTool, then any index goes through act, and PLTBuildNewDisplay finally brings the palette
 * up to date. The steps communicate through the painting globals: colour actions raise
 * PaintColorChanged and PaintColorToBox, a tool selection raises PaintRebuildControls, and the
 * refresh uses them up. A refused tool or a cancelled colour, text or point signature dialog ends
 * the click before that refresh. Some actions click other buttons themselves, so a complete nested
 * click can run inside an outer one.
 */
#include "painting/tool_buttons.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/textwindow.h"
#include "core/valuedialog.h"
#include "fix/coords.h"
#include "painting/palette.h"
#include "painting/tool_state.h"
#include "plot/brush.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "plot/parameters.h"
#include "plot/point_sign.h"
#include "radiometry/colour_pixels.h"
#include "registers/files.h"
#include "registers/registers.h"

namespace qlb {

// Tool indexes are also the values of PaintToolMode, and they have gaps: 11 and 13, for instance,
// have no button. Code that changes a button's look must therefore ask paintHasButton first.
const std::vector<PaintToolButton>& paintToolButtons() {
  static const std::vector<PaintToolButton> buttons = {
      {0, "Display tool", true},
      {1, "Pointer tool", true},
      {2, "Pipette", true},
      {3, "Point pen", true},
      {4, "Permanent pen", true},
      {5, "Line pen", true},
      {6, "Polyline pen", true},
      {7, "Polygon pen", true},
      {8, "B\xC3\xA9zier pen", true},
      {9, "Poly B\xC3\xA9zier pen", true},
      {10, "Poly B\xC3\xA9zier pen, closing", true},
      {12, "Freehand pen", true},
      {14, "Rectangle pen", true},
      {15, "Circle pen", true},
      {16, "Ellipse pen", true},
      {19, "Filling tool", true},
      {22, "Pixel text pen", true},
      {23, "Pixel signature pen", true},
      {25, "SVG Point signature tool", true},
      {37, "Point brush", true},
      {38, "Permanent brush", true},
      {49, "Copy brush", true},
      {59, "Image copy brush", true},
      {61, "Filter brush", true},
      {117, "Matrix dump tool", true},
      {118, "Matrix edit tool", true},
      {219, "Select quadratic brush", true},
      {220, "Select round brush", true},
      {221, "Select non-filled circle/rectangle", true},
      {222, "Select filled circle/rectangle", true},
      {304, "Select black color", false},
      {306, "Select white color", false},
      {308, "Select empty color (-9999)", false},
      {310, "Paintbox", false},
      {323, "Gray values dialog, band 1-4", false},
      {324, "Gray values dialog, band 5-8", false},
      {325, "Change pixel text parameters", false},
      {326, "Change pen parameters", false},
      {327, "Change brush parameters", false},
      {328, "Change B\xC3\xA9zier curve parameters", false},
      {330, "Change SVG point signature parameters", false},
      {331, "Load secondary operand (with SVG point signature)", false},
      {332, "Load tertiary operand (with SVG point signature)", false},
      {333, "Re-initialise new SVG point signature", false},
      {334, "Select fill border color black", false},
      {336, "Select fill border color white", false},
      {343, "Fill border values dialog, band 1-4", false},
      {344, "Fill border values dialog, band 5-8", false},
      {880, "Filling interruption per X interrupt", false},
      {881, "Help", false},
      {998, "Undo", false},
      {999, "Clear undo memory - make changes permanent", false},
  };
  return buttons;
}

bool paintHasButton(int32_t index) {
  const auto& b = paintToolButtons();
  return std::any_of(b.begin(), b.end(), [&](const PaintToolButton& x) { return x.index == index; });
}

namespace {

void status(const std::string& text) { platform().setStatusText(text); }

// The map's index operator creates a missing entry, so calling this for an index without a button
// would add a look that no button uses.
void look(int32_t index, PaintButtonLook l) { QFDIAPLT.looks[index] = l; }

// The two buttons of an option pair: the chosen one down, the other released.
void pair(int32_t down, int32_t released) {
  look(down, PaintButtonLook::Down);
  look(released, PaintButtonLook::Disabled);
}

// Tool selection; false when the image copy brush finds no usable secondary operand.
bool selectTool(int16_t index) {
  // The image copy brush reads from register 8. Both checks come before any state is changed, so a
  // refusal leaves the previous tool, its button and an unfinished figure as they were.
  if (index == 59) {
    if (RMUsed[8] == 0) {
      status("Image copy brush call with empty secondary operand: No brush source ...");
      return false;
    }
    FIXCoordParamsOut source, target;
    FIXCoordParams(RMHdr[8], source);
    FIXCoordParams(RMHdr[0], target);
    // The pixel sizes must be exactly equal on both axes: a source with pixelX 0.5 is refused for
    // a target with 0.25.
    if (source.pixelX != target.pixelX || source.pixelY != target.pixelY) {
      status("Image copy brush call with illegal secondary operand: Differing geo coordinates ...");
      return false;
    }
  }
  // The old button is released before the new one is pressed. In the other order, selecting the
  // same tool twice would leave its button released.
  if (PaintToolMode >= 0 && PaintToolMode < kPaintToolCount && paintHasButton(PaintToolMode))
    look(PaintToolMode, PaintButtonLook::Disabled);
  if (paintHasButton(index)) look(index, PaintButtonLook::Down);
  PaintToolMode = index;
  // These two lookups have no range check of their own; they rely on PlotTool_Click passing only
  // indexes from 0 to kPaintToolCount - 1.
  PaintToolCaption = PaintToolNames[static_cast<size_t>(index)];
  PaintToolNote = PaintToolNotes[static_cast<size_t>(index)];
  status(" " + toUpperText(PaintToolCaption) + " selected. " + PaintToolNote);
  // Only tools 0 and 1 become the base tool, to which Unload returns when the palette closes.
  if (index == 0 || index == 1) PaintBaseTool = index;
  // A new selection drops any figure begun but not finished. Undo relies on this order and sets
  // its active flag again after the nested click.
  PaintFigureStartSet = PaintPolyActive = PaintBezierActive = 0;
  PaintRebuildControls = -1;
  return true;
}

// The level is read from the accumulator's header at the moment of the click. A colour chosen this
// way keeps its number when the level changes later.
float blackLevel() { return static_cast<float>(RMHdr[0].RadBLev.toDouble()); }
float whiteLevel() { return static_cast<float>(RMHdr[0].RadWLev.toDouble()); }

void fixedColour(PaintBands& target, float value, const char* text) {
  // Element 0 is unused because bands count from 1. All remaining bands are filled, also those the
  // accumulator does not have.
  std::fill(target.begin() + 1, target.end(), value);
  PaintColorChanged = -1;
  // Keeps fixed colours out of the paintbox. The store routine filters out black and white by
  // itself, but it would accept -9999.
  PaintColorToBox = 0;
  status(text);
}

struct DialogRow {
  const char* label;
  double minimum, maximum;
};
// Fills the places of a four-row dialog that asks for fewer values; the matching entries in the
// value array are 0.
const DialogRow kBlankRow{"", 0, 0};

// The palette steps aside while a dialog stands in for it.
template <class Body>
void besideHiddenPalette(Body&& body) {
  // The flag must be up before the window is hidden: hiding can trigger Deactivate, which would
  // otherwise show the palette again at once. For the same reason it drops only after the palette
  // is back.
  PaintDialogOpen = -1;
  platform().hideWindow(kFormPaintTools);
  body();
  platform().showWindow(kFormPaintTools, false);
  PaintDialogOpen = 0;
}

// The whole-number dialog on the values given; it hands them back also when cancelled.
bool wholeDialog(const char* caption, const char* text, const std::array<DialogRow, 4>& rows,
                 std::array<int32_t, 4>& values) {
  int16_t abort = 0;
  besideHiddenPalette([&] {
    QLBDialogInt4(caption, text, rows[0].label, static_cast<int32_t>(rows[0].minimum),
                  static_cast<int32_t>(rows[0].maximum), values[0], rows[1].label,
                  static_cast<int32_t>(rows[1].minimum), static_cast<int32_t>(rows[1].maximum), values[1],
                  rows[2].label, static_cast<int32_t>(rows[2].minimum), static_cast<int32_t>(rows[2].maximum),
                  values[2], rows[3].label, static_cast<int32_t>(rows[3].minimum),
                  static_cast<int32_t>(rows[3].maximum), values[3], abort);
  });
  // Callers have to test this result, since the values alone do not tell a cancelled dialog from a
  // confirmed one.
  return abort == 0;
}

// Four grey values of a colour, bands first .. first + 3, through the real dialog; the colour
// takes them only when the dialog is confirmed.
bool greyValueDialog(const char* caption, const char* text, const char* const labels[4], PaintBands& colour,
                     int32_t first) {
  // The dialog edits this copy, never the colour itself. With first = 5, v[0] stands for band 5
  // and v[3] for band 8.
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = colour[first + i];
  int16_t abort = 0;
  besideHiddenPalette([&] {
    QLBDialogDbl4(caption, text, labels[0], -256, 256, v[0], labels[1], -256, 256, v[1], labels[2], -256, 256,
                  v[2], labels[3], -256, 256, v[3], abort);
  });
  if (abort != 0) return false;
  for (int i = 0; i < 4; ++i) colour[first + i] = static_cast<float>(v[i]);
  return true;
}

// Returns false when the action stops without the final refresh.
bool act(int16_t index) {
  switch (index) {
    case 219:
      // The brush shape is a plot parameter and goes through PLTSet, while the fill mode further
      // down is a plain global of the painting tools.
      PLTSet("BRUSHMODE", 0.0);
      pair(219, 220);
      status("Painting tools: Squarish brush selected ...");
      return true;
    case 220:
      PLTSet("BRUSHMODE", 1.0);
      pair(220, 219);
      status("Painting tools: Round brush selected ...");
      return true;
    case 221:
      PaintFillMode = 0;
      pair(221, 222);
      // The literal is split after the escape because the "e" of "empty" is a hex digit and would
      // be read as part of it. The "f" of "filled" needs the same split.
      status("Painting tools: Fill mode \xC2\xBB" "empty\xC2\xAB selected ...");
      return true;
    case 222:
      PaintFillMode = 1;
      pair(222, 221);
      status("Painting tools: Fill mode \xC2\xBB" "filled\xC2\xAB selected ...");
      return true;
    case 304:
      fixedColour(PaintColor, blackLevel(), "Painting tools: Black color (= black level) selected.");
      return true;
    case 306:
      fixedColour(PaintColor, whiteLevel(), "Painting tools: White color (= white level) selected.");
      return true;
    case 308:
      fixedColour(PaintColor, -9999.0f, "Painting tools: Empty color (= -9999) selected.");
      return true;
    case 334:
      fixedColour(FillBorderColor, blackLevel(), "Painting tools: Fill border color black (black level) selected.");
      return true;
    case 336:
      fixedColour(FillBorderColor, whiteLevel(), "Painting tools: Fill border color white (=white level) selected.");
      return true;
    case 310: {
      status("Painting tools: Color selection by RGB dialog ...");
      const int32_t chosen = platform().colorDialog(paintDisplayColour(PaintColor));
      // The conversion starts from the current four bands, so a band it does not write keeps its
      // value. Bands 5 and up are not involved at all.
      PixelBands b{PaintColor[1], PaintColor[2], PaintColor[3], PaintColor[4]};
      SUBChrColor2Bands(chosen, b);
      for (int i = 0; i < 4; ++i) PaintColor[1 + i] = b[i];
      PaintColorChanged = PaintColorToBox = -1;
      status("Painting tools: Color by RGB dialog selected.");
      return true;
    }
    case 323: {
      status("Painting tools: Color selection by numeric dialog ...");
      static const char* const labels[4] = {"Channel 1", "Channel 2", "Channel 3", "Channel 4"};
      // Leaving here on a cancel skips the flags as well, so no colour work is left pending for a
      // later refresh.
      if (!greyValueDialog("Painting color", "Grey values of channels 1 ... 4", labels, PaintColor, 1)) return false;
      PaintColorChanged = PaintColorToBox = -1;
      status("Painting tools: Color by numeric dialog selected.");
      return true;
    }
    case 324: {
      status("Painting tools: Higher channels by numeric dialog ...");
      static const char* const labels[4] = {"Channel5", "Channel6", "Channel7", "Channel8"};
      if (!greyValueDialog("Painting value/higher channels", "Grey values of channels 5 ... 8", labels, PaintColor, 5))
        return false;
      // The paintbox compares whole vectors, so a colour that differs from a stored one only in
      // bands 5 to 8 still gets its own slot.
      PaintColorChanged = PaintColorToBox = -1;
      status("Painting tools: Colors/higher channels by numeric dialog selected.");
      return true;
    }
    case 343: {
      status("Painting tools: Fill border color selection ...");
      static const char* const labels[4] = {" Channel 1", " Channel 2", " Channel 3", " Channel 4"};
      if (!greyValueDialog("Fill border color", "Grey values of channels 1 ... 4", labels, FillBorderColor, 1))
        return false;
      PaintColorChanged = -1;
      // The painting colour itself is unchanged, so nothing may go into the paintbox. The border's
      // display colour is recomputed by each full refresh without needing a flag.
      PaintColorToBox = 0;
      status("Painting tools: Fill border color selected.");
      return true;
    }
    case 344: {
      status("Painting tools: Fill border color/higher channels ...");
      static const char* const labels[4] = {" Channel 5", " Channel 6", " Channel 7", " Channel 8"};
      if (!greyValueDialog("Fill border color/higher channels", "grey values of channels 5 ... 8", labels,
                           FillBorderColor, 5))
        return false;
      PaintColorChanged = -1;
      PaintColorToBox = 0;
      status("Painting tools: Fill border color/higher channels selected.");
      return true;
    }
    case 325: {
      status("Painting tools: Text parameters ...");
      // TEXTSHIFT counts from 1: element 1 is the X shift and element 2 the Y shift. After
      // confirmation the values go straight into the globals, not through PLTSet.
      std::array<int32_t, 4> v = {TEXTSIZE, TEXTSHIFT[1], TEXTSHIFT[2], TEXTMODE};
      const bool ok = wholeDialog("Text settings", "Select text parameters",
                                  {DialogRow{"Text size", 1, 10}, DialogRow{"Text shift X", -5, 5},
                                   DialogRow{"Text shift Y", -5, 5}, DialogRow{"Text mode; 1=bold", 0, 1}},
                                  v);
      if (!ok) return false;
      TEXTSIZE = v[0];
      TEXTSHIFT[1] = v[1];
      TEXTSHIFT[2] = v[2];
      TEXTMODE = v[3];
      status("Painting tools: Text parameters selected.");
      return true;
    }
    case 326: {
      status("Painting tools: Pen parameters ..");
      // Only the first entry is used. The parameter is set only on confirmation, but the click
      // continues to the refresh in either case.
      std::array<int32_t, 4> v = {PENSIZE, 0, 0, 0};
      if (wholeDialog("Pen settings", "Select pen parameters",
                      {DialogRow{"Stiftgr\xC3\xB6sse", 1, 50}, kBlankRow, kBlankRow, kBlankRow}, v))
        PLTSet("PENSIZE", static_cast<double>(v[0]));
      status("Painting tools: Pen parameters selected.");
      if (PENSIZE == 0) status("Painting tools: New pen size 0 = Pen off!");
      return true;
    }
    case 327: {
      status("Painting tools: Brush parameters ..");
      std::array<int32_t, 4> v = {BRUSHMODE, BRUSHSIZE, BRUSHSTRENGTH, BRUSHOPACITY};
      const bool ok = wholeDialog("Brush settings", "Select brush parameters",
                                  {DialogRow{"Brush mode (0=squarish, 1=round)", 0, 1}, DialogRow{"Brush size", 1, 50},
                                   DialogRow{"Brush strength in %", 0, 100}, DialogRow{"Brush opacity in %", 0, 100}},
                                  v);
      // Confirming unchanged values does nothing, which saves the nested click and the generation
      // of a new brush.
      if (ok && (v[0] != BRUSHMODE || v[1] != BRUSHSIZE || v[2] != BRUSHSTRENGTH || v[3] != BRUSHOPACITY)) {
        // The mode is set by clicking its button, so the parameter and the looks of 219 and 220
        // change together. That click runs its own refresh, but v is a local copy and keeps the
        // other entries. PLTBrushGen comes last because by then all four values are in place.
        PlotTool_Click(v[0] == 0 ? 219 : 220);
        PLTSet("BRUSHSIZE", static_cast<double>(v[1]));
        PLTSet("BRUSHSTRENGTH", static_cast<double>(v[2]));
        PLTSet("BRUSHOPACITY", static_cast<double>(v[3]));
        PLTBrushGen();
      }
      status("Painting tools: Brush parameters selected");
      if (BRUSHSIZE == 0) status("Painting tools: New brush size 0 = brush off!");
      return true;
    }
    case 328: {
      status("Painting tools: B\xC3\xA9zier parameters ..");
      // The tension is a percentage that the dialog limits to 20..80; the three other entries
      // belong to blank rows.
      std::array<int32_t, 4> v = {STRAIN, 0, 0, 0};
      if (wholeDialog("B\xC3\xA9zier settings", "Select B\xC3\xA9zier parameters ...",
                      {DialogRow{"B\xC3\xA9zier tension in %", 20, 80}, kBlankRow, kBlankRow, kBlankRow}, v))
        PLTSet("STRAIN", static_cast<double>(v[0]));
      status("Painting tools: B\xC3\xA9zier parameters selected.");
      return true;
    }
    case 330: {
      status("Painting tools: Point signature parameters ...");
      std::array<int32_t, 4> v = {PLTPointSignWidth, PLTPointSignOpacity, PLTPointSignDurability, 0};
      const bool ok = wholeDialog("Point signature settings", "Select point signature tool parameters",
                                  {DialogRow{"Broadening pixel", 1, 20}, DialogRow{"Opacity in %", 0, 100},
                                   DialogRow{"Durability in %", 25, 100}, kBlankRow},
                                  v);
      if (!ok) return false;
      PLTPointSignWidth = v[0];
      PLTPointSignOpacity = v[1];
      PLTPointSignDurability = v[2];
      // The stored source name is replaced along with the parameters, so it no longer names the
      // source used before.
      PLTPointSignSrcName = "<Neu>";
      status("Painting tools: Point signature tool parameters selected.");
      return true;
    }
    case 331:
      // This is the same register that selectTool tests for tool 59, so loading an operand here
      // can also decide whether the image copy brush may be selected.
      SUBDatOpen(8, "Open new left-click-signature and read into secondary operand");
      status("Point signature tool: New secondary operand/left-click-signature.");
      return true;
    case 332:
      SUBDatOpen(9, "Open new right-click-signature and read into tertiary operand");
      status("Point signature tool: New tertiary operand/right-click-signature.");
      return true;
    case 333:
      // The altered names are all that happens in this branch; no process is started here.
      PLTPointSignSrcName += "!INI";
      PLTPointSignBgName += "!INI";
      status("Point signature tool: New background process call requested");
      return true;
    case 880:
      // Only raises the flag. Stopping is up to the running work that reads it.
      FIXAbortFlag = -1;
      status("Painting tools: Abort requested.");
      return true;
    case 881: {
      status("Painting tools: Actual help ...");
      TextWindowRequest r;
      r.title = "Painting tools: Actual settings";
      // The text is put together once, and the window is not modal. It shows the settings at the
      // time of the click and does not follow later changes.
      r.text = paintSettingsText();
      r.modal = false;
      QLBTextWindowShow(r);
      status("Painting tools: Actual settings ... finished.");
      return true;
    }
    case 998:
      PLTJournalUndo();
      QFDIAPLT.UndoPointer = std::to_string(PLTJournalPos);
      platform().showRegister(0);
      // Undoing in a closing tool goes on with its open counterpart: 7 becomes 6 and 10 becomes 9.
      // The nested click clears the active flags, so the one needed is set to -1 only afterwards;
      // set earlier, it would be lost and the figure could not be continued. The nested refresh
      // has also used up the option rebuild, so the outer refresh with 998 leaves the new tool's
      // options alone.
      if (PaintToolMode == 7) {
        PlotTool_Click(6);
        PaintPolyActive = -1;
        status("Back: Polygon pen to polyline pen changed ...");
      } else if (PaintToolMode == 10) {
        PlotTool_Click(9);
        PaintBezierActive = -1;
        status("Back: Poly B\xC3\xA9zier pen to colsed poly B\xC3\xA9zier pen changed ...");
      }
      return true;
    case 999:
      // Closing and reopening the journal on the accumulator gives up the recorded steps, after
      // which the displayed position is read again.
      PLTJournalClose();
      PLTJournalOpen(RM00);
      QFDIAPLT.UndoPointer = std::to_string(PLTJournalPos);
      return true;
    // Plain tools have no case above because selectTool has already done their work. Returning
    // true still gives them the refresh, which shows their options and note.
    default:
      return true;
  }
}

// Narrowing to single precision first keeps the digits that a widened float would show, such as
// 0.10000000149, out of the text.
std::string number(double v) { return formatGeneralSingle(static_cast<float>(v)); }

// Works for any container that can be indexed from 1 to 8. The values 1 to 8 come out as "1|2|3|4
// - 5|6|7|8 ... ", with the dash between the two groups of four.
template <class Bands>
std::string eightValues(const Bands& v) {
  std::string s;
  for (int b = 1; b <= 8; ++b) {
    s += number(v[b]);
    s += b == 4 ? " - " : b == 8 ? " ... " : "|";
  }
  return s;
}

}  // namespace

void PlotTool_Click(int16_t index) {
  // Waiting window events are handled first, so they still meet the state from before this click.
  // One of them may itself be a complete click.
  platform().processEvents();
  // Indexes from kPaintToolCount up are actions and leave the selected tool alone. A refused tool
  // returns at once, so its error message stays in the status line.
  if (index >= 0 && index < kPaintToolCount && !selectTool(index)) return;
  if (!act(index)) return;
  // The refresh gets the clicked index, not PaintToolMode. Any value other than -1 makes it a full
  // refresh.
  PLTBuildNewDisplay(index);
}

std::string paintSettingsText() {
  // Longer labels get fewer tabs so that the values line up in one column; a changed label may
  // need a different count.
  const std::string t1 = "\t", t2 = "\t\t", t3 = "\t\t\t";
  // The current values are read while this list is built. Of the limits at its end only the undo
  // buffer size is taken from the program; the others are fixed text and must be kept in step by
  // hand.
  const std::vector<std::string> lines = {
      "",
      "",
      "Actual settings ",
      "",
      "(Main settings)",
      "",
      "Selected tool: " + t3 + toUpperText(PaintToolCaption),
      "Tool comment:" + t3 + PaintToolNote,
      "Painting color: " + t3 + eightValues(PaintColor),
      "Fill border color: " + t3 + eightValues(FillBorderColor),
      "",
      "",
      "The Set",
      "",
      "(Background default values)",
      "",
      "Brush size (0..50): " + t3 + std::to_string(BRUSHSIZE),
      "Brush mode (0=squarish, 1=round): " + t1 + std::to_string(BRUSHMODE),
      "Brush strength (0..100): " + t2 + std::to_string(BRUSHSTRENGTH) + " %",
      "Bruch opacity (1..100): " + t2 + std::to_string(BRUSHOPACITY) + " %",
      "Coord mode (0=Image, 1=Geo, 2=Output): " + t1 + std::to_string(COORDMODE) + t1 +
          "(Die Zeichenwerkzeuge arbeiten immer in Bildkoordinaten)",
      "Pen size (0..50): " + t3 + std::to_string(PENSIZE),
      "B\xC3\xA9zier tension (20..80): " + t2 + std::to_string(STRAIN),
      "Text size (10..200): " + t3 + std::to_string(TEXTSIZE),
      "Text mode (0=regular, 1=bold): " + t2 + std::to_string(TEXTMODE),
      "Text shift (-5,-5..5,5): " + t3 + std::to_string(TEXTSHIFT[1]) + "|" + std::to_string(TEXTSHIFT[2]),
      "Text color: " + t3 + eightValues(TEXTVALUE),
      "",
      "Broadening pixel: " + t3 + std::to_string(PLTPointSignWidth),
      "Broadening opacity: " + t3 + std::to_string(PLTPointSignOpacity),
      "Broadening durability: " + t2 + std::to_string(PLTPointSignDurability),
      "",
      "Generieration parameter ",
      "",
      "(Not changeable)",
      "",
      "Pen size maximum:      " + t2 + "50",
      "Brush size maximum:      " + t2 + "50",
      "Undo buffer size:   " + t3 + std::to_string(PLTJournalSize),
      "Fill stack deepth:   " + t3 + "1000000",
      "Fill timeout:      " + t3 + "100000000",
      "Fill change-direction-limit:" + t2 + "32",
      "",
  };
  std::string text;
  // Each entry ends with a carriage return and line feed, so the empty last entry leaves a blank
  // line at the end of the text.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace qlb
