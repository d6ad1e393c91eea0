/*
 * Keeps the text, selection and display state of the editor window and decides what each user
 * action does to them, with messages, clipboard and printing going through platform(). The text
 * must be set before activate, which takes the copy that requestClose and reset later compare with
 * and return to. An accepted close puts the outcome into EditorText, where the code that opened
 * the window finds it. The two conversion flags record which code the text is in, and save relies
 * on them to choose the bytes it writes.
 */
#include "core/textwindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/text.h"

namespace qlb {

std::string EditorText;
std::string EditorFileName;

void resetTextWindowGlobals() {
  EditorText.clear();
  EditorFileName.clear();
}

TextWindowResult QLBTextWindowShow(const TextWindowRequest& request) {
  // Set before the window runs, because the closing messages name this file.
  EditorFileName = request.fileName;
  TextWindowResult r = platform().showTextWindow(request);
  // A window that is not modal may still be open when the call returns, so EditorText keeps its
  // earlier value.
  if (request.modal) {
    EditorText = r.text;
    EditorFileName = r.fileName;
  }
  return r;
}

namespace {

constexpr const char* kAppTitle = "Quelba";
constexpr const char* kSureTitle = "Are you sure?";

// Windows character and its code in the DOS code pages 437 and 850.
constexpr std::pair<char32_t, uint8_t> kUmlauts[] = {
    {U'\u00C7', 128}, {U'\u00FC', 129}, {U'\u00E9', 130}, {U'\u00E4', 132}, {U'\u00E5', 134},
    {U'\u00E7', 135}, {U'\u00C4', 142}, {U'\u00C5', 143}, {U'\u00C9', 144}, {U'\u00E6', 145},
    {U'\u00C6', 146}, {U'\u00F6', 148}, {U'\u00D6', 153}, {U'\u00DC', 154}, {U'\u00A3', 156},
    {U'\u00B0', 248}, {U'\u00F1', 164}, {U'\u00D1', 165}, {U'\u00AA', 166}, {U'\u00BA', 167},
    {U'\u00BF', 168}, {U'\u00AC', 170}, {U'\u00BD', 171}, {U'\u00BC', 172}, {U'\u00A1', 173},
    {U'\u00AB', 174}, {U'\u00BB', 175}, {U'\u00DF', 225}, {U'\u00B5', 230}, {U'\u00B1', 241},
    {U'\u00F7', 246}, {U'\u00B2', 253},
};

// Byte offset of character position pos (clamped to the text).
size_t byteOffset(const std::string& s, int32_t pos) {
  // Counts the bytes of the first pos characters: in "äb" position 1 is byte offset 2.
  return textLeft(s, static_cast<size_t>(std::max(pos, 0))).size();
}

MsgAnswer ask(const std::string& text, const std::string& title, MsgButtons buttons) {
  return platform().showMessage(text, title, buttons);
}

void status(const std::string& s) { platform().setStatusText(s); }

}  // namespace

std::string textToDosCode(const std::string& text) {
  std::vector<char32_t> cps = toCodePoints(text);
  for (char32_t& c : cps)
    for (const auto& [win, dos] : kUmlauts)
      if (c == win) {
        c = cp1252ToCodePoint(dos);
        // Leaving at the first match keeps the mapping to one step. ½ becomes code 171, which is
        // held as «, and the later entry for « would turn it into 174.
        break;
      }
  return fromCodePoints(cps);
}

// Expects text in DOS code: a real Ä has the Windows code 196 and would be taken for a dash.
std::string textToWindowsCode(const std::string& text) {
  std::vector<char32_t> cps = toCodePoints(text);
  for (char32_t& c : cps) {
    bool done = false;
    for (const auto& [win, dos] : kUmlauts)
      if (c == cp1252ToCodePoint(dos)) {
        c = win;
        done = true;
        break;
      }
    // A character that was just mapped must skip the dash test. Code 142 becomes Ä, whose Windows
    // code is 196, and would end up as "-".
    if (done) continue;
    if (c == cp1252ToCodePoint(196)) c = U'-';
    else if (c == cp1252ToCodePoint(205)) c = U'=';
  }
  return fromCodePoints(cps);
}

TextWindowModel::TextWindowModel(std::string monospacedFont, std::string proportionalFont)
    : monoFont_(std::move(monospacedFont)), propFont_(std::move(proportionalFont)) {}

// Starts a showing: an editable window closes with confirmation by default, the size returns to 10
// points, and the current text becomes the reference for later changes.
void TextWindowModel::activate() {
  confirm_ = !writeProtected;
  if (sizeIndex_ != 7) sizeScrolled(7);
  fontButtonCaption_ = monospaced() ? "Proportional" : "Monospaced";
  startText_ = text;
  closed_ = false;
}

bool TextWindowModel::requestClose(TextWindowClose how) {
  switch (how) {
    case TextWindowClose::ExitItem:
    case TextWindowClose::CloseButton:
      confirm_ = !writeProtected;
      break;
    case TextWindowClose::AbortItem:
    case TextWindowClose::AbortButton:
      confirm_ = false;
      break;
    // The close box adds no choice of its own. It follows confirm_ as activate set it, or as an
    // earlier refused close left it, so after a refused Abort it acts as an abort.
    case TextWindowClose::CloseBox:
      break;
  }
  if (confirm_) {
    if (text != startText_) {
      const MsgAnswer a = ask(
          "There are changes.\r\n\r\nContinue with text changes?\r\n\r\n"
          "(To continue without changes leave the Editor by \u00bbAbort\u00ab)",
          kSureTitle, MsgButtons::YesNoCancel);
      // No and Cancel both keep the window open, with the edited text and EditorText untouched.
      if (a != MsgAnswer::Yes) {
        status("Editor closing aborted.");
        return false;
      }
      EditorText = text;
      status("Editor closed. Text changed.");
    } else {
      EditorText = text;
      status("Editor closed. Text file " + EditorFileName + " without changes.");
    }
  } else {
    // A write-protected window closes without a question, even if its text differs from the start
    // text.
    if (text != startText_ && !writeProtected) {
      const MsgAnswer a =
          ask("Abort: All changes of text file " + EditorFileName + " will be lost!", kSureTitle,
              MsgButtons::OkCancel);
      if (a != MsgAnswer::Ok) {
        status("No editor exit.");
        return false;
      }
      // Restored before EditorText is assigned below, so that the caller gets the text from before
      // the editing.
      text = startText_;
      status("Editor exit. All changes cancelled.");
    } else {
      status("Editor exit without changes.");
    }
    EditorText = text;
  }
  closed_ = true;
  return true;
}

// Returns to the text that activate copied. Saving does not renew that copy, so a reset also
// discards changes already written to a file.
void TextWindowModel::reset() {
  if (text != startText_) {
    if (ask("Reset: Lost all changes?", kSureTitle, MsgButtons::OkCancel) == MsgAnswer::Ok) {
      text = startText_;
      // The old positions may lie beyond the end of the restored text.
      selStart = selLength = 0;
      // Both flags set means that the code page is unknown, and both conversions are offered
      // again.
      toDosEnabled_ = toWindowsEnabled_ = true;
      status("Editor: Reset done.");
    } else {
      status("Editor: No reset.");
    }
  } else {
    toDosEnabled_ = toWindowsEnabled_ = true;
  }
  focusText = true;
}

std::string TextWindowModel::selectedText() const {
  // Negative positions count as 0; cast directly to size_t, -1 would become a huge number.
  return textMid(text, static_cast<size_t>(std::max(selStart, 0)),
                 static_cast<size_t>(std::max(selLength, 0)));
}

void TextWindowModel::cut() {
  const std::string sel = selectedText();
  const size_t a = byteOffset(text, selStart);
  // The end is found in bytes from the selected text itself. In "aäb" with one character selected
  // at position 1, a is 1 and b is 3, which leaves "ab".
  const size_t b = a + sel.size();
  platform().setClipboardText("");
  platform().setClipboardText(sel);
  text = text.substr(0, a) + text.substr(b);
  selLength = 0;
}

void TextWindowModel::copy() {
  platform().setClipboardText("");
  platform().setClipboardText(selectedText());
}

void TextWindowModel::paste() {
  // The selection is not replaced: it follows the inserted text.
  const std::string clip = platform().clipboardText();
  // insert counts bytes while selStart counts characters; using selStart directly could split a
  // character of several bytes.
  const size_t a = byteOffset(text, selStart);
  text.insert(a, clip);
}

void TextWindowModel::fontButton() {
  // The new value is stored first, because the monospaced() test below must see the font just
  // chosen. The caption then names the other one.
  FontIsMonospaced = monospaced() ? 0 : -1;
  if (monospaced()) {
    fontButtonCaption_ = "Proportional ";
    status("Monospaced font (\u00bb" + monoFont_ + "\u00ab) selected.");
  } else {
    fontButtonCaption_ = "Monospaced";
    status("Proportional font (\u00bb" + propFont_ + "\u00ab) selected.");
  }
}

void TextWindowModel::sizeScrolled(int32_t index) {
  // Keeps the index within the ten entries of kSizes: 0 becomes 1 (4 points) and 12 becomes 10 (16
  // points).
  sizeIndex_ = std::clamp(index, 1, 10);
  status("Font size " + std::to_string(fontSize()) + " selected.");
}

void TextWindowModel::toDos() {
  text = textToDosCode(text);
  // Exactly one flag is off after a conversion, which marks the text as DOS code and keeps the
  // view from offering the same step twice. A second run would change converted characters again,
  // such as ½, held as «.
  toDosEnabled_ = false;
  toWindowsEnabled_ = true;
  codePageLabel_ = "Codepage: DOS";
}

void TextWindowModel::toWindows() {
  text = textToWindowsCode(text);
  toWindowsEnabled_ = false;
  toDosEnabled_ = true;
  codePageLabel_ = "Codepage: Windows";
}

void TextWindowModel::save() {
  const std::string path = SUBDatSaveDialog("Save text file ...", "Text files|*.txt");
  if (!path.empty()) EditorFileName = path;
  // Cancelling is checked ahead of the other codes so that it ends with a status line only, not
  // with an error message.
  if (FIXErrCode == err::Cancelled) {
    status("Editor: Save dialog aborted.");
    return;
  }
  try {
    // Raised inside the try so that a failed dialog is reported like a failed write; an empty path
    // without an error code counts as err::NoFile.
    if (FIXErrCode != 0 || path.empty()) raiseCode(FIXErrCode ? FIXErrCode : err::NoFile);
    // Text files are written as UTF-8; a text converted into DOS code is written byte for
    // byte, so that the conversion reaches the file.
    const bool dos = !toDosEnabled_ && toWindowsEnabled_;
    // In DOS code ä is held as the character of Windows code 132, so utf8ToCp1252 writes the
    // single byte 132. After a conversion back or a reset the text goes out as UTF-8.
    writeFileAtomic(path, dos ? utf8ToCp1252(text) : text);
    caption = "Texteditor " + path;
    status("Editor: Text in file " + path + " saved.");
  } catch (...) {
    ask("Error during saving a text file", "Error message", MsgButtons::Ok);
    status("Editor: Error during saving a text file.");
  }
}

void TextWindowModel::print() {
  PrintTextRequest r;
  r.title = caption;
  r.text = text;
  r.monospaced = FontIsMonospaced != 0;
  r.fontFamily = r.monospaced ? monoFont_ : propFont_;
  // Paper output stays at 10 points whatever size the screen shows.
  r.pointSize = 10;
  bool ok = false;
  try {
    ok = platform().printFormattedText(r);
  } catch (...) {
    // An exception counts like a refused print job, so both end in the same message.
    ok = false;
  }
  if (ok) {
    status("Editor: Text sent to printer.");
  } else {
    ask("Error during printing.", kAppTitle, MsgButtons::Ok);
    status("Editor: Error during printing.");
  }
}

void TextWindowModel::helpActual() {
  ask("That is QFSHOTXT, a small and simple text editor.", kAppTitle, MsgButtons::Ok);
  status("Editor: Small info.");
}

void TextWindowModel::helpUmlautCodes() {
  // Stays in place while both flags are set, that is before any conversion and after a reset.
  std::string state = "... unknown";
  if (!toDosEnabled_ && toWindowsEnabled_) state = "DOS (Umlaute codepage 437 or 850)";
  if (toDosEnabled_ && !toWindowsEnabled_) state = "Windows (ANSI, ISO-8859-1 or Unicode)";
  const std::string m =
      "The Windows Umlaut encoding is different from the DOS encoding.\r\n\r\n"
      "The editor can translate the following Windows Umlauts into DOS - and back:\r\n\r\n"
      "- Upper- and lowercase letters  \u00c4  \u00c5  \u00c6  \u00c7  \u00c9  \u00d1  \u00d6  "
      "and  \u00dc.\r\n"
      "- German sharp S (\u00df).\r\n"
      "- Special signs \u00a3  \u00aa  \u00ba  \u00bf  \u00ac  \u00bd  \u00bc  \u00a1  \u00ab  "
      "\u00bb  \u00b5  \u00b1  \u00f7  \u00b0  and  \u00b2.\r\n"
      "- Furthermore the DOS dash codes 196 and 205 are converted into - respectively = .\r\n"
      "\r\n\r\n"
      "Actual Codepage: \t" +
      state;
  ask(m, "Codepage encoding information", MsgButtons::Ok);
  status("Editor: Codepage encoding information.");
}

void TextWindowModel::helpInfo() {
  const bool edit = !writeProtected;
  std::string m = edit ? "The Quelba editor is a small tool to display and change a text string."
                       : "The Quelba editor is a small tool to display a text string.";
  m += "\r\n\r\n";
  if (edit) m += "    <Strg+X> =  \tCut\r\n";
  m += "    <Strg+C> =  \tCopy\r\n";
  if (edit) {
    m += "    <Strg+V> =  \tInsert\r\n";
    m += "    <Strg+Z> =  \tBack\r\n";
    m += "    <Strg+Entf> =  \tZeile ab Cursor l\u00f6schen\r\n";
  }
  m += "\r\n";
  m += "Display font sizes 4 to 16 points; printing font size 10 points.\r\n";
  m += "\r\n";
  // Text that is not empty has one line more than it has CR LF pairs: "a\r\nb" gives 2, and so
  // does "a\r\n". A lone LF does not count.
  size_t lines = text.empty() ? 0 : 1;
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  m += "Actual text length: \t\t" + std::to_string(textLength(text)) + " chars\r\n";
  m += "Actual number of lines: \t" + std::to_string(lines) + " lines\r\n";
  // One size index serves both fonts, so the two size lines show the same number.
  m += "Actual monospaced font size:\t" + std::to_string(fontSize()) + " p.\r\n";
  m += "Actual proportional font size: \t" + std::to_string(fontSize()) + " p.\r\n";
  m += "Actual edit mode: \t\t";
  m += writeProtected ? "$DUMP$ (Write protected)" : "$EDIT$ (Read and write)";
  m += "\r\n";
  m += "Proportional font name:          \t" + propFont_ + "\r\n";
  m += "Monospaced font name:          \t" + monoFont_;
  ask(m, "Quelba editor", MsgButtons::Ok);
  status("Editor: Internal info site selected.");
}

}  // namespace qlb
