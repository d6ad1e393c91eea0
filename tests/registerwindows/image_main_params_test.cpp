// The image main parameters dialog without a window, through the real command engine:
// opening, the data-type buttons and their question, the band scroll bar, Undo, Help, and
// what Continue, Abort and the close box leave in the header, the changed flag and the file.

#include "registerwindows/image_main_params.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fix/image_io.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"
#include "registerwindows/header_dialogs.h"

namespace qlb::test {
namespace {

constexpr int32_t kByte = 3, kShort = 5, kSingle = 10;

TEST(DataTypeButtons, QuestionsWithAndWithoutTheWarning) {
  EXPECT_EQ(dataTypeQuestion(kDataTypeButtons[kByte]),
            "Data type Byte only can save the grey vaues 0, 1, 2, 3, 4 ... 255 in a file.\r\n\r\n"
            "Well to save images but a wee bit dangerous to save elevation models.\r\n\r\nContinue?");
  EXPECT_EQ(dataTypeQuestion(kDataTypeButtons[kShort]),
            "Data type Short has a integer grey value range -32768 ... 32767, 2 bytes per grey value.\r\n\r\n"
            "Continue?");
  // Every code is the first three letters of a type the engine knows, in the table's order.
  const char* const codes[] = {"VOI", "BIN", "NON", "BYT", "CHA", "SHO", "REL", "TET",
                               "INT", "FIX", "SIN", "OCT", "LON", "CUR", "DOU", "COM"};
  for (size_t i = 0; i < kDataTypeButtonCount; ++i) {
    EXPECT_STREQ(kDataTypeButtons[i].code, codes[i]);
    EXPECT_EQ(kDataTypeButtons[i].grey, i < 3) << i;
  }
  EXPECT_STREQ(kDataTypeButtons[kFixpointButton].name, "DFFixpoint");
}

class ImageMainParams : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    // A 4 x 3 single-band SINGLE accumulator with values beyond the byte range.
    putImage(0, 4, 3, 1, 0, "");
    RM00(1, 1, 1) = 300.75f;
    RM00(2, 1, 1) = -5.0f;
    RM00(3, 1, 1) = 17.25f;
    RMAccChanged = 0;
    RMAccReadOnly = 0;
    path = dir.file("acc.fix");
  }
  // The accumulator bound to a Fix file written from it.
  void bindToFile() {
    RMFile[0] = path;
    FIXHeader h = RMHdr[0];
    FIXMatWrite(h, RM00, path);
    ASSERT_EQ(FIXErrCode, 0);
  }
  // The data type and band count of the file on disk.
  std::pair<std::string, int32_t> onDisk() {
    FIXHeader h;
    FIXHdrRead(h, path);
    EXPECT_EQ(FIXErrCode, 0);
    return {h.ImgDTyp.trimmed(), h.ImgNofB};
  }
  void open() {
    dlg.load();
    runsAtOpening = squeezeRuns();
  }
  uint64_t commandsSent() const { return squeezeRuns() - runsAtOpening; }

  TempDir dir;
  std::string path;
  ImageMainParamsModel dlg;
  uint64_t runsAtOpening = 0;
};

TEST_F(ImageMainParams, OpeningClampsTheBandCountAndSelectsTheType) {
  const struct {
    int32_t bands;
    const char* type;
    int32_t shown;
    int32_t selected;
  } rows[] = {
      {0, "SINGLE", 1, kSingle},  {-4, "byte", 1, kByte},          {33, "Short", 32, kShort},
      {2, "REAL", 2, kFixpointButton}, {32, "", 32, kFixpointButton},
  };
  for (const auto& r : rows) {
    RMHdr[0].ImgNofB = r.bands;
    RMHdr[0].ImgDTyp = r.type;
    ImageMainParamsModel d;
    d.load();
    EXPECT_EQ(RMHdr[0].ImgNofB, r.shown);
    EXPECT_EQ(d.scrollValue, r.shown);
    EXPECT_EQ(d.bandText, std::to_string(r.shown));
    EXPECT_EQ(d.selectedType, r.selected) << r.type;
    // Selecting a button never writes the header.
    EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view(r.type));
    EXPECT_EQ(d.columnsText, "4");
    EXPECT_EQ(d.rowsText, "3");
  }
}

