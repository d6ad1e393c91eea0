#pragma once
// The text window QFSHOTXT ("Quelba - text editor") without a window system: view and
// edit mode, the closing decisions, font and size switching, the code-page conversion
// between Windows and DOS umlauts, clipboard, save and print. The Qt window forwards its
// events here and shows the state.

#include <cstdint>
#include <string>

#include "core/platform.h"

namespace qlb {

// The text of the window when it last closed, and the file the text belongs to.
extern std::string EditorText;
extern std::string EditorFileName;
void resetTextWindowGlobals();

// Shows a text through the platform. EditorFileName := the request's file name first;
// after a modal showing EditorText and EditorFileName hold what the window handed back.
TextWindowResult QLBTextWindowShow(const TextWindowRequest& request);

// Windows <-> DOS (code pages 437/850) umlauts, each a one-pass mapping of characters
// (UTF-8 text; a DOS byte n is held as the character of Windows-1252 code n).
std::string textToDosCode(const std::string& text);
// Also turns the DOS dashes 196 and 205 into "-" and "=" (there is no way back for these).
std::string textToWindowsCode(const std::string& text);

enum class TextWindowClose { ExitItem, CloseButton, AbortItem, AbortButton, CloseBox };

class TextWindowModel {
 public:
  // Creation: font names, size table, size index 7 (10 points).
  explicit TextWindowModel(std::string monospacedFont = "Courier New",
                           std::string proportionalFont = "MS Sans Serif");

  // Public members callers set before showing.
  int16_t FontIsMonospaced = 0;
  std::string HelpPage;

  std::string caption = "Quelba - text editor";
  bool writeProtected = true;

  // The text box: text, caret and selection in characters (code points).
  std::string text;
  int32_t selStart = 0;
  int32_t selLength = 0;

  // ---- events ----
  void activate();
  // Returns true when the window closes.
  bool requestClose(TextWindowClose how);
  void reset();
  void cut();
  void copy();
  void paste();
  void fontButton();
  void sizeScrolled(int32_t index);  // 1..10
  void toDos();
  void toWindows();
  void save();
  void print();
  void helpActual();
  void helpUmlautCodes();
  void helpInfo();

  // ---- state for the view ----
  bool closed() const { return closed_; }
  bool monospaced() const { return FontIsMonospaced == -1; }
  const std::string& currentFontName() const { return monospaced() ? monoFont_ : propFont_; }
  const std::string& monospacedFontName() const { return monoFont_; }
  const std::string& proportionalFontName() const { return propFont_; }
  int32_t sizeIndex() const { return sizeIndex_; }
  int32_t fontSize() const { return kSizes[sizeIndex_ - 1]; }
  std::string sizeBoxText() const { return std::to_string(fontSize()); }
  // The font button offers the other font, shown in that font.
  const std::string& fontButtonCaption() const { return fontButtonCaption_; }
  bool fontButtonMonospaced() const { return !monospaced(); }
  std::string exitCaption() const { return writeProtected ? "E&xit" : "&Confirm and continue"; }
  bool editItemsEnabled() const { return !writeProtected; }  // Reset, Abort, Cut, Paste, Umlaut codes
  bool abortButtonVisible() const { return !writeProtected; }
  bool toDosEnabled() const { return !writeProtected && toDosEnabled_; }
  bool toWindowsEnabled() const { return !writeProtected && toWindowsEnabled_; }
  const std::string& codePageLabel() const { return codePageLabel_; }
  const std::string& startText() const { return startText_; }
  bool confirm() const { return confirm_; }
  // Set when an operation asks the view to put the focus back into the text box.
  bool focusText = false;

  static constexpr int32_t kSizes[10] = {4, 5, 6, 7, 8, 9, 10, 12, 14, 16};

 private:
  std::string selectedText() const;

  std::string monoFont_, propFont_;
  std::string startText_;
  bool confirm_ = false;
  int32_t sizeIndex_ = 7;
  std::string fontButtonCaption_;
  bool toDosEnabled_ = true;
  bool toWindowsEnabled_ = true;
  std::string codePageLabel_ = "Codepage: unknown";
  bool closed_ = false;
};

}  // namespace qlb
