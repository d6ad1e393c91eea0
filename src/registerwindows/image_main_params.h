#pragma once
// The image main parameters dialog QFDIAISC: shows and changes the accumulator's data type
// and number of bands. Every change runs at once as a command of the engine ("SetDatatype",
// "Bandanzahl ändern", "Rückgängig"); the dialog keeps its controls in step with the header,
// remembers the header's values at opening for Abort, and on Continue offers to save a
// changed accumulator to its Fix file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "fix/header.h"

namespace qlb {

struct DataTypeButton {
  const char* name;     // control name
  const char* caption;
  const char* tooltip;  // empty: none
  const char* range;    // first line of the "Are you sure?" question
  const char* warning;  // empty: none
  const char* code;     // T1 of "SetDatatype"
  bool grey;            // drawn in grey text (still selectable)
};
inline constexpr size_t kDataTypeButtonCount = 16;
extern const std::array<DataTypeButton, kDataTypeButtonCount> kDataTypeButtons;
inline constexpr int32_t kFixpointButton = 9;

// The question a data-type button asks.
std::string dataTypeQuestion(const DataTypeButton& b);

class ImageMainParamsModel {
 public:
  // ---- events ----
  void load();
  void dataTypeClicked(int32_t index);
  // The band scroll bar's change and scroll events alike.
  void bandScrolled(int32_t value);
  void undoClicked();
  void continueClicked();
  void abortClicked();
  // The window's close box (a close the user asked for).
  void closeBoxClicked();
  void helpClicked();

  // ---- what the window shows ----
  int32_t scrollMax = 32;
  int32_t scrollValue = 1;
  std::string bandText;
  int32_t selectedType = kFixpointButton;
  std::string columnsText, rowsText;
  bool closed = false;

  // The dialog's own updates of its controls go through these while the matching guard is
  // set; the window binds them to its controls, whose change events come back to the
  // handlers above and must then do nothing.
  std::function<void(int32_t index)> onSelectType;
  std::function<void(int32_t value)> onScrollValue;

  bool optionGuard = false;
  bool scrollGuard = false;

 private:
  void selectHeaderType();
  void setScroll(int32_t value);
  void restoreAndClose();

  FixText<8> savedType_;
  uint8_t savedBands_ = 1;
  int16_t savedChanged_ = 0;
  bool commandSent_ = false;
};

// The number of bands of the accumulator's matrix (0 without one).
int32_t accumulatorBandCount();

}  // namespace qlb
