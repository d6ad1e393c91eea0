#pragma once
// The generic dialogs for up to four whole numbers (QFDIALI4) or four reals (QFDIALD4):
// the window's state and handlers without a window system, and the two drivers that most
// commands ask their parameters with.
//
// Each row has a label, a lower and an upper limit and a value; the dialog keeps every value
// inside its limits while the user types, drags the row's scroll bar or presses its small
// buttons. A row 2..4 whose limits are equal is not in use.

#include <array>
#include <cstdint>
#include <string>

#include "core/platform.h"

namespace qlb {

// Asks up to four integers. The values are in and out (rounded half to even); they are
// copied back also after an abort, then holding the start values as the dialog limited
// them. abortFlag: -1 after Abort or the close box, 0 after Continue.
void QLBDialogInt4(const std::string& caption, const std::string& text,
                   const std::string& label1, int32_t min1, int32_t max1, int32_t& val1,
                   const std::string& label2, int32_t min2, int32_t max2, int32_t& val2,
                   const std::string& label3, int32_t min3, int32_t max3, int32_t& val3,
                   const std::string& label4, int32_t min4, int32_t max4, int32_t& val4,
                   int16_t& abortFlag);
// The same for reals; the values come back unrounded; an empty text keeps the dialog's
// own (empty) text.
void QLBDialogDbl4(const std::string& caption, const std::string& text,
                   const std::string& label1, double min1, double max1, double& val1,
                   const std::string& label2, double min2, double max2, double& val2,
                   const std::string& label3, double min3, double max3, double& val3,
                   const std::string& label4, double min4, double max4, double& val4,
                   int16_t& abortFlag);

// ---- the window model ---------------------------------------------------------------------

enum class DialogRowButton { Sign, Minimum, Double, Half, Maximum, Reset, Clear };

struct DialogRowView {
  std::string label;
  std::string input;        // the input box's text
  int32_t caret = 0;        // caret position in the input box (characters)
  bool inputVisible = true;
  std::string actual;       // the read-only actual-value box
  bool scrollVisible = false;
  bool scrollEnabled = false;
  int32_t scrollMin = 0, scrollMax = 0, scrollValue = 0;  // 16-bit values
  int32_t upDownMin = 0, upDownMax = 0;                    // integer dialog only
};

class Dialog4Model {
 public:
  explicit Dialog4Model(bool integer);

  // Public members the drivers fill and read.
  double DIAmin[4] = {0, 0, 0, 0};
  double DIAmax[4] = {0, 0, 0, 0};
  double DIAval[4] = {0, 0, 0, 0};
  int16_t DIAabortflag = 0;

  bool integer() const { return integer_; }
  std::string caption;
  std::string dialogText;
  std::string label[4];

  // ---- events ----
  // The window became active (the first time in a showing: the rows are set up).
  void activate();
  // A character key in row r's input box (code 27 Esc, 8 Backspace, else the character).
  // Returns the key to hand on to the box (0: the key is dropped).
  char32_t keyPress(int r, char32_t key);
  // The user changed row r's input text (caret: position after the change).
  void inputEdited(int r, const std::string& text, int32_t caret);
  // Row r's input box got the focus.
  void inputFocused(int r);
  // Row r's scroll bar moved (continuously or finally).
  void scrolled(int r, int32_t value);
  // Row r's up-down control stepped by +1 or -1 (integer dialog).
  void upDown(int r, int step);
  void rowButton(int r, DialogRowButton b);
  void resetAll();
  void continueClicked();
  void abortClicked();  // also Esc
  void closeBox();

  // ---- state for the view ----
  const DialogRowView& row(int r) const { return rows_[r]; }
  bool closed() const { return closed_; }
  bool focusOnContinue() const { return focusContinue_; }
  double current(int r) const { return current_[r]; }
  double start(int r) const { return start_[r]; }

 private:
  void writeInput(int r, const std::string& text);
  void showStart(int r, bool opening);
  void changed(int r);
  std::string wholeText(double v) const;
  std::string patternText(double v) const;
  void close(int16_t abortFlag);

  bool integer_;
  DialogRowView rows_[4];
  double start_[4] = {0, 0, 0, 0};
  double current_[4] = {0, 0, 0, 0};
  bool initialised_ = false;
  bool scrollFeedback_ = true;
  bool keyHandling_ = false;
  bool closed_ = false;
  bool focusContinue_ = false;
};

// The design texts of the two windows.
constexpr const char* kIntDialogCaption = "Integer dialog window";
constexpr const char* kRealDialogCaption = "Real parameter dialog window";
constexpr const char* kIntDialogDesignText = "Please enter integers ...";

// Fills a model from a platform request (what the Qt window and tests share).
void dialog4FromRequest(Dialog4Model& m, const ValueDialogRequest& r);
// The result of a closed model.
ValueDialogResult dialog4Result(const Dialog4Model& m);

}  // namespace qlb
