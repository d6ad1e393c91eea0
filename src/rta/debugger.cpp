/*
 * Keeps the debugger window's state in a model without widgets: text1 is the editable source,
 * text3 the last listing built, and programView tells which of the two modes is on. Actions change
 * this state, talk to the user through platform(), and mostly end in buildNewForm, which derives
 * captions and enabled buttons from it. Before the source is run, replaced, cleared or closed,
 * saveTextIfChanged compares it with RTASavedText and reports through FIXErrCode whether the user
 * called the action off. run then passes the text to RTAAssemble and, unless that was aborted,
 * starts RTAProcessor.
 */
#include "rta/debugger.h"

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "rta/assembler.h"
#include "rta/doc_text.h"
#include "rta/earth.h"
#include "rta/listings.h"
#include "rta/opcodes.h"
#include "rta/processor.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

std::string RTASourceFile;
std::string RTASavedText;
RTADebuggerModel QFRTADEB;

void resetRtaDebuggerGlobals() {
  RTASourceFile.clear();
  RTASavedText.clear();
  QFRTADEB = RTADebuggerModel{};
}

namespace {

constexpr const char* kRtaFilter = "RTA file|*.rta";

// The texts of one view. message goes to text2 on each showing, status to the status field only
// when the view was chosen by its button; program marks the source view, for which text3 is not
// refilled.
struct ViewRow {
  bool program;
  const char* message;
  const char* status;
};

// Indexed by the view number - 1.
constexpr ViewRow kViews[7] = {
    {false, "Instruction list", "RTA debugger: documentation"},
    {true, "RTA source file", "RTA debugger: RTA source text"},
    {false, "Output text ared", "RTA debugger: output text area"},
    {false, "Code table", "RTA debugger: Code Table"},
    {false, "Symbol table (without array elements)", "RTA debugger: symbol table (without array elements)"},
    {false, "Symbol table (full table)", "RTA debugger: symbol table (all symbols)"},
    {false, "Runtime protocol", "RTA debugger: runtime protocol"},
};

// Builds the text at the moment of the call. A listing in text3 is therefore a snapshot and does
// not follow later changes of the tables until the view is shown again. The program view yields
// nothing, because its text is text1.
std::string viewContent(RTADebuggerView v) {
  switch (v) {
    case RTADebuggerView::Documentation: return RTADocText();
    case RTADebuggerView::Output: return RTAOutputText;
    case RTADebuggerView::Code: return RTACodeListing();
    case RTADebuggerView::SymbolsShort: return RTASymbolListing(0);
    case RTADebuggerView::SymbolsFull: return RTASymbolListing(-1);
    case RTADebuggerView::RunProtocol: return RTAExecProtocol();
    case RTADebuggerView::Program: break;
  }
  return std::string();
}

void status(const std::string& s) { platform().setStatusText(s); }

MsgAnswer box(const std::string& text, const std::string& title, MsgButtons buttons = MsgButtons::Ok) {
  return platform().showMessage(text, title, buttons);
}

// Lines ended by CR, CR LF or LF, each given CR LF.
std::string withCrLf(const std::string& text) {
  std::string out;
  // The last line gets its CR LF too, even when the file ended without one: "a", LF, "b" becomes
  // "a", CR LF, "b", CR LF.
  for (const std::string& line : splitLines(text)) out += line + "\r\n";
  return out;
}

}  // namespace

void RTADebuggerModel::selectView(bool program) { programView = program; }

void RTADebuggerModel::load() {
  selectView(true);
  buildNewForm();
  text2 = "RTA debugger initialized";
}

void RTADebuggerModel::activate() {
  selectView(true);
  buildNewForm();
}

