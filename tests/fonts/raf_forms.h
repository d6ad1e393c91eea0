#pragma once
// Form checks of a raster font's glyph sheet, written as data per font
// (data/raf/fontN_forms.txt): relations between glyphs (mirror images, shared and shifted
// rows, rows upside down, symmetry under turns) and measures (full stems, stroke thickness
// as the sum of the greys along a row or a column / 255, thinned stroke ends). Pixels are
// compared by grey step (0 for no ink, 8 for full ink; "+" and "5" alike, "." and " "
// alike), so a check judges the drawing, not the characters that mark blank margins; only
// the rules "marks" and "frame" read those characters, where a font's design fixes them.
//
// The checks run on a copy of the sheet, so a test can change one pixel and see a check
// fail. Each failing rule gives one text naming the rule's line and the first pixel off.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fonts/glyph_sets.h"
#include "raf_fixture.h"

namespace qlb::test {

// The assigned cells of a font: (code, row) -> row string.
using SheetCells = std::map<std::pair<int32_t, int32_t>, std::string>;

inline SheetCells sheetCells(int font) {
  SheetCells cells;
  for (const RAFGlyphCell& c : rafGlyphSheet(font)) cells[{c.code, c.row}] = std::string(c.text);
  return cells;
}

// Grey step 0..8 of a pixel; 0 where the cell is not assigned or the row is shorter.
inline int pixelStep(const SheetCells& cells, int32_t code, int32_t row, int32_t col) {
  auto it = cells.find({code, row});
  if (it == cells.end() || col < 1 || col > static_cast<int32_t>(it->second.size())) return 0;
  return static_cast<int>(std::lround(expectedGrey(it->second[col - 1]) * 8.0f / 255.0f));
}

inline int32_t glyphAdvance(const SheetCells& cells, int32_t code) {
  auto it = cells.find({code, kRafBaselineRow});
  return it == cells.end() ? 0 : static_cast<int32_t>(it->second.size());
}

class FormChecker {
 public:
  explicit FormChecker(const SheetCells& cells) : cells_(cells) {}

  // Runs every rule of the text; returns one text per failing rule.
  std::vector<std::string> run(std::istream& rules) {
    std::vector<std::string> failures;
    std::string line;
    int lineNo = 0;
    while (std::getline(rules, line)) {
      ++lineNo;
      if (line.empty() || line[0] == '#') continue;
      failure_.clear();
      std::stringstream ss(line);
      std::string kind;
      ss >> kind;
      if (kind == "mirror") mirror(ss);
      else if (kind == "same") same(ss);
      else if (kind == "turn") turn(ss);
      else if (kind == "flip") flip(ss);
      else if (kind == "turnunion") turnUnion(ss);
      else if (kind == "shifted") shifted(ss);
      else if (kind == "full") full(ss);
      else if (kind == "down") sum(ss, true);
      else if (kind == "across") sum(ss, false);
      else if (kind == "tip") tip(ss);
      else if (kind == "span") span(ss);
      else if (kind == "ink") ink(ss);
      else if (kind == "covers") covers(ss);
      else if (kind == "marks") marks(ss);
      else if (kind == "frame") frame(ss);
      else if (kind == "only") only(ss);
      else failure_ = "unknown rule";
      if (!failure_.empty()) failures.push_back("line " + std::to_string(lineNo) + " (" + line + "): " + failure_);
    }
    return failures;
  }

 private:
  using Deltas = std::map<std::pair<int32_t, int32_t>, int>;  // (row, col) -> steps darker

  int at(int32_t code, int32_t row, int32_t col) const { return pixelStep(cells_, code, row, col); }

  void off(int32_t code, int32_t row, int32_t col, int want, int got) {
    if (!failure_.empty()) return;
    failure_ = "code " + std::to_string(code) + " row " + std::to_string(row) + " column " +
               std::to_string(col) + ": step " + std::to_string(got) + ", want " + std::to_string(want);
  }

  static std::set<int32_t> rowSet(std::stringstream& ss) {
    std::string text;
    ss >> text;
    return parseRowSet(text);
  }
  // Trailing "row:col:steps" exceptions.
  static Deltas deltas(std::stringstream& ss) {
    Deltas d;
    std::string item;
    while (ss >> item) {
      const size_t a = item.find(':'), b = item.rfind(':');
      d[{std::stoi(item.substr(0, a)), std::stoi(item.substr(a + 1, b - a - 1))}] = std::stoi(item.substr(b + 1));
    }
    return d;
  }
  static int delta(const Deltas& d, int32_t row, int32_t col) {
    auto it = d.find({row, col});
    return it == d.end() ? 0 : it->second;
  }

