// XYZ lists: the line reader, the import's extent, placement and dialogs, the export's lines
// and value texts, the line-end conversion, and GDAL's XYZ files as the judge of both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <tuple>

#include "core/numbers.h"
#include "core/text.h"
#include "exchange/lst.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

// Point lists travel in both directions here: text goes through "Listen-Import" into accumulator
// 0, and "Listen-Export" turns the register back into text, with the line parser, statistics text
// and number formatter also called directly. An import asks for the file, then shows the
// statistics box, then the parameter dialog, and the scripted answers must be queued before the
// command runs. Cells that no point falls into hold E.
constexpr float E = -9999.0f;

class Lst : public ExchangeTest {
 protected:
  void SetUp() override {
    // The list code keeps its settings in globals, so they are reset to stop one test's values
    // from reaching the next.
    ExchangeTest::SetUp();
    resetLstGlobals();
  }
  std::string list(const std::string& text, const std::string& name = "p.lst") {
    // A second call with the same name overwrites the earlier file, so only the latest text is
    // available under p.lst.
    const std::string path = dir.file(name);
    writeAll(path, text);
    return path;
  }
  static ValueDialogResult params(double width, double step, double axis, double scale = 10000) {
    ValueDialogResult r;
    r.accepted = true;
    // The slots are cell width, rounding step, axis order and scale. A step of 0 leaves the extent
    // unrounded; axis order 0 puts a line's first coordinate along the columns, 1 puts it along
    // the rows.
    r.value[0] = width;
    r.value[1] = step;
    r.value[2] = axis;
    r.value[3] = scale;
    return r;
  }
  // Imports the text with the statistics box confirmed and these dialog values.
  void import(const std::string& text, double width, double step, double axis) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(list(text)));
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    ui.valueAnswers.push_back(params(width, step, axis));
    runCommand("Listen-Import", "NEW");
  }
  bool statusSeen(const std::string& text) {
    const bool seen = std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
    // Clearing the history means a later check for the same text needs the message to be issued
    // again. Read statusHistory before calling this if its last entry is still needed.
    ui.statusHistory.clear();
    return seen;
  }
  static double geo(Fixed4 v) { return v.toDouble(); }
  static void expectExtent(int32_t x, int32_t y, double swx, double swy, double nex, double ney) {
    const FIXHeader& h = RMHdr[0];
    EXPECT_EQ(h.ImgXXXX, x);
    EXPECT_EQ(h.ImgYYYY, y);
    EXPECT_EQ(geo(h.GeoSWPX), swx);
    EXPECT_EQ(geo(h.GeoSWPY), swy);
    EXPECT_EQ(geo(h.GeoNEPX), nex);
    EXPECT_EQ(geo(h.GeoNEPY), ney);
  }
};

