// The drawn fonts against their form checks (data/raf/fontN_forms.txt), and the checks
// against sheets with one pixel changed: a check that cannot fail proves nothing.

#include <string>
#include <vector>

#include "raf_forms.h"

namespace qlb::test {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Every font's glyphs are drawn.
constexpr int kDrawnFonts[] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(GlyphForms, DrawnFontsKeepTheirForms) {
  for (int font : kDrawnFonts) {
    SCOPED_TRACE("font " + std::to_string(font));
    const std::vector<std::string> failures = checkForms(sheetCells(font), font);
    EXPECT_TRUE(failures.empty()) << joined(failures);
  }
}

struct Edit {
  const char* what;
  int font;
  int32_t code, row, col;
  char ch;
  const char* rule;  // the start of the rule line that must fail
};

// One pixel changed, by a grey step or from blank to the faintest ink, and the rule that
// has to notice it.
constexpr Edit kEdits[] = {
    {"outer edge of \"(\"", 1, 40, 30, 4, '8', "mirror 40 41"},
    {"the darker pixel of \")\" like \"(\"", 1, 41, 18, 13, '6', "mirror 40 41"},
    {"corner of the dot", 1, 46, 44, 5, '7', "mirror 46 46"},
    {"lower dot of \":\"", 1, 58, 47, 4, '8', "same 46 44-52 58 44-52"},
    {"upper dot of \";\"", 1, 59, 30, 8, '8', "same 58 27-35 59 27-35"},
    {"the lighter pixel of \";\" like \",\"", 1, 59, 45, 4, '+', "same 44 43-57 59 43-57"},
    {"tail of \",\"", 1, 44, 57, 5, '2', "same 44 43-57 59 43-57"},
    {"end of the bar of \"-\"", 1, 45, 30, 26, '6', "turnunion 45 43"},
    {"arm of \"+\"", 1, 43, 25, 13, '8', "turn 43 1"},
    {"arm of \"*\"", 1, 42, 24, 9, '+', "mirror 42 42"},
    {"edge of \"/\"", 1, 47, 30, 14, '2', "turn 47 2"},
    {"inside of \"0\"", 1, 48, 30, 11, '2', "mirror 48 48"},
    {"stem of \"1\"", 1, 49, 33, 11, '8', "full 49"},
    {"tip of \"3\"", 1, 51, 18, 5, '2', "tip 51 18 7"},
    {"bottom of \"6\"", 1, 54, 50, 15, '8', "down 54 15 45-50"},
    {"stem of \"7\"", 1, 55, 30, 8, '2', "shifted 55 18-36"},
    {"apex of \"4\"", 1, 52, 11, 15, '2', "across 52 11"},
    {"rows of \"/\" two by two", 2, 47, 30, 12, '4', "shifted 47 13-51"},
    {"a row of the dot", 2, 46, 47, 4, '8', "ink 46 47 4"},
    {"the bar of \"+\" in \"*\"", 2, 42, 30, 6, '8', "covers 43 42"},
    {"the terminal \"5\" shares with \"3\"", 2, 53, 43, 5, '8', "same 51 40-47 53 40-47"},
    {"the foot of \"4\"", 2, 52, 49, 20, '8', "same 49 47-50 52 47-50"},
    {"the faint top of \"8\"", 2, 56, 9, 14, '2', "ink 56 9 15"},
    {"the top of \"0\" shared by \"9\"", 5, 57, 12, 7, '8', "same 48 10-13 57 10-13"},
    {"the waist of \"8\"", 5, 56, 30, 6, '2', "span 56 30 7-24"},
    {"a quarter turn of \"+\"", 5, 43, 21, 12, '2', "turn 43 1 63 31"},
    {"the flag of \"1\" above row 17", 5, 49, 16, 5, '2', "span 49 11-16 6-16"},
    {"the upper end of \"6\" past row 19", 5, 54, 20, 22, '2', "ink 54 20 4"},
    {"the lower end of \"5\" above row 42", 5, 53, 41, 5, '8', "ink 53 41 21"},
    {"the top of \"/\" in the last column", 5, 47, 10, 28, '3', "ink 47 10 21"},
    {"the stem of \"1\"", 8, 49, 30, 19, '8', "full 49 10-44 19-24"},
    {"the point of \"1\"", 8, 49, 9, 20, '#', "ink 49 9 20"},
    {"an arm of \"*\"", 8, 42, 21, 1, '2', "turn 42 2 61 30"},
    {"the tail of \";\"", 8, 59, 56, 4, '8', "same 44 42-57 59 42-57"},
    {"the bar of \"-\"", 8, 45, 30, 4, '8', "full 45 28-33 4-23"},
    {"a grey kept to the foot of \"7\"", 3, 56, 27, 8, '2', "only 1,3,5"},
    {"the waist of \"8\"", 3, 56, 29, 10, '3', "span 56 29 11-20"},
    {"the straight tail of \"9\"", 3, 57, 40, 13, '3', "shifted 57 33-48"},
    {"\",\" as \";\" one row down", 3, 44, 55, 6, '#', "same 59 45-57 44 46-58"},
    {"the single grey \"4\"", 4, 48, 30, 10, '4', "only 3 51:32"},
    {"\")\" as \"(\" mirrored", 4, 41, 16, 7, '#', "mirror 40 41 10-51 @19"},
    {"the bar of \"8\"", 4, 56, 30, 15, '7', "full 56 28-33"},
    {"the stem of \"7\"", 4, 55, 30, 14, '2', "same 55 19-48 55 21-50"},
    {"the base of \"6\"", 4, 54, 47, 6, '#', "same 53 42-50 54 42-50"},
    {"the notch at the waist of \"8\"", 4, 56, 30, 5, '#', "ink 56 30 6"},
    {"the cut corner where the waist of \"8\" begins", 4, 56, 28, 4, '#', "ink 56 28 4"},
    {"\"(\" upside down", 6, 40, 15, 7, '2', "flip 40 40 61"},
    {"\":\" as \".\" one column left", 6, 58, 45, 3, '2', "same 46 42-51 58 42-51 -1"},
    {"the bottom of \"0\" like its top", 6, 48, 46, 5, '8', "flip 48 48 61"},
    {"the lower arc of \"3\" as the upper arc of \"2\"", 6, 51, 41, 4, '8', "flip 50 51 61 39-51@1-15"},
    {"the ball \"9\" shares with \"3\"", 6, 57, 41, 4, '8', "same 51 39-44,48,50,51 57"},
    {"the top of \"6\" as \"2\" mirrored", 6, 54, 13, 25, '8', "mirror 50 54 10-22"},
    {"the rows of \"/\" two by two", 6, 47, 30, 12, '7', "shifted 47 11-49 2 -1"},
    {"the blank 31st pixel of \"*\"", 6, 42, 30, 31, '2', "span 42 21-40 5-26"},
    {"the waist of \"8\"", 6, 56, 30, 10, '2', "span 56 30 11-20"},
    {"the foot of \"7\"", 6, 55, 47, 14, '2', "span 55 44-50 6-13"},
    {"\"4\" open at the top", 6, 52, 25, 22, '2', "down 52 22 10-32 0"},
    {"a quarter turn of \"+\"", 6, 43, 21, 12, '2', "turn 43 1 61 31"},
    {"the heavier inside of \"0\" at the upper right", 6, 48, 15, 18, '2', "mirror 48 48 10-51"},
    {"the heavier inside of \"0\" at the lower left", 6, 48, 42, 11, '3', "flip 48 48 61"},
    {"the straight foot of \"2\"", 7, 50, 48, 4, '8', "full 50 46-50 4-27"},
    {"the blank top row of \"7\"", 7, 55, 10, 5, '2', "ink 55 10 1 -"},
    {"the heavier inside of \"0\" at the lower left", 7, 48, 46, 13, '2', "turn 48 2 61 31"},
};

TEST(GlyphForms, OnePixelChangedIsFound) {
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(e.what);
    SheetCells cells = sheetCells(e.font);
    std::string& row = cells.at({e.code, e.row});
    ASSERT_LT(static_cast<size_t>(e.col - 1), row.size());
    ASSERT_NE(pixelStep(cells, e.code, e.row, e.col), static_cast<int>(std::lround(expectedGrey(e.ch) * 8 / 255)));
    row[e.col - 1] = e.ch;
    const std::vector<std::string> failures = checkForms(cells, e.font);
    bool named = false;
    for (const std::string& f : failures)
      if (f.find("(" + std::string(e.rule)) != std::string::npos) named = true;
    EXPECT_TRUE(named) << joined(failures);
  }
}

