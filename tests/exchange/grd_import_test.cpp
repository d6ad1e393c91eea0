// ASCII grid import through the command engine: the row filling with its extra frame
// column, header keys and defaults, the size dialog, levels and clamping, line ends of every
// system, refused and cancelled files, and GDAL's reading of a grid as the judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

// These tests write small ASCII grids to a temporary file, import them by command into register 0,
// and compare header, pixels and the column beyond the last one with hand-worked results. The file
// lists rows from north to south while the register counts them from the south, so the first line
// of values lands in the highest row number. Two ways of filling rows are covered: one takes a
// value more than the column count, the other, for rows that begin with a blank, takes exactly the
// count. The last two tests use GDAL's own reading as the reference and are skipped where it is
// not installed. Cells that got no value hold E, the same number as the no-data value.
constexpr float E = -9999.0f;
// Six header lines for a grid of 3 x 2, to which the tests append their values. Whether the
// appended rows begin with a blank decides how they are read, so a leading blank added to a test's
// data changes its expected result.
const std::string kHeader = "ncols 3\r\nnrows 2\r\nxllcorner 100\r\nyllcorner 200\r\ncellsize 10\r\nNODATA_value -9999\r\n";

class GrdImport : public ExchangeTest {
 protected:
  std::string grid(const std::string& text) {
    const std::string path = dir.file("g.grd");
    writeAll(path, text);
    return path;
  }
  // The file answer is queued before the command runs, because the dialog is answered from that
  // queue. The file name is the same for each call, so a later import in a test overwrites the
  // earlier grid. An offset changes the imported size: dx = -1 reads a 3-column header as 2
  // columns.
  void import(const std::string& text, int32_t dx = 0, int32_t dy = 0) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(grid(text)));
    runCommand(dx == 0 && dy == 0 ? "Grd-Import" : "Grd-Import/Offset", "NEW", dx, dy);
  }
  // Reads the matrix without regard to the image size, so c = X + 1 reaches the frame column,
  // which expectRegister does not look at.
  static float at(int32_t c, int32_t r) { return RMMatrix(0)(c, r, 1); }
  static double geo(Fixed4 v) { return v.toDouble(); }
};

TEST_F(GrdImport, RowsTakeOneValueMoreThanTheColumnCount) {
  struct Case {
    const char* name;
    std::string data;
    int32_t dx;
    Rows want;
    float frame2, frame1;  // column X + 1 of rows 2 and 1 (the frame is 0 where no value came)
    // White is the smallest value read and black the largest, and values that fall into the frame
    // column count too.
    double white, black;
  };
  // With 3 columns a row takes four values. In the first case the blank after 3 yields an empty
  // fourth value, 0, which fills the frame and also makes the white level 0. Without that blank, 4
  // becomes the fourth value of the first row, so the second gets 5 and 6 and its last cell stays
  // E. With dx = -1 the rows are 1 2 3 and 4 5 6 with 3 and 6 in the frame; black is 6 although no
  // pixel inside the image is above 5.
  const Case cases[] = {
      {"trailing blank fills one row per line", "1 2 3 \r\n4 5 6 \r\n", 0, {{{4, 5, 6}, {1, 2, 3}}}, 0, 0, 0, 6},
      {"no trailing blank shifts into the frame", "1 2 3\r\n4 5 6\r\n", 0, {{{5, 6, E}, {1, 2, 3}}}, 4, 0, 1, 6},
      {"one column fewer takes three values a row", "1 2 3\r\n4 5 6\r\n", -1, {{{4, 5}, {1, 2}}}, 3, 6, 1, 6},
      {"blanks in a row give zeros", "1  2\r\n\r\n 3 4 5\r\n", 0, {{{3, 4, 5}, {1, 0, 2}}}, 0, 0, 0, 5},
      {"LF and CR end lines too", "1 2 3 \n4 5 6 \r", 0, {{{4, 5, 6}, {1, 2, 3}}}, 0, 0, 0, 6},
      {"-9999 counts as a value", "1 -9999 3 \r\n4 5 6 \r\n", 0, {{{4, 5, 6}, {1, E, 3}}}, 0, 0, -9999, 6},
      {"values beyond 1e36 are held there", "1e40 -1e40 0,5 \r\n", 0, {{{E, E, E}, {1e36f, -1e36f, 0.5f}}}, 0, 0, -922337203685477, 922337203685477},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    import(kHeader + c.data, c.dx);
    ASSERT_EQ(FIXErrCode, 0);
    expectRegister(0, c.want);
    // Taken from the header rather than fixed at 3, since the case with dx = -1 gives two columns
    // and its frame is column 3.
    const int32_t X = RMHdr[0].ImgXXXX;
    EXPECT_EQ(at(X + 1, 2), c.frame2);
    EXPECT_EQ(at(X + 1, 1), c.frame1);
    EXPECT_EQ(geo(RMHdr[0].RadWLev), c.white);
    EXPECT_EQ(geo(RMHdr[0].RadBLev), c.black);
    EXPECT_EQ(RMFile[0], "<from " + dir.file("g.grd") + " Grd imported>");
  }
}

