#pragma once
// Shared set-up of the projection engine tests: registers, command engine and RT tables at
// start-up, a scripted platform, RTA programs written into a temporary folder, images whose
// geo coordinates are chosen per test, and the engines sent through the command engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
#include <initializer_list>
#include <string>

#include "core/globals.h"
#include "filters/filter_fixture.h"
#include "fix/globals.h"
#include "projection/engine_frame.h"
#include "projection/transformator.h"
#include "projection/units.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "rta/earth.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb::test {

class EngineTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    resetRtaTables();
    resetRtaProcessorState();
    resetEarthFigure();
    resetProjectionUnits();
    FIXAbortFlag = 0;
    OptGeoTarMod = 1;
    RTADebuggerMessage = [this](const std::string& t) { debuggerLines.push_back(t); };
    savedGeoTargetMode = SqueezeGeoTargetMode;
  }
  void TearDown() override {
    RTADebuggerMessage = nullptr;
    SqueezeGeoTargetMode = savedGeoTargetMode;
    resetRtaTables();
    resetRtaProcessorState();
    OptGeoTarMod = 1;
    FIXAbortFlag = 0;
    FilterTest::TearDown();
  }

  // A program file of the given lines (CR LF ends); returns its path.
  std::string program(std::initializer_list<std::string> lines, const std::string& name = "p.rta") {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    writeAll(dir.file(name), s);
    return dir.file(name);
  }

  // Register n: an X x Y x B image of f(x, y, b) (frame included), unit "E", corners at the
  // pixel coordinates (1, 1) and (X, Y), so that geo coordinates are pixel coordinates.
  template <class F>
  static void geoImage(int32_t n, int32_t X, int32_t Y, int32_t B, F f) {
    image(n, X, Y, B, f);
    RMHdr[n].GeoNUni = "E";
    RMHdr[n].GeoSWPX = Fixed4::fromInt(1);
    RMHdr[n].GeoSWPY = Fixed4::fromInt(1);
    RMHdr[n].GeoNEPX = Fixed4::fromInt(X);
    RMHdr[n].GeoNEPY = Fixed4::fromInt(Y);
  }

  // A target geometry in RM08 (header only) of X x Y pixels at the pixel coordinates.
  static void targetGeometry(int32_t X, int32_t Y) {
    int32_t x = X, y = Y;
    uint8_t b = 1;
    FIXHdrInit(RMHdr[8], x, y, b, 0, "BYTE");
    RMUsed[8] = -1;
    OptGeoTarMod = 2;
  }

  static CommandRequest transform(const std::string& path, int32_t mode = 1) {
    CommandRequest r{"RTA-Transformator", "GEO", mode, 0, 0, 0, 0, 0, path, ""};
    squeeze(r);
    return r;
  }
  // The transformator called directly from RM04, whose margin keeps the test's values (the
  // command engine would fill it with -9999), into RM00; returns the mode written back.
  static int32_t direct(std::string path, int32_t mode = 1) {
    SUBRttTransformator(RM04, 4, RM00, 0, mode, path);
    return mode;
  }
  static CommandRequest radio(const std::string& path) {
    CommandRequest r{"RTA-Radiometriet", "UNI", 0, 0, 0, 0, 0, 0, path, ""};
    squeeze(r);
    return r;
  }

  // The value of an RTA symbol after a run; NaN when the program has no such symbol.
  static double symbol(const std::string& name) {
    for (const RTASymbolEntry& e : RTASymbols)
      if (e.Name == name) return e.Value;
    return std::nan("");
  }

  // Raises the abort flag when the progress poll acts on the given row.
  void abortAtRow(int32_t row) {
    const std::string mark = ": Address " + std::to_string(row);
    ui.onPoll = [this, mark](int) {
      const std::string& last = ui.statusHistory.back();
      if (last.size() >= mark.size() && last.compare(last.size() - mark.size(), mark.size(), mark) == 0)
        FIXAbortFlag = -1;
    };
  }

  bool statusSeen(const std::string& text) const {
    for (const std::string& s : ui.statusHistory)
      if (s == text) return true;
    return false;
  }

  TempDir dir;
  std::vector<std::string> debuggerLines;
  std::function<int32_t()> savedGeoTargetMode;
};

}  // namespace qlb::test
