// The Image parameters menu's handlers: for each item the dialogs it asks (scripted answers)
// and the exact command it sends, with the CmdPar cells; cancel paths, remembered values of
// the matrix-size variants and of the resolution dialog, pass points, levels, operands, the
// clipboard and the header dialogs with the radiometry dialog's write-back.

#include <cstring>

#include "fix/header.h"
#include "fix/image_io.h"
#include "menu_fixture.h"
#include "numerics/matfile.h"
#include "registerwindows/header_dialogs.h"

namespace qlb::test {
namespace {

// Drives the Image parameters handlers directly and checks what they leave behind: the recorded
// commands in sent, the dialogs in ui, and globals such as RMHdr, RMShown and CmdParD1. Each test
// queues scripted answers first, then clicks, then compares, so answers must be queued in the
// order the dialogs appear. The handlers share their state through globals, and the fixture
// therefore gives each test the same 100 x 50 accumulator. Tables hold one case per menu item and
// loops clear the recordings between cases. The radiometry tests also write real image files and
// read their headers back.
class ImageMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // TestFlag is a global that outlives the fixture, so TearDown has to put it back to 0.
    TestFlag = -1;
    // A 100 x 50 accumulator whose pixel centres lie 1 unit apart from (1000.5, 2000).
    setAccumulator(100, 50);
  }
  void TearDown() override {
    TestFlag = 0;
    MenuTest::TearDown();
  }
  // Rebuilds RM00 and its header together, since the handlers take their defaults from both size
  // and corners. It is static and can be called again in mid-test to simulate a new image.
  static void setAccumulator(int32_t x, int32_t y) {
    RM00.redimImage(x, y, 1);
    int32_t cx = x, cy = y;
    uint8_t nob = 1;
    FIXHdrInit(RMHdr[0], cx, cy, nob, 0, "BYTE");
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(1000.5);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(2000);
    // The corners are pixel centres, so the extent is one less than the pixel count: 100 columns
    // run from 1000.5 to 1099.5, a geo width of 99.
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(1000.5 + x - 1);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(2000 + y - 1);
    RMUsed[0] = -1;
  }
  // Describes all four rows, including those a dialog leaves unused; such a row reads " 0..0 = 0",
  // as in the resolution dialog.
  std::vector<std::string> rowsOf(const ValueDialogRequest& q) {
    std::vector<std::string> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(describeRow(q, i));
    return rows;
  }
};

// ---- items that send one command -----------------------------------------------------------------

const SimpleItem kSimpleItems[] = {
    {mnuBildverwaltung_Click, 11, "Rückgängig|MOV|0,0,0,0|0,0|||5,5"},
    {mnuBildverwaltung_Click, 41, "Dump|NIL|0,0,0,0|0,0|||5,5"},
    {mnuBildverwaltung_Click, 43, "Dump/Edit|NIL|0,0,0,0|0,0|||5,5"},
    {mnuPixelverortung_Click, 41, "Pixel hälftig umsampeln|GEO|1,0,0,0|0,0|||5,5"},
    {mnuPixelverortung_Click, 42, "Pixel hälftig umsampeln|GEO|-1,0,0,0|0,0|||5,5"},
    {mnuSchwarzWeissPegel_Click, 1, "SWPegelSetzen|HDR|0,0,0,0|255,0|||5,5"},
    {mnuSchwarzWeissPegel_Click, 2, "SWPegelSetzen|HDR|0,0,0,0|0,255|||5,5"},
    {mnuSchwarzWeissPegel_Click, 3, "SWPegelSetzen|HDR|0,0,0,0|127.5,-127.5|||5,5"},
    {mnuSchwarzWeissPegel_Click, 4, "SWPegelSetzen|HDR|0,0,0,0|-127.5,127.5|||5,5"},
    {mnuSOp_Click, 1, "RegisterKopie|NIL|0,8,0,0|0,0|||5,5"},
    {mnuSOp_Click, 3, "SOP Öffnen|NIL|0,0,0,0|0,0|||5,5"},
    {mnuSOp_Click, 5, "Bitmap-SOP-Import|NIL|0,0,0,0|0,0|||5,5"},
    {mnuSOp_Click, 7, "Tiff-SOP-Import|NIL|0,0,0,0|0,0|||5,5"},
    {mnuSOp_Click, 9, "RegisterKopie|NIL|8,0,0,0|0,0|||5,5"},
    {mnuTOp_Click, 1, "RegisterKopie|NIL|0,9,0,0|0,0|||5,5"},
    {mnuTOp_Click, 3, "TOP Öffnen|NIL|0,0,0,0|0,0|||5,5"},
    {mnuTOp_Click, 5, "Bitmap-TOP-Import|NIL|0,0,0,0|0,0|||5,5"},
    {mnuTOp_Click, 7, "Tiff-TOP-Import|NIL|0,0,0,0|0,0|||5,5"},
    {mnuTOp_Click, 9, "RegisterKopie|NIL|9,0,0,0|0,0|||5,5"},
};

