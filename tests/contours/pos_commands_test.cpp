// The position-file commands run through the command engine: save and load, saving over a
// longer file, cancelled dialogs, show and edit requests, delete and its question, the help
// pages, and the refusals (short, damaged and oversized files).

#include "contours/pos_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/progress.h"
#include "help/help_lookup.h"
#include "help/help_store.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Store, engine, registers and error codes are globals, so each test starts from their reset
// state. Dialogs are answered from queues in the scripted platform: a test pushes its answers
// first, sends the command, then reads the globals and what the platform recorded.
class PosCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetEngine();
    resetHlzPosStore();
  }
  void TearDown() override {
    resetHlzPosStore();
    resetEngine();
    resetErrorGlobals();
  }
  // All numeric parameters are 0 and the texts empty, because these commands take their input from
  // dialogs and the store. The effects are there as soon as squeeze returns.
  static void send(const std::string& command) {
    CommandRequest r{command, "NIL", 0, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
  }
  // Queues one confirmed file choice and must come before the send that opens the dialog. A
  // default-constructed answer stands for a cancelled dialog.
  void answerFile(const std::string& path) { platform_.fileAnswers.push_back({true, {path}, false}); }
  // Three numbers "100", "200" and "300" with weights 999999, 999998 and 999997. Each has three
  // characters and so three placements. Angles such as 12.25 and -1.5 are exact in hundredths, so
  // the text form loses nothing and a reloaded store gives the same text.
  static void someNumbers() {
    HlzPosRecord& s = HlzPosStore;
    s.HlzPosEquidistance = 20;
    s.HlzPosImageX = 640;
    s.HlzPosImageY = 480;
    for (int i = 1; i <= 3; ++i) {
      // Weights, texts and digit sets are parallel arrays whose slot 0 already exists, so the
      // first push lands at index 1. All three must grow together.
      s.HlzPosPercent.push_back(1000000 - i);
      s.HlzPosText.push_back(std::to_string(100 * i));
      HlzDigitSet d;
      d.resize(3);
      for (int k = 1; k <= 3; ++k) {
        d.DigitX[k] = 10 * i + k;
        d.DigitY[k] = 20 * i - k;
        d.DigitRotation[k] = 12.25 * k;
        d.DigitKappa[k] = -1.5 * i;
      }
      s.HlzPosDigits.push_back(d);
    }
  }
  // The Pos text serves as a fingerprint of the whole store. Writing it also sets the status
  // field, so a test has to check the status of a command before it calls this.
  static std::string storeText() {
    std::string t;
    SUBHlzPosToText(t);
    return t;
  }
  ScriptedPlatform platform_;
  TempDir dir_;
};

TEST_F(PosCommands, SaveThenLoadRestoresTheStore) {
  someNumbers();
  const std::string before = storeText();
  const std::string path = dir_.file("numbers.pos");
  answerFile(path);
  send("HLZ-Posit-Sichern");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(platform_.statusText(), "Save contour line number positions: Finished.");
  EXPECT_EQ(readAll(path), before);
  ASSERT_FALSE(platform_.fileDialogs.empty());
  EXPECT_EQ(platform_.fileDialogs.back().title, "Save contour line number positions");
  EXPECT_TRUE(platform_.fileDialogs.back().save);

  // With the store emptied, the three numbers found afterwards can come from the file alone.
  resetHlzPosStore();
  answerFile(path);
  send("HLZ-Posit-Laden");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(platform_.statusText(), "Load contour line number positions: Finished.");
  EXPECT_EQ(platform_.fileDialogs.back().title, "Load contour line number positions");
  EXPECT_EQ(HlzPosStore.count(), 3u);
  EXPECT_EQ(storeText(), before);
}

TEST_F(PosCommands, SavingOverALongerFileLeavesNothingOfIt) {
  const std::string path = dir_.file("old.pos");
  {
    std::ofstream f(path, std::ios::binary);
    // The start store writes a text of a few hundred bytes, so a save that did not truncate would
    // leave most of the x characters behind it.
    f << std::string(100000, 'x');
  }
  answerFile(path);
  send("HLZ-Posit-Sichern");
  EXPECT_EQ(readAll(path), storeText());
}

