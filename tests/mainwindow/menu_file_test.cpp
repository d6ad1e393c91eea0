// The File menu's handlers: for each item the dialogs it asks (scripted answers) and the
// exact command it sends, with the CmdPar cells; cancel paths, remembered values, the size
// limits of new images, write protection, recent files, print and options.

#include <cstring>

#include "mainwindow/menu_table.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

using FileMenu = MenuTest;

// ---- items that send one command -----------------------------------------------------------------

const SimpleItem kSimpleItems[] = {
    {mnuDatei_Click, 2, "Öffnen|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 3, "Speichern|SAV|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 4, "Speichern unter ...|SAV|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 5, "Schliessen|SAV|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 8, "Kopf speichern|HDS|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 9, "Löschen|SAV|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 41, "Bitmap-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 42, "Bitmap-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 43, "Tiff-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 44, "Tiff-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 47, "Rohdaten-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 48, "Rohdaten-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 53, "Listen-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 54, "Listen-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 55, "Listen-Windows-Konvertierung|NIL|0,0,0,0|0,0|||5,5"},
    {mnuDatei_Click, 269, "Text-Datei bearbeiten|NIL|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 1, "Hgt-Einstellungen|NIL|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 3, "Hgt-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 5, "Hgt-Import/gekachelt|NEW|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 7, "Hgt-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 23, "Bil-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 25, "Bil-Import/gekachelt|NEW|0,0,0,0|0,0|||5,5"},
    {mnuHgtBilDatei_Click, 27, "Bil-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuDTEDDatei_Click, 11, "Dt1-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDTEDDatei_Click, 13, "Dt1-Import/gekachelt|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDTEDDatei_Click, 21, "Dt2-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDTEDDatei_Click, 23, "Dt2-Import/gekachelt|NEW|0,0,0,0|0,0|||5,5"},
    {mnuWeitereDatei_Click, 31, "Tetrabild-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuWeitereDatei_Click, 33, "Tetrabild-Export|RON|0,0,0,0|0,0|||5,5"},
    {mnuWeitereDatei_Click, 41, "Dem-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuWeitereDatei_Click, 51, "Flt-Import|NEW|0,0,0,0|0,0|||5,5"},
    {mnuDateiExit_Click, 101, "Beenden|CPX|0,0,0,0|0,0|||5,5"},
};

// Each string lists command, kind, the four whole-number cells, the first pair of real cells, two
// text cells and a last pair. The zeros and empty texts show that these items ask for nothing and
// pass no values. The last pair stays 5,5 here, while a new image overwrites it with its corner
// coordinates, as in 12.5,-3 further down.
TEST_F(FileMenu, ItemsThatSendOneCommand) { expectSimpleItems(kSimpleItems); }

TEST_F(FileMenu, SubmenusSeparatorsAndUnknownIndexesDoNothing) {
  // "&New" (also the toolbar's "New"), the submenus, separators and indexes of no item.
  for (int i : {0, 1, 6, 10, 40, 59, 60, 62, 63, 268, 270, 272, 300, 999}) mnuDatei_Click(i);
  // Kinds 1 to 4 are the new-image items. The indexes on both sides of that range, the negative
  // one included, must fall through without a dialog.
  for (int i : {0, 5, -1}) mnuNeu_Click(i);
  for (int i : {0, 2, 4, 8, 24}) mnuHgtBilDatei_Click(i);
  for (int i : {0, 12, 22}) mnuDTEDDatei_Click(i);
  for (int i : {0, 32, 60, 62}) mnuWeitereDatei_Click(i);
  for (int i : {0, 100, 102}) mnuDateiExit_Click(i);
  // An ignored index must leave no trace on four paths: commands, value dialogs, windows and
  // printing. Checking commands alone would miss an item that opens a dialog and is then
  // cancelled.
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_TRUE(ui.shownWindows.empty());
  EXPECT_TRUE(ui.printedPictures.empty());
}

// ---- new image -------------------------------------------------------------------------------------

std::vector<std::string> rowsOf(const ValueDialogRequest& q) {
  // A request carries four rows whatever the dialog needs. A row not in use has no label and reads
  // " 0..0 = 0", so a row filled by mistake shows up in the comparison as well.
  std::vector<std::string> rows;
  for (int i = 0; i < 4; ++i) rows.push_back(describeRow(q, i));
  return rows;
}

// Kinds 1 and 2 ask one dialog each, kinds 3 and 4 ask two, which makes six. The first dialog of a
// two-part kind has to be accepted, or the second would not appear. The answers used for that
// repeat the proposed values, and the last dialog of each kind is cancelled so that no image is
// created.
TEST_F(FileMenu, NewImageDialogsStartFromTheirFirstValues) {
  ui.valueAnswers = {cancel(), cancel(), accept({80, 60, 0, 0}), cancel(), accept({1, 1, 14, 51}), cancel()};
  mnuNeu_Click(1);
  mnuNeu_Click(2);
  mnuNeu_Click(3);
  mnuNeu_Click(4);
  ASSERT_EQ(ui.valueDialogs.size(), 6u);
  // Taken only after the last click, because a further dialog could move the recorded requests in
  // memory and leave this pointer dangling. Entry 0 belongs to kind 1, entry 1 to kind 2, entries
  // 2 and 3 to kind 3, entries 4 and 5 to kind 4.
  const ValueDialogRequest* q = ui.valueDialogs.data();

  EXPECT_TRUE(q[0].integer);
  // Titles, texts and row labels are compared character for character, so a change of wording in a
  // handler has to be made here too.
  EXPECT_EQ(q[0].title, "New image pixel size");
  EXPECT_EQ(q[0].text, "The default pixel image has color mode MONO, data type Byte and resolution 254 dpi.");
  EXPECT_EQ(rowsOf(q[0]), (std::vector<std::string>{"Image with (pixel) 1..262144 = 800",
                                                    "Image height (pixel) 1..262144 = 600", " 0..0 = 0",
                                                    " 0..0 = 0"}));

  // Sheets are entered in centimetres and may have fractions. Only the pixel image asks for whole
  // numbers.
  EXPECT_FALSE(q[1].integer);
  EXPECT_EQ(q[1].title, "New paper sheet in centimeters (RGB)");
  EXPECT_EQ(q[1].text, "The default paper sheet has color mode RGB and data type Byte.");
  EXPECT_EQ(rowsOf(q[1]), (std::vector<std::string>{"Image width (cm) 0.01..10000 = 8",
                                                    "Image height (cm) 0.01..10000 = 6",
                                                    "Image resolution (dpcm) 0.01..10000 = 100", " 0..0 = 0"}));

  EXPECT_EQ(q[2].title, "New map sheet in kilometers (RGB), dialog 1/2");
  EXPECT_EQ(q[2].text, "The default map sheet has color mode RGB and data type Byte.");
  EXPECT_EQ(rowsOf(q[2]), (std::vector<std::string>{
                              "Map width (km) 0.001..100000 = 80", "Map height (km) 0.001..100000 = 60",
                              "SW coordinate X (km) -100000..100000 = 0",
                              "SW corner coordinate Y (km) -100000..100000 = 0"}));
  EXPECT_EQ(q[3].title, "New amp sheet in kilometers (RGB), Dialog 2/2");
  // The second dialog of a kind repeats the explanation of the first, so it is compared with that
  // one instead of a second copy of the text.
  EXPECT_EQ(q[3].text, q[2].text);
  EXPECT_EQ(rowsOf(q[3]), (std::vector<std::string>{"Map resolution (dpcm) 1..10000 = 100",
                                                    "Scale number 1..1000000000 = 1000000",
                                                    "0=pixel-is-centre, 1=pixel-is-vertex 0..1 = 0", " 0..0 = 0"}));

  EXPECT_EQ(q[4].title, "New digital elevation model in degrees, dialog 1/2");
  EXPECT_EQ(q[4].text,
            "The default DEM has color mode MONO, data type Fixpoint and reference scale 1:1'000'000.");
  EXPECT_EQ(rowsOf(q[4]), (std::vector<std::string>{"Model west-east width (°) 0.001..10000 = 1",
                                                    "Model south-north height (°) 0.001..10000 = 1",
                                                    "Longitude SW pixel (°) -360..360 = 14",
                                                    "latitude SW pixel (°) -90..90 = 51"}));
  EXPECT_EQ(q[5].title, "New digital elevation model in degree, dialog 2/2");
  EXPECT_EQ(q[5].text, q[4].text);
  EXPECT_EQ(rowsOf(q[5]), (std::vector<std::string>{"Resolution in arcsec (1/3600°) 0.001..36000 = 3",
                                                    "0=pixel-is-centre, 1=pixel-is-corner 0..1 = 0", " 0..0 = 0",
                                                    " 0..0 = 0"}));
  EXPECT_TRUE(sent.empty());
}

// One run of a new-image item. Exactly one outcome applies: a command in expected, a box in
// refusal, or neither when the user cancels. A case with both set would be checked as a refusal
// only.
struct NewImageCase {
  const char* name;
  int kind;
  // One entry for each dialog the case reaches, in the order asked. The test uses the length of
  // this list to find the case's first dialog, so a surplus or missing entry fails the case.
  std::vector<ValueDialogResult> answers;
  // The whole-number cells hold columns, rows, bands and the pixel flag. The real pair holds pixel
  // size and scale, the texts hold unit and data type, and the last pair holds the south-west
  // corner.
  const char* expected;  // the command sent; nullptr: nothing is sent
  const char* refusal;   // text of the refusal box; nullptr: no box
};

// Paper: 8 cm at 100 dpcm gives 800 columns of 1/100 = 0.01 cm. Halves round to the even number: 5
// x 0.5 = 2.5 becomes 2, 7 x 0.5 = 3.5 becomes 4. Map: 80 km at 1:1000000 is 8 cm on paper, at 100
// dpcm again 800 columns, each 80/800 = 0.1 km. A map that comes out below 2 pixels is raised to
// 2, and its pixel size follows from that: 0.001 km / 2 = 0.0005.
const NewImageCase kNewImageCases[] = {
    {"pixel image", 1, {accept({800, 600})}, "Neues Bild|NEW|800,600,1,0|1,1|E|BYTE|0,0", nullptr},
    {"pixel image cancelled", 1, {cancel()}, nullptr, nullptr},
    {"paper sheet 8 x 6 cm at 100 dpcm", 2, {accept({8, 6, 100})},
     "Neues Bild|NEW|800,600,3,0|0.01,1|CM|BYTE|0,0", nullptr},
    {"paper sheet 2.5 columns round to 2", 2, {accept({5, 6, 0.5})},
     "Neues Bild|NEW|2,3,3,0|2,1|CM|BYTE|0,0", nullptr},
    {"paper sheet 3.5 columns round to 4", 2, {accept({7, 6, 0.5})},
     "Neues Bild|NEW|4,3,3,0|2,1|CM|BYTE|0,0", nullptr},
    {"paper sheet of no row", 2, {accept({7, 0.5, 0.5})}, nullptr,
     "New image refused: 4 x 0 pixels.\r\nColumns and rows must lie between 1 and 262144."},
    {"paper sheet too wide", 2, {accept({10000, 6, 100})}, nullptr,
     "New image refused: 1000000 x 600 pixels.\r\nColumns and rows must lie between 1 and 262144."},
    {"paper sheet cancelled", 2, {cancel()}, nullptr, nullptr},
    {"map sheet 80 x 60 km", 3, {accept({80, 60, 0, 0}), accept({100, 1000000, 0})},
     "Neues Bild|NEW|800,600,3,0|0.1,1000000|KM|BYTE|0,0", nullptr},
    {"map sheet below 2 pixels", 3,
     {accept({0.001, 0.001, 12.5, -3}), accept({1, 1000000, 1})},
     "Neues Bild|NEW|2,2,3,1|0.0005,1000000|KM|BYTE|12.5,-3", nullptr},
    {"map sheet too large", 3, {accept({100000, 60, 0, 0}), accept({100, 1000000, 0})},
     nullptr, "New image refused: 1000000 x 600 pixels.\r\nColumns and rows must lie between 2 and 262144."},
    {"map sheet cancelled in dialog 1", 3, {cancel()}, nullptr, nullptr},
    {"map sheet cancelled in dialog 2", 3, {accept({80, 60, 0, 0}), cancel()}, nullptr,
     nullptr},
    {"DEM 1 x 1 degree at 3 arcsec", 4, {accept({1, 1, 14, 51}), accept({3, 0})},
     "Neues Bild|NEW|1200,1200,1,0|0.000833333333333333,1000000|DEGREE|FIXPOINT|14,51", nullptr},
    {"DEM pixel flag 0.5 rounds to 0", 4, {accept({2, 3, -10.5, 47}), accept({3600, 0.5})},
     "Neues Bild|NEW|2,3,1,0|1,1000000|DEGREE|FIXPOINT|-10.5,47", nullptr},
    {"DEM pixel flag 0.51 rounds to 1", 4, {accept({2, 3, -10.5, 47}), accept({3600, 0.51})},
     "Neues Bild|NEW|2,3,1,1|1,1000000|DEGREE|FIXPOINT|-10.5,47", nullptr},
    {"DEM of no column", 4, {accept({0.001, 1, 14, 51}), accept({36000, 0})}, nullptr,
     "New image refused: 0 x 0 pixels.\r\nColumns and rows must lie between 2 and 262144."},
    {"DEM of one column", 4, {accept({0.001, 1, 14, 51}), accept({3.6, 0})}, nullptr,
     "New image refused: 1 x 1000 pixels.\r\nColumns and rows must lie between 2 and 262144."},
    {"DEM too large", 4, {accept({10000, 1, 14, 51}), accept({0.001, 0})}, nullptr,
     "New image refused: 36000000000 x 3600000 pixels.\r\nColumns and rows must lie between 2 and 262144."},
    {"DEM cancelled in dialog 2", 4, {accept({1, 1, 14, 51}), cancel()}, nullptr, nullptr},
};

// Elevation models count degrees x 3600 / arcsec: 1 x 3600 / 3 = 1200 columns of 3/3600 degree.
// Unlike a map sheet they are not raised to 2 pixels: 0.001 x 3600 / 3.6 = 1 column is refused.
// With 10000 degrees at 0.001 arcsec the count is 36000000000, beyond 32 bits, and the box must
// still show it in full, so the size has to be checked before it is narrowed.
TEST_F(FileMenu, NewImageKinds) {
  for (const NewImageCase& c : kNewImageCases) {
    SCOPED_TRACE(c.name);
    // Entered values outlive a click. Without this reset a case would start from what the case
    // before it had typed in.
    resetFileMenuMemory();
    sent.clear();
    ui.boxes.clear();
    // The cells are global and keep their contents between cases. The sentinel makes it visible
    // when a refused or cancelled item has written its pixel size before giving up.
    CmdParD1 = CmdParD2 = kCellSentinel;
    ui.valueAnswers.assign(c.answers.begin(), c.answers.end());
    // An answer is scripted only where a box is expected, so the script does not prepare for a box
    // in the other cases.
    if (c.refusal) ui.boxAnswers = {MsgAnswer::Ok};
    mnuNeu_Click(c.kind);
    // A leftover answer means that the handler asked fewer dialogs than the case describes, for
    // example when it skipped the second one.
    EXPECT_TRUE(ui.valueAnswers.empty());
    if (c.refusal) {
      EXPECT_TRUE(sent.empty());
      // The boxes were cleared for this case, so the count covers this click alone. The assertion
      // must stop the test here, because the next lines read entry 0.
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.refusal);
      // The recorded dialogs pile up over all cases, so the first one of this case is found by
      // counting back. For a two-dialog case this is size - 2, the dialog marked 1/2: the box
      // carries that title even though the size is known only after dialog 2.
      EXPECT_EQ(ui.boxes[0].title, ui.valueDialogs[ui.valueDialogs.size() - c.answers.size()].title);
      // Nothing reached the cells either.
      EXPECT_EQ(CmdParD1, kCellSentinel);
    } else if (c.expected) {
      // Comparing with a list of one element also proves that the command was sent just once.
      EXPECT_EQ(sent, std::vector<std::string>{c.expected});
    } else {
      EXPECT_TRUE(sent.empty());
      // Cancelling counts as never having started, so the cells must be as untouched as after a
      // refusal.
      EXPECT_EQ(CmdParD1, kCellSentinel);
    }
  }
}

// Each kind remembers its own accepted values for the next dialog. A cancelled dialog changes
// nothing in that memory.
TEST_F(FileMenu, NewImageDialogsStartFromTheValuesEnteredLast) {
  // One answer per click, in click order. The second and fourth clicks are cancelled, so only the
  // first and third send a command.
  ui.valueAnswers = {accept({1000, 500}), cancel(), accept({3, 4}), cancel()};
  mnuNeu_Click(1);
  mnuNeu_Click(1);  // proposes 1000 x 500, aborted
  mnuNeu_Click(1);  // still 1000 x 500
  mnuNeu_Click(2);  // the other kinds keep their own values
  ASSERT_EQ(ui.valueDialogs.size(), 4u);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 1000);
  EXPECT_EQ(ui.valueDialogs[1].value[1], 500);
  EXPECT_EQ(ui.valueDialogs[2].value[0], 1000);
  EXPECT_EQ(ui.valueDialogs[2].value[1], 500);
  // Still the initial 8 cm: the sizes 1000 and 3 entered for kind 1 have not leaked into kind 2.
  EXPECT_EQ(ui.valueDialogs[3].value[0], 8);
  EXPECT_EQ(sent, (std::vector<std::string>{"Neues Bild|NEW|1000,500,1,0|1,1|E|BYTE|0,0",
                                            "Neues Bild|NEW|3,4,1,0|1,1|E|BYTE|0,0"}));
}