// The north-east corner lies one step per cell from the south-west one, counted between cells: 100
// + (3 - 1) * 10 = 120 and 200 + (2 - 1) * 10 = 210.
TEST_F(GrdImport, HeaderGivesCornersScaleAndUnit) {
  import(kHeader + "1 2 3 \r\n4 5 6 \r\n");
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(geo(h.GeoSWPX), 100);
  EXPECT_EQ(geo(h.GeoSWPY), 200);
  EXPECT_EQ(geo(h.GeoNEPX), 120);
  EXPECT_EQ(geo(h.GeoNEPY), 210);
  EXPECT_EQ(trimBlanks(h.GeoNUni.str()), "M");
  EXPECT_EQ(geo(h.GeoScaX), 1000000);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgType.str(), "FIXIMAGE");
  EXPECT_EQ(RMUsed[0], -1);

  // Keys in any case and order, the first one wins; missing corners and cell size.
  import("NROWS 2\r\nNCOLS 2\r\nncols 7\r\nfoo\r\n\r\n\r\n1 2 \r\n3 4 \r\n");
  // The unknown key and the two empty lines count towards the six header lines, so the values
  // start at the right place.
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(0, {{{3, 4}, {1, 2}}});
  EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 1);
  EXPECT_EQ(geo(RMHdr[0].GeoSWPY), 1);
  // Without corners and cell size the south-west corner is 1 and a cell measures 1/1200. The
  // expected value goes through Fixed4 as well, because the header holds it rounded and a
  // comparison with the plain double would fail.
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(1 + 1.0 / 1200));
}

// A row that begins with a blank takes exactly X values, however they are spread over lines and
// whether blanks or tabs part them. Runs of blanks give no zeros here, unlike in the other way of
// reading. The header may have five, six or seven lines, so its end has to be found from the
// content.
TEST_F(GrdImport, HeadersOfFiveOrSixLinesInAnyOrderAndRowsThatBeginWithABlank) {
  const std::string gdal5 =
      "ncols        3\nnrows        2\nxllcorner    100.000000000000\nyllcorner    200.000000000000\n"
      "cellsize     10.000000000000\n";
  struct Case {
    const char* name;
    std::string text;
    Rows want;
    double nex, ney;
  };
  // In the case with dx and dy there is no cellsize key, and the expected north-east corner uses
  // the default step of 1/1200 for both axes: two steps in x, one in y.
  const Case cases[] = {
      {"five lines, rows begin with a blank", gdal5 + " 1 2 3\n 4 -5 6\n", {{{4, -5, 6}, {1, 2, 3}}}, 120, 210},
      {"six lines with the no-data value", gdal5 + "NODATA_value  -9999\n 1.5 2 -9999\n 4 5 6\n",
       {{{4, 5, 6}, {1.5f, 2, E}}}, 120, 210},
      {"rows that begin with a blank go on over lines", gdal5 + " 1 2\n 3\n 4  5\t6\n", {{{4, 5, 6}, {1, 2, 3}}}, 120, 210},
      {"a short file leaves the rest empty", gdal5 + " 1 2 3\n 4\n", {{{4, E, E}, {1, 2, 3}}}, 120, 210},
      {"keys in another order", "NODATA_value -9999\r\ncellsize 10\r\nyllcorner 200\r\nxllcorner 100\r\nnrows 2\r\nncols 3\r\n1 2 3 \r\n4 5 6 \r\n",
       {{{4, 5, 6}, {1, 2, 3}}}, 120, 210},
      // Cells that are not square: seven lines, no cell size.
      {"dx and dy", "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ndx 10\ndy 5\nNODATA_value -9999\n 1 2 3\n 4 5 6\n",
       {{{4, 5, 6}, {1, 2, 3}}}, 100 + 2.0 / 1200, 200 + 1.0 / 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    import(c.text);
    ASSERT_EQ(FIXErrCode, 0);
    expectRegister(0, c.want);
    // Rows of GDAL's layout give the frame column no value.
    EXPECT_EQ(at(4, 2), 0);
    EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 100);
    EXPECT_EQ(geo(RMHdr[0].GeoSWPY), 200);
    EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(c.nex));
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(c.ney));
  }
}

