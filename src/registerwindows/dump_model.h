#pragma once
// The matrix dump and edit window QFSHODMP without a window system: the grey values of the
// accumulator around one centre pixel as a text table of 9 columns by 17 rows, navigation,
// band and font choice, the Dump, Edit and Paint modes, writing single values, inserting
// and deleting a pixel in the centre row, and the window's own undo stack.
//
// The window writes straight into RM00. Commands may replace RM00 under the open window,
// so every read and write is checked against RM00 as it is now, the undo records are
// dropped when RM00 changes its size, and nothing is written while a command runs.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"
#include "registerwindows/dump_window.h"

namespace qlb {

// Undo markers in place of a value: the record of an inserted and of a deleted pixel.
inline constexpr float DMPMarkInsert = -100994.0f;
inline constexpr float DMPMarkDelete = -100993.0f;

// One line of the table ends with CR LF.
// A value as a 12-character cell: ordinary, centre ("*...*") or outside the image ("[...]").
enum class DumpCell { Ordinary, Centre, Margin };
std::string DMPCellText(float value, DumpCell kind);
// The dump table of band `band` of a matrix around (cx, cy); columns and rows of the image
// and the geo reference from the header. Pixels the matrix does not hold are blank cells.
std::string DMPTable(const FIXMatrix& m, const FIXHeader& hdr, int32_t cx, int32_t cy,
                     int32_t band);

enum class DumpKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Space, Enter, Escape, Other };
enum class DumpFocus { Value, Window };
enum class DumpCorner { NW, NE, SW, SE };

struct DumpRgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const DumpRgb&, const DumpRgb&) = default;
};

struct DumpUndoRecord {
  int32_t column = 0;
  int32_t row = 0;
  int32_t band = 0;
  float value = 0;  // the value before the write, or a marker
  // Inserted or deleted pixel: per band of the matrix, the value the shift pushed out of
  // the row (the deleted pixel, or the last margin pixel of an insertion).
  std::vector<float> lost;
};

class DumpWindowModel {
 public:
  static constexpr int32_t kUndoSize = 4095;     // records at most
  static constexpr int32_t kUndoLimit = 4092;    // above: undo refused
  static constexpr std::array<int32_t, 19> DMPStepWidths = {
      0, 1, 2, 4, 5, 8, 10, 16, 20, 32, 50, 64, 100, 125, 128, 200, 250, 256, 500};
  static constexpr std::array<int32_t, 16> DMPFontSizes = {4,  4,  5,  6,  7,  8,  9,  10,
                                                           12, 14, 16, 17, 18, 19, 20, 21};

  // ---- what the window shows ----
  std::string Caption;
  std::string T;  // the dump table
  int32_t TFontSize = 8;
  std::string DMPXKoord, DMPYKoord, DMPGeoX, DMPGeoY, DMPZentralpunkt;
  std::string Schrittweitentext, Bandtext, Undotext, Schriftgroessenwert;
  std::string Hilfstext;
  DumpRgb HilfstextFore{0, 0, 64}, HilfstextBack{192, 192, 208};
  int32_t SchrittweitenScroll = 1;
  bool SchrittweitenScrollEnabled = true;
  int32_t BandScrollMax = 1;
  int32_t BandScroll = 1;
  int32_t HScroll1 = 5;
  // Write-protected window: New display, Insert and Delete pixel, Undo, Complete undo,
  // Abort, the value field with its label, "+/-" and the undo pointer with its label hidden.
  bool editControlsVisible = true;
  bool modeButtonsEnabled = true;  // Dump, Edit, Paint
  bool readWriteEnabled = true;    // Read, Write
  // Sizes in twips set by a resize (-1: as designed).
  int32_t TWidth = -1, THeight = -1, HilfstextWidth = -1, BottomRowTop = -1;