// The first dialog's values are stored as soon as it is accepted, not when the image is created. A
// user who aborts dialog 2 need not type them again.
TEST_F(FileMenu, NewImageKeepsTheFirstDialogsValuesWhenTheSecondIsAborted) {
  // The first click uses up two answers, the second only one because it is cancelled at once. The
  // third recorded dialog is therefore dialog 1 of the second click.
  ui.valueAnswers = {accept({20, 30, 1.5, 2.5}), cancel(), cancel()};
  mnuNeu_Click(3);
  mnuNeu_Click(3);
  ASSERT_EQ(ui.valueDialogs.size(), 3u);
  EXPECT_EQ(rowsOf(ui.valueDialogs[2])[0], "Map width (km) 0.001..100000 = 20");
  EXPECT_EQ(rowsOf(ui.valueDialogs[2])[3], "SW corner coordinate Y (km) -100000..100000 = 2.5");
  EXPECT_TRUE(sent.empty());
}

// The values are remembered before the size check: 10000 cm x 100 dpcm = 1000000 columns is over
// the limit of 262144, yet the next dialog proposes the same 10000 so that one figure can be
// corrected.
TEST_F(FileMenu, ARefusedSizeKeepsTheEnteredValuesForCorrection) {
  ui.valueAnswers = {accept({10000, 6, 100}), accept({10, 6, 100})};
  ui.boxAnswers = {MsgAnswer::Ok};
  mnuNeu_Click(2);
  // The status line takes only the first line of the box text, without the allowed range. It is
  // read before the second click, which may replace it.
  EXPECT_EQ(ui.statusText(), "New image refused: 1000000 x 600 pixels.");
  mnuNeu_Click(2);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 10000);
  // The corrected width gives 10 x 100 = 1000 columns. It is the only command, so the refused
  // attempt sent none.
  EXPECT_EQ(sent, std::vector<std::string>{"Neues Bild|NEW|1000,600,3,0|0.01,1|CM|BYTE|0,0"});
}