TEST_F(ImageMainParams, DataTypeButtonAsksAndSendsOnlyOnYes) {
  open();
  for (MsgAnswer a : {MsgAnswer::No, MsgAnswer::Cancel}) {
    ui.boxAnswers = {a};
    dlg.dataTypeClicked(kByte);
    EXPECT_EQ(dlg.selectedType, kSingle);
  }
  EXPECT_EQ(commandsSent(), 0u);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "Are you sure?");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(ui.boxes[0].text, dataTypeQuestion(kDataTypeButtons[kByte]));
  EXPECT_EQ(RM00(1, 1, 1), 300.75f);

  ui.boxAnswers = {MsgAnswer::Yes};
  dlg.dataTypeClicked(kByte);
  EXPECT_EQ(commandsSent(), 1u);
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("BYTE"));
  EXPECT_EQ(dlg.selectedType, kByte);
  EXPECT_EQ(RM00(1, 1, 1), 255.0f);
  EXPECT_EQ(RM00(2, 1, 1), 0.0f);
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(ImageMainParams, ConfirmingTheCurrentTypeStillSendsTheCommand) {
  RMHdr[0].ImgDTyp = "Single";
  bindToFile();
  open();
  ui.boxAnswers = {MsgAnswer::Yes};
  dlg.dataTypeClicked(kSingle);
  EXPECT_EQ(commandsSent(), 1u);
  EXPECT_EQ(RMUndoValid, -1);
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("SINGLE"));
  // "Single" became "SINGLE": Continue counts that as a change and asks.
  ui.boxAnswers = {MsgAnswer::No};
  dlg.continueClicked();
  EXPECT_TRUE(dlg.closed);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Save the changed fiximage file?");
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(ImageMainParams, GuardsIgnoreTheDialogsOwnControlUpdates) {
  // The window's controls report the dialog's own updates back to the handlers.
  dlg.onSelectType = [&](int32_t i) { dlg.dataTypeClicked(i); };
  dlg.onScrollValue = [&](int32_t v) { dlg.bandScrolled(v); };
  open();
  ui.boxAnswers = {MsgAnswer::Yes};
  dlg.dataTypeClicked(kShort);
  dlg.bandScrolled(2);
  dlg.undoClicked();
  // One question, three commands: no handler ran again for an update of the dialog.
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(commandsSent(), 3u);
}

TEST_F(ImageMainParams, BandScrollResizesTheMatrixAndKeepsTheHeaderInStep) {
  open();
  dlg.bandScrolled(3);
  EXPECT_EQ(commandsSent(), 1u);
  EXPECT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(dlg.scrollValue, 3);
  EXPECT_EQ(dlg.bandText, "3");
  EXPECT_EQ(RM00(1, 1, 1), 300.75f);
  EXPECT_EQ(RM00(1, 1, 3), 0.0f);
  EXPECT_EQ(RMAccChanged, -1);

  // Undo takes the single band back, and the header with it.
  dlg.undoClicked();
  EXPECT_EQ(RM00.ubound(3), 1);
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(dlg.scrollValue, 1);
  EXPECT_EQ(dlg.bandText, "1");
  EXPECT_EQ(dlg.selectedType, kSingle);

  // The engine keeps the count within 1 .. 32.
  dlg.bandScrolled(40);
  EXPECT_EQ(RMHdr[0].ImgNofB, 32);
  EXPECT_EQ(dlg.scrollValue, 32);
}

TEST_F(ImageMainParams, HelpShowsItsPage) {
  open();
  dlg.helpClicked();
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Image-Parameter"});
}

