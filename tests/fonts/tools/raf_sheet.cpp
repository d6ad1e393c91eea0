// Draws every raster font through the matrice build into one grey picture (PGM), four
// times enlarged: per font one line with its twenty glyphs and one with a test text of
// numbers, a blank, a backspace and letters. Ink is dark on white.
//
//   raf_sheet [output.pgm]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fonts/activation.h"
#include "fonts/glyph_table.h"
#include "fonts/matrice_build.h"
#include "registers/registers.h"

namespace {

constexpr int kScale = 4;
constexpr int kLineRows = 60;
constexpr int kMargin = 10;

struct Line {
  std::vector<float> grey;  // printing norm, row 0 at the top
  int32_t width = 0;
};

Line setLine(const std::string& font, const std::string& text) {
  std::string t = text, f = font;
  uint8_t spacing = 100;
  qlb::SUBRafMatriceBuild(qlb::RM30, 30, t, f, 40, spacing);
  Line line;
  line.width = qlb::RMHdr[30].ImgXXXX;
  line.grey.resize(static_cast<size_t>(line.width) * kLineRows);
  for (int32_t y = 1; y <= kLineRows; ++y)
    for (int32_t x = 1; x <= line.width; ++x)
      line.grey[static_cast<size_t>(kLineRows - y) * line.width + (x - 1)] = qlb::RM30(x, y, 1);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "raf_sheet.pgm";
  qlb::resetRafGlyphTable();
  qlb::resetRegisters();

  std::vector<Line> lines;
  for (int font = 1; font <= qlb::kRafFontCount; ++font) {
    const std::string name = qlb::rafFonts()[font - 1].family;
    lines.push_back(setLine(name, "()*+,-./0123456789:;"));
    lines.push_back(setLine(name, "1250 (-3.5) 7\b,8 Ab"));
  }
  int32_t width = 0;
  for (const Line& l : lines) width = std::max(width, l.width);
  const int32_t w = (width + 2 * kMargin) * kScale;
  const int32_t h = (static_cast<int32_t>(lines.size()) * (kLineRows + kMargin) + kMargin) * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 255);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t top = kMargin + static_cast<int32_t>(i) * (kLineRows + kMargin);
    for (int32_t y = 0; y < kLineRows; ++y)
      for (int32_t x = 0; x < lines[i].width; ++x) {
        const float g = lines[i].grey[static_cast<size_t>(y) * lines[i].width + x];
        const auto v = static_cast<uint8_t>(255.0f - std::clamp(g, 0.0f, 255.0f) + 0.5f);
        for (int32_t dy = 0; dy < kScale; ++dy)
          for (int32_t dx = 0; dx < kScale; ++dx)
            pixels[static_cast<size_t>((top + y) * kScale + dy) * w + (kMargin + x) * kScale + dx] = v;
      }
  }
  std::ofstream f(out, std::ios::binary);
  f << "P5\n" << w << " " << h << "\n255\n";
  f.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  if (!f) {
    std::fprintf(stderr, "raf_sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d x %d\n", out.c_str(), w, h);
  return 0;
}
