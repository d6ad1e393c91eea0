#pragma once
// The geometry parameters dialog QFDIAGSC: edits the geo coordinates of the corner pixel
// centres, the reference unit and the reference scales of the accumulator's header as the
// user types, shows the pixel sizes and the borders of the corner pixels, reports the
// image's sizes in nature, on the map and in metres, and on Continue offers to write the
// changed header into the accumulator's Fix file.

#include <array>
#include <cstdint>
#include <string>

#include "fix/header.h"
#include "registerwindows/text_field.h"

namespace qlb {

// The edit fields, in the order of the window.
enum class GeoField { SWPX, SWPY, NEPX, NEPY, MapScalXEdit, MapScalYEdit };
inline constexpr size_t kGeoFieldCount = 6;

struct GeoFieldInfo {
  const char* name;     // control name
  int32_t maxLength;    // 0: none
  const char* tooltip;  // empty: none
};
extern const std::array<GeoFieldInfo, kGeoFieldCount> kGeoFields;

// The border and centre boxes around the picture of the image matrix.
struct GeoBorderBox {
  const char* name;
  const char* tooltip;
};
inline constexpr size_t kGeoBorderCount = 12;
extern const std::array<GeoBorderBox, kGeoBorderCount> kGeoBorders;

// The reference unit buttons, index 1..9 in the window.
struct GeoUnitButton {
  const char* caption;
  const char* tooltip;
  const char* unit;  // GeoNUni set on a click
  const char* code;  // the unit code that selects the button
};
inline constexpr size_t kGeoUnitCount = 9;
extern const std::array<GeoUnitButton, kGeoUnitCount> kGeoUnits;

// The dialog's unit code: the first two letters of the unit, blanks trimmed off both ends,
// upper-cased (no padding, "ME" stays "ME").
std::string geoUnitCode(const FIXHeader& h);
// The button (1..9) a unit code selects; 0 for none.
int32_t geoUnitButtonOf(const std::string& code);

// The "Show data" report of a header, lines ending in CR LF.
std::string geometryReport(const FIXHeader& h);
// One number field of the report: 24 characters, or "**" and the last 21 characters of a
// value too long for it.
std::string geometryReportField(double v);

class GeometryParamsModel {
 public:
  // ---- events ----
  void load();
  // The user changed a field's text (caret: position after the change).
  void fieldEdited(GeoField f, const std::string& text, int32_t caret);
  void fieldFocused(GeoField f);
  // The read-only pixel-size boxes seed the filter too (y: PIXY).
  void pixelSizeFocused(bool y);
  void unitClicked(int32_t index);  // 1..9
  void resetClicked();
  void continueClicked();
  void abortClicked();
  // The window's close box acts as Abort, as in the other header dialogs.
  void closeBoxClicked();
  void helpClicked();
  void showDataClicked();

  // ---- what the window shows ----
  std::array<TextField, kGeoFieldCount> fields;
  std::array<std::string, kGeoBorderCount> borders;
  std::string PIXX, PIXY;
  std::string MapScalXShow, MapScalYShow;
  std::string RefUnitShow;
  std::string Label1 = "SW pixel centre (X)", Label2 = "NE pixel centre (X)";
  std::string Label6 = "(Y)", Label7 = "(Y)";
  int32_t selectedUnit = 0;  // 1..9, 0 none
  bool closed = false;

  TextField& field(GeoField f) { return fields[static_cast<size_t>(f)]; }

 private:
  void fill(GeoField f, const std::string& text);
  void changed(GeoField f);
  void refresh();
  void selectUnit(int32_t index);
  void restoreSaved();

  Fixed4 savedSWPX_, savedSWPY_, savedNEPX_, savedNEPY_, savedScaX_, savedScaY_;
  FixText<8> savedUnit_;
  double pixelX_ = 1, pixelY_ = 1;
  bool refreshGuard_ = false;
};

}  // namespace qlb