// The last pair of each expected string is CmdParD1 and CmdParD2. It reads 5,5 where the handler
// did not touch them, so an item that starts to write these cells fails here.
TEST_F(ImageMenu, ItemsThatSendOneCommand) { expectSimpleItems(kSimpleItems); }

// Index 0 is tried on every menu, and 999 stands for an index no menu has. The checks cover each
// way a handler could act: a command, a value dialog, the clipboard, a window or the skip counter.
TEST_F(ImageMenu, SubmenusSeparatorsDisabledAndUnknownIndexesDoNothing) {
  for (int i : {0, 19, 29, 30, 32, 39, 47, 48, 52, 59, 61, 67, 71, 73, 79, 999}) mnuBildverwaltung_Click(i);
  for (int i : {0, 2, 4, 6}) mnuRückgängigvormerkung_Click(i);
  for (int i : {0, 5, 9, 29, 30, 32}) mnuBildmatrixgröße_Click(i);
  for (int i : {0, 40, 43}) mnuPixelverortung_Click(i);
  for (int i : {0, 5, 9, 12, 14, 16}) mnuSchwarzWeissPegel_Click(i);
  // Both operand menus use the same item numbering, so one list serves them both.
  for (int i : {0, 2, 10, 12}) {
    mnuSOp_Click(i);
    mnuTOp_Click(i);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_TRUE(ui.clipboardPictures.empty());
  EXPECT_TRUE(ui.shownWindows.empty());
  EXPECT_EQ(RMSkipCount, 0);
}

TEST_F(ImageMenu, UndoPreferenceSetsTheSkipCounter) {
  // The value 2000000000 occurs twice with 0 in between, which shows that a choice replaces the
  // counter. Adding it twice would exceed the int32_t range.
  const std::pair<int, int32_t> cases[] = {{1, 1}, {3, 2000000000}, {5, 0}, {3, 2000000000}};
  for (auto [index, count] : cases) {
    // A nonzero start value makes the handler's reset of RMShown to 0 visible.
    RMShown = 9;
    mnuRückgängigvormerkung_Click(index);
    EXPECT_EQ(RMSkipCount, count) << index;
    EXPECT_EQ(RMShown, 0);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(ImageMenu, RestoreIntoTheAccumulatorShowsIt) {
  // The copy runs without redisplay (kind "NIL"), so the handler shows the accumulator.
  const int64_t before = HF.Picture1.refreshCount();
  // The command only reaches the recorder, so any refresh counted here comes from the handler
  // itself and not from the copy.
  mnuSOp_Click(9);
  EXPECT_GT(HF.Picture1.refreshCount(), before);
  EXPECT_EQ(DSPViewWidth, 106);
}

TEST_F(ImageMenu, CopyPutsTheWholeDisplayImageOnTheClipboard) {
  // The display has to be filled first, because the copy is compared with the bits of Picture1 and
  // not with RM00.
  QLBImageShow(0);
  mnuBildverwaltung_Click(31);
  ASSERT_EQ(ui.clipboardPictures.size(), 1u);
  const PictureImage& p = ui.clipboardPictures[0];
  // The picture has the size of the whole display, 2048 x 1536, although the image is only 100 x
  // 50. The sizes are asserted before the bytes are compared.
  ASSERT_EQ(p.width, 2048);
  ASSERT_EQ(p.height, 1536);
  EXPECT_EQ(std::memcmp(p.bgr.data(), HF.Picture1.bits(), p.bgr.size()), 0);
  EXPECT_TRUE(sent.empty());
}

// ---- operands -------------------------------------------------------------------------------------

TEST_F(ImageMenu, RemoveReleasesTheOperandWithoutTheEngine) {
  // Two bands and 10 x 10 pixels make the later shrinking to 1 x 1 x 1 visible in all three
  // dimensions.
  RM08.redimImage(10, 10, 2);
  int32_t x = 10, y = 10;
  uint8_t nob = 2;
  FIXHdrInit(RMHdr[8], x, y, nob, 0, "BYTE");
  RMUsed[8] = -1;
  RMFile[8] = "/data/second.fix";
  mnuSOp_Click(11);
  // Releasing an operand takes three steps: the used mark, the file name and the array itself. A
  // handler that skips one would leave a register that is empty but still named, or free but still
  // large.
  EXPECT_EQ(RMUsed[8], 0);
  EXPECT_EQ(RMFile[8], "");
  EXPECT_EQ(RM08.lbound(1), 1);
  EXPECT_EQ(RM08.ubound(1), 1);
  EXPECT_EQ(RM08.ubound(2), 1);
  EXPECT_EQ(RM08.ubound(3), 1);
  EXPECT_EQ(RMHdr[8].ImgXXXX, 10);  // the header stays
  EXPECT_EQ(ui.statusText(), "Image memory RM08: cleared an deassigned.");

  // An empty RM09 is still cleared and named in the status field.
  mnuTOp_Click(11);
  EXPECT_EQ(RMUsed[9], 0);
  EXPECT_EQ(RMFile[9], "");
  EXPECT_EQ(ui.statusText(), "Image memory RM9: cleared and deassignd.");
  EXPECT_TRUE(sent.empty());
}

// ---- change image matrix size ------------------------------------------------------------------

struct SizeVariantCase {
  int index;
  // True for the variants in pixels (1 to 4), whose limits are whole numbers, and false for the
  // variants in geo coordinates (11 to 14).
  bool integer;
  const char* caption;
  const char* text;
  std::vector<std::string> rows;  // as the first dialog shows them
  // The four entered values, in the order of the rows. They differ from the proposed ones in at
  // least one row, so that a handler sending its defaults is caught.
  ValueDialogResult answer;
  // Pixel values travel in the four integer cells. Geo values are split: the first two go into the
  // pair before the tag, the last two into CmdParD1 and CmdParD2. Variant 12 with 1000, 1990,
  // 1100, 2050 gives "1000,1990|(G2)||1100,2050". The tag tells the engine how to read the
  // numbers.
  const char* expected;
};

// The int32_t range as the dialog prints it, used for positions and shifts. Column and line
// numbers have the narrower range 1..262144.
const char* const kInt = "-2147483648..2147483647";

// The proposed values follow from the fixture's accumulator: size 100 x 50, south-west pixel (1,
// 1), shifts 0, geo size 99 x 49. Each index occurs only once, because a second call would propose
// the values entered last.
const SizeVariantCase kSizeVariantCases[] = {
    {1, true, "Change image matrix size by image coordinates (image size and position)",
     "SW corner positions < (1, 1) join outside, > (1, 1) cut inside.",
     {"New column number (pixel) 1..262144 = 100", "New line number Zeilenzahl (pixel) 1..262144 = 50",
      std::string("SW corner X (pixel) ") + kInt + " = 1", std::string("SW corner Y (pixel) ") + kInt + " = 1"},
     accept({120, 60, -4, 3}),
     "Bildmatrixgröße ändern|GEO|120,60,-4,3|0,0|(B1)||0,0"},
    {2, true, "Change image matrix size by image coordinates (2 positions)",
     "Join outside: SW corners < (1, 1) and NE corners > (100, 50 ).",
     {std::string("SW corner X (pixel) ") + kInt + " = 1", std::string("SW corner Y (pixel) ") + kInt + " = 1",
      std::string("NE corner X (pixel) ") + kInt + " = 100", std::string("NE corner Y (pixel) ") + kInt + " = 50"},
     accept({0, -1, 101, 52}),
     "Bildmatrixgröße ändern|GEO|0,-1,101,52|0,0|(B2)||0,0"},
    {3, true, "Change image matrix size by image coordinates (image size and shift)",
     "Negative values shifts to outside, positive values shifts to inside.",
     {"New column number (pixel) 1..262144 = 100", "New line number (pixel) 1..262144 = 50",
      std::string("Shift X (pixel) ") + kInt + " = 0", std::string("Shift Y (pixel) ") + kInt + " = 0"},
     accept({90, 40, 5, -5}),
     "Bildmatrixgröße ändern|GEO|90,40,5,-5|0,0|(B3)||0,0"},
    {4, true, "Change image matrix size by image coordinates (2 shifts)",
     "Shift to outside: At SW corner negative, at NE corner positive values ...",
     {std::string("Shift SW corner X (pixel) ") + kInt + " = 0",
      std::string("Shift SW corner Y (pixel) ") + kInt + " = 0",
      std::string("Shift NO corner X (pixel) ") + kInt + " = 0",
      std::string("Shift NE corner Y (pixel) ") + kInt + " = 0"},
     accept({-1, -2, 3, 4}),
     "Bildmatrixgröße ändern|GEO|-1,-2,3,4|0,0|(B4)||0,0"},
    {11, false, "Change image matrix size by geo coordinates (image size and position)", "",
     {"Image size X 0..1E+18 = 99", "Image size Y 0..1E+18 = 49", "SW corner X -1E+18..1E+18 = 1000.5",
      "SW corner Y -1E+18..1E+18 = 2000"},
     accept({50, 25, 1010, 2010}),
     "Bildmatrixgröße ändern|GEO|0,0,0,0|50,25|(G1)||1010,2010"},
    {12, false, "Change image matrix size by geo coordinates (2 positions)", "",
     {"SW corner X -1E+18..1E+18 = 1000.5", "SW corner Y -1E+18..1E+18 = 2000",
      "NO corner X -1E+18..1E+18 = 1099.5", "NO corner Y -1E+18..1E+18 = 2049"},
     accept({1000, 1990, 1100, 2050}),
     "Bildmatrixgröße ändern|GEO|0,0,0,0|1000,1990|(G2)||1100,2050"},
    {13, false, "Change image matrix size by geo coordinates (image size and shift)",
     "Negative values shifts to outside, positive values shifts to inside.\r\n(If to NE increasing geo coordinates) ",
     {"Image size X 0..1E+18 = 99", "Image size Y 0..1E+18 = 49", "Shift SW corner X -1E+18..1E+18 = 0",
      "Shift SW corner Y -1E+18..1E+18 = 0"},
     accept({99, 49, -1.5, 2.5}),
     "Bildmatrixgröße ändern|GEO|0,0,0,0|99,49|(G3)||-1.5,2.5"},
    {14, false, "Change image matrix size by geo coordinates (2 shifts)",
     "Shift to outside: At SW corner negative, at NE corner positive values ...\r\n(If to NE increasing geo coordinates) ",
     {"Shift SW corner X -1E+18..1E+18 = 0", "Shift SW corner Y -1E+18..1E+18 = 0",
      "Shift NE corner X -1E+18..1E+18 = 0", "Shift NE corner Y -1E+18..1E+18 = 0"},
     accept({-1, -1, 1, 1}),
     "Bildmatrixgröße ändern|GEO|0,0,0,0|-1,-1|(G4)||1,1"},
};

TEST_F(ImageMenu, MatrixSizeVariantsAskAndSend) {
  for (const SizeVariantCase& c : kSizeVariantCases) {
    SCOPED_TRACE(c.index);
    sent.clear();
    ui.valueDialogs.clear();
    // The previous variant has overwritten both cells, so the sentinel is set again for each case.
    // Pixel variants must then turn it into 0,0.
    CmdParD1 = CmdParD2 = kCellSentinel;
    RMShown = 3;
    ui.valueAnswers = {c.answer};
    mnuBildmatrixgröße_Click(c.index);
    // Asserted and not just expected, since the next line takes the first element.
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    const ValueDialogRequest& q = ui.valueDialogs[0];
    EXPECT_EQ(q.integer, c.integer);
    EXPECT_EQ(q.title, c.caption);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(rowsOf(q), c.rows);
    EXPECT_EQ(sent, std::vector<std::string>{c.expected});
    EXPECT_EQ(RMShown, 0);
  }
}

TEST_F(ImageMenu, MatrixSizeVariantsRememberTheirOwnValues) {
  // The first call is accepted and the second cancelled, so only the first one may change what is
  // remembered or sent.
  ui.valueAnswers = {accept({120, 60, -4, 3}), cancel()};
  mnuBildmatrixgröße_Click(1);
  setAccumulator(300, 200);
  mnuBildmatrixgröße_Click(1);  // proposes what was entered last, not the new size; aborted
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(rowsOf(ui.valueDialogs[1])[0], "New column number (pixel) 1..262144 = 120");
  // The last row is checked as well as the first, so that remembering the size alone would not
  // pass.
  EXPECT_EQ(rowsOf(ui.valueDialogs[1])[3], std::string("SW corner Y (pixel) ") + kInt + " = 3");

  // Another variant takes the accumulator's size at its own first use.
  ui.valueAnswers = {accept({7, 8, 290, 190}), cancel()};
  // The accumulator is 300 x 200 by now, and variant 2 proposes 300 for the north-east X. The
  // values entered in variant 1 have not leaked into it.
  mnuBildmatrixgröße_Click(2);
  EXPECT_EQ(rowsOf(ui.valueDialogs[2])[2], std::string("NE corner X (pixel) ") + kInt + " = 300");
  // Its text shows the size at every call; its values are those entered last.
  setAccumulator(1000, 500);
  mnuBildmatrixgröße_Click(2);
  EXPECT_EQ(ui.valueDialogs[3].text, "Join outside: SW corners < (1, 1) and NE corners > (1000, 500 ).");
  // The text names 1000 x 500 while the row still proposes 290, the value accepted before. Text
  // and values thus come from different sources.
  EXPECT_EQ(rowsOf(ui.valueDialogs[3])[2], std::string("NE corner X (pixel) ") + kInt + " = 290");
  // Four calls, two of them cancelled, leave two commands.
  EXPECT_EQ(sent, (std::vector<std::string>{"Bildmatrixgröße ändern|GEO|120,60,-4,3|0,0|(B1)||0,0",
                                            "Bildmatrixgröße ändern|GEO|7,8,290,190|0,0|(B2)||0,0"}));
}

// Covers the refusals with no and with one point, then the ordering of two points into a
// south-west and a north-east corner.
TEST_F(ImageMenu, MatrixSizeByPassPoints) {
  const std::string tail =
      "\r\n\r\nPlease enter first 2 pass points (by pass point dialog):\r\n\r\n\tPass point 1 = SW point\r\n"
      "\tPass point 2 = NE point\r\n\r\n(Note: Ground points not necessary.) ";
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  mnuBildmatrixgröße_Click(31);
  // The count alone selects the wording: 0 gives "No pass points available", 1 gives "Only 1 pass
  // point available". The table is not filled yet.
  GEOPassCount = 1;
  mnuBildmatrixgröße_Click(31);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "Change inage size by 2 pass points");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.boxes[0].text, "Image size changing by 2 pass points failed: No pass points available." + tail);
  EXPECT_EQ(ui.boxes[1].text, "Image size changing by 2 pass points failed: Only 1 pass point available." + tail);
  EXPECT_TRUE(sent.empty());

  // Point 1 north-west of point 2, then the other way round: the same corners.
  GEOPassCount = 2;
  const double points[2][4] = {{1010, 2030, 1050, 2005}, {1050, 2005, 1010, 2030}};
  for (const auto& p : points) {
    // Columns 2 and 3 of the table hold the X and Y used for the corner. The handler takes the
    // smaller and the larger value for each axis separately: from (1010, 2030) and (1050, 2005)
    // come the corners (1010, 2005) and (1050, 2030), neither of which was entered as a point.
    GEOPassPointTable(1, 2) = p[0];
    GEOPassPointTable(1, 3) = p[1];
    GEOPassPointTable(2, 2) = p[2];
    GEOPassPointTable(2, 3) = p[3];
    mnuBildmatrixgröße_Click(31);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"Bildmatrixgröße ändern|GEO|0,0,0,0|1010,2005|(G2)||1050,2030",
                                            "Bildmatrixgröße ändern|GEO|0,0,0,0|1010,2005|(G2)||1050,2030"}));
  // Equal rows: point 2 gives the south-west Y.
  GEOPassPointTable(1, 3) = 2030;
  // The X values are still those of the last pass, 1050 for point 1 and 1010 for point 2. Only Y
  // becomes equal, and the command is still sent, with 2030 in both corners.
  GEOPassPointTable(2, 3) = 2030;
  sent.clear();
  mnuBildmatrixgröße_Click(31);
  EXPECT_EQ(sent, std::vector<std::string>{"Bildmatrixgröße ändern|GEO|0,0,0,0|1010,2030|(G2)||1050,2030"});
  // The corners go out directly as variant G2, without the value dialog that item 12 shows.
  EXPECT_TRUE(ui.valueDialogs.empty());
}