// ---- write protection -------------------------------------------------------------------------------

struct ProtectionCase {
  // Becomes the accumulator's file name in RMFile[0]. Texts in angle brackets stand for "no file"
  // and must be refused like an empty name.
  const char* file;
  // Flags here use -1 for set and 0 for not set, so a handler that writes 1 would fail the
  // comparison.
  int16_t readOnly;
  // Item 11 removes the protection, item 12 sets it.
  int item;
  const char* status;
  int16_t readOnlyAfter;
  const char* label;  // "" when the label is not written
};

// The file name is checked before the flag. The rows without a valid name carry the flag value
// that would otherwise let the item succeed, so only the name can be the reason for their refusal.
const ProtectionCase kProtectionCases[] = {
    {"", -1, 11, "Write protection reset failed: Not valid file name.", -1, ""},
    {"<Noch keine Datei geöffnet>", -1, 11, "Write protection reset failed: Not valid file name.", -1, ""},
    {"/data/a.fix", 0, 11, "Write protection reset failed: Already resetted.", 0, ""},
    {"/data/a.fix", -1, 11, "Accumulator file name write protection resetted.", 0, "Reset write protection ..."},
    {"", 0, 12, "Write protection setting failed: No valid file name.", 0, ""},
    {"<Lost file connection>", 0, 12, "Write protection setting failed: No valid file name.", 0, ""},
    {"/data/a.fix", -1, 12, "Write protection setting failed: Already setted.", -1, ""},
    {"/data/a.fix", 0, 12, "Accumulator file name write protection setted.", -1, "Setting write protection ..."},
};

