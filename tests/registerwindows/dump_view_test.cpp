// The dump window's view: cells and the table, the fields around it, opening, navigation by
// keys and buttons, band and font, modes and the help box.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "dump_fixture.h"
#include "fix/image_io.h"
#include "core/globals.h"
#include "registers/files.h"

namespace qlb::test {
namespace {

using DumpView = DumpTest;

// A plain TEST, because DMPCellText works from the value and the place alone and needs no register
// or window set up first.
TEST(DumpCells, FormatsByMagnitudeAndPlace) {
  struct Case {
    float v;
    const char *ordinary, *centre, *margin;
  };
  // The texts here are 12 characters wide, so columns line up. The last character is kept for the
  // closing mark and the opening mark sits directly before the number: 12 gives "12.0000" behind
  // five blanks, of which the centre cell uses one for its star. Only exactly -9999 is the empty
  // value; -9999.5 prints as a number. Size picks the format: 0.0005 gets seven decimals, 99999
  // four, 123456 one, and 2E9 an exponent.
  const Case cases[] = {
      {-9999.0f, "      .emp  ", " *    .emp *", " [    .emp ]"},
      {-9999.5f, " -9999.5000 ", "*-9999.5000*", "[-9999.5000]"},
      {0.0005f, "  0.0005000 ", " *0.0005000*", " [0.0005000]"},
      {-0.0005f, " -0.0005000 ", "*-0.0005000*", "[-0.0005000]"},
      {3E-9f, "     0.0000 ", "    *0.0000*", "    [0.0000]"},
      {0.0f, "     0.0000 ", "    *0.0000*", "    [0.0000]"},
      // 0.001 is the single-precision threshold: not below it.
      {0.001f, "     0.0010 ", "    *0.0010*", "    [0.0010]"},
      {12.0f, "    12.0000 ", "   *12.0000*", "   [12.0000]"},
      {99999.0f, " 99999.0000 ", "*99999.0000*", "[99999.0000]"},
      {123456.0f, "   123456.0 ", "  *123456.0*", "  [123456.0]"},
      {2E9f, "  2.0000E09 ", " *2.0000E09*", " [2.0000E09]"},
      // 99999999 is 100000000 in single precision.
      {99999999.0f, "  1.0000E08 ", " *1.0000E08*", " [1.0000E08]"},
      // Eleven characters leave no room for the opening mark.
      {-99999.0f, "-99999.0000 ", "-99999.0000*", "-99999.0000]"},
  };
  for (const Case& c : cases) {
    // Puts the value into the failure message, since all the rows share the same three checks.
    SCOPED_TRACE(c.v);
    EXPECT_EQ(DMPCellText(c.v, DumpCell::Ordinary), c.ordinary);
    EXPECT_EQ(DMPCellText(c.v, DumpCell::Centre), c.centre);
    EXPECT_EQ(DMPCellText(c.v, DumpCell::Margin), c.margin);
  }
}

// The table spans four columns and eight rows either side of the centre. Around pixel (1, 1) that
// is columns -3 to 5 and rows -7 to 9, which stay inside the 16-pixel margin, so every cell has a
// matrix element behind it.
TEST_F(DumpView, OnePixelImageShowsOneCentreCellAmongMarginCells) {
  putImage(0, 1, 1, 1);
  // putImage also fills the margin with its pattern, so it is cleared here to give the uniform
  // [0.0000] cells expected below.
  RM00.fill(0);
  RM00(1, 1, 1) = 5;
  // Two margin pixels get special values, to show that the empty text and the one-decimal format
  // also work inside brackets.
  RM00(0, 1, 1) = -9999;
  RM00(2, 2, 1) = 123456;
  open(0);
  const std::string margin9 =
      "    [0.0000]    [0.0000]    [0.0000]    [0.0000]    [0.0000]    [0.0000]    [0.0000]"
      "    [0.0000]    [0.0000]";
  // The 110 dashes cover nine cells of 12 characters plus one blank on either side, so the end
  // dots stand exactly above the bars of the rows.
  const std::string sep = "          ·" + std::string(110, '-') + "·";
  std::vector<std::string> want = {
      "IMAGE COORD     -000003     -000002     -000001      000000      000001      000002"
      "      000003      000004      000005",
      sep};
  // Expected geo Y at the right end of each row, north first. With this one-pixel image it equals
  // the row number, so the list runs from 9 to -7 in step with the loop below.
  const char* geo[] = {"   00009.0000", "   00008.0000", "   00007.0000", "   00006.0000",
                       "   00005.0000", "   00004.0000", "   00003.0000", "   00002.0000",
                       "   00001.0000", "   00000.0000", "  -00001.0000", "  -00002.0000",
                       "  -00003.0000", "  -00004.0000", "  -00005.0000", "  -00006.0000",
                       "  -00007.0000"};
  // Rows run downwards from 9 because north is at the top; i walks through geo alongside.
  for (int r = 9, i = 0; r >= -7; --r, ++i) {
    // The minus sign goes before the zero padding, so abs() supplies the digit: row -3 becomes
    // "-000003" and row 3 "000003", both in a label nine characters wide. The padding is fixed and
    // fits single-digit rows only.
    const std::string label = std::string(r < 0 ? "  -00000" : "   00000") + std::to_string(std::abs(r));
    const std::string row = label + " | ";
    std::string cells = margin9;
    // Columns start at -3, so column 2 is the sixth cell of the row.
    if (r == 2)
      cells = "    [0.0000]    [0.0000]    [0.0000]    [0.0000]    [0.0000]  [123456.0]    [0.0000]"
              "    [0.0000]    [0.0000]";
    // The centre row: the empty margin pixel at column 0 is the fourth cell, the image's only
    // pixel at column 1 the fifth.
    if (r == 1)
      cells = "    [0.0000]    [0.0000]    [0.0000] [    .emp ]    *5.0000*    [0.0000]    [0.0000]"
              "    [0.0000]    [0.0000]";
    want.push_back(row + cells + " |" + geo[i]);
  }
  want.push_back(sep);
  want.push_back("            -00003.0000 -00002.0000 -00001.0000  00000.0000  00001.0000  00002.0000"
                 "  00003.0000  00004.0000  00005.0000   GEO COORDINATE");
  std::string expected;
  // The last line ends in a line break too, so the comparison covers the whole text without
  // trimming.
  for (const std::string& l : want) expected += l + "\r\n";
  EXPECT_EQ(dmp.T, expected);
  // Every margin cell is bracketed: 17 x 9 cells but the centre.
  size_t brackets = 0;
  for (size_t p = dmp.T.find('['); p != std::string::npos; p = dmp.T.find('[', p + 1)) ++brackets;
  // Counting works because the labels, rulers and geo columns contain no opening bracket.
  EXPECT_EQ(brackets, 152u);
}

// Four intervals of 25 lie between the five pixels of an axis, as the corners are pixel centres:
// column 3 is at 1000 + 2 * 25 = 1050 and row 2 at 2000 + 25 = 2025. The same step is carried on
// into the margin, so column -1 is at 950.
TEST_F(DumpView, CentreFieldsAndGeoColumns) {
  putImage(0, 5, 5, 1);
  RMHdr[0].GeoNUni = "M";
  RMHdr[0].GeoSWPX = Fixed4::fromInt(1000);
  RMHdr[0].GeoSWPY = Fixed4::fromInt(2000);
  RMHdr[0].GeoNEPX = Fixed4::fromInt(1100);
  RMHdr[0].GeoNEPY = Fixed4::fromInt(2100);
  RM00(3, 2, 1) = 1234.567f;
  open(0, 3, 2);
  EXPECT_EQ(dmp.DMPZentralpunkt, "1234.567");
  EXPECT_EQ(dmp.DMPXKoord, "3");
  EXPECT_EQ(dmp.DMPYKoord, "2");
  EXPECT_EQ(dmp.DMPGeoX, "1050.0000");
  EXPECT_EQ(dmp.DMPGeoY, "2025.0000");
  // Row 2 ends in its geo Y; the last line holds the geo X of columns -1 .. 7.
  EXPECT_NE(dmp.T.find("   000002 |"), std::string::npos);
  // The table cell is padded to four decimals, while the centre field above shows the value as
  // "1234.567".
  EXPECT_NE(dmp.T.find("*1234.5670*"), std::string::npos);
  // Column 7 is the last one shown, four to the right of the centre and outside the five-pixel
  // image, hence the brackets. Its value follows putImage's pattern of 1000 * band + 100 * row +
  // column.
  EXPECT_NE(dmp.T.find("[1207.0000] |   02025.0000\r\n"), std::string::npos);
  EXPECT_NE(dmp.T.find("            00950.0000  00975.0000  01000.0000"), std::string::npos);

  // Coordinates above 99999 keep one decimal.
  RMHdr[0].GeoSWPX = Fixed4::fromInt(200000);
  // Both corners move by the same amount, so the step stays 25 and column -1 lands at 200000 - 50.
  RMHdr[0].GeoNEPX = Fixed4::fromInt(200100);
  // A changed header does not reach the table by itself; the window must be displayed again.
  dmp.DMPDisplay();
  EXPECT_NE(dmp.T.find("  00199950.0  00199975.0  00200000.0"), std::string::npos);
  // The shortened format applies to the table only; the centre field keeps four decimals.
  EXPECT_EQ(dmp.DMPGeoX, "200050.0000");
}

TEST_F(DumpView, OpeningClampsAndChoosesTheFont) {
  putImage(0, 5, 4, 3);
  // Set before open(), which assigns only the edit mode and the centre. Band 7 of a three-band
  // image is cut to 3.
  DMPBand = 7;
  open(0, 99, 99);
  EXPECT_EQ(DMPCentreX, 5);
  EXPECT_EQ(DMPCentreY, 4);
  EXPECT_EQ(DMPBand, 3);
  EXPECT_EQ(dmp.Bandtext, "III");
  EXPECT_EQ(dmp.BandScrollMax, 3);
  EXPECT_EQ(dmp.BandScroll, 3);
  EXPECT_EQ(dmp.TFontSize, 8);
  EXPECT_EQ(dmp.Schriftgroessenwert, "8");
  EXPECT_EQ(dmp.Schrittweitentext, "1");
  EXPECT_EQ(dmp.Undotext, "0");
  EXPECT_EQ(dmp.valueText(), "0");

  DumpWindowModel narrow;
  DMPEditMode = 0;
  // 13200 is the boundary itself and still gets the small font; the 15000 used by open() gets size
  // 8.
  narrow.load(13200);
  EXPECT_EQ(narrow.TFontSize, 7);
}

TEST_F(DumpView, FirstOpeningStartsAtTheSouthWestCornerInBandOne) {
  putImage(0, 6, 6, 2);
  // Passes the current globals back in, so that open() does not replace the start values left by
  // the reset in SetUp.
  open(-1, DMPCentreX, DMPCentreY);
  EXPECT_EQ(DMPCentreX, 1);
  EXPECT_EQ(DMPCentreY, 1);
  EXPECT_EQ(DMPBand, 1);
  EXPECT_EQ(dmp.DMPZentralpunkt, "1101");
}

TEST_F(DumpView, WriteProtectedAndEditWindows) {
  putImage(0, 4, 4, 1);
  open(0);
  EXPECT_EQ(dmp.Caption, "QUELBA - Dump");
  EXPECT_EQ(dmp.Hilfstext,
            "Dump (write protected): Dump mode - arrow keys moves the image matrix. <Pos1> <PageUp> "
            "<PageDown> <End> moves into the image corners. No write access.");
  EXPECT_FALSE(dmp.editControlsVisible);
  EXPECT_FALSE(dmp.modeButtonsEnabled);
  EXPECT_FALSE(dmp.readWriteEnabled);
  // Nothing of the editing works.
  const FIXMatrix before = RM00;
  // A write-protected window ignores these clicks instead of reporting them. The matrix comparison
  // and the undo count together show that nothing was written and nothing recorded.
  dmp.clickEditEin();
  dmp.clickPaintEin();
  EXPECT_EQ(dmp.DMPMode, "DUMP");
  dmp.clickSchreiben();
  dmp.clickPEinfuegen();
  dmp.clickPLoeschen();
  EXPECT_TRUE(RM00 == before);
  EXPECT_EQ(dmp.DMPUndoPointer, 0);

  DumpWindowModel edit;
  DMPEditMode = -1;
  edit.load(15000);
  EXPECT_EQ(edit.Caption, "Quelba - Dump/Edit");
  // Texts are compared letter for letter. This opening line has "arrow" in lower case, while the
  // one set by the Dump button in ModesSetStepHelpLineAndButtons has "Arrow", so the two cannot
  // share one constant.
  EXPECT_EQ(edit.Hilfstext,
            "Dump/Edit: Dump mode - arrow keys moves the image matrix. Write only by write button.");
  EXPECT_EQ(edit.HilfstextFore, (DumpRgb{0, 0, 64}));
  EXPECT_EQ(edit.HilfstextBack, (DumpRgb{192, 192, 208}));
  EXPECT_TRUE(edit.editControlsVisible);
  EXPECT_TRUE(edit.modeButtonsEnabled);
  EXPECT_TRUE(edit.readWriteEnabled);
}

// Up means north, so y grows. The corner keys work in Edit mode as well, but arrows are not
// consumed there and the centre stays, which leaves them to the value field.
TEST_F(DumpView, KeysPerMode) {
  putImage(0, 20, 10, 1);
  struct Case {
    const char* mode;
    DumpKey key;
    int32_t x, y;
    bool consumed;
  };
  const Case cases[] = {
      {"DUMP", DumpKey::Left, 4, 5, true},      {"DUMP", DumpKey::Right, 6, 5, true},
      {"DUMP", DumpKey::Up, 5, 6, true},        {"DUMP", DumpKey::Down, 5, 4, true},
      {"DUMP", DumpKey::Home, 1, 10, true},     {"DUMP", DumpKey::End, 1, 1, true},
      {"DUMP", DumpKey::PageDown, 20, 1, true}, {"DUMP", DumpKey::PageUp, 20, 10, true},
      {"DUMP", DumpKey::Other, 5, 5, false},    {"EDIT", DumpKey::Left, 5, 5, false},
      {"EDIT", DumpKey::Up, 5, 5, false},       {"EDIT", DumpKey::Home, 1, 10, true},
      {"EDIT", DumpKey::PageDown, 20, 1, true}, {"PAINT", DumpKey::Right, 6, 5, true},
      {"PAINT", DumpKey::End, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " key " + std::to_string(static_cast<int>(c.key)));
    DumpWindowModel m;
    DMPEditMode = -1;
    // The centre lives in globals that outlast a model, so it is put back for each case; otherwise
    // a case would start where the previous one stopped.
    DMPCentreX = 5;
    DMPCentreY = 5;
    m.load(15000);
    // The mode is chosen after load(), which opens in Dump mode. Entering Edit mode writes 0 into
    // the centre pixel, which does not matter here because only positions are checked.
    if (std::string(c.mode) == "EDIT") m.clickEditEin();
    if (std::string(c.mode) == "PAINT") m.clickPaintEin();
    EXPECT_EQ(m.keyDown(c.key), c.consumed);
    EXPECT_EQ(DMPCentreX, c.x);
    EXPECT_EQ(DMPCentreY, c.y);
    EXPECT_EQ(m.DMPXKoord, std::to_string(c.x));
    EXPECT_EQ(m.DMPYKoord, std::to_string(c.y));
  }
}

TEST_F(DumpView, StepWidthsButtonsPingAndCorners) {
  putImage(0, 20, 30, 1);
  open(0, 10, 10);
  // Scroll position and step width. The widths are not proportional to the position: 4 stands for
  // 5 pixels, 18 for 500.
  const int32_t widths[][2] = {{1, 1}, {4, 5}, {9, 32}, {18, 500}};
  for (auto [pos, w] : widths) {
    dmp.changeSchrittweitenScroll(pos);
    EXPECT_EQ(dmp.DMPStep, w);
    EXPECT_EQ(dmp.Schrittweitentext, std::to_string(w));
  }
  dmp.changeSchrittweitenScroll(4);  // 5
  dmp.clickAuf();
  EXPECT_EQ(DMPCentreY, 15);
  dmp.clickRechts();
  EXPECT_EQ(DMPCentreX, 15);
  dmp.clickAb();
  dmp.clickAb();
  EXPECT_EQ(DMPCentreY, 5);
  // Three steps from 15 would end at 0, one short of the first column.
  dmp.clickLinks();
  dmp.clickLinks();
  dmp.clickLinks();
  EXPECT_EQ(DMPCentreX, 1);  // clamped
  // Arrow keys use the step as well.
  EXPECT_TRUE(dmp.keyDown(DumpKey::Up));
  EXPECT_EQ(DMPCentreY, 10);

  // Ping snaps to a multiple of the step; (0, 0) is clamped to (1, 1).
  DMPCentreX = 7;
  DMPCentreY = 13;
  // Rounds down, not to the nearest multiple: 13 becomes 10 although 15 is closer, and 4 becomes 0
  // before the clamp.
  dmp.clickPing();
  EXPECT_EQ(DMPCentreX, 5);
  EXPECT_EQ(DMPCentreY, 10);
  DMPCentreX = 3;
  DMPCentreY = 4;
  dmp.clickPing();
  EXPECT_EQ(DMPCentreX, 1);
  EXPECT_EQ(DMPCentreY, 1);

  const struct {
    DumpCorner corner;
    int32_t x, y;
  } corners[] = {{DumpCorner::NW, 1, 30}, {DumpCorner::NE, 20, 30}, {DumpCorner::SW, 1, 1},
                 {DumpCorner::SE, 20, 1}};
  for (const auto& c : corners) {
    dmp.clickCorner(c.corner);
    EXPECT_EQ(DMPCentreX, c.x);
    EXPECT_EQ(DMPCentreY, c.y);
  }
  EXPECT_EQ(dmp.takeFocusRequest(), DumpFocus::Window);
}

TEST_F(DumpView, BandAndFontScrollBars) {
  putImage(0, 5, 5, 3);
  open(0, 2, 3);
  // Band 1, row 3, column 2 in putImage's pattern; after the band change only the leading digit
  // differs.
  EXPECT_EQ(dmp.DMPZentralpunkt, "1302");
  dmp.changeBandScroll(2);
  EXPECT_EQ(DMPBand, 2);
  EXPECT_EQ(dmp.Bandtext, "II");
  EXPECT_EQ(dmp.DMPZentralpunkt, "2302");
  EXPECT_NE(dmp.T.find("*2302.0000*"), std::string::npos);
  // Scroll position and font size. The sizes are not the position plus a constant: 5 gives 8, but
  // 8 gives 12.
  const int32_t sizes[][2] = {{1, 4}, {5, 8}, {8, 12}, {10, 16}};
  for (auto [pos, size] : sizes) {
    dmp.changeHScroll1(pos);
    EXPECT_EQ(dmp.TFontSize, size);
    EXPECT_EQ(dmp.Schriftgroessenwert, std::to_string(size));
  }
}

TEST_F(DumpView, ModesSetStepHelpLineAndButtons) {
  putImage(0, 5, 5, 1);
  open(-1, 3, 3);
  // Starts from the widest step, so that the drop to 1 on entering Edit mode can be seen.
  dmp.changeSchrittweitenScroll(18);
  dmp.clickEditEin();
  EXPECT_EQ(dmp.DMPMode, "EDIT");
  EXPECT_EQ(dmp.DMPStep, 1);
  EXPECT_EQ(dmp.SchrittweitenScroll, 1);
  EXPECT_FALSE(dmp.SchrittweitenScrollEnabled);
  EXPECT_FALSE(dmp.readWriteEnabled);
  EXPECT_EQ(dmp.Hilfstext,
            "Dump/Edit: Edit mode - digit input immediately into central pixel. <Space>=next pixel. "
            "<CR>=next line begin.");
  EXPECT_EQ(dmp.HilfstextFore, (DumpRgb{255, 0, 0}));
  EXPECT_EQ(dmp.HilfstextBack, (DumpRgb{255, 192, 192}));
  // Edit mode needs the focus in the value field, because digits typed there go straight into the
  // pixel.
  EXPECT_EQ(dmp.takeFocusRequest(), DumpFocus::Value);

  dmp.clickPaintEin();
  EXPECT_EQ(dmp.Hilfstext,
            "Dump/Edit: Paint mode - Arrow keys draws with actual value into image matrix. "
            "Digits/Minus/Point/<BackSpace> changes actual value.");
  EXPECT_EQ(dmp.HilfstextFore, (DumpRgb{224, 112, 0}));
  EXPECT_EQ(dmp.HilfstextBack, (DumpRgb{255, 240, 192}));

  dmp.clickDumpEin();
  EXPECT_EQ(dmp.Hilfstext,
            "Dump/Edit: Dump mode - Arrow keys moves the image matrix. Write only by write button.");
  EXPECT_TRUE(dmp.readWriteEnabled);
  EXPECT_TRUE(dmp.SchrittweitenScrollEnabled);
  EXPECT_EQ(dmp.DMPStep, 1);  // until the scroll bar moves

  // The button of the current mode changes nothing.
  const int32_t records = dmp.DMPUndoPointer;
  dmp.clickDumpEin();
  EXPECT_EQ(dmp.DMPUndoPointer, records);
}

TEST_F(DumpView, HelpBoxTexts) {
  putImage(0, 3, 3, 1);
  // One answer for each of the two help boxes, queued before either is opened.
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  open(-1);
  dmp.clickHilfe();
  DumpWindowModel dump;
  DMPEditMode = 0;
  dump.load(15000);
  dump.clickHilfe();
  ASSERT_EQ(ui.boxes.size(), 2u);
  // Shared by both help texts, which differ only in what surrounds it.
  const std::string legend =
      "The <Pos1>, <PageUp>, <PageDown> and <End> keys moves into the image corners.\r\n\r\n"
      "  .emp \t...\tempty value -9999.0000\r\n"
      "*x,xxxx*\t...\tcentral pixel\r\n"
      "[x,xxxx]\t...\touter margin pixel\r\n\r\n\r\n";
  EXPECT_EQ(ui.boxes[0].title, "Dump/Edit: Help");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.boxes[0].text,
            "Dump/Edit displays the accumulator image matrix values and allows changes.\r\n\r\n"
            "To show changes, use the »New display« button. Changes are possible in a Edit, a Paint "
            "and a Dump mode. \r\n\r\n"
            "»Undo« and »Complete undo« can save and restore up to 4096 pixels changes.\r\n\r\n" +
                legend +
                "Recommendation for a longer data input: Save the image frequently in a file.\r\n\r\n");
  EXPECT_EQ(ui.boxes[1].title, "Dump: Help");
  EXPECT_EQ(ui.boxes[1].text,
            "Dump displays the accumulator image with write protection.\r\n\r\n" + legend);
}

// Desktop type 1 takes a further 50 off widths and heights, type 5 does not: 6615 - 2200 - 50 =
// 4365 against 9000 - 2200 = 6800. Height is adjusted even when the window is too narrow for the
// widths to follow.
TEST_F(DumpView, ResizeFollowsTheWindowAndTheDesktopType) {
  putImage(0, 3, 3, 1);
  open(0);
  OptPicDesTy2 = 1;
  dmp.resize(14850, 6615);
  EXPECT_EQ(dmp.TWidth, 14850 - 360 - 50);
  EXPECT_EQ(dmp.HilfstextWidth, 14850 - 2450 - 50);
  EXPECT_EQ(dmp.THeight, 6615 - 2200 - 50);
  EXPECT_EQ(dmp.BottomRowTop, 6615 - 800 - 50);
  OptPicDesTy2 = 5;
  dmp.resize(5000, 9000);  // too narrow: widths stay
  EXPECT_EQ(dmp.TWidth, 14850 - 360 - 50);
  EXPECT_EQ(dmp.THeight, 9000 - 2200);
  // The option is a global, so the 5 must not leak into later tests.
  OptPicDesTy2 = 1;
}

// GDAL, reading the Fix file through a VRT, must see the value the window shows at its
// centre (row 1 of the image is the southern row, GDAL counts lines from the north).
TEST_F(DumpView, CentreValueOfAnOpenedFileEqualsGdalLocationInfo) {
  if (!haveTool("gdallocationinfo")) GTEST_SKIP() << "gdallocationinfo not installed";
  TempDir dir;
  const int32_t X = 7, Y = 5;
  FIXHeader h;
  int32_t hx = X, hy = Y;
  uint8_t hb = 1;
  FIXHdrInit(h, hx, hy, hb, 0, "SINGLE");
  FIXMatrix m;
  m.redimImage(X, Y, 1);
  // The values are multiples of 1/8, which a float holds exactly, so the checks below need no
  // tolerance. The column part stays below 1 and the row part steps by 10.25, so no two pixels are
  // equal and a swapped or flipped axis would show.
  for (int r = 1; r <= Y; ++r)
    for (int c = 1; c <= X; ++c) m(c, r, 1) = 10.25f * static_cast<float>(r) + static_cast<float>(c) / 8;
  const std::string fix = dir.file("probe.fix");
  FIXMatWrite(h, m, fix);
  ASSERT_EQ(FIXErrCode, 0);
  // Bytes per row in the file, rounded up to a multiple of 32: seven floats are 28 bytes, and (28
  // + 31) / 32 * 32 gives 32.
  const int64_t slot = (static_cast<int64_t>(X) * 4 + 31) / 32 * 32;
  // The file stores the southern row first behind 512 bytes of header. The VRT therefore starts at
  // the northern row, 512 + 4 * 32 = 640, and goes back 32 bytes per line.
  std::ostringstream vrt;
  vrt << "<VRTDataset rasterXSize=\"" << X << "\" rasterYSize=\"" << Y << "\">"
      << "<VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">"
      << "<SourceFilename relativeToVRT=\"0\">" << fix << "</SourceFilename>"
      << "<ImageOffset>" << 512 + (Y - 1) * slot << "</ImageOffset><PixelOffset>4</PixelOffset>"
      << "<LineOffset>" << -slot << "</LineOffset><ByteOrder>LSB</ByteOrder>"
      << "</VRTRasterBand></VRTDataset>";
  writeAll(dir.file("probe.vrt"), vrt.str());

  // Loads the written file into the accumulator, so the window shows what came back from disk and
  // not the matrix built above.
  SUBDatOpenName(0, "Open", fix);
  ASSERT_EQ(FIXErrCode, 0);
  const int32_t probes[][2] = {{3, 2}, {1, 1}, {7, 5}, {6, 1}};
  for (auto [x, y] : probes) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    DumpWindowModel w;
    DMPEditMode = 0;
    DMPCentreX = x;
    DMPCentreY = y;
    w.load(15000);
    std::string out;
    ASSERT_EQ(runTool("gdallocationinfo -valonly " + dir.file("probe.vrt") + " " + std::to_string(x - 1) +
                          " " + std::to_string(Y - y) + " 2>&1",
                      &out),
              0)
        << out;
    EXPECT_EQ(std::stod(w.DMPZentralpunkt), std::stod(out));
    // Checked against the formula as well, so that both readers agreeing on a wrong pixel would
    // still fail.
    EXPECT_EQ(std::stod(w.DMPZentralpunkt), 10.25 * y + x / 8.0);
  }
}

}  // namespace
}  // namespace qlb::test