  // mirror A B rows [@sum] [r:c:d ...]: B is A mirrored within their common width, or,
  // with @sum, column c of B is column sum - c of A (glyphs of different widths).
  void mirror(std::stringstream& ss) {
    int32_t a = 0, b = 0;
    ss >> a >> b;
    const std::set<int32_t> rows = rowSet(ss);
    int32_t sum = 0;
    if (ss >> std::ws && ss.peek() == '@') {
      ss.get();
      ss >> sum;
    }
    const Deltas d = deltas(ss);
    int32_t w = glyphAdvance(cells_, b);
    if (sum != 0) w = std::max({w, glyphAdvance(cells_, a), sum});
    else if (w == 0 || glyphAdvance(cells_, a) != w) return void(failure_ = "widths differ");
    else sum = w + 1;
    for (int32_t r : rows)
      for (int32_t c = 1; c <= w; ++c) {
        const int want = at(a, r, sum - c) + delta(d, r, c);
        if (at(b, r, c) != want) off(b, r, c, want, at(b, r, c));
      }
  }

  // same A rowsA B rowsB colShift[@cols] [r:c:d ...]: B's rows are A's, row by row in
  // order, moved colShift columns to the right (compared in B's columns cols, or all);
  // exceptions at B's (row, column).
  void same(std::stringstream& ss) {
    int32_t a = 0, b = 0;
    ss >> a;
    const std::set<int32_t> rowsA = rowSet(ss);
    ss >> b;
    const std::set<int32_t> rowsB = rowSet(ss);
    std::string shiftText;
    ss >> shiftText;
    const size_t atSign = shiftText.find('@');
    const int32_t shift = std::stoi(shiftText.substr(0, atSign));
    const Deltas d = deltas(ss);
    if (rowsA.size() != rowsB.size()) return void(failure_ = "row counts differ");
    const int32_t w = std::max(glyphAdvance(cells_, b), glyphAdvance(cells_, a) + shift) + 1;
    std::set<int32_t> cols;
    if (atSign != std::string::npos) cols = parseRowSet(shiftText.substr(atSign + 1));
    if (cols.empty())
      for (int32_t c = 1; c <= w; ++c) cols.insert(c);
    for (auto ra = rowsA.begin(), rb = rowsB.begin(); ra != rowsA.end(); ++ra, ++rb)
      for (int32_t c : cols) {
        const int want = at(a, *ra, c - shift) + delta(d, *rb, c);
        if (at(b, *rb, c) != want) off(b, *rb, c, want, at(b, *rb, c));
      }
  }

  // flip A B sum rows[@cols] [r:c:d ...]: row r of B is row sum - r of A (A upside down),
  // compared in B's columns cols, or all; exceptions at B's (row, column).
  void flip(std::stringstream& ss) {
    int32_t a = 0, b = 0, sum = 0;
    ss >> a >> b >> sum;
    std::string rowsText;
    ss >> rowsText;
    const size_t atSign = rowsText.find('@');
    const std::set<int32_t> rows = parseRowSet(rowsText.substr(0, atSign));
    const Deltas d = deltas(ss);
    std::set<int32_t> cols;
    if (atSign != std::string::npos) cols = parseRowSet(rowsText.substr(atSign + 1));
    if (cols.empty())
      for (int32_t c = 1; c <= std::max(glyphAdvance(cells_, a), glyphAdvance(cells_, b)) + 1; ++c) cols.insert(c);
    for (int32_t r : rows)
      for (int32_t c : cols) {
        const int want = at(a, sum - r, c) + delta(d, r, c);
        if (at(b, r, c) != want) off(b, r, c, want, at(b, r, c));
      }
  }

  // Where pixel (r, c) goes under a quarter turn (clockwise on the page) or a half turn
  // about a centre given in doubled coordinates of pixel centres.
  static std::pair<int32_t, int32_t> turned(int quarters, int32_t cy2, int32_t cx2, int32_t r, int32_t c) {
    if (quarters == 2) return {cy2 - r, cx2 - c};
    return {(cy2 + (2 * c - cx2)) / 2, (cx2 - (2 * r - cy2)) / 2};
  }

  // turn A quarters cy2 cx2 rows cols: A is unchanged by the turn within the box.
  void turn(std::stringstream& ss) {
    int32_t a = 0, quarters = 0, cy2 = 0, cx2 = 0;
    ss >> a >> quarters >> cy2 >> cx2;
    const std::set<int32_t> rows = rowSet(ss), cols = rowSet(ss);
    for (int32_t r : rows)
      for (int32_t c : cols) {
        const auto [r2, c2] = turned(quarters, cy2, cx2, r, c);
        if (at(a, r2, c2) != at(a, r, c)) off(a, r2, c2, at(a, r, c), at(a, r2, c2));
      }
  }

