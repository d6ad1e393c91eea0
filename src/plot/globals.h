#pragma once
// The plot library's own state in one place: the named drawing parameters that PLTSet
// changes and every drawing routine reads, the initialisation flag, the regenerate flags and
// offset tables of pen and brush, and the documentation text. The journal (journal.h), the
// busy flags of the brush routines (busy_flags.h) and the pixel glyph table (glyphs.h) keep
// their globals beside their code; resetPlotLibrary (init.h) resets them all.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

// ---- drawing parameters (set by name through PLTSet) --------------------------------------
extern int32_t BRUSHMODE;      // 0 square, 1 round
extern int32_t BRUSHOPACITY;   // 1 .. 100 percent
extern int32_t BRUSHSIZE;      // 0 .. 50 pixels, 0 = brush off
extern int32_t BRUSHSTRENGTH;  // 0 .. 100 percent, 100 = hard edge
extern int32_t COORDMODE;      // 0 image, 1 geo, 2 output millimetres
extern int32_t PENSIZE;        // 0 .. 50 pixels, 0 = pen off
extern int32_t STRAIN;         // 20 .. 80 percent, default tension of Bezier curves
extern int32_t TEXTMODE;       // 0 pixel tip, 1 fat-pixel tip for pixel text and signs
extern int32_t TEXTSIZE;       // 1 .. 10, scale of the pixel glyphs
inline constexpr int32_t kPlotBands = 32;
extern int32_t TEXTSHIFT[3];              // x, y offset of pixel text at indices 1, 2
extern float TEXTVALUE[kPlotBands + 1];   // grey value per band at indices 1 .. 32

inline constexpr int32_t kPlotSizeLimit = 50;  // largest PENSIZE and BRUSHSIZE

// ---- library state --------------------------------------------------------------------------
extern int16_t PLTInitDone;    // -1 once PLTInit has run
extern int16_t PLTPenRegen;    // -1: the pen tables are rebuilt before the next pen dab
extern int16_t PLTBrushRegen;  // -1: the brush table is rebuilt before the next brush dab
extern std::string PLTDocText;

// Offset tables of the pen and the brush, entries in the order of their work image (columns
// ascending, rows ascending within a column). An empty table switches its tip off.
struct PLTPenOffset {
  int16_t dx = 0, dy = 0;
  friend bool operator==(const PLTPenOffset&, const PLTPenOffset&) = default;
};
struct PLTBrushPoint {
  int16_t dx = 0, dy = 0;
  int16_t w = 0;  // weight 0 .. 10000 of the new value
  friend bool operator==(const PLTBrushPoint&, const PLTBrushPoint&) = default;
};
extern std::vector<PLTPenOffset> PLTPenDisc;  // every pixel of the pen disc
extern std::vector<PLTPenOffset> PLTPenRim;   // the pixels of its outline ring
extern std::vector<PLTBrushPoint> PLTBrushTable;

// The values of a fresh process: every parameter and flag 0, tables and text empty.
void resetPlotGlobals();

}  // namespace qlb
