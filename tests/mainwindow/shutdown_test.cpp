#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "core/globals.h"
#include "mainwindow/options.h"
#include "mainwindow/settings.h"
#include "mainwindow/shutdown.h"
#include "painting/palette.h"
#include "painting/tool_buttons.h"
#include "painting/tool_state.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/command_table.h"
#include "registers/engine.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

const char* kSaveQuestion = "Image saving ...";
const char* kFailedQuestion =
    "Saving failed. Continue Quelba shutdown without saving the accumulator?";

// A platform whose main window runs the shutdown when it is asked to close, as the Qt
// window's close event does; a close that is refused is counted.
class ShutdownPlatform : public test::ScriptedPlatform {
 public:
  ShutdownPlatform() {
    onCloseMainWindow = [this] {
      int16_t cancel = -1;
      HFFormQueryUnload(cancel, 0);
      if (cancel != 0) ++refusedCloses;
    };
  }
  int refusedCloses = 0;
  // Raises a run-time failure on the first write of a setting, or from the first box whose
  // text is failBoxText.
  bool failFirstSettingWrite = false;
  std::string failBoxText;

  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override {
    if (failFirstSettingWrite) {
      failFirstSettingWrite = false;
      raiseFailure(rt::PermissionDenied, "Permission denied");
    }
    ScriptedPlatform::settingSet(section, key, value);
  }
  MsgAnswer messageBox(const MessageRequest& r) override {
    if (!failBoxText.empty() && r.text == failBoxText) {
      failBoxText.clear();
      boxes.push_back(r);
      raiseFailure(rt::OutOfMemory, "Out of memory");
    }
    return ScriptedPlatform::messageBox(r);
  }
};

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetRegisters();
    resetSlotTables();
    resetMainWindowGlobals();
    for (auto& f : RecentFile) f.clear();
    // A 3 x 2 accumulator with values that tell its pixels apart, bound to a file.
    RM00.redimImage(3, 2, 1);
    for (int y = 1; y <= 2; ++y)
      for (int x = 1; x <= 3; ++x) RM00(x, y, 1) = static_cast<float>(10 * y + x);
    int32_t X = 3, Y = 2;
    uint8_t B = 1;
    FIXHdrInit(RMHdr[0], X, Y, B, 0, "BYTE");
    RMUsed[0] = -1;
    RMFile[0] = dir.file("image.fix");
    RMAccChanged = 0;
    RMAccHdrChanged = 0;
    RMAccReadOnly = 0;
    OptRelLigExp = 3;  // a setting that differs from its default
  }
  void TearDown() override {
    resetErrorGlobals();
    resetMainWindowGlobals();
  }

  int16_t close() {
    int16_t cancel = -1;
    HFFormQueryUnload(cancel, 0);
    return cancel;
  }
  bool settingsWritten() { return ui.settings.count("OPTIONS/OPTRELLIGEXP") != 0; }
  // The image as it was read back from a file.
  static std::optional<float> pixelOnFile(const std::string& file, int x, int y) {
    if (fileLength(file) <= 0) return std::nullopt;
    FIXHeader h;
    FIXMatrix m;
    FIXMatRead(h, m, file);
    if (FIXErrCode != 0) return std::nullopt;
    return m(x, y, 1);
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> t;
    for (const MessageRequest& b : ui.boxes) t.push_back(b.text);
    return t;
  }
  void expectEnded() {
    EXPECT_TRUE(settingsWritten());
    EXPECT_EQ(ui.closedWindows, std::vector<std::string>(kShutdownWindows.begin(),
                                                         kShutdownWindows.end()));
    EXPECT_EQ(ui.processEnds, 1);
  }
  void expectStillOpen() {
    EXPECT_FALSE(settingsWritten());
    EXPECT_TRUE(ui.closedWindows.empty());
    EXPECT_EQ(ui.processEnds, 0);
  }

  test::TempDir dir;
  ShutdownPlatform ui;
};

