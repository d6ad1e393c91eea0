#pragma once
// The filter that keeps the numeric text boxes of the dialogs numeric while the user types.
// It works on a small text-box abstraction so that it runs without a window system.

#include <cstdint>
#include <string>

namespace qlb {

// What the filter needs of a text box. Positions count characters (code points).
class QLBTextBox {
 public:
  virtual ~QLBTextBox() = default;
  virtual std::string text() const = 0;
  // Setting the text may fire the box's change event (and so call the filter again).
  virtual void setText(const std::string& text) = 0;
  virtual int32_t selStart() const = 0;
  virtual void setSelStart(int32_t pos) = 0;
  virtual void setSelLength(int32_t len) = 0;
};

// Called with the box's current value as seed when the box gets the focus (remembers it
// as the last valid text), and with an empty seed on every change of its text.
void QLBNumTextFilter(QLBTextBox& box, const std::string& seed);

// The filter's state, shared by all boxes of all windows.
struct NumTextFilterState {
  int16_t busy = 0;  // -1 while the filter runs
  std::string lastValid;
};
NumTextFilterState& numTextFilterState();
void resetNumTextFilter();

// The number test of the filter: optional sign, digits with at most one decimal comma
// (at least one digit), optional exponent E/D with optional sign and digits, blanks around.
bool isDialogNumber(const std::string& text);
// A number as the dialogs show it: general format with a decimal comma.
std::string dialogNumberText(double v);
// A number in a real-valued box: "####0.0#####" with a decimal comma, so at least one digit
// on each side of the comma and at most six decimals ("315,0", "0,25", "0,333333").
std::string dialogRealText(double v);

}  // namespace qlb