TEST_F(FileMenu, WriteProtectionOffAndOn) {
  std::string label;
  setWriteProtectionLabelSink([&](const std::string& t) { label = t; });
  for (const ProtectionCase& c : kProtectionCases) {
    SCOPED_TRACE(std::string(c.file) + " item " + std::to_string(c.item));
    // Emptied for each case, so that a refused item, which must not touch the label, compares
    // equal to "".
    label.clear();
    RMFile[0] = c.file;
    RMAccReadOnly = c.readOnly;
    // An arbitrary nonzero mark. A successful change resets RMShown to 0, while a refusal has to
    // leave the 7 standing.
    RMShown = 7;
    mnuDatei_Click(c.item);
    EXPECT_EQ(ui.statusText(), c.status);
    EXPECT_EQ(RMAccReadOnly, c.readOnlyAfter);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(RMShown, *c.label ? 0 : 7);
  }
  // Protection is a matter of the flag, the label and RMShown. It does not go through the command
  // path.
  EXPECT_TRUE(sent.empty());
}

// The table sets the flag anew for each case. Here nothing sets it between the clicks, so the
// second one has to find what the first left behind.
TEST_F(FileMenu, WriteProtectionOnTwiceRefusesTheSecondTime) {
  RMFile[0] = "/data/a.fix";
  mnuDatei_Click(12);
  mnuDatei_Click(12);
  EXPECT_EQ(ui.statusText(), "Write protection setting failed: Already setted.");
  EXPECT_EQ(RMAccReadOnly, -1);
}

