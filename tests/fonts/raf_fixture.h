/*
 * Turns a font's plain-text expectations into maps keyed by glyph code and row, which tests hold
 * against the glyph table the program loads. readFontFixture does the parsing, with parseRowSet
 * for its lists of rows, and expectedGrey gives pixel values independent of the program's own
 * conversion. RafTest clears the global flags, glyph table and registers that the tests share.
 */
#pragma once
// Reads the glyph metrics and the rows drawn in full of the raster fonts from the test data
// (data/raf/fontN_metrics.txt and fontN_rows.txt), and sets up a clean font state.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "fonts/glyph_table.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

struct GlyphMetrics {
  int32_t code = 0;
  std::set<int32_t> rows;                              // assigned rows
  int32_t advance = 0;                                 // length of row 50
  std::vector<std::pair<int32_t, std::set<int32_t>>> other;  // (length, rows)
  int32_t inkFirst = 0, inkLast = 0;                   // ink columns
  std::set<int32_t> inkRows;

  // The first entry of other that holds the row decides. An unassigned row also yields advance, so
  // callers check rows first.
  size_t lengthOfRow(int32_t row) const {
    for (const auto& [len, rs] : other)
      if (rs.count(row)) return static_cast<size_t>(len);
    return static_cast<size_t>(advance);
  }
};

struct FontFixture {
  int32_t cells = 0;
  std::map<int32_t, GlyphMetrics> glyphs;              // by code
  std::map<std::pair<int32_t, int32_t>, std::string> givenRows;  // (code, row) -> row
};

// "11-50" / "20-41,50" -> the set of numbers.
inline std::set<int32_t> parseRowSet(const std::string& text) {
  std::set<int32_t> out;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    // Without a dash, substr(0, npos) takes the whole part and b equals a. Both ends count:
    // "20-41,50" gives 22 + 1 = 23 rows.
    const size_t dash = part.find('-');
    const int32_t a = std::stoi(part.substr(0, dash));
    const int32_t b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
    for (int32_t r = a; r <= b; ++r) out.insert(r);
  }
  return out;
}

// A file that won't open is only a non-fatal failure: its loop reads nothing and its part of the
// result stays empty.
inline FontFixture readFontFixture(int font) {
  FontFixture f;
  const std::string base = std::string(QUELBA_TEST_DATA_DIR) + "/raf/font" + std::to_string(font);
  std::ifstream metrics(base + "_metrics.txt");
  EXPECT_TRUE(metrics) << base;
  std::string line;
  while (std::getline(metrics, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    if (line.rfind("cells ", 0) == 0) {
      std::string word;
      ss >> word >> f.cells;
      continue;
    }
    GlyphMetrics g;
    std::string rows, other, ink, inkRows;
    ss >> g.code >> rows >> g.advance >> other >> ink >> inkRows;
    g.rows = parseRowSet(rows);
    if (other != "-") {
      std::stringstream os(other);
      std::string item;
      // Items are split at ";" because row sets use commas: "24:11-20,50" means length 24 for rows
      // 11 to 20 and row 50.
      while (std::getline(os, item, ';')) {
        const size_t colon = item.find(':');
        g.other.emplace_back(std::stoi(item.substr(0, colon)), parseRowSet(item.substr(colon + 1)));
      }
    }
    const size_t dash = ink.find('-');
    g.inkFirst = std::stoi(ink.substr(0, dash));
    // For a single column, dash is npos and npos + 1 wraps to 0, so first and last are equal.
    g.inkLast = std::stoi(ink.substr(dash + 1));
    g.inkRows = parseRowSet(inkRows);
    f.glyphs[g.code] = g;
  }
  std::ifstream given(base + "_rows.txt");
  EXPECT_TRUE(given) << base;
  while (std::getline(given, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    int32_t code = 0, row = 0;
    ss >> code >> row;
    // Cutting between the outermost bars keeps the blanks at both ends, which count towards the
    // row's length.
    const size_t open = line.find('|'), close = line.rfind('|');
    f.givenRows[{code, row}] = line.substr(open + 1, close - open - 1);
  }
  return f;
}

// Grey values of the pixel characters, written out as the fonts define them.
inline float expectedGrey(char c) {
  // Digits 2 to 9 stand for (digit - 1) eighths of 255, so "4" is 3 x 31.875 = 95.625. Floats hold
  // these exactly, so tests may compare with ==.
  switch (c) {
    case '#': case '9': return 255.0f;
    case '8': return 223.125f;
    case '7': return 191.25f;
    case '6': return 159.375f;
    case '5': case '+': return 127.5f;
    case '4': return 95.625f;
    case '3': return 63.75f;
    case '2': return 31.875f;
    default: return 0.0f;
  }
}

// A fresh glyph table and register state before every test.
class RafTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestFlag = 0;
    FIXErrCode = 0;
    resetRafGlyphTable();
    resetRegisters();
  }
  // Tests set TestFlag to -1 to make failures throw; clearing it here keeps that from later tests.
  void TearDown() override {
    TestFlag = 0;
    resetRafGlyphTable();
    resetRegisters();
  }
  ScriptedPlatform ui;
};

}  // namespace qlb::test