TEST_F(Shutdown, WindowsAreClosedInTheirFixedOrder) {
  const std::vector<std::string> order = {
      "QFDIABEZ", "QFDIACCT", "QFDIACSC", "QFDIAGSC", "QFDIAHLZ", "QFDIAISC", "QFDIALD4",
      "QFDIALI4", "QFDIAPLT", "QFDIARAF", "QFDIARMN", "QFDIARSC", "QFRTAHLT", "QFDIASPL",
      "QFINIT",   "QFPRINTE", "QFSHODMP", "QFSHOGEO", "QFSHOHLP", "QFSHOOPT", "QFRTADEB",
      "QFRTAACK", "QFRTADIA", "QFSHOSTA", "QFSHOTXT"};
  EXPECT_EQ(close(), 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.closedWindows, order);
  EXPECT_EQ(ui.processEnds, 1);
  EXPECT_EQ(ui.settings["OPTIONS/OPTRELLIGEXP"], "3");
  EXPECT_EQ(ui.settings["HFONT/FONTVALUE"], "<empty>");
}

// The decision tree of the save offer. Accumulator: its image or header changed, its file
// name, read-only; then the answers to the questions and the save dialog.
struct Case {
  const char* what;
  int16_t changed, hdrChanged, readOnly;
  const char* name;  // "" none, "<...>" no file of its own, else a file in the test folder
  std::vector<MsgAnswer> answers;
  const char* dialogFile;  // nullptr: no save dialog; "": cancelled; else a file name
  bool saveFails;          // the file is in a folder that does not exist
  // Expected:
  std::vector<std::string> questions;
  bool closes;
  const char* writtenTo;  // file holding the image afterwards, nullptr none
};

// The exit unloads the painting tools as their close box does: the tool falls back to the
// base tool and the undo journal is discarded.
TEST_F(Shutdown, PaintingToolsAreUnloaded) {
  resetToolState();
  resetPaintPalette();
  resetPlotLibrary();
  ZeichenwerkzeugDialogInit();
  PlotTool_Click(1);
  PlotTool_Click(14);
  ASSERT_EQ(PLTJournalOn, -1);
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(PaintWindowOpen, 0);
  EXPECT_FALSE(QFDIAPLT.loaded);
  EXPECT_EQ(PaintToolMode, 1);
  EXPECT_EQ(PLTJournalOn, 0);
  EXPECT_EQ(ui.processEnds, 1);
  resetToolState();
  resetPaintPalette();
}