// Only ncols is missing, so the dialog offers 0 for the columns and the 1 found in the file for
// the lines. Once the size is entered by hand, the file's corners and cell size no longer count:
// the corner is 1, not 100. With two columns a row takes three values, so 9 goes to the frame.
TEST_F(GrdImport, MissingCountAsksTheSizeAndDropsTheCorners) {
  ValueDialogResult answer;
  answer.accepted = true;
  answer.value[0] = 2;
  answer.value[1] = 1;
  ui.valueAnswers.push_back(answer);
  import("nrows 1\r\nxllcorner 100\r\nyllcorner 200\r\ncellsize 10\r\n\r\n\r\n7 8 9\r\n");
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  const ValueDialogRequest& q = ui.valueDialogs[0];
  EXPECT_EQ(q.title, "Grd import");
  EXPECT_EQ(q.text, "Image size not detectable by file " + dir.file("g.grd") + ". Please enter:");
  EXPECT_EQ(q.caption[0], "Number of columns");
  EXPECT_EQ(q.caption[1], "Number of lines");
  EXPECT_EQ(q.value[0], 0);
  EXPECT_EQ(q.value[1], 1);
  expectRegister(0, {{{7, 8}}});
  EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 1);
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(1 + 1.0 / 1200));

  // Cancelling the size dialog leaves the accumulator as it was.
  putImage(0, 2, 2, 1, "MONO", 0, 255, [](int32_t, int32_t, int32_t) { return 5.0f; });
  // Left as constructed, this answer stands for a cancelled dialog.
  ValueDialogResult cancel;
  ui.valueAnswers.push_back(cancel);
  import("nrows 1\r\n\r\n\r\n\r\n\r\n\r\n7 8 9\r\n");
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
  EXPECT_EQ(at(1, 1), 5.0f);
}

TEST_F(GrdImport, RefusedAndCancelledFiles) {
  // A recognisable image and file name are put in the register first, so that each refusal below
  // can be seen to leave both untouched.
  putImage(0, 2, 2, 1, "MONO", 0, 255, [](int32_t, int32_t, int32_t) { return 5.0f; });
  // Fewer than six lines: no header.
  import("ncols 1\r\nnrows 1\r\n");
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
  // A header that claims more pixels than the file has bytes is refused before allocating.
  import("ncols 200000\r\nnrows 200000\r\n\r\n\r\n\r\n\r\n1 2 3\r\n");
  EXPECT_EQ(FIXErrCode, err::PastEndOfFile);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
  // Beyond the format's 262144, with every value there: not read with a clamped row length.
  std::string row;
  // The loop makes 262146 values, one more than the columns, so the frame column is served too.
  // The file is therefore long enough, and only the column limit can be the cause of the refusal.
  for (int i = 0; i <= 262145; ++i) row += "0 ";
  import("ncols 262145\r\nnrows 1\r\n\r\n\r\n\r\n\r\n" + row + "\r\n");
  EXPECT_EQ(FIXErrCode, err::ColumnsAbove);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
  std::string column;
  // Each line gives the two values a one-column row takes: the 0 and the empty one after the
  // blank. The row limit is thus reached with no value lacking.
  for (int i = 0; i <= 262145; ++i) column += "0 \r\n";
  import("ncols 1\r\nnrows 262145\r\n\r\n\r\n\r\n\r\n" + column);
  EXPECT_EQ(FIXErrCode, err::RowsAbove);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
  EXPECT_EQ(at(1, 1), 5.0f);
  runCancelled("Grd-Import", "NEW");
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Grd import aborted."), ui.statusHistory.end());
}

TEST_F(GrdImport, AbortKeepsTheRowsRead) {
  // The user stops at the first line of values.
  ui.onPoll = [this](int) {
    // The prefix has to match the status text letter for letter; otherwise the abort flag is not
    // set and the import runs to its end.
    if (ui.statusText().rfind("Gnd Import", 0) == 0) FIXAbortFlag = -1;
  };
  import(kHeader + "1 2 3 \r\n4 5 6 \r\n");
  EXPECT_EQ(FIXErrCode, err::Abort);
  expectRegister(0, {{{E, E, E}, {1, 2, 3}}});
  // After an abort the black level is not taken from the values read, which would give 3 here.
  EXPECT_EQ(geo(RMHdr[0].RadBLev), 4000);
}