// Works from text1, programView, RTASourceFile, RTABusy and the code table alone, so it has to be
// called again after any of them changes. It leaves text2 alone, so messages may be set before or
// after it.
void RTADebuggerModel::buildNewForm() {
  const bool hasText = !text1.empty();
  saveAsEnabled = printEnabled = hasText;
  if (programView)
    lDatei = RTASourceFile.empty() ? "Assembler source file (no such file):"
                                   : "Assembler source file " + RTASourceFile + ":";
  else
    lDatei = "Actual text:";
  saveEnabled = !RTASourceFile.empty();
  cutEnabled = pasteEnabled = programView;
  copyEnabled = true;
  startEnabled[0] = true;
  // While a program runs, only the first start button stays enabled.
  if (RTABusy == -1) {
    startEnabled[1] = startEnabled[2] = false;
    haltEnabled = abortEnabled = true;
  } else {
    startEnabled[1] = startEnabled[2] = true;
    haltEnabled = abortEnabled = true;
    textAktiv = "Programm has stopped.";
  }
  int32_t line = -1;
  uint8_t code = 0;
  // There is no early exit, so the error at the highest code index wins, not the latest in time.
  // With errors at entries 3 and 7, the latter with code 11, the caption reads " (11/0007)". Entry
  // 0 holds no instruction, hence the test for line > 0.
  for (size_t i = 0; i < RTACode.size(); ++i)
    if (RTACode[i].LastErrorCode != 0) {
      line = static_cast<int32_t>(i);
      code = RTACode[i].LastErrorCode;
    }
  fehlercode = line > 0 ? " (" + std::to_string(code) + "/" + formatPattern(line, "0000") + ")" : "[kein Fehler]";
}

void RTADebuggerModel::run(int32_t mode) {
  FIXErrCode = 0;
  if (text1.empty()) {
    text2 = "RTA source text empty. Assembler no startable";
    box(text2, "RTA debugger");
    return;
  }
  selectView(true);
  saveTextIfChanged();
  // Cancelling the save question calls off the run; answering No goes on with the unsaved text,
  // since it is text1 that gets assembled and not the file.
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) {
    status("Abort. Assembler not started");
    FIXErrCode = 0;
    return;
  }
  if (RTAEngineBusy == -1 && RTABusy != -1) {
    // A projection engine holds the tables: the assembler's refusal only; running would run
    // the engine's program, and the run mode stays the engine's.
    RTAAssemble(text1, EarthRadius, EarthFlattening, 0, 0, 0, 0, 1, 1);
    buildNewForm();
    return;
  }
  RTAMode = mode;
  buildNewForm();
  status("RTA debugger: Assembling");
  RTAAssemble(text1, EarthRadius, EarthFlattening, 0, 0, 0, 0, 1, 1);
  status("RTA debugger: Assembled");
  std::string result;
  // Listed errors that the user accepted do not come here: they leave FIXErrCode at 0, and the
  // program runs as far as it was assembled.
  if (FIXErrCode == err::Abort) {
    result = "Assembler aborted";
  } else {
    status("RTA debugger: processor is running");
    RTAProcessor();
    status("RTA: processor run exit");
    result = "Exit";
  }
  FIXErrCode = 0;
  buildNewForm();
  text2 = result;
}

void RTADebuggerModel::showView(RTADebuggerView view) {
  const int i = static_cast<int>(view);
  // Views are numbered from 1 to 7 and the table from 0; another number would read outside kViews,
  // so it is ignored.
  if (i < 1 || i > 7) return;
  const ViewRow& row = kViews[i - 1];
  text2 = row.message;
  // Going to the program view leaves the last listing in text3.
  if (!row.program) text3 = viewContent(view);
  selectView(row.program);
  buildNewForm();
}

void RTADebuggerModel::viewButton(RTADebuggerView view) {
  showView(view);
  const int i = static_cast<int>(view);
  if (i >= 1 && i <= 7) status(kViews[i - 1].status);
}

// Callers read FIXErrCode afterwards: Abort means the user cancelled and the action must not go
// on. Unchanged text and the answer No both give 0. An empty text counts as nothing to save,
// whatever was saved before.
void RTADebuggerModel::saveTextIfChanged() {
  if (text1.empty() || text1 == RTASavedText) {
    FIXErrCode = 0;
    return;
  }
  const bool named = !RTASourceFile.empty();
  const MsgAnswer a =
      named ? box("Actual text has been changed. Save it in file " + RTASourceFile + "?", "RT assembler: Save ... ",
                  MsgButtons::YesNoCancel)
            : box("Actual text has been changed. Save it in file?", "RT assembler: Save as ... ", MsgButtons::YesNoCancel);
  if (a == MsgAnswer::Cancel) {
    FIXErrCode = err::Abort;
    return;
  }
  FIXErrCode = 0;
  if (a != MsgAnswer::Yes) return;
  if (named)
    save();
  else
    saveAs();
}