TEST_F(Shutdown, SaveDecisionTable) {
  using A = MsgAnswer;
  const Case cases[] = {
      {"unchanged: no question", 0, 0, 0, "image.fix", {}, nullptr, false, {}, true, nullptr},
      {"changed, file, Yes: saved", -1, 0, 0, "image.fix", {A::Yes}, nullptr, false,
       {kSaveQuestion}, true, "image.fix"},
      {"only the header changed: asked too", 0, -1, 0, "image.fix", {A::Yes}, nullptr, false,
       {kSaveQuestion}, true, "image.fix"},
      {"changed, file, No: ends without saving", -1, 0, 0, "image.fix", {A::No}, nullptr, false,
       {kSaveQuestion}, true, nullptr},
      {"changed, file, Yes, write fails, Yes: ends", -1, 0, 0, "image.fix", {A::Yes, A::Yes},
       nullptr, true, {kSaveQuestion, kFailedQuestion}, true, nullptr},
      {"changed, file, Yes, write fails, No: stays open", -1, 0, 0, "image.fix",
       {A::Yes, A::No}, nullptr, true, {kSaveQuestion, kFailedQuestion}, false, nullptr},
      {"changed, no name: save dialog at once", -1, 0, 0, "", {}, "new.fix", false, {}, true,
       "new.fix"},
      {"changed, temporary image: save dialog", -1, 0, 0, "<Temporary image after load error>", {},
       "new.fix", false, {}, true, "new.fix"},
      {"changed, read-only: save dialog, saved under a new name", -1, 0, -1, "image.fix", {},
       "new.fix", false, {}, true, "new.fix"},
      {"changed, read-only, dialog cancelled, No: stays open", -1, 0, -1, "image.fix", {A::No},
       "", false, {kFailedQuestion}, false, nullptr},
      {"changed, read-only, dialog cancelled, Yes: ends", -1, 0, -1, "image.fix", {A::Yes}, "",
       false, {kFailedQuestion}, true, nullptr},
      {"changed, no name, dialog write fails, No: stays open", -1, 0, 0, "", {A::No}, "new.fix",
       true, {kFailedQuestion}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const char* f : {"image.fix", "new.fix"}) std::filesystem::remove(dir.file(f));
    ui.boxes.clear();
    ui.fileDialogs.clear();
    ui.closedWindows.clear();
    ui.processEnds = 0;
    ui.settings.clear();
    const std::string folder = c.saveFails ? dir.file("missing") : dir.path();
    RMAccChanged = c.changed;
    RMAccHdrChanged = c.hdrChanged;
    RMAccReadOnly = c.readOnly;
    const std::string name = c.name;
    RMFile[0] = name.empty() || name[0] == '<' ? name : folder + "/" + name;
    for (MsgAnswer a : c.answers) ui.boxAnswers.push_back(a);
    if (c.dialogFile) {
      ui.fileAnswers.push_back(*c.dialogFile ? test::ScriptedPlatform::file(folder + "/" +
                                                                            c.dialogFile)
                                             : FileDialogResult{});
    }

    const int16_t cancel = close();

    EXPECT_EQ(boxTexts(), c.questions);
    for (const MessageRequest& b : ui.boxes) {
      EXPECT_EQ(b.title, "Quelba shutdown ...");
      EXPECT_EQ(b.buttons, MsgButtons::YesNo);
      if (b.text == kFailedQuestion) {
        EXPECT_EQ(b.defaultButton, MsgAnswer::No);
      }
    }
    EXPECT_EQ(ui.fileDialogs.size(), c.dialogFile ? 1u : 0u);
    if (c.dialogFile) {
      EXPECT_EQ(ui.fileDialogs[0].title, "Quelba shutdown: Save the image ...");
      EXPECT_TRUE(ui.fileDialogs[0].save);
    }
    if (c.closes) {
      EXPECT_EQ(cancel, 0);
      expectEnded();
    } else {
      EXPECT_EQ(cancel, kShutdownKeepOpen);
      expectStillOpen();
      // Nothing was given up: the image is still marked as unsaved.
      EXPECT_TRUE(RMAccChanged == -1 || RMAccHdrChanged == -1);
    }
    for (const char* f : {"image.fix", "new.fix"}) {
      const std::optional<float> v = pixelOnFile(dir.file(f), 3, 2);
      if (c.writtenTo && std::string(c.writtenTo) == f) {
        EXPECT_EQ(v, 23.0f) << f;
      } else {
        EXPECT_FALSE(v.has_value()) << f;
      }
    }
    if (c.writtenTo && std::string(c.writtenTo) == "new.fix") {
      // The new name is in the recent-file list that the shutdown then wrote.
      EXPECT_EQ(RMFile[0], dir.file("new.fix"));
      EXPECT_EQ(ui.settings["FILES/FILE1"], dir.file("new.fix"));
    }
  }
}

TEST_F(Shutdown, AWindowKeptOpenAsksAgainAtTheNextClose) {
  RMAccChanged = -1;
  RMFile[0] = dir.file("missing/image.fix");
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::No};
  EXPECT_EQ(close(), kShutdownKeepOpen);
  // The user saves elsewhere and closes again.
  RMFile[0] = dir.file("image.fix");
  ui.boxAnswers = {MsgAnswer::Yes};
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(pixelOnFile(dir.file("image.fix"), 1, 1), 11.0f);
  expectEnded();
}

TEST_F(Shutdown, AFailureWhileAskingCountsAsAFailedSave) {
  RMAccChanged = -1;
  ui.failBoxText = kSaveQuestion;
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::No};  // the error report, then the question
  EXPECT_EQ(close(), kShutdownKeepOpen);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[1].title, kErrorBoxTitle);
  EXPECT_NE(ui.boxes[1].text.find("Fehler bei HF"), std::string::npos);
  EXPECT_EQ(ui.boxes[2].text, kFailedQuestion);
  expectStillOpen();
}