// The two pass points may come from a loaded pass point file as well as from the mouse.
TEST_F(ImageMenu, MatrixSizeByPassPointsOfALoadedFile) {
  TempDir dir;
  MATMatrix file(2, 5);
  // The second and third columns are the coordinates: (1050, 2005) and (1010, 2030). The other
  // columns carry different numbers that must not appear in the command.
  const double rows[2][5] = {{1, 1050, 2005, 7, 8}, {1, 1010, 2030, 9, 9}};
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t c = 1; c <= 5; ++c) file(r, c) = rows[r - 1][c - 1];
  MATWrite(file, "Pass point File", 1, 1, dir.file("two.pas"));
  // The test does not set GEOPassCount itself. Without a count set by the reader, the click would
  // end in the message box about missing pass points.
  ASSERT_EQ(SUBGeoPassFileRead(dir.file("two.pas")), GeoPassFileResult::Ok);
  mnuBildmatrixgröße_Click(31);
  EXPECT_EQ(sent, std::vector<std::string>{"Bildmatrixgröße ändern|GEO|0,0,0,0|1010,2005|(G2)||1050,2030"});
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ImageMenu, MatrixSizeCancelSendsNothing) {
  // One pixel and one geo variant are cancelled, as they fill different cells.
  ui.valueAnswers = {cancel(), cancel()};
  mnuBildmatrixgröße_Click(3);
  mnuBildmatrixgröße_Click(13);
  EXPECT_TRUE(sent.empty());
  // The sentinel from the fixture is still there, so the cell is not written before the dialog has
  // been accepted.
  EXPECT_EQ(CmdParD1, kCellSentinel);
}