TEST_F(PosCommands, CancelledDialogsAbort) {
  for (const char* command : {"HLZ-Posit-Sichern", "HLZ-Posit-Laden"}) {
    SCOPED_TRACE(command);
    // Without this reset the code 91 of the first command would also satisfy the check of the
    // second.
    resetErrorGlobals();
    platform_.fileAnswers.push_back({});
    send(command);
    EXPECT_EQ(FIXErrCode, 91);
    const std::string want = std::string(command) == "HLZ-Posit-Sichern"
                                 ? "Save contour line number positions: Aborted."
                                 : "Load contour line number positions: Aborted.";
    EXPECT_TRUE(std::find(platform_.statusHistory.begin(), platform_.statusHistory.end(), want) !=
                platform_.statusHistory.end());
  }
}

TEST_F(PosCommands, RefusedFilesKeepTheStoreAndSaySo) {
  someNumbers();
  const std::string before = storeText();
  struct Case {
    const char* what;
    std::string bytes;
    std::string status;
    uint8_t code;
  };
  // A file cut after its seventh line: long enough, but two header lines short.
  size_t seventh = 0;
  // Each pass steps behind the next line end, so seventh finishes as the length of the first seven
  // lines. The text has nine header lines, so every find succeeds.
  for (int i = 0; i < 7; ++i) seventh = before.find("\r\n", seventh) + 2;
  // The two conversion refusals leave the error code at 0 and speak through the status field; the
  // size refusal sets 27. The large file is 16777217 bytes, one more than the limit.
  const Case cases[] = {
      {"fewer than 100 bytes", std::string(60, 'a'),
       "Contour line number position record conversion error: Abort.", 0},
      {"seven lines", before.substr(0, seventh),
       "Contour line number position record conversion error: Abort.", 0},
      {"above 16 MiB", std::string(size_t{16} * 1024 * 1024 + 1, '0'),
       "Load contour line number positions: File larger than 16 MByte. Not loaded.", 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetErrorGlobals();
    const std::string path = dir_.file("refused.pos");
    {
      // All cases share one file name, so the bytes of the case before must be dropped.
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f << c.bytes;
    }
    answerFile(path);
    send("HLZ-Posit-Laden");
    EXPECT_EQ(storeText(), before);
    EXPECT_TRUE(std::find(platform_.statusHistory.begin(), platform_.statusHistory.end(), c.status) !=
                platform_.statusHistory.end());
    EXPECT_TRUE(std::find(platform_.statusHistory.begin(), platform_.statusHistory.end(),
                          "Load contour line number positions: Finished.") == platform_.statusHistory.end())
        << "a refused file is not reported as loaded";
    EXPECT_EQ(FIXErrCode, c.code);
  }
}

TEST_F(PosCommands, AHeaderValueThatIsNoNumberReachesTheEngineReport) {
  someNumbers();
  const std::string before = storeText();
  std::string bad = before;
  // The first "0105" is the value of the font spacing line. It becomes a 1, the letter O and a 5,
  // which cannot be read as a number.
  bad.replace(bad.find("0105"), 4, "1O5");
  const std::string path = dir_.file("bad.pos");
  {
    std::ofstream f(path, std::ios::binary);
    f << bad;
  }
  answerFile(path);
  platform_.boxAnswers.push_back(MsgAnswer::Ok);  // the engine's failure report
  send("HLZ-Posit-Laden");
  EXPECT_NE(FIXErrCode, 0);
  ASSERT_FALSE(platform_.boxes.empty());
  EXPECT_NE(platform_.boxes.back().text.find("Type mismatch"), std::string::npos);
  EXPECT_EQ(storeText(), before);
}

TEST_F(PosCommands, ShowAndEditRequestTheTextWindow) {
  someNumbers();
  const std::string text = storeText();
  send("HLZ-Posit-Anzeigen");
  ASSERT_EQ(platform_.textWindows.size(), 1u);
  // The display window is not modal and cannot be edited; the edit window below is both, because
  // its text goes back into the store when it closes.
  const TextWindowRequest& show = platform_.textWindows[0];
  EXPECT_EQ(show.title, "Display contour line number positions");
  EXPECT_EQ(show.text, text);
  EXPECT_EQ(show.helpPage, "Das Pos-Dateiformat");
  EXPECT_TRUE(show.monospaced);
  EXPECT_FALSE(show.editable);
  EXPECT_FALSE(show.modal);
  EXPECT_EQ(platform_.statusText(), "Display contour line number positions: Finished.");

  // Closed unchanged: the store stays as it was.
  send("HLZ-Posit-Editieren");
  ASSERT_EQ(platform_.textWindows.size(), 2u);
  const TextWindowRequest& edit = platform_.textWindows[1];
  EXPECT_EQ(edit.title, "Actual contour line number positions");
  EXPECT_TRUE(edit.editable);
  EXPECT_TRUE(edit.modal);
  EXPECT_TRUE(edit.monospaced);
  EXPECT_EQ(platform_.statusText(), "Edit contour line number positions: Finished.");
  EXPECT_EQ(storeText(), text);

  // Edited as a text box hands it back (LF line ends): the third number goes.
  std::string edited = text.substr(0, text.rfind("00999997"));
  // The third number's line starts with its weight, 999997 in eight digits. Cutting there leaves
  // the header and two complete lines, each still ended, as the parser needs.
  std::string lf;
  for (char c : edited)
    if (c != '\r') lf += c;
  platform_.textAnswers.push_back({true, lf, ""});
  send("HLZ-Posit-Editieren");
  EXPECT_EQ(HlzPosStore.count(), 2u);

  // Emptied: refused, and the refusal stays in the status field.
  platform_.textAnswers.push_back({true, "", ""});
  // An empty text is below the minimum length of 100 characters. The two numbers of the edit
  // before stay, and the usual finish message must not cover the refusal.
  send("HLZ-Posit-Editieren");
  EXPECT_EQ(HlzPosStore.count(), 2u);
  EXPECT_EQ(platform_.statusText(), "Contour line number position record conversion error: Abort.");
}

TEST_F(PosCommands, DeleteOnlyAfterYes) {
  someNumbers();
  // A header text is set so that the comparison after the deletion can show that it was cleared.
  HlzPosStore.HlzPosImageHeader = "FIXHEADER";
  const std::string before = storeText();
  for (MsgAnswer a : {MsgAnswer::No, MsgAnswer::Cancel}) {
    platform_.boxAnswers.push_back(a);
    send("HLZ-Posit-Löschen");
    EXPECT_EQ(storeText(), before);
  }
  ASSERT_EQ(platform_.boxes.size(), 2u);
  EXPECT_EQ(platform_.boxes[0].text, "Delete all contour line number positions?");
  EXPECT_EQ(platform_.boxes[0].title, "Are you sure?");
  EXPECT_EQ(platform_.boxes[0].buttons, MsgButtons::YesNoCancel);

  platform_.boxAnswers.push_back(MsgAnswer::Yes);
  send("HLZ-Posit-Löschen");
  EXPECT_EQ(platform_.statusText(), "Delete contour line number positions: Deleted.");
  EXPECT_EQ(HlzPosStore.count(), 0u);
  // Slot 0 and the three weights remain while count() is 0, so the number count does not follow
  // from this array.
  EXPECT_EQ(HlzPosStore.HlzPosPercent.size(), 4u) << "the weights are kept";
  std::string values;
  for (int b = 0; b < 32; ++b) values += "\t000";
  // Deleting is not the same as resetHlzPosStore: the font name becomes empty and size, spacing
  // and values 0, where the reset state has H70-Grotesk, 0020, 0105 and 255.
  EXPECT_EQ(storeText(),
            "[RAF_Font_Name~~~~~~~~~~~]\t\r\n[RAF_Font_Size~~~~~~~~~~~]\t0000\r\n"
            "[RAF_Font_Spacing~~~~~~~~]\t0000\r\n[RAF_Font_Value~~~~~~~~~~]" + values + "\r\n"
            "[1000000_x_Equidistance~~]\t000000000000\r\n[Image_XXXX~~~~~~~~~~~~~~]\t000000\r\n"
            "[Image_YYYY~~~~~~~~~~~~~~]\t000000\r\n[Image_Header~~~~~~~~~~~~]\t\r\n"
            "[Reserved~~~~~~~~~~~~~~~~]\t000000\r\n");
}

TEST_F(PosCommands, HelpShowsTheFourStepsInOrder) {
  // The help store has to be filled before the command looks up its pages.
  HLPStoreRefill();
  std::vector<std::string> pages;
  // The page name is a global that changes from step to step, so it is recorded at the moment each
  // window opens.
  platform_.onHelpWindow = [&] { pages.push_back(HLPPageName); };
  send("HLZ-Posit-Hilfe");
  EXPECT_EQ(platform_.helpWindows, 4);
  EXPECT_EQ(pages,
            (std::vector<std::string>{"Höhenlinienzahlen-Schriftauswahl", "Höhenlinienzahlen-Konfiguration",
                                      "Höhenlinienzahlen-Positionierung", "Höhenlinienzahlen-Satz"}));
  EXPECT_EQ(std::count(platform_.statusHistory.begin(), platform_.statusHistory.end(),
                       "Contour line number: 4 steps"),
            4);
  EXPECT_EQ(platform_.statusText(), "Contour line number help: Finished.");
}

}  // namespace
}  // namespace qlb::test