// ---- recent files, grid import, options --------------------------------------------------------

TEST_F(FileMenu, RecentFilesOpenByNameAndEmptySlotsAreDisabled) {
  // Slots 1, 3 and 8 cover both ends of the list and leave gaps between them. The name with blanks
  // must reach the command in one piece.
  RecentFile[1] = "/data/one.fix";
  RecentFile[3] = "/data/drei und vier.fix";
  RecentFile[8] = "/data/eight.fix";
  // Runs over the empty slots and over 0 and 9, which lie outside the list. None of these may send
  // a command, not even one with an empty name.
  for (int i = 0; i <= 9; ++i) mnuDateiname_Click(i);
  EXPECT_EQ(sent, (std::vector<std::string>{"Öffnen (Dateiname)|NEW|0,0,0,0|0,0|/data/one.fix||5,5",
                                            "Öffnen (Dateiname)|NEW|0,0,0,0|0,0|/data/drei und vier.fix||5,5",
                                            "Öffnen (Dateiname)|NEW|0,0,0,0|0,0|/data/eight.fix||5,5"}));
  // Indexed by slot number, so entries 0 and 9 are mere padding. A slot is enabled exactly when it
  // holds a name.
  const bool enabled[10] = {false, true, false, true, false, false, false, false, true, false};
  for (int i = 1; i <= 8; ++i) {
    const MenuItem* item = findMenuItem("mnuDateiname", i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menuEnabledNow(*item), enabled[i]) << i;
  }
}

