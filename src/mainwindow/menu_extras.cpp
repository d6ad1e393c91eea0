/*
 * Dispatches Extras clicks through a map from item index to handler, and falls back on the menu
 * table for an index without an entry. The register items ask for two numbers and repeat the
 * question while both are equal, then call the register functions directly, without going through
 * the command sender. The graticule and Tiff items send commands. The last swap pair and the
 * graticule values live in variables of this unit until resetExtrasMenuMemory clears them.
 */
#include "mainwindow/menu_extras.h"

#include <cmath>
#include <map>
#include <utility>

#include "core/errors.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "registerwindows/register_control.h"

namespace qlb {

namespace {

constexpr int32_t kLastRegister = 31;

// A static inside the function is created on the first call, so handlers can be registered during
// static initialisation, whatever the order.
std::map<int32_t, ExtrasItemHandler>& itemHandlers() {
  static std::map<int32_t, ExtrasItemHandler> h;
  return h;
}

// The pair "Change registers" remembers between clicks.
int32_t swapRegisterA = 0;
int32_t swapRegisterB = 0;

// The values the graticule dialog remembers.
struct GraticuleMemory {
  // A 0 here stands for a value not yet given; extrasGraticule replaces it when the dialog is
  // opened.
  double distanceX = 0, distanceY = 0, grey = 0;
  int32_t width = 0;
};
GraticuleMemory graticule;

// Asks two register numbers in the integer dialog; false when it was cancelled.
bool askRegisterPair(const char* caption, const char* label1, const char* label2, int32_t& a,
                     int32_t& b) {
  int32_t unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4(caption, "", label1, 0, kLastRegister, a, label2, 0, kLastRegister, b, "", 0, 0, unused3,
                "", 0, 0, unused4, abortFlag);
  return abortFlag != -1;
}

}  // namespace

void registerExtrasItem(int32_t index, ExtrasItemHandler handler) {
  if (handler)
    itemHandlers()[index] = std::move(handler);
  else
    itemHandlers().erase(index);
}

bool hasExtrasItem(int32_t index) { return itemHandlers().count(index) != 0; }

void mnuExtras_Click(int Index) {
  auto it = itemHandlers().find(Index);
  if (it != itemHandlers().end()) {
    // A copy: the handler may register or remove items itself.
    const ExtrasItemHandler handler = it->second;
    handler();
    return;
  }
  const MenuItem* item = findMenuItem("mnuExtras", Index);
  // Reached only without a registered handler; the null test covers an index that the menu does
  // not have.
  if (item && !item->isSeparator() && !menuHasChildren(*item)) menuItemDefaultClick(*item);
}

void extrasRegisterControlTable() {
  if (!platform().showWindow(kFormRegisterControl, false)) reportNotAvailable(kCaptionRegisterControl);
}

void mnuTiffParser_Click(int Index) {
  switch (Index) {
    case 10: sendMenuCommand("Tiff-Parser", "NIL"); break;
    case 20: sendMenuCommand("Tiff-Parser/Facsimile", "NIL"); break;
    case 30: sendMenuCommand("Tiff-Facs-Anzeigen", "NIL"); break;
    case 40:
      sendMenuCommand("Tiff-Facs-Löschen", "NIL");
      platform().setStatusText("Facsimile records deleted.");
      break;
    default: break;
  }
}

void extrasCopyRegister() {
  for (;;) {
    // Declared inside the loop, so after an equal pair the dialog starts at 0 and 0 again.
    // Accepting it unchanged therefore just asks again; only a cancel or two different numbers end
    // the loop.
    int32_t source = 0, target = 0;
    if (!askRegisterPair("Copy an image register", "Source register", "Target register", source, target))
      return;
    if (source == target) continue;
    FIXErrCode = 0;
    DIPRegCopyByNumber(source, target);
    return;
  }
}

void extrasChangeRegisters() {
  for (;;) {
    // The dialog works on copies, so a cancel keeps the old pair. An accepted pair is stored
    // before the equality test, so the repeated dialog shows what was just entered.
    int32_t a = swapRegisterA, b = swapRegisterB;
    if (!askRegisterPair("Swap two image registers", "Register A", "Register B", a, b)) return;
    swapRegisterA = a;
    swapRegisterB = b;
    if (a == b) continue;
    FIXErrCode = 0;
    DIPRegSwapByNumber(a, b);
    return;
  }
}

void extrasGraticule() {
  double dx = graticule.distanceX, dy = graticule.distanceY, grey = graticule.grey;
  double width = graticule.width;
  // Distance Y gets its default only together with X: 0 and 0 become 10 and 10, 0 and 5 become 10
  // and 5, but 20 and 0 stay as they are.
  if (dx == 0) {
    dx = 10;
    if (dy == 0) dy = 10;
  }
  if (grey == 0) grey = 255;
  if (width == 0) width = 1;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Graticule plot", "", "Distance X", 0, 1000000, dx, "Distance Y", 0, 1000000, dy, "Line grey value",
                -255, 255, grey, "Line width", 1, 5, width, abortFlag);
  if (abortFlag == -1) return;
  // Stored only after acceptance. In the default rounding mode nearbyint makes 2.5 a width of 2
  // and 3.5 a width of 4.
  graticule = {dx, dy, grey, static_cast<int32_t>(std::nearbyint(width))};
  CmdParD1 = grey;
  sendMenuCommand("Netzlinien zeichnen", "UNI", graticule.width, 0, dx, dy);
}

void registerRegisterExtrasItems() {
  registerExtrasItem(10, extrasRegisterControlTable);
  registerExtrasItem(18, extrasCopyRegister);
  registerExtrasItem(20, extrasChangeRegisters);
}

void resetExtrasMenuMemory() {
  swapRegisterA = swapRegisterB = 0;
  graticule = {};
}

}  // namespace qlb