// What Continue does after the dialog's answers, for the accumulator's file kinds.
TEST_F(ImageMainParams, ContinueDecisionTable) {
  enum File { None, Bracketed, Real, ReadOnly, Unwritable };
  const struct {
    const char* name;
    std::vector<MsgAnswer> typeAnswers;  // one per click of the Byte button
    int32_t bands;                        // 0: no band change
    File file;
    std::optional<MsgAnswer> save;        // the answer to the save question, if asked
    int16_t changedAfter;
    std::pair<std::string, int32_t> disk;  // type and bands on disk afterwards
  } rows[] = {
      {"nothing done", {}, 0, Real, std::nullopt, 0, {"SINGLE", 1}},
      {"type declined", {MsgAnswer::No}, 0, Real, std::nullopt, 0, {"SINGLE", 1}},
      {"type cancelled", {MsgAnswer::Cancel}, 0, Real, std::nullopt, 0, {"SINGLE", 1}},
      {"type saved", {MsgAnswer::Yes}, 0, Real, MsgAnswer::Yes, 0, {"BYTE", 1}},
      {"type not saved", {MsgAnswer::Yes}, 0, Real, MsgAnswer::No, -1, {"SINGLE", 1}},
      {"bands saved", {}, 2, Real, MsgAnswer::Yes, 0, {"SINGLE", 2}},
      {"bands there and back", {}, -1, Real, std::nullopt, -1, {"SINGLE", 1}},
      {"no file", {MsgAnswer::Yes}, 0, None, std::nullopt, -1, {"", 0}},
      {"bracketed name", {MsgAnswer::Yes}, 2, Bracketed, std::nullopt, -1, {"", 0}},
      {"read-only", {MsgAnswer::Yes}, 0, ReadOnly, std::nullopt, -1, {"SINGLE", 1}},
      {"failed write", {MsgAnswer::Yes}, 0, Unwritable, MsgAnswer::Yes, -1, {"", 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    if (r.file == Real || r.file == ReadOnly) bindToFile();
    if (r.file == ReadOnly) RMAccReadOnly = -1;
    if (r.file == Bracketed) RMFile[0] = kNoFileYet;
    if (r.file == Unwritable) RMFile[0] = dir.file("missing/acc.fix");
    open();
    for (MsgAnswer a : r.typeAnswers) {
      ui.boxAnswers.push_back(a);
      dlg.dataTypeClicked(kByte);
    }
    if (r.bands > 0) dlg.bandScrolled(r.bands);
    if (r.bands < 0) {
      dlg.bandScrolled(2);
      dlg.bandScrolled(1);
    }
    if (r.save) ui.boxAnswers.push_back(*r.save);
    const size_t asked = ui.boxes.size();
    dlg.continueClicked();
    EXPECT_TRUE(dlg.closed);
    EXPECT_EQ(ui.boxes.size() - asked, r.save ? 1u : 0u);
    if (r.save) {
      EXPECT_EQ(ui.boxes.back().text, "Save the changed fiximage file?");
      EXPECT_EQ(ui.boxes.back().title, kApplicationTitle);
      EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::YesNo);
    }
    EXPECT_EQ(RMAccChanged, r.changedAfter);
    EXPECT_EQ(RMHdr[0].ImgNofB, RM00.ubound(3));
    if (r.file == Real || r.file == ReadOnly) {
      EXPECT_EQ(onDisk(), r.disk);
    }
    if (r.file == Unwritable) {
      EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
      EXPECT_NE(FIXErrCode, 0);
      EXPECT_NE(ui.statusText(), "Write image matrix.");
    }
  }
}

TEST_F(ImageMainParams, SavedFileHoldsTheClippedValues) {
  bindToFile();
  open();
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Yes};
  dlg.dataTypeClicked(kByte);
  dlg.continueClicked();
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(1, 1, 1), 255.0f);
  EXPECT_EQ(m(2, 1, 1), 0.0f);
  EXPECT_EQ(m(3, 1, 1), 17.0f);
}

TEST_F(ImageMainParams, AbortAndCloseBoxRestoreTheTypeButNotWhatCommandsDid) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Abort");
    SetUp();
    bindToFile();
    open();
    ui.boxAnswers = {MsgAnswer::Yes};
    dlg.dataTypeClicked(kByte);
    dlg.bandScrolled(2);
    closeBox ? dlg.closeBoxClicked() : dlg.abortClicked();
    EXPECT_TRUE(dlg.closed);
    EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("SINGLE"));
    // The clipped pixels and the second band stay, and the flag says so.
    EXPECT_EQ(RM00(1, 1, 1), 255.0f);
    EXPECT_EQ(RMHdr[0].ImgNofB, 2);
    EXPECT_EQ(RM00.ubound(3), 2);
    EXPECT_EQ(RMAccChanged, -1);
    EXPECT_EQ(onDisk(), (std::pair<std::string, int32_t>{"SINGLE", 1}));
  }
}

TEST_F(ImageMainParams, AbortWithoutCommandsRestoresTheFlagAsFound) {
  RMHdr[0].ImgDTyp = "Single";
  open();
  ui.boxAnswers = {MsgAnswer::No};
  dlg.dataTypeClicked(kByte);
  dlg.abortClicked();
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("Single"));
  EXPECT_EQ(commandsSent(), 0u);
}

}  // namespace
}  // namespace qlb::test