// The offsets travel in the first two whole-number cells and may be negative. As with new images,
// accepted values become the next proposal.
TEST_F(FileMenu, GridImportAsksItsOffsetsAndRemembersThem) {
  ui.valueAnswers = {accept({0, 0}), accept({3, -2}), cancel()};
  mnuWeitereDatei_Click(61);
  mnuWeitereDatei_Click(61);
  mnuWeitereDatei_Click(61);
  ASSERT_EQ(ui.valueDialogs.size(), 3u);
  const ValueDialogRequest& q = ui.valueDialogs[0];
  EXPECT_TRUE(q.integer);
  EXPECT_EQ(q.title, "Grd-Import");
  EXPECT_EQ(q.text, "Please enter ncols/nrows correction offsets");
  EXPECT_EQ(rowsOf(q), (std::vector<std::string>{"Additional columns (X offset) -32..32 = 0",
                                                 "Additional lines (Y offset) -32..32 = 0", " 0..0 = 0",
                                                 " 0..0 = 0"}));
  // The third dialog proposes what the second click entered, sign included, although that click
  // has already sent its command.
  EXPECT_EQ(ui.valueDialogs[2].value[0], 3);
  EXPECT_EQ(ui.valueDialogs[2].value[1], -2);
  // Offsets 0 and 0 still send the offset import; the aborted third call sends nothing.
  EXPECT_EQ(sent, (std::vector<std::string>{"Grd-Import/Offset|NEW|0,0,0,0|0,0|||5,5",
                                            "Grd-Import/Offset|NEW|3,-2,0,0|0,0|||5,5"}));
}

