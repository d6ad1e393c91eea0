/*
 * Takes a huge-image menu item from its file and number dialogs to one engine command. Each item
 * asks its questions in order and returns at the first cancelled dialog, so a command goes out
 * only with complete answers. The size and conversion items edit local copies of the caller's kept
 * values and store them back after confirmation. Paths and numbers travel in a CommandRequest; the
 * conversion and combination items also fill global parameter cells, which has to happen before
 * sendMenuCommand runs.
 */
#include "mainwindow/menu_huge_items.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_huge.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

constexpr const char* kFilter = "Fiximages|*.fix";

// A file of an item; false (with the item's abort text) when the dialog was cancelled. A
// save dialog left empty goes on: the command reports the empty name.
bool askFile(bool save, const char* title, const char* abortText, std::string& path) {
  path = save ? SUBDatSaveDialog(title, kFilter) : SUBDatOpenDialog(title, kFilter);
  // Only the cancel code stops the item; any other code passes as success. FIXErrCode must be read
  // directly after the dialog, before another call can change it.
  if (FIXErrCode != err::Cancelled) return true;
  platform().setStatusText(abortText);
  return false;
}

void note(const char* title, const std::string& text) { platform().showMessage(text, title); }

// Fills only names and texts; callers that need numbers set the L and D fields on the returned
// request before sending it.
CommandRequest request(const char* command, const char* kind, std::string T1, std::string T2 = "") {
  CommandRequest r;
  r.Command = command;
  r.Kind = kind;
  r.T1 = std::move(T1);
  r.T2 = std::move(T2);
  return r;
}

}  // namespace

void hugeChangeSizeItem(int32_t& right, int32_t& above, int32_t& left, int32_t& below) {
  const char* abortText = "Change huge-image size: Aborted";
  std::string source, target;
  if (!askFile(false, "Source huge-image file to change its size", abortText, source)) return;
  if (!askFile(true, "Target huge-image file", abortText, target)) return;
  // The dialog edits copies, so an abort leaves the caller's kept values as they were.
  int32_t r = right, a = above, l = left, b = below;
  int16_t abortFlag = 0;
  QLBDialogInt4("Change huge-image size", "", "Join right columns", -50000, 50000, r, "Join above lines",
                -50000, 50000, a, "Join left columns", -50000, 50000, l, "Join below lines", -50000, 50000,
                b, abortFlag);
  if (abortFlag == -1) return;
  right = r;
  above = a;
  left = l;
  below = b;
  // The command takes the sides west, south, east, north.
  CommandRequest c = request("Riesenbildgröße ändern", "NIL", source, target);
  // With right 10, above 20, left 30 and below 40 the command gets L1 = 30, L2 = 40, L3 = 10 and
  // L4 = 20.
  c.L1 = l;
  c.L2 = b;
  c.L3 = r;
  c.L4 = a;
  sendMenuCommand(std::move(c));
}

void hugeObserveItem() {
  note("Observate huge-image header",
       "Read huge-image header into (empty) accumulator image header.\r\n\r\n"
       "(But not number of lines, columns, bands, data type ...)");
  std::string source;
  if (!askFile(false, "Source huge-image", "Observate huge-image: Aborted", source)) return;
  sendMenuCommand(request("Riesenbild observieren", "NEW", source));
}

void hugeRestoreItem() {
  note("Restore huge-image(s) header",
       "Restore accumulator header back into fiximage file. "
       "Dangerous special function. But no number of lines, columns, data type ... restoring.\r\n\r\n"
       "(Multiple file file names allowed - but no spaces in it.)");
  const std::vector<std::string> files = SUBDatSaveDialogMulti("Target huge-image(s)", kFilter);
  if (FIXErrCode == err::Cancelled) {
    platform().setStatusText("Restore huge-image(s) header: Aborted");
    return;
  }
  // Full paths, one per element: a name is never resolved against the current folder.
  std::string list;
  for (const std::string& f : files) {
    // The null character stands between two names, not after the last one: "a.fix" and "b.fix"
    // give 11 characters. A plain string literal could not carry it, but std::string keeps it as
    // an ordinary character.
    if (!list.empty()) list += '\0';
    list += f;
  }
  sendMenuCommand(request("Riesenbild kompromittieren", "NIL", list));
}

void hugeConvertItem(double& a, double& Q, double& b, double& type) {
  static const char* const kTypes[16] = {"VOID",     "BINARY",   "NONARY",   "BYTE",
                                         "CHAR",     "SHORT",    "RELIEF",   "TETRABYT",
                                         "INTEGER",  "FIXPOINT", "SINGLE",   "OCTABYTE",
                                         "LONG",     "CURRENCY", "DOUBLE",   "COMPLEX"};
  const char* abortText = "Huge-image data type conversion and grey value scaling: Aborted";
  std::string source, target;
  if (!askFile(false, "Source huge-image file to convert", abortText, source)) return;
  if (!askFile(true, "Target huge-image", abortText, target)) return;
  // As with the size change, the four kept values are replaced together or not at all. The type is
  // kept as entered; only the number sent is rounded.
  double va = a, vq = Q, vb = b, vt = type;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Conversion parameters",
                "A linear function and a target data type (0=no data type change) can be select:",
                "Transform grey value 0 in ...", -214748.3648, 214748.3647, va, "Source grey value Q",
                -214748.3648, 214748.3647, vq, "Transform grey value Q in ...", -214748.3648, 214748.3647,
                vb, "Typ 0-16: -VBNBCSRTIFSOLCDC", 0, 16, vt, abortFlag);
  if (abortFlag == -1) return;
  a = va;
  Q = vq;
  b = vb;
  type = vt;
  // A number between two types is rounded once, so that the type name always belongs to
  // the number sent and never is what an earlier item left in the text cell.
  const int32_t n = static_cast<int32_t>(roundHalfEven(std::clamp(vt, 0.0, 16.0)));
  // Clamping before rounding keeps n within 0 to 16, so n - 1 never passes the last entry of
  // kTypes. An entry of 2.5 rounds to 2 and names BINARY, 3.5 rounds to 4 and names BYTE, and 0
  // gives an empty name. The value for Q goes through the cell because the request's D1 and D2
  // already hold the other two reals.
  CmdParD1 = vb;
  CmdParT1 = n == 0 ? "" : kTypes[n - 1];
  CommandRequest c = request("Riesenbild konve", "NIL", source, target);
  c.L1 = n;
  c.D1 = va;
  c.D2 = vq;
  sendMenuCommand(std::move(c));
}

void mnuRiesenbildA_Click(int32_t index) {
  const MenuItem* item = findMenuItem("mnuRiesenbildA", index);
  // An unknown index or an item without a command ends here, before a dialog opens.
  if (!item || item->command.empty()) return;
  const std::string first = SUBDatOpenDialog("1st source huge-image file", kFilter);
  // Stricter than askFile: every non-zero code ends the item, and no abort text is set here.
  if (FIXErrCode != 0) return;
  const std::string second = SUBDatOpenDialog("2nd source huge-image file", kFilter);
  if (FIXErrCode != 0) return;
  const std::string target = SUBDatSaveDialog("Target huge-image file", kFilter);
  if (FIXErrCode != 0) return;
  // The request's two texts are taken by the sources, so the target path travels in the global
  // cell.
  CmdParT1 = target;
  sendMenuCommand(request(item->command.c_str(), "NIL", first, second));
}

}  // namespace qlb