  // turnunion A B cy2 cx2: every assigned row of B is the darker of A and A turned by a
  // quarter turn (a cross from its bar).
  void turnUnion(std::stringstream& ss) {
    int32_t a = 0, b = 0, cy2 = 0, cx2 = 0;
    ss >> a >> b >> cy2 >> cx2;
    const int32_t w = glyphAdvance(cells_, b);
    for (const auto& [key, text] : cells_) {
      if (key.first != b) continue;
      const int32_t r = key.second;
      for (int32_t c = 1; c <= w; ++c) {
        // the pixel that the turn brings to (r, c)
        const int32_t rs = (cy2 - (2 * c - cx2)) / 2, cs = (cx2 + (2 * r - cy2)) / 2;
        const int want = std::max(at(a, r, c), at(a, rs, cs));
        if (at(b, r, c) != want) off(b, r, c, want, at(b, r, c));
      }
    }
  }

  // shifted A rows dr dc: row r + dr is row r moved dc columns to the right.
  void shifted(std::stringstream& ss) {
    int32_t a = 0, dr = 0, dc = 0;
    ss >> a;
    const std::set<int32_t> rows = rowSet(ss);
    ss >> dr >> dc;
    const int32_t w = glyphAdvance(cells_, a);
    for (int32_t r : rows)
      for (int32_t c = 1; c <= w; ++c)
        if (at(a, r + dr, c) != at(a, r, c - dc)) off(a, r + dr, c, at(a, r, c - dc), at(a, r + dr, c));
  }

  // full A rows cols: full ink.
  void full(std::stringstream& ss) {
    int32_t a = 0;
    ss >> a;
    const std::set<int32_t> rows = rowSet(ss), cols = rowSet(ss);
    for (int32_t r : rows)
      for (int32_t c : cols)
        if (at(a, r, c) != 8) off(a, r, c, 8, at(a, r, c));
  }

  // down A col rows value / across A row cols value: the thickness of a stroke, the sum of
  // the greys along the line / 255 (exact: every grey is a whole number of eighths).
  void sum(std::stringstream& ss, bool down) {
    int32_t a = 0, line = 0;
    double want = 0;
    ss >> a >> line;
    const std::set<int32_t> span = rowSet(ss);
    ss >> want;
    int steps = 0;
    for (int32_t k : span) steps += down ? at(a, k, line) : at(a, line, k);
    if (steps != std::lround(want * 8)) {
      std::ostringstream os;
      os << "thickness " << steps / 8.0 << ", want " << want;
      failure_ = os.str();
    }
  }

  // tip A row col: an open stroke end, one full pixel between two halves and no ink on
  // either side of them.
  void tip(std::stringstream& ss) {
    int32_t a = 0, r = 0, c = 0;
    ss >> a >> r >> c;
    const int want[] = {0, 4, 8, 4, 0};
    for (int k = 0; k < 5; ++k)
      if (at(a, r, c - 2 + k) != want[k]) off(a, r, c - 2 + k, want[k], at(a, r, c - 2 + k));
  }

  // span A rows[@within] first-last: the ink of those rows (of the columns within, or of
  // all) lies in exactly these columns.
  void span(std::stringstream& ss) {
    int32_t a = 0;
    ss >> a;
    std::string rowsText;
    ss >> rowsText;
    const size_t atSign = rowsText.find('@');
    const std::set<int32_t> rows = parseRowSet(rowsText.substr(0, atSign)), cols = rowSet(ss);
    std::set<int32_t> within;
    if (atSign != std::string::npos) within = parseRowSet(rowsText.substr(atSign + 1));
    int32_t first = 0, last = 0;
    for (int32_t r : rows)
      for (int32_t c = 1; c <= glyphAdvance(cells_, a) + 1; ++c)
        if (at(a, r, c) > 0 && (within.empty() || within.count(c))) {
          if (first == 0 || c < first) first = c;
          last = std::max(last, c);
        }
    if (first != *cols.begin() || last != *cols.rbegin())
      failure_ = "ink in columns " + std::to_string(first) + ".." + std::to_string(last);
  }

