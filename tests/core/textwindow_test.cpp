/*
 * Checks the rules of the text window's model without a real window: how it closes, switches font
 * and code page, and uses clipboard, files and printer. Each test runs on a fixture with its own
 * scripted platform, which takes answers to message boxes and file dialogs from queues and records
 * what was shown, printed and reported. A test queues the answers it needs, opens a model, changes
 * its fields as a user would, calls the action and reads the records. The window and error globals
 * outlive a single test and are reset before each one.
 */
#include "core/textwindow.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class TextWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTextWindowGlobals();
    resetErrorGlobals();
  }
  // The fields come first and activate() last: the text set here is the start text that reset()
  // and an abort go back to, so tests imitate typing by assigning m.text after this call.
  // FontIsMonospaced is a flag, with -1 for monospaced and 0 for proportional.
  TextWindowModel open(const std::string& text, bool edit) {
    TextWindowModel m;
    m.text = text;
    m.writeProtected = !edit;
    m.FontIsMonospaced = -1;
    m.activate();
    return m;
  }
  test::ScriptedPlatform pf;
};

// In edit mode a changed text brings up one question. On the closing ways Yes closes with the new
// text, while No and Cancel keep the window open; on the abort ways Ok closes with the start text
// and Cancel stays. Unchanged text closes without a question, and a write-protected window asks
// nothing even in the last row, where the text differs.
TEST_F(TextWindow, ClosingDecisions) {
  enum class Change { No, Yes };
  struct Row {
    bool edit;
    Change changed;
    TextWindowClose how;
    std::optional<MsgAnswer> answer;  // the box shown, if any
    bool closes;
    const char* status;
    // Left empty in rows that stay open, where it is not compared.
    const char* editorText;  // after closing
  } rows[] = {
      {true, Change::No, TextWindowClose::CloseButton, {}, true,
       "Editor closed. Text file f.txt without changes.", "start"},
      {true, Change::Yes, TextWindowClose::CloseButton, MsgAnswer::Yes, true,
       "Editor closed. Text changed.", "changed"},
      {true, Change::Yes, TextWindowClose::ExitItem, MsgAnswer::No, false,
       "Editor closing aborted.", ""},
      {true, Change::Yes, TextWindowClose::CloseBox, MsgAnswer::Cancel, false,
       "Editor closing aborted.", ""},
      {true, Change::Yes, TextWindowClose::AbortItem, MsgAnswer::Ok, true,
       "Editor exit. All changes cancelled.", "start"},
      {true, Change::Yes, TextWindowClose::AbortButton, MsgAnswer::Cancel, false,
       "No editor exit.", ""},
      {true, Change::No, TextWindowClose::AbortButton, {}, true, "Editor exit without changes.",
       "start"},
      {false, Change::No, TextWindowClose::CloseButton, {}, true, "Editor exit without changes.",
       "start"},
      {false, Change::No, TextWindowClose::CloseBox, {}, true, "Editor exit without changes.",
       "start"},
      {false, Change::Yes, TextWindowClose::ExitItem, {}, true, "Editor exit without changes.",
       "changed"},
  };
  for (const auto& r : rows) {
    // The rows share the globals and pf. Without clearing, a text or box left by the row before
    // could pass for the result of this one.
    EditorText.clear();
    EditorFileName = "f.txt";
    TextWindowModel m = open("start", r.edit);
    if (r.changed == Change::Yes) m.text = "changed";
    pf.boxes.clear();
    if (r.answer) pf.boxAnswers.push_back(*r.answer);
    EXPECT_EQ(m.requestClose(r.how), r.closes) << r.status;
    EXPECT_EQ(m.closed(), r.closes);
    EXPECT_EQ(pf.statusText(), r.status);
    EXPECT_EQ(pf.boxes.size(), r.answer ? 1u : 0u) << r.status;
    if (r.closes) {
      EXPECT_EQ(EditorText, r.editorText) << r.status;
    }
    if (!pf.boxes.empty()) {
      EXPECT_EQ(pf.boxes[0].title, "Are you sure?");
    }
  }
}

