#pragma once
// The mouse tools driven as the main picture drives them: the program's start-up state, an
// accumulator whose pixel (i, j) lies at geo (i - 1, j - 1), the view at zoom 1 without
// scrolling, the tools installed on the picture, and event scripts in image pixels.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/commands.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "painting/mouse_tools.h"
#include "painting/palette.h"
#include "painting/tool_state.h"
#include "plot/brush.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

class MouseToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
    SUBProgramInit();
    resetPaintMouseTools();
    putImage(0, 40, 30, 1);
    PLTJournalSize = 20000;
    PLTInit();  // journal on this accumulator, every plot parameter at its default
    PLTBrushGen();
    DSPZoom = 1;
    DSPOffsetX = DSPOffsetY = 0;
    installPaintMouseTools();
    PaintColor.fill(200);
  }
  void TearDown() override {
    setPictureMouseTool({});
    PaintPaletteObserver = nullptr;
    PLTJournalClose();
    PLTJournalSize = 4000000;
    resetPaintMouseTools();
    resetErrorGlobals();
    resetProgressGlobals();
  }

  // An X x Y image of B bands in register n, every pixel (frame included) 0 or, with a
  // pattern, a value of its own per pixel; pixel (i, j) at geo (i - 1, j - 1).
  static void putImage(int32_t n, int32_t X, int32_t Y, int32_t B, bool pattern = false) {
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[n], x, y, nob, 0, "FIXPOINT");
    RMHdr[n].GeoSWPX = Fixed4::fromInt(0);
    RMHdr[n].GeoSWPY = Fixed4::fromInt(0);
    RMHdr[n].GeoNEPX = Fixed4::fromInt(X - 1);
    RMHdr[n].GeoNEPY = Fixed4::fromInt(Y - 1);
    FIXMatrix& m = RMMatrix(n);
    m.redimImage(X, Y, B);
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, b) = pattern ? patternValue(c, r, b) : 0;
    RMUsed[n] = -1;
    RMFile[n] = "reg" + std::to_string(n) + ".fix";
  }
  static float patternValue(int32_t c, int32_t r, int32_t b) { return static_cast<float>(c * 1000 + r * 10 + b); }

  static void useTool(int32_t tool) {
    PaintToolMode = tool;
    PaintToolCaption = PaintToolNames[static_cast<size_t>(tool)];
  }

  // Picture coordinates of the middle of the display pixels that show image pixel (c, r).
  static float xOf(int32_t c) {
    for (int32_t pos = -4000; pos < 40000; ++pos)
      if (displayToImage(DSPOffsetX, pos, DSPZoom) == c) return static_cast<float>(pos - 1) + 0.5f;
    ADD_FAILURE() << "no display column shows column " << c;
    return 0;
  }
  static float yOf(int32_t r) {
    for (int32_t pos = -4000; pos < 40000; ++pos)
      if (displayToImage(DSPOffsetY, pos, DSPZoom) == r) return -static_cast<float>(pos) + 0.5f;
    ADD_FAILURE() << "no display row shows row " << r;
    return 0;
  }

  // Runs a script of events separated by commas through the picture's handlers: "d c r"
  // left press, "u c r" left release, "m c r" move with the left button, "h c r" move with
  // no button, "D c r", "U c r", "M c r" the same with the right button, "2" a double click.
  static void run(const std::string& script) {
    std::stringstream all(script);
    std::string item;
    while (std::getline(all, item, ',')) {
      std::stringstream ev(item);
      char kind = 0;
      int32_t c = 0, r = 0;
      ev >> kind >> c >> r;
      const float X = xOf(c), Y = yOf(r);
      switch (kind) {
        case 'd': Picture1_MouseDown(1, 0, X, Y); break;
        case 'u': Picture1_MouseUp(1, 0, X, Y); break;
        case 'm': Picture1_MouseMove(1, 0, X, Y); break;
        case 'h': Picture1_MouseMove(0, 0, X, Y); break;
        case 'D': Picture1_MouseDown(2, 0, X, Y); break;
        case 'U': Picture1_MouseUp(2, 0, X, Y); break;
        case 'M': Picture1_MouseMove(2, 0, X, Y); break;
        case '2': Picture1_DblClick(); break;
        default: ADD_FAILURE() << "unknown event " << item;
      }
    }
  }

  // Pixels of band 1 of register n that differ from a copy taken before.
  static Pixels changed(const FIXMatrix& before, int32_t n = 0) {
    const FIXMatrix& m = RMMatrix(n);
    Pixels out;
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c)
        if (m(c, r, 1) != before(c, r, 1)) out.emplace(c, r);
    return out;
  }
  // What a drawing does to a copy of the base (the accumulator unless given) in RM01, which
  // the journal ignores, with points in pixels.
  static Pixels reference(const std::function<void(FIXMatrix&)>& draw) { return reference(RM00, draw); }
  static Pixels reference(const FIXMatrix& base, const std::function<void(FIXMatrix&)>& draw) {
    const FIXMatrix before = base;
    RMMatrix(1) = base;
    RMHdr[1] = RMHdr[0];
    RMUsed[1] = -1;
    const int32_t mode = COORDMODE;
    COORDMODE = 0;
    draw(RMMatrix(1));
    COORDMODE = mode;
    return changed(before, 1);
  }
  // Stroke markers in the journal.
  static int32_t marks() {
    int32_t n = 0;
    for (int32_t p = 1; p <= PLTJournalPos; ++p)
      if (PLTJournal.entry(p)[0] == kJournalMarker && PLTJournal.entry(p)[1] == 1) ++n;
    return n;
  }
  static Pixels rect(int32_t c0, int32_t r0, int32_t c1, int32_t r1, bool outline) {
    Pixels out;
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c)
        if (!outline || r == r0 || r == r1 || c == c0 || c == c1) out.emplace(c, r);
    return out;
  }
  static std::span<const float> grey() { return std::span<const float>(PaintColor).subspan(1); }

  ScriptedPlatform ui;
};

}  // namespace qlb::test