// ---- reset image resolution -----------------------------------------------------------------------

TEST_F(ImageMenu, ResetResolutionConvertsUnitsAndModes) {
  // Each answer is resolution, unit, mode. The command carries dots per centimetre: 254 dpi / 2.54
  // = 100, 25.4 dpmm x 10 = 254, and 50 dpcm stays 50. The last three accepted answers vary only
  // the mode.
  ui.valueAnswers = {accept({254, 1, 1}), accept({25.4, 3, 2}), accept({50, 2, 3}), accept({50, 2, 2.5}),
                     accept({50, 2, 1.5}), cancel()};
  for (int i = 0; i < 6; ++i) mnuBildverwaltung_Click(51);
  ASSERT_EQ(ui.valueDialogs.size(), 6u);
  const ValueDialogRequest& q = ui.valueDialogs[0];
  EXPECT_FALSE(q.integer);
  EXPECT_EQ(q.title, "Reset image resolution");
  EXPECT_EQ(q.text,
            "This is only a reference scale or geo coordinates recomputation.\r\n"
            "To enlarge or reduce the image use the geometry functions.");
  // One pixel of 0.1 mm at scale 1: 100 dots per centimetre.
  EXPECT_EQ(rowsOf(q), (std::vector<std::string>{"New resolution 0.01..1E+18 = 100", "1=dpi 2=dpcm 3=dpmm 1..3 = 2",
                                                 "Change 1=scale 2=geo coord. 1..3 = 1", " 0..0 = 0"}));
  // The unit and the mode are remembered; a mode of 3 is kept as 2.
  EXPECT_EQ(rowsOf(ui.valueDialogs[1])[1], "1=dpi 2=dpcm 3=dpmm 1..3 = 1");
  EXPECT_EQ(rowsOf(ui.valueDialogs[3])[2], "Change 1=scale 2=geo coord. 1..3 = 2");
  // The mode is remembered as typed, 1.5, although the command sent for it carries 2. Only the
  // mode of 3 is changed before it is kept.
  EXPECT_EQ(rowsOf(ui.valueDialogs[5])[2], "Change 1=scale 2=geo coord. 1..3 = 1.5");
  // The first integer cell is the mode. Entries of 2, 3, 2.5 and 1.5 all arrive as 2. The sixth
  // call is cancelled and adds nothing.
  EXPECT_EQ(sent, (std::vector<std::string>{"Bildauflösung umstellen|HDR|1,0,0,0|100,0|||5,5",
                                            "Bildauflösung umstellen|HDR|2,0,0,0|254,0|||5,5",
                                            "Bildauflösung umstellen|HDR|2,0,0,0|50,0|||5,5",
                                            "Bildauflösung umstellen|HDR|2,0,0,0|50,0|||5,5",
                                            "Bildauflösung umstellen|HDR|2,0,0,0|50,0|||5,5"}));
}