TEST_F(FileMenu, OptionsOpensTheOptionsWindow) {
  mnuDatei_Click(281);
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{"QFSHOOPT", true}}));
  EXPECT_TRUE(sent.empty());
}

// ---- print ---------------------------------------------------------------------------------------

class FilePrint : public MenuTest {
 protected:
  // Prepares a displayed image, since the print item works on the visible picture and not on the
  // stored pixels.
  void SetUp() override {
    MenuTest::SetUp();
    TestFlag = -1;
    // A 5 x 4 RGB image with distinct colours, shown at zoom 1.
    RM00.redimImage(5, 4, 3);
    // Fills the frame of 15 pixels before and 16 after the image too. The mask keeps values within
    // 0..255, for negative sums as well: band 1 at (-15, -15) gives 40 - 195 - 105 = -260, which
    // becomes 252.
    for (int b = 1; b <= 3; ++b)
      for (int y = -15; y <= 20; ++y)
        for (int x = -15; x <= 21; ++x) RM00(x, y, b) = static_cast<float>((40 * b + 13 * x + 7 * y) & 255);
    int32_t cx = 5, cy = 4;
    uint8_t nob = 3;
    FIXHdrInit(RMHdr[0], cx, cy, nob, 0, "BYTE");
    RMHdr[0].RadMode = "RGB";
    RMUsed[0] = -1;
    // Comes last, because the display is built from the pixels and the header set above.
    QLBImageShow(0);
  }
  // Puts the flag back before the base class cleans up, so that later tests do not run with it
  // set.
  void TearDown() override {
    TestFlag = 0;
    MenuTest::TearDown();
  }
};

TEST_F(FilePrint, PrintsTheVisiblePictureInTheWhitePrintWindow) {
  // The view is larger than the 5 x 4 image, so the print also holds what surrounds it. The byte
  // counts below depend on this size, hence an assertion that stops the test.
  ASSERT_EQ(DSPViewWidth, 11);
  ASSERT_EQ(DSPViewHeight, 10);
  mnuDatei_Click(271);
  ASSERT_EQ(ui.printedPictures.size(), 1u);
  const PrintPictureRequest& r = ui.printedPictures[0];
  EXPECT_EQ(r.picture.width, 11);
  EXPECT_EQ(r.picture.height, 10);
  // A row is 11 pixels x 3 bytes = 33 bytes. The printed copy is packed without padding, so row y
  // starts at y * 33, whereas the source row is fetched through line().
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(std::memcmp(r.picture.bgr.data() + y * 33, HF.Picture1.line(y), 33), 0) << "line " << y;
  // The picture sits centred in the window: 480 on the left and right make the 960 added to the
  // width, 420 above and below make the 840 added to the height. With 15 units per pixel the
  // window measures 165 + 960 = 1125 by 150 + 840 = 990.
  EXPECT_EQ(r.pictureLeft, 480);
  EXPECT_EQ(r.pictureTop, 420);
  EXPECT_EQ(r.pictureWidth, 11 * 15);
  EXPECT_EQ(r.pictureHeight, 10 * 15);
  EXPECT_EQ(r.windowWidth, 11 * 15 + 960);
  EXPECT_EQ(r.windowHeight, 10 * 15 + 840);
  ASSERT_GE(ui.statusHistory.size(), 2u);
  // The progress text must come directly before the final one. The size check above keeps this
  // index from running below zero.
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Print ...");
  EXPECT_EQ(ui.statusText(), "Print: Actual display sended on printer.");
  EXPECT_TRUE(sent.empty());
}

// The final status must depend on the outcome of the print request. One text serves both a missing
// printer and a failed print.
TEST_F(FilePrint, AFailedPrintIsNotReportedAsSent) {
  ui.printerAvailable = false;
  mnuDatei_Click(271);
  EXPECT_EQ(ui.statusText(), "Print: Actual display not printed (no printer available or printing failed).");
}

}  // namespace
}  // namespace qlb::test