  // ---- state ----
  std::string DMPMode = "DUMP";
  int32_t DMPStep = 1;
  int32_t fontIndex = 4;
  float DMPActualValue = 0;
  int16_t DMPNoRecord = 0;
  int16_t DMPChanged = 0;
  int32_t DMPUndoPointer = 0;
  std::vector<DumpUndoRecord> DMPUndoStack = std::vector<DumpUndoRecord>(kUndoSize + 2);
  bool loaded = false;

  // Called when the shown texts have changed and the window should repaint at once.
  std::function<void()> Repaint;

  // ---- the value field DMPValue ----
  const std::string& valueText() const { return value_; }
  int32_t valueCaret() const { return caret_; }
  // The user changed the field's text (caret after the change): the Change handler runs.
  void valueEdited(const std::string& text, int32_t caret);
  // The field got the focus.
  void valueGotFocus();
  // A key pressed in the field; true when the key is dropped.
  bool valueKeyPress(DumpKey key);

  // ---- window events ----
  // mainWindowWidthTwips chooses the first font size.
  void load(double mainWindowWidthTwips);
  void activate();
  // Window-level key preview; true when the key is consumed.
  bool keyDown(DumpKey key);
  void resize(double widthTwips, double heightTwips);

  void clickAuf();
  void clickAb();
  void clickLinks();
  void clickRechts();
  void clickPing();
  void clickCorner(DumpCorner corner);
  void changeSchrittweitenScroll(int32_t position);
  void changeBandScroll(int32_t position);
  void changeHScroll1(int32_t position);
  void clickDumpEin();
  void clickEditEin();
  void clickPaintEin();
  void clickBildanzeige();
  void clickHilfe();
  void clickLesen();
  void clickSchreiben();
  void clickInvertieren();
  void clickPLoeschen();
  void clickPEinfuegen();
  void clickRueckgaengig();
  void clickAllesUndo();
  // Abort (also Esc): true when the window is to close (it has been unloaded).
  bool clickAbbrechen();
  // Close: the window is unloaded.
  void clickSchliessen();
  // Unload (Close, Abort, the close box, program end); runs once.
  void unload();

  // The focus the last action asked for (taken once).
  std::optional<DumpFocus> takeFocusRequest();

  void DMPDisplay();
  void DMPClampCentre();

  std::string helpTitle() const;
  std::string helpText() const;

 private:
  struct Shape {
    int lo[3] = {0, 0, 0}, hi[3] = {-1, -1, -1};
    int32_t columns = 0, rows = 0, bands = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  static Shape currentShape();
  void syncShape();
  bool editing() const { return DMPEditMode == -1; }
  // Whether the pixel (x, y, b) of RM00 may be written now; a refusal while a command runs
  // is written to the status field.
  bool writable(int32_t x, int32_t y, int32_t b);
  // True (and the refusal in the status field) while a command runs.
  bool refusedWhileBusy();
  bool readCentre(float& v) const;
  void writeCentre(float v);
  void undoPush();
  void undoPushMarker(float marker, std::vector<float> lost);
  void pushRecord(DumpUndoRecord r);
  bool undoStep();
  void completeUndo();
  // Shifts the centre row of every band one pixel left (delete) or right (insert) from
  // column x; returns the value each band lost.
  std::vector<float> shiftRow(int32_t x, int32_t y, bool left);
  void restoreLost(int32_t x, int32_t y, bool left, const std::vector<float>& lost);
  bool rowShiftable(int32_t x, int32_t y);
  void setMode(const std::string& mode);
  void setStep(int32_t position);
  void moveBy(int32_t dx, int32_t dy);
  void setValueText(const std::string& text);
  void valueChange();
  float fieldNumber() const;
  void focusValueOrWindow();
  void repaint();
  void showUndoPointer();
  static void box(const std::string& title, const std::string& text);

  std::string value_;
  int32_t caret_ = 0;
  bool valueGuard_ = false;
  std::optional<DumpFocus> focus_;
  Shape shape_;
  int quiet_ = 0;  // > 0: no repaint requests (the steps of a complete undo)
  int16_t accChangedAtOpen_ = 0;
  uint64_t runsAtOpen_ = 0;
};

}  // namespace qlb
