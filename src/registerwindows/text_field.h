#pragma once
// An edit field of a dialog model: its text and caret, and the view of it that the numeric
// text filter works on. Positions count characters (code points).

#include <cstdint>
#include <string>

#include "core/text.h"
#include "core/textfilter.h"

namespace qlb {

struct TextField {
  std::string text;
  int32_t caret = 0;
};

// The field as the numeric filter sees it; the filter's own rewrites land in the field.
class TextFieldBox : public QLBTextBox {
 public:
  explicit TextFieldBox(TextField& f) : f_(f) {}
  std::string text() const override { return f_.text; }
  void setText(const std::string& t) override { f_.text = t; }
  int32_t selStart() const override { return f_.caret; }
  void setSelStart(int32_t pos) override { f_.caret = pos; }
  void setSelLength(int32_t) override {}

 private:
  TextField& f_;
};

// Runs the numeric filter over the field, as a change of its text does.
inline void filterNumericField(TextField& f) {
  TextFieldBox box(f);
  QLBNumTextFilter(box, "");
}

// Seeds the numeric filter with a field's present value, as the field's focus does.
inline void seedNumericFilter(TextField& f, const std::string& value) {
  // The filter takes an empty seed for a change; an empty value is stored directly.
  if (value.empty()) {
    numTextFilterState().lastValid.clear();
    return;
  }
  TextFieldBox box(f);
  QLBNumTextFilter(box, value);
}

// A dialog's own fill of a field: the caret goes behind the new text.
inline void fillField(TextField& f, const std::string& text) {
  f.text = text;
  f.caret = static_cast<int32_t>(textLength(text));
}

}  // namespace qlb