// ---- levels from the statistics -------------------------------------------------------------------

TEST_F(ImageMenu, LevelsFromTheStatisticsOfTheAccumulator) {
  // The statistics callback holds a reference to this vector. It is replaced further down, before
  // the vector goes out of scope.
  std::vector<int32_t> steps;
  setAccumulatorStatistics([&](int32_t step, LevelStatistics& s) {
    steps.push_back(step);
    // Six different numbers show which pair an item picks: 11 takes the first two (10, 200), 13
    // the third and last (12, 190), 15 the fourth and fifth (20, 180).
    s = LevelStatistics{10, 200, 12, 20, 180, 190};
  });
  mnuSchwarzWeissPegel_Click(11);
  mnuSchwarzWeissPegel_Click(13);
  mnuSchwarzWeissPegel_Click(15);
  EXPECT_EQ(steps, (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(sent, (std::vector<std::string>{"SWPegelSetzen|HDR|0,0,0,0|10,200|||5,5",
                                            "SWPegelSetzen|HDR|0,0,0,0|12,190|||5,5",
                                            "SWPegelSetzen|HDR|0,0,0,0|20,180|||5,5"}));

  // An aborted statistics run sends nothing.
  sent.clear();
  // The abort is reported only through FIXErrCode and the structure stays unfilled, so the handler
  // has to look at the code before it uses the levels.
  setAccumulatorStatistics([](int32_t, LevelStatistics&) { FIXErrCode = err::Abort; });
  mnuSchwarzWeissPegel_Click(11);
  EXPECT_TRUE(sent.empty());

  // An empty function means that no statistics are installed. The handler must test for this
  // before calling and report it in the status field.
  setAccumulatorStatistics({});
  mnuSchwarzWeissPegel_Click(13);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(ui.statusText(), "Set to 1- and 99-%-level: not available.");
}

// ---- header dialogs ---------------------------------------------------------------------------------

TEST_F(ImageMenu, HeaderDialogsAreShownModallyForTheAccumulator) {
  // Item 85, the radiometry dialog, is left out because it also writes back and has its own tests
  // below.
  for (int i : {81, 83, 89}) {
    RMShown = 4;
    mnuBildverwaltung_Click(i);
    EXPECT_EQ(RMShown, 0);
  }
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{
                                 {"QFDIAISC", true}, {"QFDIAGSC", true}, {"QFDIACSC", true}}));
  // With no window to show, the handler has to name the dialog in the status field.
  ui.windowsAvailable = false;
  mnuBildverwaltung_Click(83);
  EXPECT_EQ(ui.statusText(), "Fiximage header: geometry parameters: not available.");
  EXPECT_TRUE(sent.empty());
}