bool RTADebuggerModel::writeSource(const std::string& path) {
  // Through a temporary file: a failed write leaves the old file as it was.
  if (qlbTrap([&] { writeFileAtomic(path, text1); }, [] { HPErrMessage("Error on saving the RTA source text"); })) {
    // Without a name, save() refuses to write and the next save question leads to the file dialog.
    RTASourceFile.clear();
    RTASavedText = "??";  // the text counts as changed: the next close asks again
    text2 = "Error on saving the RTA source text";
    return false;
  }
  FIXErrCode = 0;
  // Updated only after a successful write, because this copy is what later decides whether the
  // text has changed.
  RTASavedText = text1;
  return true;
}

void RTADebuggerModel::open() {
  saveTextIfChanged();
  if (FIXErrCode != 0) return;
  const std::string path = SUBDatOpenDialog("RT: Open source program", kRtaFilter);
  if (FIXErrCode != 0) {
    if (FIXErrCode == err::Cancelled) status("Open aborted");
    return;
  }
  std::string text;
  // Read into a local first, so that a failed read leaves the present program, its name and its
  // saved copy as they were.
  if (qlbTrap([&] { text = withCrLf(RTASourceRead(path)); },
              [] { HPErrMessage("Error on reading a RTA source text"); }))
    return;
  RTASourceFile = path;
  // The converted text is kept, not the file's own bytes; otherwise a file with bare LF line ends
  // would count as changed right after opening.
  RTASavedText = text;
  text1 = text;
  // The old offsets may lie beyond the end of the new text.
  selStart = selLength = 0;
  selectView(true);
  text2 = "Program from file " + path + " readen";
  status("RTA debugger: RTA source text opened");
  buildNewForm();
}

void RTADebuggerModel::save() {
  if (RTASourceFile.empty()) {
    box("No actual file name available", "RTA: Save");
    text2 = "Save: No file name available";
    FIXErrCode = err::FileIo;
    return;
  }
  selectView(true);
  // A copy is needed because writeSource takes a reference and clears RTASourceFile when it fails;
  // the message below also uses it.
  const std::string path = RTASourceFile;
  if (!writeSource(path)) return;
  buildNewForm();
  status("RTA debugger: source file saved");
  text2 = "Text in file " + path + " written";
}

void RTADebuggerModel::saveAs() {
  selectView(true);
  const std::string path = SUBDatSaveDialog("RTA source text save as ...", kRtaFilter);
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled || path.empty()) {
    text2 = "Save as ... aborted";
    FIXErrCode = 0;
    return;
  }
  // Set before the write; if that fails, writeSource clears it again and the text counts as
  // unsaved.
  RTASourceFile = path;
  if (!writeSource(path)) return;
  status("RTA debugger: RTA source text in new file " + path + " saved");
  text2 = "RTA program in file " + path + " saved";
  buildNewForm();
}

// Exports the text on view, which may be a listing. RTASourceFile and RTASavedText are not
// touched, so a changed source still counts as changed afterwards, even if it was the text
// exported.
void RTADebuggerModel::saveActualTextAs() {
  const std::string path = SUBDatSaveDialog("RTA: Save actual text as ...", "Text file|*.txt");
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled || path.empty()) {
    text2 = "Save as ... aborted";
    FIXErrCode = 0;
    return;
  }
  const std::string text = visibleText();
  if (qlbTrap([&] { writeFileAtomic(path, text); }, [] { HPErrMessage("Error on writing a text"); })) return;
  buildNewForm();
  status("RTA debugger: Actual text saved in file " + path + " ");
  text2 = "Actual text saved in file " + path + " ";
}

void RTADebuggerModel::print() {
  PrintTextRequest r;
  r.title = kRtaDebuggerCaption;
  r.text = visibleText();
  r.fontFamily = "Courier";
  // The listings are laid out in columns, which line up only in a fixed-width font.
  r.monospaced = true;
  r.pointSize = 10;
  if (!platform().printFormattedText(r)) {
    box("Error while text printing ", "RTA printing ...");
    status("Error while text printing");
    return;
  }
  status("RTA debugger: Text sent on printer");
}

void RTADebuggerModel::clear() {
  saveTextIfChanged();
  if (FIXErrCode != 0) return;
  text1.clear();
  selStart = selLength = 0;
  selectView(true);
  // Emptied together with text1 and the file name, so the next text typed counts as new and is
  // saved under a name of its own.
  RTASavedText.clear();
  RTASourceFile.clear();
  buildNewForm();
  status("RTA debugger: RTA source text deleted");
}