TEST_F(Shutdown, AFailedSettingsWriteIsReportedAndTheShutdownGoesOn) {
  ui.failFirstSettingWrite = true;
  ui.boxAnswers = {MsgAnswer::Ok};
  EXPECT_EQ(close(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, kErrorBoxTitle);
  EXPECT_NE(ui.boxes[0].text.find("Fehler bei HF"), std::string::npos);
  EXPECT_EQ(ui.closedWindows.size(), 25u);
  EXPECT_EQ(ui.processEnds, 1);

  // In test generation nothing is trapped.
  SetUp();
  ui.closedWindows.clear();
  ui.processEnds = 0;
  TestFlag = -1;
  ui.failFirstSettingWrite = true;
  int16_t cancel = -1;
  EXPECT_THROW(HFFormQueryUnload(cancel, 0), QlbFailure);
  EXPECT_TRUE(ui.closedWindows.empty());
}

TEST_F(Shutdown, CloseWhileACommandRunsIsRefused) {
  const CommandBindings saved = commandBindings();
  int16_t cancel = -1;
  bindCommandRaw("SetOptGeoTarMod", [&](CommandCall&) { HFFormQueryUnload(cancel, 0); });
  RMAccChanged = -1;
  runCommand("SetOptGeoTarMod", "NIL", 1);
  setCommandBindings(saved);
  EXPECT_EQ(cancel, kShutdownKeepOpen);
  EXPECT_TRUE(ui.boxes.empty());
  expectStillOpen();
  EXPECT_EQ(ui.statusHistory.back(),
            "Quelba shutdown refused: an operation is still running (Esc aborts it).");
}

// The exit command: the engine's own save question comes first; the shutdown's decision is
// made before any register is released, and the close that follows does not ask again.
TEST_F(Shutdown, ExitCommandAnsweredNoReleasesAndEndsWithoutAskingAgain) {
  RMMatrix(7).redimImage(4, 4, 1);
  RMUsed[7] = -1;
  RMAccChanged = -1;
  ui.boxAnswers = {MsgAnswer::No};  // "Save the accumulator image?"
  runCommand("Beenden", "CPX");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The accumulator has been changed. Save the accumulator image?");
  EXPECT_EQ(RMMatrix(7).count(), 8u);  // released
  EXPECT_EQ(ui.refusedCloses, 0);
  expectEnded();
  EXPECT_FALSE(pixelOnFile(dir.file("image.fix"), 1, 1).has_value());
}

TEST_F(Shutdown, ExitCommandKeepsEveryRegisterWhenTheUserStays) {
  RMMatrix(7).redimImage(4, 4, 1);
  RMUsed[7] = -1;
  RMAccChanged = -1;
  RMFile[0] = dir.file("missing/image.fix");
  ui.boxAnswers = {
      MsgAnswer::Yes,  // the engine: save the accumulator? - fails
      MsgAnswer::Ok,   // "File save error. Function aborted."
      MsgAnswer::Yes,  // the engine: continue although it could not be written
      MsgAnswer::Yes,  // the shutdown: "Image saving ..." - fails again
      MsgAnswer::No,   // do not go on without saving
  };
  runCommand("Beenden", "CPX");
  std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[3], kSaveQuestion);
  EXPECT_EQ(texts[4], kFailedQuestion);
  EXPECT_EQ(ui.closeRequests, 0);
  expectStillOpen();
  EXPECT_EQ(RMMatrix(7).ubound(1), 20);  // not released
  EXPECT_EQ(RM00(3, 2, 1), 23.0f);
  EXPECT_NE(FIXErrCode, 0);

  // Saved to a folder that exists, the next exit goes through without a further question.
  RMFile[0] = dir.file("image.fix");
  ui.boxAnswers = {MsgAnswer::Yes};
  runCommand("Beenden", "CPX");
  EXPECT_EQ(pixelOnFile(dir.file("image.fix"), 3, 2), 23.0f);
  EXPECT_EQ(ui.boxes.size(), 6u);
  EXPECT_EQ(ui.refusedCloses, 0);
  expectEnded();
}

TEST_F(Shutdown, ExitCommandWhoseSaveFailedAsksTheShutdownQuestionOnce) {
  RMAccChanged = -1;
  RMFile[0] = dir.file("missing/image.fix");
  ui.boxAnswers = {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Yes,  // the engine's path
                   MsgAnswer::No};                                 // "Image saving ..."
  runCommand("Beenden", "CPX");
  EXPECT_EQ(boxTexts().back(), kSaveQuestion);
  EXPECT_EQ(ui.closeRequests, 1);
  EXPECT_EQ(ui.refusedCloses, 0);
  expectEnded();
  // A later close (were the window still there) asks afresh.
  ui.boxAnswers = {MsgAnswer::No};
  EXPECT_EQ(close(), 0);
  EXPECT_EQ(boxTexts().back(), kSaveQuestion);
}

}  // namespace
}  // namespace qlb