struct RadiometryCase {
  const char* name;
  const char* file;     // accumulator's file: "" none, "file" a real Fix file, "missing" a lost one
  // -1 for read-only, 0 for writable.
  int16_t readOnly;
  bool abort;
  double white, black;
  const char* mode;
  const char* type;
  // The list also gives the expected number of message boxes; an empty one means that the question
  // must not be asked.
  std::vector<MsgAnswer> answers;  // answers to "Write the changed file header?"
  int16_t hdrChangedAfter;         // starting from 0
  bool redisplay;
  bool fileWritten;
};

// The header starts as RGB, Relief, white 255, black 0. The question comes only after a change,
// with a file that is not read-only. The changed mark stays at -1 whenever the new header did not
// reach the disk: no file, answer No, read-only or a failed write. A difference in letter case
// alone does not count as a change.
const RadiometryCase kRadiometryCases[] = {
    {"aborted", "file", 0, true, 100, 50, "CMYK", "X", {}, 0, false, false},
    {"unchanged", "file", 0, false, 255, 0, "RGB", "Relief", {}, 0, false, false},
    {"letter case only", "file", 0, false, 255, 0, "rgb", "RELIEF", {}, 0, false, false},
    {"no file", "", 0, false, 200, 0, "RGB", "Relief", {}, -1, true, false},
    {"file, yes", "file", 0, false, 200, 10, "MONO", "Relief", {MsgAnswer::Yes}, 0, true, true},
    {"file, no", "file", 0, false, 200, 10, "MONO", "Relief", {MsgAnswer::No}, -1, true, false},
    {"read-only file", "file", -1, false, 200, 10, "MONO", "Relief", {}, -1, true, false},
    {"lost file, yes", "missing", 0, false, 200, 10, "MONO", "Relief", {MsgAnswer::Yes}, -1, true, false},
};

