#pragma once
// The register control table QFDIARMN: a modeless window in which the user inspects the 32
// image registers (identification, in use or not, file name, matrix bounds, size in memory,
// the whole header as a listing) and copies the accumulator into a register, a register
// into the accumulator, or releases registers. Selecting an occupied register by a click
// also shows it in the main window and fills the main window's register panel.
//
// The window works on the registers directly, not through the command engine; its four
// register actions pass the user-action gate, so that a register a running command uses is
// never released or replaced from here.

#include <array>
#include <cstdint>
#include <string>

#include "fix/header.h"

namespace qlb {

inline constexpr const char* kFormRegisterControl = "QFDIARMN";
inline constexpr const char* kCaptionRegisterControl = "Quelba - Image register control form";

struct RegisterButtonColour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const RegisterButtonColour&, const RegisterButtonColour&) = default;
};

// Bounds of a register's pixel matrix (columns, rows, bands) and its gross size in MByte,
// frame included, computed in single precision.
struct RegisterBoundsAndSize {
  int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1, b0 = 0, b1 = -1;
  float mbyte = 0;
};
RegisterBoundsAndSize RMBoundsAndSize(int32_t n);

// The header listing: one line per field, the label padded to 23 characters, CR LF.
std::string registerHeaderListing(const FIXHeader& hdr);
// The listing's description of a data-type field (its first three characters, exact case).
std::string registerDataTypeDescription(const FixText<8>& dataType);
// Tooltip of register button n: "RM00: (accumulator)" ... "RM31:".
std::string registerControlTooltip(int32_t n);

class RegisterControlModel {
 public:
  // Window state, -1 true, 0 false.
  int16_t Showflag = 0;   // a selection may also show the register in the main window
  int16_t Platzflag = 0;  // the next selection writes no "Shown" status text
  int16_t Firstflag = 0;  // the first focus event of a register button selects nothing

  // ---- events ----
  void load();
  void activate();
  void clickRegister(int32_t n);
  void focusRegister(int32_t n);
  void clickLoad();
  void clickRestore();
  void clickDeallocate();
  void clickDeallocateAll();

  // ---- what the window shows ----
  std::array<bool, 32> buttonOccupied{};  // the normal picture, else the empty-register one
  std::array<RegisterButtonColour, 32> buttonColour{};
  std::string Text1;       // "RM05:"
  std::string Statustext;  // "busy" or "Unbenutzt"
  std::string Dateitext;
  std::string TDimensionen;
  std::string TMByte;
  std::string Kopftext;
  bool detailsVisible = false;  // file name, dimensions, size and listing
  bool restoreEnabled = false, deallocateEnabled = false, deallocateAllEnabled = false;
  // Counts the fills of the listing, so that the window repaints it at once.
  uint64_t listingVersion = 0;

  // Selects register n as a click does (the other events call it too).
  void select(int32_t n);
};

}  // namespace qlb