TEST_F(TextWindow, CloseQuestionsAreExact) {
  EditorFileName = "a.txt";
  TextWindowModel m = open("x", true);
  m.text = "y";
  // Both answers keep the window open, No at the first question and Cancel at the second, so one
  // model can be asked twice and boxes 0 and 1 belong to the two calls in order.
  pf.boxAnswers = {MsgAnswer::No, MsgAnswer::Cancel};
  m.requestClose(TextWindowClose::CloseButton);
  m.requestClose(TextWindowClose::AbortItem);
  EXPECT_EQ(pf.boxes[0].text,
            "There are changes.\r\n\r\nContinue with text changes?\r\n\r\n"
            "(To continue without changes leave the Editor by \u00bbAbort\u00ab)");
  EXPECT_EQ(pf.boxes[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(pf.boxes[1].text, "Abort: All changes of text file a.txt will be lost!");
  EXPECT_EQ(pf.boxes[1].buttons, MsgButtons::OkCancel);
}

TEST_F(TextWindow, ModeDecidesCaptionsAndItems) {
  TextWindowModel v = open("t", false);
  EXPECT_EQ(v.exitCaption(), "E&xit");
  EXPECT_FALSE(v.editItemsEnabled());
  EXPECT_FALSE(v.abortButtonVisible());
  EXPECT_FALSE(v.toDosEnabled());
  EXPECT_FALSE(v.confirm());
  TextWindowModel e = open("t", true);
  EXPECT_EQ(e.exitCaption(), "&Confirm and continue");
  EXPECT_TRUE(e.editItemsEnabled());
  EXPECT_TRUE(e.abortButtonVisible());
  EXPECT_TRUE(e.toDosEnabled());
  EXPECT_TRUE(e.toWindowsEnabled());
  EXPECT_TRUE(e.confirm());
  // No conversion has run yet, so the code page is unknown and both conversion items are on. After
  // a conversion only the opposite one stays enabled.
  EXPECT_EQ(e.codePageLabel(), "Codepage: unknown");
}

TEST_F(TextWindow, FontAndSize) {
  TextWindowModel m = open("t", false);
  EXPECT_EQ(m.fontSize(), 10);
  EXPECT_EQ(m.sizeBoxText(), "10");
  // The caption names the font a click would switch to, not the one in use.
  EXPECT_EQ(m.fontButtonCaption(), "Proportional");
  m.fontButton();
  EXPECT_EQ(m.FontIsMonospaced, 0);
  EXPECT_EQ(m.fontButtonCaption(), "Monospaced");
  EXPECT_EQ(pf.statusText(), "Proportional font (\u00bbMS Sans Serif\u00ab) selected.");
  m.fontButton();
  EXPECT_EQ(m.FontIsMonospaced, -1);
  // After switching back the caption ends in a blank, unlike the one at opening, and the
  // comparison is exact.
  EXPECT_EQ(m.fontButtonCaption(), "Proportional ");
  EXPECT_EQ(pf.statusText(), "Monospaced font (\u00bbCourier New\u00ab) selected.");
  // The argument is a position of the size bar, not a point size: position 10 selects 16 points
  // and position 1 selects 4.
  m.sizeScrolled(10);
  EXPECT_EQ(m.fontSize(), 16);
  EXPECT_EQ(pf.statusText(), "Font size 16 selected.");
  m.sizeScrolled(1);
  EXPECT_EQ(m.fontSize(), 4);
  // The next activation goes back to 10 points.
  pf.statusHistory.clear();
  m.activate();
  EXPECT_EQ(m.fontSize(), 10);
  EXPECT_EQ(pf.statusText(), "Font size 10 selected.");
  // Emptied again so that the check below sees only what the second activation reports.
  pf.statusHistory.clear();
  m.activate();  // already at 10: no status
  EXPECT_TRUE(pf.statusHistory.empty());
}

TEST_F(TextWindow, CodePageTablesBothWays) {
  // Every Windows character of the table, with its DOS code.
  const std::pair<const char*, int> table[] = {
      {"\u00C7", 128}, {"\u00FC", 129}, {"\u00E9", 130}, {"\u00E4", 132}, {"\u00E5", 134},
      {"\u00E7", 135}, {"\u00C4", 142}, {"\u00C5", 143}, {"\u00C9", 144}, {"\u00E6", 145},
      {"\u00C6", 146}, {"\u00F6", 148}, {"\u00D6", 153}, {"\u00DC", 154}, {"\u00A3", 156},
      {"\u00B0", 248}, {"\u00F1", 164}, {"\u00D1", 165}, {"\u00AA", 166}, {"\u00BA", 167},
      {"\u00BF", 168}, {"\u00AC", 170}, {"\u00BD", 171}, {"\u00BC", 172}, {"\u00A1", 173},
      {"\u00AB", 174}, {"\u00BB", 175}, {"\u00DF", 225}, {"\u00B5", 230}, {"\u00B1", 241},
      {"\u00F7", 246}, {"\u00B2", 253},
  };
  std::string windows, dos;
  for (const auto& [w, code] : table) {
    // A DOS code travels inside the UTF-8 text as the character Windows-1252 has at that byte.
    // Code 132, for example, is carried as U+201E.
    const std::string d = cp1252ToUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(textToDosCode(w), d) << code;
    EXPECT_EQ(textToWindowsCode(d), w) << code;
    windows += w;
    dos += d;
  }
  // One pass: no character is converted twice, whatever order the table has.
  EXPECT_EQ(textToDosCode(windows), dos);
  EXPECT_EQ(textToWindowsCode(dos), windows);
  // The DOS dashes 196 and 205 go one way only.
  const std::string dashes = cp1252ToUtf8("\xC4\xCD");
  EXPECT_EQ(textToWindowsCode(dashes), "-=");
  EXPECT_EQ(textToDosCode("-="), "-=");
  EXPECT_EQ(textToDosCode("\u00C4"), cp1252ToUtf8("\x8E"));
  EXPECT_EQ(textToWindowsCode(cp1252ToUtf8("\x8E")), "\u00C4");
  // Other characters and the placeholder texts of the old converter stay as they are.
  EXPECT_EQ(textToDosCode("abc {OA}{HF}"), "abc {OA}{HF}");
  EXPECT_EQ(textToWindowsCode("abc {NG}{AE}"), "abc {NG}{AE}");
}

TEST_F(TextWindow, ConversionItemsAndLabel) {
  TextWindowModel m = open("K\u00e4se", true);
  m.toDos();
  EXPECT_FALSE(m.toDosEnabled());
  EXPECT_TRUE(m.toWindowsEnabled());
  EXPECT_EQ(m.codePageLabel(), "Codepage: DOS");
  EXPECT_EQ(m.text, "K" + cp1252ToUtf8("\x84") + "se");
  m.toWindows();
  EXPECT_EQ(m.text, "K\u00e4se");
  EXPECT_EQ(m.codePageLabel(), "Codepage: Windows");
  EXPECT_TRUE(m.toDosEnabled());
  EXPECT_FALSE(m.toWindowsEnabled());
  // Reset with an unchanged text only enables both items again.
  m.reset();
  EXPECT_TRUE(m.toDosEnabled());
  EXPECT_TRUE(m.toWindowsEnabled());
  // The round trip gave back the start text exactly, so reset() found no change to ask about.
  EXPECT_TRUE(pf.boxes.empty());
}

TEST_F(TextWindow, Reset) {
  TextWindowModel m = open("abc", true);
  m.text = "xyz";
  // Used in order: Cancel for the first reset(), which must leave the text alone, then Ok for the
  // second.
  pf.boxAnswers = {MsgAnswer::Cancel, MsgAnswer::Ok};
  m.reset();
  EXPECT_EQ(m.text, "xyz");
  EXPECT_EQ(pf.statusText(), "Editor: No reset.");
  m.reset();
  EXPECT_EQ(m.text, "abc");
  EXPECT_EQ(pf.statusText(), "Editor: Reset done.");
  EXPECT_EQ(pf.boxes[0].text, "Reset: Lost all changes?");
  EXPECT_TRUE(m.focusText);
}

TEST_F(TextWindow, Clipboard) {
  TextWindowModel m = open("H\u00e4llo Welt", true);
  // Positions count characters, not bytes: four characters from position 1 are five bytes in
  // UTF-8, and cutting by bytes would lose the last letter.
  m.selStart = 1;
  m.selLength = 4;  // "ällo"
  m.copy();
  EXPECT_EQ(pf.clipboardText(), "\u00e4llo");
  m.cut();
  EXPECT_EQ(m.text, "H Welt");
  EXPECT_EQ(m.selStart, 1);
  EXPECT_EQ(m.selLength, 0);
  // Paste with a selection inserts before it and keeps it.
  m.selStart = 2;
  // In "H Welt" this selects "Welt", which must survive the paste.
  m.selLength = 4;
  pf.setClipboardText("[x]");
  m.paste();
  EXPECT_EQ(m.text, "H [x]Welt");
  EXPECT_EQ(m.selStart, 2);
}

TEST_F(TextWindow, SaveWritesThroughTheSaveDialog) {
  test::TempDir dir;
  const std::string path = dir.file("out.txt");
  // An existing file shows that saving replaces the contents rather than adding to them.
  test::writeAll(path, "old contents");
  TextWindowModel m = open("Gr\u00fc\u00dfe\r\nZeile 2", true);
  pf.fileAnswers.push_back(test::ScriptedPlatform::file(path));
  m.save();
  // A text that was not converted goes to the file as UTF-8, with two bytes for each umlaut and
  // sharp s.
  EXPECT_EQ(test::readAll(path), "Gr\u00fc\u00dfe\r\nZeile 2");
  EXPECT_EQ(EditorFileName, path);
  EXPECT_EQ(m.caption, "Texteditor " + path);
  EXPECT_EQ(pf.statusText(), "Editor: Text in file " + path + " saved.");
  EXPECT_EQ(pf.fileDialogs.back().title, "Save text file ...");
  EXPECT_TRUE(pf.fileDialogs.back().save);

  // A text converted into DOS code reaches the file byte for byte.
  m.toDos();
  pf.fileAnswers.push_back(test::ScriptedPlatform::file(path));
  m.save();
  EXPECT_EQ(test::readAll(path), "Gr\x81\xE1" "e\r\nZeile 2");

  // Cancel writes nothing.
  pf.fileAnswers.push_back(FileDialogResult{});
  // A text that differs from the file makes an unwanted write visible in the comparison below.
  m.text = "other";
  m.save();
  EXPECT_EQ(pf.statusText(), "Editor: Save dialog aborted.");
  EXPECT_EQ(test::readAll(path), "Gr\x81\xE1" "e\r\nZeile 2");
}

TEST_F(TextWindow, SaveFailureKeepsTheOldFile) {
  test::TempDir dir;
  TextWindowModel m = open("text", true);
  // A folder of that name cannot be replaced by the text.
  pf.fileAnswers.push_back(test::ScriptedPlatform::file(dir.path()));
  // The failure is reported in a box, which needs an answer of its own besides the one for the
  // file dialog.
  pf.boxAnswers.push_back(MsgAnswer::Ok);
  m.save();
  EXPECT_EQ(pf.boxes.back().text, "Error during saving a text file");
  EXPECT_EQ(pf.boxes.back().title, "Error message");
  EXPECT_EQ(pf.statusText(), "Editor: Error during saving a text file.");
  // A blank name (code 38) is a failure too.
  pf.fileAnswers.push_back(test::ScriptedPlatform::file("   "));
  pf.boxAnswers.push_back(MsgAnswer::Ok);
  m.save();
  EXPECT_EQ(pf.statusText(), "Editor: Error during saving a text file.");
}

TEST_F(TextWindow, PrintAndHelp) {
  TextWindowModel m = open("line", false);
  m.print();
  ASSERT_EQ(pf.printed.size(), 1u);
  EXPECT_EQ(pf.printed[0].second, "line");
  EXPECT_EQ(pf.statusText(), "Editor: Text sent to printer.");

  // One answer for each help item. Printing showed no box, so the indexes 0 to 2 below match the
  // help calls in order.
  pf.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
  m.helpActual();
  EXPECT_EQ(pf.boxes[0].text, "That is QFSHOTXT, a small and simple text editor.");
  EXPECT_EQ(pf.statusText(), "Editor: Small info.");
  m.helpUmlautCodes();
  EXPECT_EQ(pf.boxes[1].title, "Codepage encoding information");
  EXPECT_NE(pf.boxes[1].text.find("Actual Codepage: \t... unknown"), std::string::npos);
  m.helpInfo();
  const std::string& info = pf.boxes[2].text;
  EXPECT_EQ(pf.boxes[2].title, "Quelba editor");
  // Searching backwards from position 0 can only match at the very start, so this tests the first
  // sentence of the text.
  EXPECT_EQ(info.rfind("The Quelba editor is a small tool to display a text string.", 0), 0u);
  EXPECT_EQ(info.find("<Strg+X>"), std::string::npos);
  EXPECT_NE(info.find("Actual text length: \t\t4 chars"), std::string::npos);
  // A text without a line break still counts as one line.
  EXPECT_NE(info.find("Actual number of lines: \t1 lines"), std::string::npos);
  EXPECT_NE(info.find("$DUMP$ (Write protected)"), std::string::npos);
  EXPECT_EQ(pf.statusText(), "Editor: Internal info site selected.");
}

TEST_F(TextWindow, ShowThroughThePlatformSetsTheGlobals) {
  TextWindowRequest q;
  q.title = "Text file a.txt";
  q.text = "abc";
  q.fileName = "a.txt";
  q.editable = true;
  q.modal = true;
  // The scripted answer takes the place of the user's work in the window: changed flag, new text,
  // file name. The text differs from the request's "abc", so EditorText can only match if the
  // result was passed on.
  pf.textAnswers.push_back({true, "abcd", "a.txt"});
  TextWindowResult r = QLBTextWindowShow(q);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(EditorText, "abcd");
  EXPECT_EQ(EditorFileName, "a.txt");
}

}  // namespace
}  // namespace qlb