TEST_F(ImageMenu, RadiometryDialogWritesBackWhatChanged) {
  TempDir dir;
  for (const RadiometryCase& c : kRadiometryCases) {
    SCOPED_TRACE(c.name);
    // Sets up a new header for every case; otherwise the levels and texts written by the case
    // before would decide what counts as changed.
    setAccumulator(4, 3);
    RMHdr[0].RadMode = "RGB";
    RMHdr[0].RadType = "Relief";
    RMHdr[0].RadBLev = Fixed4::fromDouble(0);
    RMHdr[0].RadWLev = Fixed4::fromDouble(255);
    const std::string path = dir.file(std::string(c.name) + ".fix");
    RMFile[0] = "";
    if (std::string(c.file) == "file") {
      // The file gets the header as it is before the dialog, so an unwritten file still shows 255
      // and RGB at the end. Each case has its own path.
      FIXMatWrite(RMHdr[0], RM00, path);
      ASSERT_EQ(FIXErrCode, 0);
      RMFile[0] = path;
    } else if (std::string(c.file) == "missing") {
      // The directory in this path is not created by the test, so the write fails even after the
      // answer Yes.
      RMFile[0] = dir.file("gone/lost.fix");
    }
    RMAccReadOnly = c.readOnly;
    RMAccHdrChanged = 0;
    ui.boxes.clear();
    ui.boxAnswers.assign(c.answers.begin(), c.answers.end());
    // Plays the user: it runs when the handler shows the window and overwrites the dialog's
    // members. It refers to the current case and is set again in each pass.
    ui.windowActions["QFDIARSC"] = [&] {
      QFDIARSC.DIAabortflag = c.abort ? -1 : 0;
      QFDIARSC.DIAval1 = c.white;
      QFDIARSC.DIAval2 = c.black;
      QFDIARSC.DIAMode = c.mode;
      QFDIARSC.DIAType = c.type;
    };
    const int64_t before = HF.Picture1.refreshCount();
    mnuBildverwaltung_Click(85);

    // Compared outside the if below, so a box that is missing or not wanted fails too.
    EXPECT_EQ(ui.boxes.size(), c.answers.size());
    if (!ui.boxes.empty()) {
      EXPECT_EQ(ui.boxes[0].text, "Write the changed file header?");
      EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    }
    EXPECT_EQ(RMAccHdrChanged, c.hdrChangedAfter);
    EXPECT_EQ(HF.Picture1.refreshCount() > before, c.redisplay);
    const FIXHeader& h = RMHdr[0];
    if (c.abort) {
      EXPECT_EQ(h.RadMode, "RGB");
      EXPECT_EQ(h.RadWLev.toDouble(), 255);
    } else {
      // This also holds for the case with letter case only: the header takes over "rgb" although
      // nothing is marked, written or redisplayed.
      EXPECT_EQ(h.RadWLev.toDouble(), c.white);
      EXPECT_EQ(h.RadBLev.toDouble(), c.black);
      // Header texts have a fixed width of 8 and are filled with blanks, so "CMYK" is compared as
      // "CMYK" plus four blanks.
      EXPECT_EQ(h.RadMode.str(), textFixed(c.mode, 8));
      EXPECT_EQ(h.RadType.str(), textFixed(c.type, 8));
    }
    if (std::string(c.file) == "file") {
      FIXHeader onDisk;
      FIXHdrRead(onDisk, path);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(onDisk.RadWLev.toDouble(), c.fileWritten ? c.white : 255);
      // Read from the file and not from memory. After the case with letter case only the two
      // differ: "RGB" on disk, "rgb" in the header.
      EXPECT_EQ(onDisk.RadMode.trimmed(), c.fileWritten ? c.mode : "RGB");
    }
  }
  // The dialog changes the header directly, without an engine command.
  EXPECT_TRUE(sent.empty());
}

