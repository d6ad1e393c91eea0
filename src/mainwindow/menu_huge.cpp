/*
 * Handles the huge-image menu: each known index runs one item, which asks for its files, then for
 * numbers if it needs them, and sends one command with the file names in it. The numbers live in
 * one Memory object that is filled with start values at the first click and changed by the items
 * here only after an accepted dialog. Cancelling a file dialog puts the item's own abort text in
 * the status line. Indexes not listed fall back to their menu-table entry.
 */
#include "mainwindow/menu_huge.h"

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_huge_items.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"

namespace qlb {

namespace {

constexpr const char* kControl = "mnuRiesenbild";
constexpr const char* kFixFilter = "Fiximages|*.fix";

// Values kept between clicks for the life of the main window.
struct Memory {
  // Tells zeros that mean "not loaded yet" from zeros that are real values, such as the four join
  // widths.
  bool initialised = false;
  int32_t tilesX = 0, tilesY = 0;
  int32_t reduction = 0, reductionFilter = 0;
  int32_t enlargement = 0;
  int32_t joinRight = 0, joinAbove = 0, joinLeft = 0, joinBelow = 0;
  double convA = 0, convQ = 0, convB = 0, convType = 0;
};
Memory memory;

// Runs at each click but does its work once, until a reset clears the flag. The start values are a
// 4 x 4 tiling, reduction by 2 with filter 1, which is Gauss-3 in the dialog's list counted from
// 0, and enlargement by 2.
void initialise() {
  if (memory.initialised) return;
  memory.tilesX = memory.tilesY = 4;
  memory.reduction = 2;
  memory.reductionFilter = 1;
  memory.enlargement = 2;
  memory.convA = 0;
  memory.convQ = 255;
  memory.convB = 255;
  memory.convType = -1;
  memory.initialised = true;
}

// The source file of an item; empty (with the item's abort text) when the dialog was
// cancelled.
bool askSource(const char* title, const char* abortText, std::string& path) {
  path = SUBDatOpenDialog(title, kFixFilter);
  if (FIXErrCode != err::Cancelled) return true;
  platform().setStatusText(abortText);
  return false;
}

// The target file of an item; false (with the item's abort text when cancelled) when no
// name was given.
bool askTarget(const char* abortText, std::string& path) {
  path = SUBDatSaveDialog("Target huge-image file", kFixFilter);
  if (FIXErrCode == 0) return true;
  // Other errors also return false but leave the status line untouched, so a message already there
  // is not replaced by the abort text.
  if (FIXErrCode == err::Cancelled) platform().setStatusText(abortText);
  return false;
}

// L1 and L2 carry the item's numbers, or 0 where it has none; T2 stays empty for items that ask
// for no target.
void send(const char* command, int32_t L1, int32_t L2, const std::string& T1, const std::string& T2 = "") {
  CommandRequest r;
  r.Command = command;
  r.Kind = "NIL";
  r.L1 = L1;
  r.L2 = L2;
  r.T1 = T1;
  r.T2 = T2;
  sendMenuCommand(std::move(r));
}

void splitIntoTiles() {
  std::string source;
  if (!askSource("Source huge-image to split into tiles", "Split huge-image into tiles: Aborted", source))
    return;
  // The dialog works on copies, so aborting it cannot change what the next click offers. The
  // larger tilings go up to 250 in each direction.
  int32_t x = memory.tilesX, y = memory.tilesY, unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("Split huge-images into tiles", "", "Number of tiles X", 1, 250, x, "Number of tiles Y", 1, 250, y,
                "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  memory.tilesX = x;
  memory.tilesY = y;
  send("Riesenbild kache", x, y, source);
}

void rebuildFromTiles() {
  std::string tile;
  if (!askSource("South east tile file name (highest suffix) to rebuilt to huge-image",
                 "Rebuild huge-image from tiles: Aborted", tile))
    return;
  // The tile name is all the command gets from here; no tile counts are asked or sent.
  send("Riesenbild aufba", 0, 0, tile);
}

void reduce() {
  const char* abortText = "Reduce huge-image: Aborted";
  std::string source, target;
  // The target dialog opens only if the source was given, because the second half of the condition
  // is skipped otherwise. Both questions share one abort text.
  if (!askSource("Source huge-image ro reduce", abortText, source) || !askTarget(abortText, target)) return;
  int32_t factor = memory.reduction, filter = memory.reductionFilter, unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("Reduce huge-image", "", "Reduction factor", 1, 20, factor, "Filter (without/Gauss-3/Gauss-5/Vunt)",
                0, 3, filter, "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  // Stored before sending, so the values are offered again even if the command then fails.
  memory.reduction = factor;
  memory.reductionFilter = filter;
  send("Riesenbild verkleinern", factor, filter, source, target);
}

void enlarge() {
  const char* abortText = "Enlarge huge-image: Aborted";
  std::string source, target;
  if (!askSource("Source huge-image file to enlarge", abortText, source) || !askTarget(abortText, target)) return;
  // Only the factor is asked; unlike the reduction there is no filter, and L2 goes out as 0.
  int32_t factor = memory.enlargement, unused2 = 0, unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("Enlarge huge-image", "", "Enlargement", 1, 20, factor, "", 0, 0, unused2, "", 0, 0, unused3, "", 0,
                0, unused4, abortFlag);
  if (abortFlag == -1) return;
  memory.enlargement = factor;
  send("Riesenbild vergrößern", factor, 0, source, target);
}

void separateBands() {
  std::string source;
  if (!askSource("Source huge-image to separate into single bands", "Separate huge-image into single bands: Aborted",
                 source))
    return;
  // No target is asked for; the source name is the only thing sent.
  send("Riesenbild separieren", 0, 0, source);
}

void combineBands() {
  std::string last;
  if (!askSource("File name of last single band to combine to huge-image",
                 "Combine huge-image from single bands: Aborted", last))
    return;
  // As with the tiles, one name stands for the whole set: that of the last band.
  send("Riesenbild kombinieren", 0, 0, last);
}

}  // namespace

void mnuRiesenbild_Click(int32_t index) {
  // Has to come before the switch, since the items read the remembered values and would otherwise
  // offer zeros.
  initialise();
  switch (index) {
    case 31:
      return splitIntoTiles();
    case 33:
      return rebuildFromTiles();
    case 51:
      return reduce();
    case 53:
      return enlarge();
    case 61:
      return separateBands();
    case 63:
      return combineBands();
    case 64:
      // The remembered values are handed over as arguments because Memory is known only inside
      // this unit.
      return hugeChangeSizeItem(memory.joinRight, memory.joinAbove, memory.joinLeft, memory.joinBelow);
    case 71:
      return hugeObserveItem();
    case 72:
      return hugeRestoreItem();
    case 91:
      return hugeConvertItem(memory.convA, memory.convQ, memory.convB, memory.convType);
    default:
      // The imports and exports ask their files themselves; items whose operations are
      // not built yet act as their table entries.
      if (const MenuItem* item = findMenuItem(kControl, index)) menuItemDefaultClick(*item);
  }
}

void registerHugeMenuHandlers() {
  // This handler takes the index itself and fits the registration as it is, without a lambda
  // around it.
  registerMenuHandler(kControl, mnuRiesenbild_Click);
  registerMenuHandler("mnuRiesenbildA", mnuRiesenbildA_Click);
}

// The fresh object also has initialised at false, so the next click loads the start values again
// instead of working with zeros.
void resetHugeMenuMemory() { memory = Memory{}; }

}  // namespace qlb