TEST_F(Lst, LineWords) {
  // The last three words of a line are its coordinates and height, so a leading point number drops
  // out. Blanks, tabs, semicolons and colons separate words, and a comma serves as a decimal
  // point. Fewer than three words set skip; a word that is no number counts as 0, so "# list of
  // heights" passes as the point 0 0 0.
  struct Case {
    const char* line;
    uint8_t skip;
    double x, y, z;
  } cases[] = {
      {"54234.00 56331.00 561.745", 0, 54234, 56331, 561.745},
      {"17;54234,00;56331,00;561,745", 0, 54234, 56331, 561.745},
      {"# list of heights", 0, 0, 0, 0},
      {"# heights", 1, 0, 0, 0},
      {"", 1, 0, 0, 0},
      {"1 2", 1, 0, 0, 0},
      {"  P7\t1:2 \t 3  ", 0, 1, 2, 3},
      {"a b c d -1.5E2", 0, 0, 0, -150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Starting from 9 shows that the parser sets all four outputs, even for a line to be skipped.
    double x = 9, y = 9, z = 9;
    uint8_t skip = 9;
    EXCLstLineParse(c.line, x, y, z, skip);
    EXPECT_EQ(skip, c.skip);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
  }
}

TEST_F(Lst, ExtentFollowsAxisOrderAndRounding) {
  const std::string pts = "1000 5000 1\r\n2000 5500 2\r\n1500 5200 3\r\n";
  import(pts, 100, 0, 1);
  ASSERT_EQ(FIXErrCode, 0);
  // With axis order 1 the second coordinate spans the columns: (5500 - 5000) / 100 + 1 = 6, and
  // the first spans the rows: (2000 - 1000) / 100 + 1 = 11.
  expectExtent(6, 11, 5000, 1000, 5500, 2000);
  import(pts, 100, 0, 0);
  ASSERT_EQ(FIXErrCode, 0);
  expectExtent(11, 6, 1000, 5000, 2000, 5500);
  // The point 1500 5200 lands in column (1500 - 1000) / 100 + 1 = 6 and row (5200 - 5000) / 100 +
  // 1 = 3.
  EXPECT_EQ(RMMatrix(0)(6, 3, 1), 3.0f);
  // Here the levels do follow the data: the lowest height becomes white and the highest black.
  EXPECT_EQ(geo(RMHdr[0].RadWLev), 1);
  EXPECT_EQ(geo(RMHdr[0].RadBLev), 3);
  EXPECT_EQ(geo(RMHdr[0].GeoScaX), 10000);
  EXPECT_EQ(trimBlanks(RMHdr[0].GeoNUni.str()), "M");
  // Rounding step 100: 1234 goes down to 1100, 1300 up to 1400; 5000 to 4900, 5100 to 5200.
  import("1234 5000 1\r\n1300 5100 2\r\n", 100, 100, 0);
  ASSERT_EQ(FIXErrCode, 0);
  // A bound already on a multiple of the step still moves outwards by a whole step. The widened
  // extent then gives (1400 - 1100) / 100 + 1 = 4 columns.
  expectExtent(4, 4, 1100, 4900, 1400, 5200);
}

TEST_F(Lst, PlacementRoundsHalfToEvenAndTheLastPointWins) {
  // Centres 1000..1400: 1049 -> 1.49 -> 1, 1150 -> 2.5 -> 2, 1250 -> 3.5 -> 4,
  // 1350 -> 4.5 -> 4 (later in the file).
  import("1049 0 1\n1150 0 2\r1250 0 3\r\n1350 0 4\n1000 100 9", 100, 0, 0);
  ASSERT_EQ(FIXErrCode, 0);
  // The east edge comes from the column count, 1000 + 4 * 100 = 1400, and not from the largest X,
  // 1350.
  expectExtent(5, 2, 1000, 0, 1400, 100);
  // Column 3 stays empty because its neighbours round away from it to the even columns 2 and 4.
  // Height 3 was stored in column 4 first and then replaced by 4. The list mixes LF, CR and CR LF
  // ends, and its last line has none.
  expectRegister(0, {{{1, 2, E, 4, E}, {9, E, E, E, E}}});
  EXPECT_EQ(RMFile[0], "<from " + dir.file("p.lst") + " Lst imported>");
  // A file of one point without a line end, and one with CR LF: both are read.
  import("1 2 3", 1, 0, 0);
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(0, {{{3}}});
  import("1 2 3\r\n", 1, 0, 0);
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(0, {{{3}}});
}

TEST_F(Lst, StatisticsText) {
  LstStatisticsRecord s;
  // The area is 1000 * 500 = 500000, and the point distance is the root of the area per point,
  // sqrt(500000 / 2) = 500.
  s.MinX = 1000, s.MaxX = 2000, s.MinY = 5000, s.MaxY = 5500, s.MinZ = -2.5, s.MaxZ = 20, s.Count = 2;
  const std::string want =
      "XYZ list analyse:\r\n\r\nTotal number of points \t2\r\n\r\n"
      "Maximum X     \t0002000.0000 m\r\nMinimum X     \t0001000.0000 m\r\nX Difference  \t0001000.0000 m\r\n\r\n"
      "Maximum Y     \t0005500.0000 m\r\nMinimum Y     \t0005000.0000 m\r\nY Difference  \t0000500.0000 m\r\n\r\n"
      "Maximum Z(H)  \t  00020.0000 m\r\nMinimum Z(H)  \t  -00002.5000 m\r\nZ Difference  \t  00022.5000 m\r\n\r\n"
      "Area          \t      500000.0000 m\u00B2\r\n\u00F8 Point dist. \t      500.0000 m\r\n\r\nReady for import ...\r\n";
  EXPECT_EQ(EXCLstStatisticsText(s), want);
}

TEST_F(Lst, RefusalsAndCancels) {
  putImage(0, 2, 2, 1, "MONO", 0, 255, [](int32_t, int32_t, int32_t) { return 5.0f; });
  // The old name and a cell value together show that neither the description nor the matrix was
  // replaced.
  auto untouched = [] {
    EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
    EXPECT_EQ(RMMatrix(0)(1, 1, 1), 5.0f);
  };
  // No file.
  ui.fileAnswers.push_back(FileDialogResult{});
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Listen-Import", "NEW");
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(ui.boxes.back().text, "No file selected");
  EXPECT_EQ(ui.boxes.back().title, "List selection");
  untouched();
  // No point at all.
  ui.fileAnswers.push_back(ScriptedPlatform::file(list("header\r\n\r\n")));
  runCommand("Listen-Import", "NEW");
  // Both lines have fewer than three words, so no point remains and the import stops before the
  // statistics box; that is why no box answer is queued.
  EXPECT_EQ(FIXErrCode, err::Trapped);
  untouched();
  // Cancel at the statistics and in the dialog.
  ui.fileAnswers.push_back(ScriptedPlatform::file(list("1 2 3\r\n")));
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  runCommand("Listen-Import", "NEW");
  // Cancelling the statistics box reports Abort, while cancelling the parameter dialog below
  // reports Cancelled.
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(ui.boxes.back().title, "List import/analyse");
  untouched();
  ui.fileAnswers.push_back(ScriptedPlatform::file(list("1 2 3\r\n")));
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  ui.valueAnswers.push_back(ValueDialogResult{});
  runCommand("Listen-Import", "NEW");
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  untouched();
  // 0.001 m over 1000 km: refused before the matrix is made.
  import("0 0 1\r\n1000000 1 2\r\n", 0.001, 0, 0);
  // The width would need 1000000 / 0.001 + 1 = 1000000001 columns. With the axes swapped, the same
  // extent is refused as rows.
  EXPECT_EQ(FIXErrCode, err::ColumnsAbove);
  untouched();
  import("0 0 1\r\n1000000 1 2\r\n", 0.001, 0, 1);
  EXPECT_EQ(FIXErrCode, err::RowsAbove);
  untouched();
  // A rounding step beyond 16 bits.
  import("0 0 1\r\n10 1 2\r\n", 1, 40000, 0);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  untouched();
}

TEST_F(Lst, ValueTexts) {
  const std::pair<float, const char*> cases[] = {
      {1, "1.0000"},          {-9999, "-9999.0000"},      {0.05f, "0.05000000"},
      {0.000001f, "0.000001000000"}, {0, "0.0000"},        {1e-13f, "0.0000"},
      {1.5e10f, "1.50000005E10"},    {-2.5e-13f, "-0.0000"}, {123456.79f, "123456.7891"},
  };
  // The number of decimals grows as the height shrinks: four from 0.1, eight below it, twelve
  // below 0.00001. Under 1e-12 only zeros remain, though a minus sign survives. 1.5e10f is stored
  // as 15000000512, which explains the final 5 in 1.50000005E10.
  for (const auto& [v, want] : cases) EXPECT_EQ(EXCLstValueText(v), want) << v;
  // The quick text equals the shared pattern formatting for any height.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> mant(-10, 10);
  // Exponents from -14 to 9 reach all the format branches, from below 1e-12 to above 999999999.
  std::uniform_int_distribution<int> expo(-14, 9);
  for (int i = 0; i < 20000; ++i) {
    const float v = static_cast<float>(mant(gen) * std::pow(10.0, expo(gen)));
    const float a = std::fabs(v);
    const char* pic = a < 1e-12f ? "0.0000" : a < 0.00001f ? "0.000000000000" : a < 0.1f ? "0.00000000" : "0.0000";
    // The comparison needs double: as a float, 999999999 would round to 1e9, and a height of
    // exactly 1e9 would miss the exponent form.
    if (static_cast<double>(a) > 999999999.0) pic = "0.00000000E-00";
    ASSERT_EQ(EXCLstValueText(v), formatPattern(v, pic)) << v;
  }
}

TEST_F(Lst, ExportWritesColumnsFromTheSouth) {
  putImage(0, 2, 2, 3, "RGB", 0, 255, [](int32_t c, int32_t r, int32_t b) {
    // Band 1 holds 1 to 4 and the other bands 77, so a 77 in the list would mean the wrong band
    // was exported.
    return static_cast<float>(b == 1 ? (r - 1) * 2 + c : 77);
  });
  RMHdr[0].GeoSWPX = Fixed4::fromInt(1000);
  RMHdr[0].GeoSWPY = Fixed4::fromInt(2000);
  // Corners 10 apart with two columns and two rows make each step 10.
  RMHdr[0].GeoNEPX = Fixed4::fromInt(1010);
  RMHdr[0].GeoNEPY = Fixed4::fromInt(2010);
  const std::string out = dir.file("out.lst");
  run("Listen-Export", "RON", {out});
  ASSERT_EQ(FIXErrCode, 0);
  // Columns run from west to east and, within each, rows from south to north, which gives the
  // heights in the order 1, 3, 2, 4.
  EXPECT_EQ(readAll(out),
            "1000.00000 2000.00000 1.0000\r\n1000.00000 2010.00000 3.0000\r\n"
            "1010.00000 2000.00000 2.0000\r\n1010.00000 2010.00000 4.0000\r\n");
  EXPECT_EQ(ui.statusHistory.back(), "List export: Finished.");
  // Cancelled: nothing written.
  runCancelled("Listen-Export", "RON");
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_TRUE(statusSeen("List export aborted"));
}

TEST_F(Lst, ConversionMakesEveryBreakRunOneCrLf) {
  // Any mixture of CR and LF in a row counts as one break, so blank lines disappear. Text without
  // a final break does not gain one.
  const std::pair<std::string, std::string> cases[] = {
      {"A\n\nB\r\nC", "A\r\nB\r\nC"},
      {"A\r\n", "A\r\n"},
      {"no breaks at all", "no breaks at all"},
      {"\n\rA\r\r\n\nB\n", "\r\nA\r\nB\r\n"},
  };
  for (const auto& [in, want] : cases) {
    const std::string src = list(in, "unix.lst");
    const std::string dst = dir.file("win.lst");
    run("Listen-Windows-Konvertierung", "NIL", {src, dst});
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(readAll(dst), want);
    EXPECT_EQ(ui.statusHistory.back(), "Lst conversion: Finished.");
  }
  // A block boundary inside a run of breaks.
  std::string big(1000000 - 1, 'x');
  big += "\r\n\n";
  const std::string src = list(big + "y", "big.lst");
  run("Listen-Windows-Konvertierung", "NIL", {src, dir.file("bigw.lst")});
  EXPECT_EQ(readAll(dir.file("bigw.lst")), std::string(1000000 - 1, 'x') + "\r\ny");
}

TEST_F(Lst, ConversionRefusesWhatWouldCostAFile) {
  const std::string src = list("A\nB\n", "same.lst");
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  // Source and target are the same path; opening it for writing would empty the list before it was
  // read.
  run("Listen-Windows-Konvertierung", "NIL", {src, src});
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_EQ(readAll(src), "A\nB\n");
  // An empty source leaves the target as it was.
  const std::string target = list("keep", "target.lst");
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Listen-Windows-Konvertierung", "NIL", {list("", "empty.lst"), target});
  // The refusal has to come before the target is opened for writing, or "keep" would be lost.
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(readAll(target), "keep");
  // Cancels at either dialog.
  runCancelled("Listen-Windows-Konvertierung", "NIL");
  EXPECT_TRUE(statusSeen("Lst conversion: Aborted"));
  // Only the source is answered, so the cancel falls on the target dialog.
  ui.fileAnswers.push_back(ScriptedPlatform::file(src));
  runCancelled("Listen-Windows-Konvertierung", "NIL");
  EXPECT_TRUE(statusSeen("Lst conversion: Aborted"));
  EXPECT_EQ(readAll(target), "keep");
}

// A synthetic DEM as an ASCII grid whose cell centres lie on multiples of the cell size.
std::string demGrid(int32_t w, int32_t h, double cell, double x0, double y0) {
  std::ostringstream s;
  // An ASCII grid gives the outer edge of its corner cell, so half a cell is subtracted: 3000 - 10
  // / 2 = 2995 puts the first centre on 3000.
  s << "ncols " << w << "\nnrows " << h << "\nxllcorner " << x0 - cell / 2 << "\nyllcorner " << y0 - cell / 2
    << "\ncellsize " << cell << "\n";
  // The grid format wants the north row first, while r counts from the south as in the register.
  for (int32_t r = h; r >= 1; --r) {
    for (int32_t c = 1; c <= w; ++c) s << ((c * 37 + r * 11) % 50) * 0.25 - 3 << (c < w ? " " : "");
    s << "\n";
  }
  return s.str();
}
// This must stay the same formula as in demGrid. For c = 1, r = 1 it gives 48 * 0.25 - 3 = 9;
// quarters are exact in a float, so heights can be compared with equality.
float demValue(int32_t c, int32_t r) { return static_cast<float>(((c * 37 + r * 11) % 50) * 0.25 - 3); }

TEST_F(Lst, GdalXyzListsBothWays) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  const int32_t w = 7, h = 5;
  const std::string asc = list(demGrid(w, h, 10, 3000, 8000), "dem.asc");
  const std::string xyz = dir.file("dem.lst");
  std::string log;
  ASSERT_EQ(runTool("gdal_translate -q -of XYZ " + asc + " " + xyz + " 2>&1", &log), 0) << log;
  // GDAL's list (LF ends, north row first) with its cell size and axis order 0.
  ui.fileAnswers.push_back(ScriptedPlatform::file(xyz));
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  ui.valueAnswers.push_back(params(10, 0, 0));
  runCommand("Listen-Import", "NEW");
  ASSERT_EQ(FIXErrCode, 0);
  // The extent runs between cell centres: 3000 + 6 * 10 = 3060 and 8000 + 4 * 10 = 8040.
  expectExtent(w, h, 3000, 8000, 3060, 8040);
  for (int32_t r = 1; r <= h; ++r)
    for (int32_t c = 1; c <= w; ++c) EXPECT_EQ(RMMatrix(0)(c, r, 1), demValue(c, r)) << c << " " << r;

  // Our export of that image holds the same points as GDAL's list, as numbers.
  const std::string ours = dir.file("ours.lst");
  run("Listen-Export", "RON", {ours});
  ASSERT_EQ(FIXErrCode, 0);
  auto triples = [](const std::string& text) {
    std::vector<std::tuple<double, double, double>> t;
    for (const std::string& line : splitLines(text)) {
      if (line.empty()) continue;
      std::istringstream in(line);
      double x, y, z;
      in >> x >> y >> z;
      t.emplace_back(x, y, z);
    }
    // GDAL lists row by row from the north and our export column by column, so both are sorted
    // before they are compared. Parsing to numbers also removes differences in written decimals.
    std::sort(t.begin(), t.end());
    return t;
  };
  const auto a = triples(readAll(ours));
  const auto b = triples(readAll(xyz));
  ASSERT_EQ(a.size(), size_t{w} * h);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace qlb::test