  // ink A row col text: from column col the row holds the greys of text (a blank in text
  // for no ink), and no ink elsewhere; the text "-" for a row without ink.
  void ink(std::stringstream& ss) {
    int32_t a = 0, r = 0, col = 0;
    ss >> a >> r >> col;
    std::string text;
    std::getline(ss, text);
    text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    if (text == "-") text.clear();
    const int32_t w = std::max(glyphAdvance(cells_, a), col + static_cast<int32_t>(text.size()));
    for (int32_t c = 1; c <= w + 1; ++c) {
      const int32_t k = c - col;
      const int want = k >= 0 && k < static_cast<int32_t>(text.size())
                           ? static_cast<int>(std::lround(expectedGrey(text[k]) * 8.0f / 255.0f))
                           : 0;
      if (at(a, r, c) != want) off(a, r, c, want, at(a, r, c));
    }
  }

  // The character of a cell, 0 where the cell is not assigned or the row is shorter.
  char charAt(int32_t code, int32_t row, int32_t col) const {
    auto it = cells_.find({code, row});
    if (it == cells_.end() || col < 1 || col > static_cast<int32_t>(it->second.size())) return 0;
    return it->second[col - 1];
  }
  void offChar(int32_t code, int32_t row, int32_t col, char want) {
    if (!failure_.empty()) return;
    const char got = charAt(code, row, col);
    failure_ = "code " + std::to_string(code) + " row " + std::to_string(row) + " column " + std::to_string(col) +
               ": \"" + std::string(got ? 1 : 0, got) + "\", want \"" + std::string(1, want) + "\"";
  }

  // marks A row col |text|: from column col the row holds exactly these characters, marks
  // without ink ("." and ",") and blanks included.
  void marks(std::stringstream& ss) {
    int32_t a = 0, r = 0, col = 0;
    ss >> a >> r >> col;
    std::string text;
    std::getline(ss, text);
    const size_t open = text.find('|'), close = text.rfind('|');
    if (open == std::string::npos || close == open) return void(failure_ = "no |text|");
    text = text.substr(open + 1, close - open - 1);
    for (size_t k = 0; k < text.size(); ++k)
      if (charAt(a, r, col + static_cast<int32_t>(k)) != text[k]) offChar(a, r, col + static_cast<int32_t>(k), text[k]);
  }

  // frame A row col: the 5 x 5 box with its top left pixel at (row, col) is a frame of ","
  // under the ink: "," on its border and blanks inside, wherever the pixel carries no ink.
  void frame(std::stringstream& ss) {
    int32_t a = 0, top = 0, left = 0;
    ss >> a >> top >> left;
    for (int32_t r = top; r < top + 5; ++r)
      for (int32_t c = left; c < left + 5; ++c) {
        if (at(a, r, c) > 0) continue;
        const bool border = r == top || r == top + 4 || c == left || c == left + 4;
        if (charAt(a, r, c) != (border ? ',' : ' ')) offChar(a, r, c, border ? ',' : ' ');
      }
  }

  // covers A B rows: wherever A has ink in these rows, B has at least as much.
  void covers(std::stringstream& ss) {
    int32_t a = 0, b = 0;
    ss >> a >> b;
    const std::set<int32_t> rows = rowSet(ss);
    for (int32_t r : rows)
      for (int32_t c = 1; c <= glyphAdvance(cells_, a); ++c)
        if (at(b, r, c) < at(a, r, c)) off(b, r, c, at(a, r, c), at(b, r, c));
  }

  // only steps code:rows ...: pixels of these grey steps stand only in the rows listed, in
  // the whole font (the rare greys a face keeps to a few places).
  void only(std::stringstream& ss) {
    const std::set<int32_t> steps = rowSet(ss);
    std::set<std::pair<int32_t, int32_t>> where;
    std::string item;
    while (ss >> item) {
      const size_t colon = item.find(':');
      for (int32_t r : parseRowSet(item.substr(colon + 1))) where.insert({std::stoi(item.substr(0, colon)), r});
    }
    for (const auto& [key, text] : cells_) {
      if (where.count(key)) continue;
      for (int32_t c = 1; c <= static_cast<int32_t>(text.size()); ++c)
        if (steps.count(at(key.first, key.second, c))) return off(key.first, key.second, c, 0, at(key.first, key.second, c));
    }
  }

  const SheetCells& cells_;
  std::string failure_;
};

inline std::string formsPath(int font) {
  return std::string(QUELBA_TEST_DATA_DIR) + "/raf/font" + std::to_string(font) + "_forms.txt";
}

// The form checks of a font's data file run on cells.
inline std::vector<std::string> checkForms(const SheetCells& cells, int font) {
  std::ifstream rules(formsPath(font));
  if (!rules) return {"no form checks at " + formsPath(font)};
  return FormChecker(cells).run(rules);
}

}  // namespace qlb::test