TEST_F(GrdImport, GdalReadsTheSameValues) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  // GDAL's AAIGrid reader takes ncols values a row; a blank after each row gives our import
  // the same rows. Values with decimals, negatives and a comma-free text.
  const int32_t w = 5, h = 4;
  std::string text = "ncols 5\nnrows 4\nxllcorner 1000\nyllcorner 2000\ncellsize 25\nNODATA_value -9999\n";
  for (int32_t r = 0; r < h; ++r) {
    // Column 0 of row 1 gives "-7.1" and column 4 of row 3 gives "31.7". The blank after the fifth
    // value supplies the sixth that our import takes for the frame.
    for (int32_t c = 0; c < w; ++c) text += std::to_string(c * 13 - r * 7) + "." + std::to_string((c + r) % 10) + " ";
    text += "\n";
  }
  const std::string path = grid(text);
  const std::string env = dir.file("g.envi");
  std::string log;
  ASSERT_EQ(runTool("gdal_translate -q -ot Float32 -of ENVI " + path + " " + env + " 2>&1", &log), 0) << log;
  const std::string bytes = readAll(env);
  ASSERT_EQ(bytes.size(), size_t{4} * w * h);
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  runCommand("Grd-Import", "NEW");
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t r = 1; r <= h; ++r)
    for (int32_t c = 1; c <= w; ++c) {
      float g;
      // The ENVI file holds plain 4-byte floats, north row first. Row r = 4 therefore starts at
      // byte 0 and row r = 1 at byte 4 * 3 * 5 = 60.
      std::memcpy(&g, bytes.data() + 4 * ((h - r) * w + (c - 1)), 4);
      EXPECT_EQ(at(c, r), g) << c << " " << r;
    }
  // GDAL's geotransform puts the lower-left corner at xllcorner; ours takes it as the pixel
  // centre, half a cell away.
  ASSERT_EQ(runTool("gdalinfo " + path + " 2>&1", &log), 0);
  EXPECT_NE(log.find("Origin = (1000.000000000000000,2100.000000000000000)"), std::string::npos) << log;
  EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 1000);
  // GDAL's top edge is 2000 + 4 * 25 = 2100, while ours is the centre of the top row, three steps
  // up: 2000 + 3 * 25 = 2075.
  EXPECT_EQ(geo(RMHdr[0].GeoNEPY), 2075);
}

TEST_F(GrdImport, FilesGdalWritesImportAsGdalReadsThem) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  const int32_t w = 6, h = 4;
  std::string text = "ncols 6\nnrows 4\nxllcorner 1000\nyllcorner 2000\ncellsize 25\nNODATA_value -9999\n";
  for (int32_t r = 0; r < h; ++r) {
    // The ".25" belongs to the second branch only, so the one empty cell reads exactly -9999 and
    // matches the no-data value.
    for (int32_t c = 0; c < w; ++c) text += (c == 2 && r == 1 ? "-9999" : std::to_string(c * 13 - r * 70) + ".25") + " ";
    text += "\n";
  }
  const std::string source = dir.file("source.asc");
  writeAll(source, text);
  struct Case {
    const char* name;
    const char* options;
    size_t headerLines;
    int32_t w, h;
  };
  // Without a no-data value GDAL leaves out the sixth line. Doubling the rows to 8 halves the cell
  // height to 12.5, so dx and dy replace cellsize and the header grows to seven lines.
  const Case cases[] = {
      {"whole numbers with the no-data line", "-ot Int16", 6, w, h},
      {"whole numbers, no no-data line", "-ot Int16 -a_nodata none", 5, w, h},
      {"decimals, no no-data line", "-ot Float32 -a_nodata none", 5, w, h},
      {"cells that are not square", "-ot Float32 -outsize 6 8", 7, w, 2 * h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("gdal.grd"), env = dir.file("gdal.envi");
    std::string log;
    ASSERT_EQ(runTool("gdal_translate -q -of AAIGrid " + std::string(c.options) + " " + source + " " + path + " 2>&1", &log),
              0)
        << log;
    const std::vector<std::string> lines = splitLines(readAll(path));
    ASSERT_GT(lines.size(), c.headerLines);
    // These two checks confirm that the header ends where the case says and that GDAL's rows begin
    // with a blank, the layout this test is about.
    EXPECT_EQ(lines[c.headerLines].front(), ' ') << lines[c.headerLines];
    EXPECT_NE(lines[c.headerLines - 1].front(), ' ') << lines[c.headerLines - 1];
    // The reference is read back from the written grid, not from the source, because the Int16
    // cases have already lost their decimals.
    ASSERT_EQ(runTool("gdal_translate -q -ot Float32 -of ENVI " + path + " " + env + " 2>&1", &log), 0) << log;
    const std::string bytes = readAll(env);
    ASSERT_EQ(bytes.size(), size_t{4} * c.w * c.h);
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    runCommand("Grd-Import", "NEW");
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RMHdr[0].ImgXXXX, c.w);
    ASSERT_EQ(RMHdr[0].ImgYYYY, c.h);
    for (int32_t r = 1; r <= c.h; ++r)
      for (int32_t x = 1; x <= c.w; ++x) {
        float g;
        std::memcpy(&g, bytes.data() + 4 * ((c.h - r) * c.w + (x - 1)), 4);
        ASSERT_EQ(at(x, r), g) << x << " " << r;
      }
    EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 1000);
  }
}

}  // namespace
}  // namespace qlb::test
