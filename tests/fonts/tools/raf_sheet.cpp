// Draws every raster font into one grey picture (PGM) to be looked at. Per font: its twenty
// glyphs, the test text of numbers and signs, and a text with a blank, a backspace and
// letters, each through the matrice build at design size (digit height 40 px) four times
// enlarged; then the test text through the type setter at the digit heights 10, 20 and 40,
// as a user sets numbers, at 1:1 (shown four times enlarged as well); last, the test text as
// the contour-number typing test labels numbers, "REDIS BOLD" at 10. Ink is dark on white.
//
//   raf_sheet [output.pgm]

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/globals.h"
#include "core/workfolder.h"
#include "fonts/activation.h"
#include "fonts/glyph_table.h"
#include "fonts/matrice_build.h"
#include "fonts/type_setting.h"
#include "registers/registers.h"

namespace {

constexpr int kScale = 4;
constexpr int kLineRows = 60;
constexpr int kMargin = 10;
constexpr const char* kTestText = "0123456789 69,4 -5.2 (+-*/.,:;)";

struct Line {
  std::vector<float> grey;  // printing norm, row 0 at the top
  int32_t width = 0;
  int32_t rows = kLineRows;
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

// The text set by the type setter as a new image at a digit height of size pixels.
Line typeLine(const std::string& font, const std::string& text, int32_t size) {
  std::string t = text, f = font;
  uint8_t spacing = 100;
  qlb::RAFPosition pos;
  std::vector<float> grey(33, 255.0f);
  double rotation = 0, kappa = 0;
  qlb::SUBRafTypeText(qlb::RMMatrix(18), 18, t, pos, f, size, spacing, grey, rotation, kappa, -1);
  Line line;
  if (qlb::FIXErrCode != 0) {
    std::fprintf(stderr, "raf_sheet: %s at %d failed with code %d\n", font.c_str(), size, qlb::FIXErrCode);
    qlb::FIXErrCode = 0;
    return line;
  }
  line.width = qlb::RMHdr[18].ImgXXXX;
  line.rows = qlb::RMHdr[18].ImgYYYY;
  line.grey.resize(static_cast<size_t>(line.width) * line.rows);
  for (int32_t y = 1; y <= line.rows; ++y)
    for (int32_t x = 1; x <= line.width; ++x)
      line.grey[static_cast<size_t>(line.rows - y) * line.width + (x - 1)] = qlb::RM18(x, y, 1);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "raf_sheet.pgm";
  qlb::resetRafGlyphTable();
  qlb::resetRegisters();

  // The type setter's rotation-stretch writes working files: keep them out of the way.
  char folder[] = "/tmp/raf_sheetXXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::fprintf(stderr, "raf_sheet: no temporary folder\n");
    return 1;
  }
  qlb::setWorkFolder(folder);
  qlb::OptGeoTarMod = 2;

  std::vector<Line> lines;
  for (int font = 1; font <= qlb::kRafFontCount; ++font) {
    const std::string name = qlb::rafFonts()[font - 1].family;
    lines.push_back(setLine(name, "()*+,-./0123456789:;"));
    lines.push_back(setLine(name, kTestText));
    lines.push_back(setLine(name, "1250 (-3.5) 7\b,8 Ab"));
    for (int32_t size : {10, 20, 40}) lines.push_back(typeLine(name, kTestText, size));
  }
  // the contour-number typing test labels its numbers in this font, weight and size
  lines.push_back(typeLine("REDIS BOLD", kTestText, 10));
  int32_t width = 0, height = kMargin;
  for (const Line& l : lines) {
    width = std::max(width, l.width);
    height += l.rows + kMargin;
  }
  const int32_t w = (width + 2 * kMargin) * kScale;
  const int32_t h = height * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 255);
  int32_t top = kMargin;
  for (const Line& line : lines) {
    for (int32_t y = 0; y < line.rows; ++y)
      for (int32_t x = 0; x < line.width; ++x) {
        const float g = line.grey[static_cast<size_t>(y) * line.width + x];
        const auto v = static_cast<uint8_t>(255.0f - std::clamp(g, 0.0f, 255.0f) + 0.5f);
        for (int32_t dy = 0; dy < kScale; ++dy)
          for (int32_t dx = 0; dx < kScale; ++dx)
            pixels[static_cast<size_t>((top + y) * kScale + dy) * w + (kMargin + x) * kScale + dx] = v;
      }
    top += line.rows + kMargin;
  }
  qlb::setWorkFolder("");
  std::filesystem::remove_all(folder);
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
