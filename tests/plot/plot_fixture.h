#pragma once
// Common ground of the plot library's tests: clean globals, a small accumulator with a
// value pattern, a journal of small capacity opened on it and the library marked
// initialised, so that a tip does not restart the journal.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "plot/busy_flags.h"
#include "plot/globals.h"
#include "plot/glyphs.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// Pixels as (column, row) pairs.
using Pixels = std::vector<std::pair<int32_t, int32_t>>;

// A value of its own for every pixel and band.
inline float patternValue(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>(c * 1000 + r * 10 + b);
}

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAll();
    PLTJournalSize = 1000;
    resetPlotLibrary();
    resetPixelGlyphs();  // tests draw with glyphs of their own
    makeImage(0, 12, 8, 2);
    reopenJournal();
    PLTInitDone = -1;
  }
  void TearDown() override {
    resetAll();
    PLTJournalSize = 4000000;
  }

  // Register n becomes an x by y image of the given bands, every pixel (frame included)
  // holding its pattern value.
  static void makeImage(int32_t n, int32_t x, int32_t y, uint8_t bands) {
    FIXHdrInit(RMHdr[n], x, y, bands, 0, "FIXPOINT");
    FIXMatClear(RMHdr[n], RMMatrix(n), std::span<const float>(BandZero + 1, kMaxBands));
    RMUsed[n] = -1;
    FIXMatrix& m = RMMatrix(n);
    for (int32_t b = m.lbound(3); b <= m.ubound(3); ++b)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, b) = patternValue(c, r, b);
  }
  static void reopenJournal() {
    PLTJournalClose();
    PLTJournalOpen(RM00);
  }
  // The pixels of band b that no longer hold their pattern value, as (column, row) pairs.
  static Pixels changed(const FIXMatrix& m, int32_t b = 1) {
    Pixels out;
    for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        if (m(c, r, b) != patternValue(c, r, b)) out.emplace_back(c, r);
    return out;
  }
  // Columns, in journal order, of the entries from..to.
  static std::vector<float> journalColumns(int32_t from, int32_t to) {
    std::vector<float> out;
    for (int32_t p = from; p <= to; ++p) out.push_back(PLTJournal.entry(p)[0]);
    return out;
  }

  ScriptedPlatform ui;

 private:
  static void resetAll() {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetSlotTables();
    resetPlotGlobals();
    resetPlotJournal();
    resetPlotBusyFlags();
    resetPixelGlyphs();
  }
};

// Grey vectors of the tests.
inline const float kGrey7[2] = {7, 70};
inline std::span<const float> grey7() { return kGrey7; }

}  // namespace qlb::test
