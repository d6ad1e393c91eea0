/*
 * Rewrites the text of a numeric box after each change into a number with a decimal comma, or puts
 * back the last text that passed. A call with a seed only stores that seed; a call without one
 * normalises the text, tests it with isDialogNumber and writes the result to the box. The stored
 * text belongs to all boxes together, so a box has to pass its seed on getting the focus, or a
 * rejected input would bring back another box's value.
 */
#include "core/textfilter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"

namespace qlb {

namespace {
NumTextFilterState gState;
}  // namespace

NumTextFilterState& numTextFilterState() { return gState; }
void resetNumTextFilter() { gState = NumTextFilterState{}; }

bool isDialogNumber(const std::string& text) {
  const std::string t = trimBlanks(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  bool comma = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9')
      ++digits;
    else if (t[i] == ',' && !comma)
      comma = true;
    else
      break;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++expDigits;
    // "1,5E" is refused for want of exponent digits, while "1,5E-3" passes.
    if (expDigits == 0) return false;
  }
  return i == t.size();
}

std::string dialogNumberText(double v) { return replaceAll(formatGeneral(v), ".", ","); }

std::string dialogRealText(double v) { return replaceAll(formatPattern(v, "####0.0#####"), ".", ","); }

void QLBNumTextFilter(QLBTextBox& box, const std::string& seed) {
  NumTextFilterState& st = gState;
  if (!seed.empty()) {
    st.lastValid = seed;
    return;
  }
  if (st.busy == -1) return;
  // Set before setText below, whose change event would otherwise start the filter again on its own
  // output.
  st.busy = -1;
  const int32_t caret = box.selStart();

  std::string t = replaceAll(box.text(), ".", ",");
  bool minus = false, plus = false;
  for (size_t i = 0; i < t.size(); ++i) {
    // The sign of an exponent ("1,5E-3") is not the sign of the number.
    const bool exponentSign = i > 0 && std::string_view("EeDd").find(t[i - 1]) != std::string_view::npos;
    if (t[i] == '-' && !exponentSign) minus = true;
    if (t[i] == '+' && !exponentSign) plus = true;
  }
  // A minus anywhere in the text makes the number negative, and a plus beside it makes it positive
  // again; fabs drops the sign that was parsed.
  if (minus) {
    const double a = std::fabs(QLBStrToDbl(t));
    t = dialogNumberText(plus ? a : -a);
  }
  const bool accepted =
      t.empty() || (isDialogNumber(t) && t.back() != '+' && t.back() != '-');
  if (accepted)
    st.lastValid = t;
  else
    t = st.lastValid;
  // An emptied box shows "0", although the empty text is what was remembered as valid.
  if (t.empty()) t = "0";

  bool caretToEnd = true;
  // Typing behind a lone zero replaces it: "05" becomes "5" and "-05" becomes "-5", with the caret
  // at the end.
  if (t == "00") {
    t = "0";
  } else if (t == "-00") {
    t = "-0";
  } else if (t.size() == 2 && t[0] == '0' && t[1] >= '1' && t[1] <= '9') {
    t = t.substr(1);
  } else if (t.size() == 3 && t[0] == '-' && t[1] == '0' && t[2] >= '1' && t[2] <= '9') {
    t = "-" + t.substr(2);
  } else if (t != "0") {
    caretToEnd = false;
  }
  box.setText(t);
  const int32_t len = static_cast<int32_t>(textLength(t));
  // The rewritten text can be shorter than the typed one, so a caret at 6 in a text of 4
  // characters moves to 4.
  box.setSelStart(caretToEnd ? len : std::min(caret, len));
  box.setSelLength(0);
  st.busy = 0;
}

}  // namespace qlb
