#pragma once
// The register panel at the top of the main window (the parameters of one register), the
// column of 32 register buttons at its left edge, and the register popup. The texts and
// looks are kept here; the window shows them and hands clicks back.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qlb {

// What the panel shows.
struct RegisterPanel {
  std::string RMName;
  bool RMNameEnabled = true;
  std::string TextDatei;
  std::string TextDatenformat;
  std::string TextNofB;
  std::string TextBildgröße;
  std::string TextRadType;
  std::string TextBLev;
  std::string TextWLev;
  std::string TextMBNetto;
  std::string TextSWPosition;
  std::string TextNaturgröße;
  std::string TextKartenauflösung;
  std::string LabGeändert;
  std::string LabGeschützt;
  std::string LabRestorable;
};
extern RegisterPanel HFPanel;
// Called after the panel (or one of its labels) changed.
extern std::function<void()> HFPanelObserver;

// Looks of the toolbar's two tool buttons 30 and 31: true pressed (down picture), false
// released (disabled picture).
extern bool HFToolButton30Down;
extern bool HFToolButton31Down;
// Sets both looks from PaintToolMode (0: button 30 down, 1: button 31 down, else both up).
void HFToolButtonsFromMode();

// Looks of the register buttons: true the occupied picture, false the empty one.
extern std::array<bool, 32> HFRegisterButtonOccupied;
extern std::function<void()> HFRegisterButtonsObserver;

extern int16_t RMMenuUnlocked;   // -1 while dangerous register writes are allowed

// Start-up state of the popup lock (0).
void resetRegisterPopupLock();

// The data-type name shown for the first three letters of a header's data type.
std::string panelDataTypeName(const std::string& dataType);

// Fills the panel for register n; nothing while the display is disabled, and the panel
// stays as it is when the coordinate parameters end with an abort or cancel code. The
// program-wide error code is left as it was.
void QLBRegisterInfoShow(int32_t n);

// ---- register buttons and popup ------------------------------------------------------------
// Tooltip of register button i.
std::string registerButtonTooltip(int32_t i);

// State of one entry of the register popup while it is open.
struct PopupItemState {
  std::string caption;
  bool enabled = true;
};
// Entries of the register popup (mnuRegister 11 .. 61, mnuRegisterU 100 .. 131) by control and
// index, as prepared for the register last right-clicked.
extern std::map<std::pair<std::string, int32_t>, PopupItemState> HFRegisterPopup;
// Sets captions and enabled states of the popup for register `index`.
void prepareRegisterPopup(int32_t index);
// Shows the prepared popup at the mouse and handles the choice (installed by the window).
extern std::function<void()> HFShowRegisterPopup;

// A register button was released: left button displays a used register, right button opens
// the popup.
void ShowReg_MouseUp(int16_t Index, int16_t Button, int16_t Shift, float X, float Y);
void mnuRegister_Click(int32_t Index);
void mnuRegisterU_Click(int32_t Index);

}  // namespace qlb
