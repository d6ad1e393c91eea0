#pragma once
// The statistics and histogram window QFSHOSTA as a model: the field texts, the zoom and
// shift state of the histogram, the column sums, the drawing as lines in logical units
// (768 columns x 164 units, y downwards from the top), the value labels, the dump and the
// help. The window widget forwards its buttons and paints what the model holds.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qlb {

// The step width the opener sets before the window is shown; the statistics limit it to
// 1 .. 16 and write it back.
extern int32_t DefaultStepWidth;

struct StaColour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const StaColour&, const StaColour&) = default;
};

// A line of the histogram drawing in logical units (12 twips each).
struct StaLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  StaColour colour;
};

// A text field of the window with its label and tool tip.
struct StaFieldSpec {
  const char* control;
  const char* label;
  const char* tip;
};

class StatisticsWindowModel {
 public:
  static constexpr const char* kFormName = "QFSHOSTA";
  static constexpr const char* kCaption = "Quelba - radiometric statistics and histogram";
  static constexpr int kColumns = 768;
  static constexpr double kHeight = 164;
  static constexpr int kFirstColumn = -3;
  static constexpr int kLastColumn = 770;

  // The fields in their order on the window.
  static const std::vector<StaFieldSpec>& fields();

  double HistoFac = 1;
  double HistoStart = 0;
  double HistoWidth = 1;

  // The load sequence (also "Re&build"): statistics of the accumulator, fields, drawing.
  void load();

  // Buttons.
  void heightDiv10();   // "Height / 10"
  void heightMul10();   // "Höhe * 10"
  void widthDiv10();    // "Width / 10"
  void widthMul10();    // "Breite * 10"
  void shiftLeft();     // "Shift &Left"
  void shiftRight();    // "Shift &Right"
  void reset();         // "&Reset"
  void rebuild() { load(); }  // "Re&build"
  void dump() const;    // "&Dump": the column table into the text window
  void help() const;    // "&Help"

  // Recomputes the column sums, the lines and the labels.
  void draw();

  // The text of a field by its control name ("Text1", "TextSum", ...).
  std::string text(const std::string& control) const;
  const std::vector<StaLine>& lines() const { return lines_; }
  // Column sum of column c, kFirstColumn <= c <= kLastColumn, of the last drawing.
  double columnSum(int c) const { return columns_[static_cast<size_t>(c - kFirstColumn)]; }
  // Pixel count of a full column.
  double fullHeight() const { return fullHeight_; }
  const std::array<std::string, 7>& histolinks() const { return histolinks_; }
  const std::string& historechts() const { return historechts_; }
  const std::string& histooben() const { return histooben_; }

  std::string dumpText() const;
  static std::string helpText();

 private:
  void fillFields();
  void fillLimits();
  void snap();

  std::map<std::string, std::string> texts_;
  std::array<double, kLastColumn - kFirstColumn + 1> columns_{};
  std::vector<StaLine> lines_;
  double fullHeight_ = 100;
  std::array<std::string, 7> histolinks_;
  std::string historechts_;
  std::string histooben_;
};

}  // namespace qlb
