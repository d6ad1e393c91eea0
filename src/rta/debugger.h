#pragma once
// The RT debugger window QFRTADEB without a window system: the editor of one RTA program
// text with its source file, the runs in the three modes, the seven views of the tables, the
// save question, the file, print and clipboard commands, the halt and abort buttons, the
// close request and the help boxes. The model exists without its window: the projection
// engines write its message line and the processor refreshes it before it was ever shown.

#include <cstdint>
#include <string>

namespace qlb {

inline constexpr const char* kFormRtaDebugger = "QFRTADEB";
inline constexpr const char* kRtaDebuggerCaption = "RT debugger";

extern std::string RTASourceFile;  // the file of the program text; empty: none
extern std::string RTASavedText;   // the text as last opened or saved; "??" after a failed save
void resetRtaDebuggerGlobals();

enum class RTADebuggerView : int { Documentation = 1, Program, Output, Code, SymbolsShort, SymbolsFull, RunProtocol };

class RTADebuggerModel {
 public:
  // ---- controls ----
  std::string text1;          // the program text (program view)
  std::string text3;          // the listing (listing views)
  bool programView = true;    // Text1 visible, else Text3
  std::string text2;          // the message line
  std::string textAktiv;      // the activity field
  std::string fehlercode;     // the error field
  std::string lDatei;         // the title above the text area
  // The selection of the visible text area, in characters.
  int32_t selStart = 0;
  int32_t selLength = 0;
  // Enabling.
  bool startEnabled[3] = {true, true, true};
  bool haltEnabled = true, abortEnabled = true;
  bool saveEnabled = false, saveAsEnabled = false, printEnabled = false;
  bool cutEnabled = true, pasteEnabled = true, copyEnabled = true;

  // ---- events ----
  void load();
  void activate();
  // Run in mode 0, 1 or 2 (the Start buttons and the Run menu).
  void run(int32_t mode);
  // A view (Display menu); the buttons also write their status text.
  void showView(RTADebuggerView view);
  void viewButton(RTADebuggerView view);
  // Enabling, captions, the activity and the error field.
  void buildNewForm();
  // The save question; its answer is FIXErrCode (0 go on, 90 cancelled).
  void saveTextIfChanged();
  void open();
  void save();
  void saveAs();
  void saveActualTextAs();
  void print();
  void clear();
  void cut();
  void copy();
  void paste();
  void haltButton();
  void abortButton();  // also Esc
  // A close request (close box, Exit, shutdown); true when the window may close.
  bool requestClose();
  void exitButton();   // "Exit" button
  void exitItem();     // "E&xit" menu item
  void helpTask();
  void helpDocumentation();
  void helpRta();

  bool closed() const { return closed_; }
  void reopen() { closed_ = false; }

 private:
  const std::string& visibleText() const { return programView ? text1 : text3; }
  void selectView(bool program);
  // Writes the program text into its file; false (and the failure reported) when it failed.
  bool writeSource(const std::string& path);
  bool closed_ = false;
};

// The one debugger (created with the program; its window shows it).
extern RTADebuggerModel QFRTADEB;

}  // namespace qlb