void RTADebuggerModel::cut() {
  // Only the source can be edited; the other views are generated text.
  if (!programView) return;
  const int32_t caret = selStart;
  platform().setClipboardText(textMid(text1, static_cast<size_t>(selStart), static_cast<size_t>(selLength)));
  // With "abcdef", selStart 2 and selLength 3, the clipboard gets "cde" and "abf" remains. The
  // clipboard is filled first, while the selection still exists.
  text1 = textLeft(text1, static_cast<size_t>(selStart)) + textMid(text1, static_cast<size_t>(selStart + selLength));
  selStart = caret;
  selLength = 0;
}

void RTADebuggerModel::copy() {
  // Copying works in every view, so the selection is applied to the visible text and not to text1
  // as in cut().
  platform().setClipboardText(textMid(visibleText(), static_cast<size_t>(selStart), static_cast<size_t>(selLength)));
}

void RTADebuggerModel::paste() {
  if (!programView) return;
  const std::string clip = platform().clipboardText();
  // The text after the insertion starts at selStart again, so nothing is removed: "abcd" with the
  // caret at 1 and "XY" on the clipboard gives "aXYbcd".
  text1 = textLeft(text1, static_cast<size_t>(selStart)) + clip + textMid(text1, static_cast<size_t>(selStart));
  selLength = 0;  // the caret stays in front of the inserted text
}

void RTADebuggerModel::haltButton() {
  // This only raises the flag and returns at once; it does not wait for a program to stop.
  RTAHalt = -1;
  status("Halt signal setted");
}

void RTADebuggerModel::abortButton() {
  if (RTABusy == -1) {
    // The argument -1 offers Stop besides Yes and No. With No or the close box RTAAnswer is 0,
    // neither branch applies and the program goes on.
    RTASicherheitsabfrage(-1);
    if (RTAAnswer == 1) {
      RTAHalt = -1;
      status("Halt signal setted");
    } else if (RTAAnswer == 2) {
      // Yes raises both the general abort flag and the processor's exit flag, whereas Stop raises
      // only the halt flag.
      FIXAbortFlag = -1;
      RTAExit = -1;
      status("Exit signal setted");
    }
  } else {
    RTAHalt = -1;
    status("Halt signal setted");
  }
  buildNewForm();
}

bool RTADebuggerModel::requestClose() {
  // The running program is asked about first; a refusal here returns before the save question and
  // changes no flag.
  if (RTABusy == -1) {
    if (box("Aborting RTA debugger (and running program)?", "RTA: programm already active ...", MsgButtons::YesNo) !=
        MsgAnswer::Yes) {
      status("Abort rejected. Not closed");
      return false;
    }
    FIXAbortFlag = -1;
    status("RTA Debugger window closed");
  }
  saveTextIfChanged();
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) return false;
  // The name is dropped on closing, so a later buildNewForm shows no file and disables Save until
  // one is opened or named.
  RTASourceFile.clear();
  closed_ = true;
  return true;
}

void RTADebuggerModel::exitButton() {
  requestClose();
  status("RTA debugger: exit");
}

void RTADebuggerModel::exitItem() {
  requestClose();
  RTASourceFile.clear();
  status("RTA debugger: Exit");
}

void RTADebuggerModel::helpTask() {
  box("After starting the program pre-defined symbols x, y, x', y' are available: \r\n"
      "Its the task to compute x and y into x' and y'. \r\n"
      "That is the kernel of a general geometric transformation ... \r\n"
      "In map projection case x is lambda, y is phi, x' is the map-x, y' the map-y. ",
      "The programmers task: ");
}

void RTADebuggerModel::helpDocumentation() {
  TextWindowRequest r;
  r.title = "RTA Documentation";
  r.text = RTADocText();
  r.monospaced = true;
  // Not modal, so the documentation can stay open beside the source; unlike the Documentation
  // view, it leaves text3 and the current view alone.
  r.modal = false;
  platform().showTextWindow(r);
}

void RTADebuggerModel::helpRta() {
  status("RTA: Help ...");
  const ProgramVersionInfo& v = programVersionInfo();
  box("RT Assembler is a very simple programming language. \r\n"
      "It knows 97 instructions how ... \r\n"
      "   add\tx\t20\t add 20 to x , \r\n"
      "   sub\tx\ta\t subtract a from x, \r\n"
      "   mul\tx\t6.37\t multiply x with 6.37, \r\n"
      "   div\tx\tb3\t divide x through a variable b3. \r\n"
      "Thats assembler. Very simple, very effective. \r\n"
      "RT assembler. Version " +
          std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision),
      "RT assembler: help ...");
}

}  // namespace qlb
