/*
 * Keeps four values inside their limits while text, keys, scroll bars and small buttons change
 * them. activate() copies the limited DIAval into start_ and current_; text written or typed after
 * that goes through changed(), which parses it, limits the number and updates the actual box, the
 * scroll bar and current_. continueClicked() copies current_ back into DIAval, while an abort
 * leaves the limited start values there. The drivers at the end pack their arguments into a
 * request, let the platform run the dialog and write the values back to the caller.
 */
#include "core/valuedialog.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"
#include "core/textfilter.h"

namespace qlb {

namespace {

// The activation's limiting: below the minimum first, then above the maximum, so that with
// crossed limits a value ends at the upper one.
double limitedStart(double v, double lo, double hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// The change handling's limiting: the maximum first, then the minimum.
double limitedInput(double v, double lo, double hi) {
  // With crossed limits, minimum 10 and maximum 5, a 7 becomes 5 and then 10 here, while
  // limitedStart() takes it to 10 and then 5.
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// The value is clamped before the cast, because converting a double outside the target's range to
// an integer is undefined. 40000 gives 32767 and 2.5 gives 2.
int32_t toInt16(double v) { return static_cast<int32_t>(roundHalfEven(std::clamp(v, -32768.0, 32767.0))); }
int32_t toInt32(double v) {
  return static_cast<int32_t>(roundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Row r's input box as the numeric filter sees it.
class RowBox : public QLBTextBox {
 public:
  // The filter's edits go straight into the row and do not pass through writeInput(), so a filter
  // run inside changed() does not call changed() again.
  explicit RowBox(DialogRowView& row) : row_(row) {}
  std::string text() const override { return row_.input; }
  void setText(const std::string& t) override { row_.input = t; }
  int32_t selStart() const override { return row_.caret; }
  void setSelStart(int32_t pos) override { row_.caret = pos; }
  void setSelLength(int32_t) override {}

 private:
  DialogRowView& row_;
};

}  // namespace

Dialog4Model::Dialog4Model(bool integer) : integer_(integer) {
  caption = integer ? kIntDialogCaption : kRealDialogCaption;
  dialogText = integer ? kIntDialogDesignText : "";
}

std::string Dialog4Model::wholeText(double v) const {
  return formatPattern(roundHalfEven(v), "0");
}

std::string Dialog4Model::patternText(double v) const { return dialogRealText(v); }

// Opening shows the start value as short as it goes, a reset with the pattern. Either text
// may round it, but the row keeps the start value itself (limited as a typed one would be):
// a dialog opened or reset and then confirmed gives back what the caller passed, a pixel size
// of 1/1200 degree too, not the rounded text.
void Dialog4Model::showStart(int r, bool opening) {
  if (integer_) {
    writeInput(r, wholeText(start_[r]));
    return;
  }
  const std::string shown = opening ? dialogNumberText(start_[r]) : patternText(start_[r]);
  writeInput(r, shown);
  if (rows_[r].input != shown) return;  // the filter refused it (not a number)
  const double n = limitedInput(start_[r], DIAmin[r], DIAmax[r]);
  rows_[r].actual = patternText(n);
  if (rows_[r].scrollEnabled) rows_[r].scrollValue = toInt16(10 * n);
  current_[r] = n;
}

void Dialog4Model::activate() {
  // close() clears initialised_, so the next showing sets the rows up again from DIAval, while a
  // mere re-activation keeps what the user has typed.
  if (!initialised_) {
    scrollFeedback_ = true;
    for (int r = 0; r < 4; ++r)
      if (DIAval[r] < DIAmin[r]) DIAval[r] = DIAmin[r];
    // The minimum pass comes before the maximum pass, the same order as in limitedStart(), which
    // runDialog() uses to rebuild these values after an abort.
    for (int r = 0; r < 4; ++r)
      if (DIAval[r] > DIAmax[r]) DIAval[r] = DIAmax[r];
    for (int r = 0; r < 4; ++r) {
      DialogRowView& row = rows_[r];
      start_[r] = current_[r] = DIAval[r];
      row.label = label[r];
      row.inputVisible = true;
      if (integer_) {
        row.upDownMin = toInt32(DIAmin[r]);
        row.upDownMax = toInt32(DIAmax[r]);
        const bool big = std::fabs(static_cast<float>(DIAmax[r])) >= 32767 ||
                         std::fabs(static_cast<float>(DIAmin[r])) >= 32767;
        row.scrollVisible = row.scrollEnabled = !big;
        if (!big) {
          row.scrollMax = toInt16(DIAmax[r]);
          row.scrollMin = toInt16(DIAmin[r]);
          row.scrollValue = toInt16(DIAval[r]);
        }
      } else {
        // Tenths on a 16-bit bar: a range whose scaled limits do not fit gets no bar.
        const bool narrow = std::fabs(static_cast<float>(DIAmax[r]) -
                                      static_cast<float>(DIAmin[r])) < 3276.7f;
        // Both tests are needed: limits 3000 and 5000 are narrow but scale to 50000, and limits
        // -3000 and 3000 scale to 30000 but span 6000.
        const bool fits = std::fabs(10 * DIAmax[r]) <= 32767 && std::fabs(10 * DIAmin[r]) <= 32767;
        row.scrollVisible = row.scrollEnabled = narrow && fits;
        if (row.scrollVisible) {
          row.scrollMax = toInt16(10 * DIAmax[r]);
          row.scrollMin = toInt16(10 * DIAmin[r]);
          row.scrollValue = toInt16(10 * DIAval[r]);
        }
      }
    }
    // This runs after all rows have their limits and bars, because changed() reads DIAmin, DIAmax
    // and scrollEnabled.
    for (int r = 0; r < 4; ++r) showStart(r, true);
    // The first row stays visible even with equal limits. An unused row is hidden but keeps its
    // value, and continueClicked() writes that back like the others.
    for (int r = 1; r < 4; ++r) {
      if (DIAmin[r] != DIAmax[r]) continue;
      rows_[r].inputVisible = false;
      if (integer_) {
        rows_[r].label = "...";
      } else {
        rows_[r].scrollVisible = rows_[r].scrollEnabled = false;
        rows_[r].label.clear();
      }
    }
    initialised_ = true;
    closed_ = false;
  }
  focusContinue_ = true;
}

void Dialog4Model::writeInput(int r, const std::string& text) {
  rows_[r].input = text;
  rows_[r].caret = static_cast<int32_t>(textLength(text));
  if (!keyHandling_) changed(r);
}

// The limits act on the number, not on the input text: with limits 0 and 100, an input of 250
// stays in the box while the actual box and current_ go to 100. So a number may pass below the
// minimum while it is being typed.
void Dialog4Model::changed(int r) {
  DialogRowView& row = rows_[r];
  if (!integer_) {
    RowBox box(row);
    QLBNumTextFilter(box, "");
  }
  const double n = limitedInput(QLBStrToDbl(row.input), DIAmin[r], DIAmax[r]);
  row.actual = integer_ ? wholeText(n) : patternText(n);
  // While this is false, scrolled() stores a position but writes no text, so setting the bar from
  // the text cannot rewrite the text being typed.
  scrollFeedback_ = false;
  if (row.scrollEnabled) row.scrollValue = toInt16(integer_ ? n : 10 * n);
  current_[r] = n;
  scrollFeedback_ = true;
}

char32_t Dialog4Model::keyPress(int r, char32_t key) {
  if (!integer_) return key == U'.' ? U',' : key;
  keyHandling_ = true;
  // A box that reads as zero is emptied first, so that typing 5 over 0 gives 5 and not 05. The row
  // is changed directly, so current_ stays until the edit arrives through inputEdited().
  if (QLBStrToDbl(rows_[r].input) == 0) {
    rows_[r].input.clear();
    rows_[r].caret = 0;
  }
  keyHandling_ = false;
  if (key == 27) {
    writeInput(r, wholeText(start_[r]));
    return 0;
  }
  // Minus works as a sign switch wherever the caret stands: 12 becomes -12 and the next press
  // makes it 12 again. The key is dropped, because the text is already complete.
  if (key == U'-') {
    writeInput(r, wholeText(-QLBStrToDbl(rows_[r].input)));
    return 0;
  }
  if ((key >= U'0' && key <= U'9') || key == 8) return key;
  return 0;
}

void Dialog4Model::inputEdited(int r, const std::string& text, int32_t caret) {
  rows_[r].input = text;
  rows_[r].caret = caret;
  if (!keyHandling_) changed(r);
}

void Dialog4Model::inputFocused(int r) {
  if (integer_) return;
  RowBox box(rows_[r]);
  QLBNumTextFilter(box, rows_[r].actual);
}

void Dialog4Model::scrolled(int r, int32_t value) {
  rows_[r].scrollValue = value;
  if (!scrollFeedback_) return;
  writeInput(r, integer_ ? std::to_string(value) : patternText(value / 10.0));
}

void Dialog4Model::upDown(int r, int step) {
  if (!integer_) return;
  const DialogRowView& row = rows_[r];
  // The step starts from the limited current_, not from the text. std::clamp needs its lower bound
  // first, so min and max put crossed limits in order.
  const double v = std::clamp(current_[r] + step, static_cast<double>(std::min(row.upDownMin, row.upDownMax)),
                              static_cast<double>(std::max(row.upDownMin, row.upDownMax)));
  writeInput(r, wholeText(v));
}

void Dialog4Model::rowButton(int r, DialogRowButton b) {
  auto show = [&](double v) { writeInput(r, integer_ ? wholeText(v) : patternText(v)); };
  // cur refers to current_[r], which changed() overwrites during show() with the number parsed
  // from the written text. An integer row at 5 halved is 2.5, shows 2 and continues from 2.
  double& cur = current_[r];
  switch (b) {
    case DialogRowButton::Sign:
      cur = limitedInput(-cur, DIAmin[r], DIAmax[r]);
      show(cur);
      break;
    case DialogRowButton::Double:
      // The third row keeps its value once doubling would leave the 32-bit range.
      if (r == 2 && std::fabs(cur) > 1073741823.5) return;
      cur = limitedInput(2 * cur, DIAmin[r], DIAmax[r]);
      show(cur);
      break;
    case DialogRowButton::Half:
      cur = cur / 2;
      show(cur);
      break;
    case DialogRowButton::Minimum:
      show(DIAmin[r]);
      break;
    case DialogRowButton::Maximum:
      show(DIAmax[r]);
      break;
    case DialogRowButton::Reset:
      showStart(r, false);
      break;
    case DialogRowButton::Clear:
      writeInput(r, integer_ ? "0" : patternText(0));
      break;
  }
}

void Dialog4Model::resetAll() {
  for (int r = 0; r < 4; ++r) {
    current_[r] = start_[r];
    showStart(r, false);
  }
}

void Dialog4Model::close(int16_t abortFlag) {
  DIAabortflag = abortFlag;
  initialised_ = false;
  closed_ = true;
}

void Dialog4Model::continueClicked() {
  for (int r = 0; r < 4; ++r) DIAval[r] = integer_ ? roundHalfEven(current_[r]) : current_[r];
  close(0);
}

void Dialog4Model::abortClicked() { close(-1); }
void Dialog4Model::closeBox() { close(-1); }

// To be called before activate(), which copies labels and values into the rows. An empty title
// keeps the constructor's caption; an empty text replaces the design text in the integer dialog
// but not in the real one.
void dialog4FromRequest(Dialog4Model& m, const ValueDialogRequest& r) {
  if (!r.title.empty()) m.caption = r.title;
  if (m.integer() || !r.text.empty()) m.dialogText = r.text;
  for (int i = 0; i < 4; ++i) {
    m.label[i] = r.caption[i];
    m.DIAmin[i] = r.minimum[i];
    m.DIAmax[i] = r.maximum[i];
    m.DIAval[i] = r.value[i];
  }
}

ValueDialogResult dialog4Result(const Dialog4Model& m) {
  ValueDialogResult res;
  // DIAabortflag starts at 0, so the answer has a meaning once the model has closed, not before.
  res.accepted = m.DIAabortflag == 0;
  for (int i = 0; i < 4; ++i) res.value[i] = m.DIAval[i];
  return res;
}

namespace {

// Runs the dialog through the platform; after an abort the values are the start values as
// the activation limited them.
ValueDialogResult runDialog(ValueDialogRequest& q, int16_t& abortFlag) {
  ValueDialogResult a = platform().valueDialog(q);
  if (!a.accepted) {
    for (int i = 0; i < 4; ++i) a.value[i] = limitedStart(q.value[i], q.minimum[i], q.maximum[i]);
  }
  abortFlag = a.accepted ? 0 : -1;
  return a;
}

}  // namespace

namespace {

// Every int32_t is exact in a double, so integers enter the request unchanged; toInt32() rounds
// and clamps what comes back.
template <class T>
void runDriver(bool integer, const std::string& caption, const std::string& text,
               const std::string* const labels[4], const T mins[4], const T maxs[4],
               T* const vals[4], int16_t& abortFlag) {
  ValueDialogRequest q;
  q.integer = integer;
  q.title = caption;
  q.text = text;
  for (int i = 0; i < 4; ++i) {
    q.caption[i] = *labels[i];
    q.minimum[i] = mins[i];
    q.maximum[i] = maxs[i];
    q.value[i] = *vals[i];
  }
  ValueDialogResult a = runDialog(q, abortFlag);
  for (int i = 0; i < 4; ++i) {
    if constexpr (std::is_integral_v<T>)
      *vals[i] = toInt32(a.value[i]);
    else
      *vals[i] = a.value[i];
  }
}

}  // namespace

void QLBDialogInt4(const std::string& caption, const std::string& text,
                   const std::string& label1, int32_t min1, int32_t max1, int32_t& val1,
                   const std::string& label2, int32_t min2, int32_t max2, int32_t& val2,
                   const std::string& label3, int32_t min3, int32_t max3, int32_t& val3,
                   const std::string& label4, int32_t min4, int32_t max4, int32_t& val4,
                   int16_t& abortFlag) {
  const std::string* labels[4] = {&label1, &label2, &label3, &label4};
  const int32_t mins[4] = {min1, min2, min3, min4};
  const int32_t maxs[4] = {max1, max2, max3, max4};
  int32_t* vals[4] = {&val1, &val2, &val3, &val4};
  runDriver(true, caption, text, labels, mins, maxs, vals, abortFlag);
}

void QLBDialogDbl4(const std::string& caption, const std::string& text,
                   const std::string& label1, double min1, double max1, double& val1,
                   const std::string& label2, double min2, double max2, double& val2,
                   const std::string& label3, double min3, double max3, double& val3,
                   const std::string& label4, double min4, double max4, double& val4,
                   int16_t& abortFlag) {
  const std::string* labels[4] = {&label1, &label2, &label3, &label4};
  const double mins[4] = {min1, min2, min3, min4};
  const double maxs[4] = {max1, max2, max3, max4};
  double* vals[4] = {&val1, &val2, &val3, &val4};
  runDriver(false, caption, text, labels, mins, maxs, vals, abortFlag);
}

}  // namespace qlb