TEST_F(ImageMenu, RadiometryDialogIsFilledFromTheHeader) {
  struct Seen {
    double white, black;
    std::string mode, type, typ2;
    bool rgb, cmyk, mono;
  };
  std::vector<Seen> seen;
  ui.windowActions["QFDIARSC"] = [&] {
    const RadiometryDialogMembers& d = QFDIARSC;
    // The members are copied while the window is open, which is the only moment at which they show
    // what the handler filled in.
    seen.push_back({d.DIAval1, d.DIAval2, d.DIAMode, d.DIAType, d.DIATyp2, d.FRRgb, d.FRCmyk, d.FRMono});
    // Aborting keeps the dialog from writing back, so the four passes do not affect each other.
    QFDIARSC.DIAabortflag = -1;
  };
  RMHdr[0].RadBLev = Fixed4::fromDouble(-127.5);
  RMHdr[0].RadWLev = Fixed4::fromDouble(127.5);
  RMHdr[0].RadType = "Height";
  RMHdr[0].RadTyp2 = "m";
  // Mixed spellings show that the option is chosen without regard to letter case; "XY" matches
  // none and leaves all three options off.
  for (const char* mode : {"rgb", "CMYK", "Mono", "XY"}) {
    RMHdr[0].RadMode = mode;
    RMShown = 2;
    RadParameterDialog();
    EXPECT_EQ(RMShown, 0);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].white, 127.5);
  EXPECT_EQ(seen[0].black, -127.5);
  // The dialog receives the text with its filling blanks and in its original letter case.
  EXPECT_EQ(seen[0].mode, "rgb     ");
  EXPECT_EQ(seen[0].type, "Height  ");
  EXPECT_EQ(seen[0].typ2, "m       ");
  const bool options[4][3] = {{true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].rgb, options[i][0]) << i;
    EXPECT_EQ(seen[i].cmyk, options[i][1]) << i;
    EXPECT_EQ(seen[i].mono, options[i][2]) << i;
  }

  ui.windowsAvailable = false;
  RadParameterDialog();
  EXPECT_EQ(ui.statusText(), "Fiximage header: radiometry parameters: not available.");
}

// DIAabortflag is not set by the action, so the texts are only taken over if the dialog starts out
// as not aborted.
TEST_F(ImageMenu, RadiometryTextsAreCutToEightCharacters) {
  ui.windowActions["QFDIARSC"] = [] {
    QFDIARSC.DIAMode = "cmykextra";
    QFDIARSC.DIAType = "Höhenmodell";
    QFDIARSC.DIATyp2 = "";
    QFDIARSC.DIAval1 = 200.12344;
  };
  RadParameterDialog();
  EXPECT_EQ(RMHdr[0].RadMode.str(), "cmykextr");
  // Eight characters are kept, not eight bytes: the umlaut counts as one.
  EXPECT_EQ(RMHdr[0].RadType.str(), "Höhenmod");
  EXPECT_EQ(RMHdr[0].RadTyp2.str(), "        ");
  // Levels have four decimals: 200.12344 x 10000 = 2001234.4 is kept as the raw value 2001234.
  EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromRaw(2001234));
  EXPECT_EQ(RMAccHdrChanged, -1);
}

}  // namespace
}  // namespace qlb::test