// The rules themselves on a sheet of a few cells whose answers are plain.
TEST(GlyphForms, RulesOnAHandMadeSheet) {
  SheetCells cells;
  cells[{40, 50}] = " 2#+ ";
  cells[{41, 50}] = " +#2 ";
  cells[{42, 50}] = "  2#+ ";
  auto run = [&](const std::string& rule) {
    std::stringstream ss(rule);
    return FormChecker(cells).run(ss);
  };
  EXPECT_TRUE(run("mirror 40 41 50").empty());
  EXPECT_TRUE(run("same 40 50 42 50 1").empty());
  EXPECT_FALSE(run("same 40 50 42 50 0").empty());
  EXPECT_TRUE(run("across 40 50 1-5 1.625").empty());  // (1 + 8 + 4) / 8
  EXPECT_FALSE(run("across 40 50 1-5 1.5").empty());
  EXPECT_FALSE(run("tip 41 50 3").empty());  // "+#2" is no tip
  cells[{41, 50}] = " +#+ ";
  EXPECT_TRUE(run("tip 41 50 3").empty());
  EXPECT_FALSE(run("mirror 40 41 50").empty());
  EXPECT_TRUE(run("mirror 40 41 50 50:4:3").empty());  // "2" -> "+" is three steps darker
  EXPECT_TRUE(run("span 42 50 3-5").empty());
  EXPECT_TRUE(run("span 42 50@1-4 3-4").empty());  // only the ink within columns 1-4
  EXPECT_FALSE(run("span 42 50@1-4 3-5").empty());
  EXPECT_TRUE(run("ink 42 50 3 2#+").empty());
  EXPECT_TRUE(run("ink 42 50 3 2#5").empty());  // "+" and "5" are one grey
  EXPECT_FALSE(run("ink 42 50 4 #+").empty());  // ink left of the text
  EXPECT_FALSE(run("ink 42 50 3 2#").empty());   // ink right of it
  EXPECT_TRUE(run("ink 42 49 1 -").empty());     // a row not assigned has no ink
  EXPECT_FALSE(run("covers 40 42 50").empty());  // " 2#+ " against "  2#+ "
  EXPECT_TRUE(run("same 40 50 42 50 0@1-1").empty());
  EXPECT_FALSE(run("same 40 50 42 50 0@1-2").empty());
  EXPECT_TRUE(run("only 1,5 40:50 42:50").empty());  // the "2"s of both rows
  EXPECT_FALSE(run("only 1 40:50").empty());         // the "2" of code 42
  EXPECT_TRUE(run("only 3 40:49").empty());          // no "4" at all
  cells[{43, 50}] = "  +#2  ";
  EXPECT_TRUE(run("mirror 40 43 50 @7").empty());    // column c of 43 is column 7 - c of 40
  EXPECT_FALSE(run("mirror 40 43 50 @6").empty());
  EXPECT_FALSE(run("mirror 40 43 50").empty());      // widths differ
  EXPECT_FALSE(run("frobnicate 40").empty());

  // rows upside down: row r of the second code is row sum - r of the first
  cells[{44, 10}] = "#  ";
  cells[{44, 11}] = " # ";
  cells[{44, 12}] = "#  ";
  EXPECT_TRUE(run("flip 44 44 22 10-12").empty());
  EXPECT_FALSE(run("flip 44 44 21 10-11").empty());   // row 10 against row 11
  EXPECT_TRUE(run("flip 44 44 21 10-11@3").empty());  // column 3 is blank in both
  EXPECT_TRUE(run("flip 44 44 21 10 10:1:8 10:2:-8").empty());

  // marks and frames read the characters that carry no ink
  for (int32_t r = 10; r <= 14; ++r) cells[{43, r}] = r == 10 || r == 14 ? ",,,,," : ",   ,";
  EXPECT_TRUE(run("frame 43 10 1").empty());
  EXPECT_TRUE(run("marks 43 11 1 |,   ,|").empty());
  EXPECT_FALSE(run("marks 43 11 1 |, . ,|").empty());
  EXPECT_FALSE(run("marks 43 10 2 |,,,,,|").empty());  // past the row's end
  cells[{43, 12}] = ", # #";  // ink may cover the frame and its inside
  EXPECT_TRUE(run("frame 43 10 1").empty());
  cells[{43, 12}] = ",  .,";  // a mark inside the frame
  EXPECT_FALSE(run("frame 43 10 1").empty());
  cells[{43, 12}] = ",   .";  // a gap in its border
  EXPECT_FALSE(run("frame 43 10 1").empty());
  EXPECT_FALSE(run("frame 43 11 1").empty());  // a box off the frame
}

}  // namespace
}  // namespace qlb::test
