/*
 * Passes the contour-number position store through its text form to a file or a text window and
 * back: SUBHlzPosToText writes the text, SUBHlzTextToPos parses it. The parser reports a text it
 * finds too short through the status text, not an error code, so loading and editing look for its
 * success message before they set their own. Deleting alone changes the store's fields directly.
 */
#include "contours/pos_commands.h"

#include <algorithm>
#include <string>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/textwindow.h"
#include "help/help_display.h"

namespace qlb {

namespace {

constexpr const char* kFilter = "Position file|*.pos";
constexpr uint8_t kCancelled = err::Cancelled;
// The legacy code for a text beyond what the program reads in one piece.

void status(const std::string& text) { platform().setStatusText(text); }

TextWindowRequest posWindow(const char* caption, bool editable) {
  TextWindowRequest r;
  r.title = caption;
  SUBHlzPosToText(r.text);
  r.helpPage = "Das Pos-Dateiformat";
  r.monospaced = true;
  r.editable = editable;
  // The editor is modal because its caller parses the returned text at once.
  r.modal = editable;
  return r;
}

}  // namespace

void SUBHlzPosSave() {
  const std::string path = SUBDatSaveDialog("Save contour line number positions", kFilter);
  if (FIXErrCode == kCancelled) {
    status("Save contour line number positions: Aborted.");
    return;
  }
  if (FIXErrCode != 0) return;
  std::string text;
  SUBHlzPosToText(text);
  // The file holds exactly the text: a longer older file leaves nothing behind, and a
  // failed write leaves it as it was.
  writeFileAtomic(path, text);
  status("Save contour line number positions: Finished.");
}

void SUBHlzPosLoad() {
  const std::string path = SUBDatOpenDialog("Load contour line number positions", kFilter);
  if (FIXErrCode == kCancelled) {
    status("Load contour line number positions: Aborted.");
    return;
  }
  if (FIXErrCode != 0) return;
  // Checked before the read, so that an oversized file is not brought into memory; exactly
  // 16777216 bytes still pass.
  if (fileLength(path) > kHlzMaxPosFileBytes) {
    FIXErrCode = err::StringOverflow;
    status("Load contour line number positions: File larger than 16 MByte. Not loaded.");
    return;
  }
  SUBHlzTextToPos(decodeTextFile(readFileBytes(path)));
  // A refused text keeps the parser's verdict in the status field, so that it does not
  // read as loaded.
  if (platform().statusText() == "Convert text into contour line number positions: Finished.")
    status("Load contour line number positions: Finished.");
}

void SUBHlzPosShow() {
  QLBTextWindowShow(posWindow("Display contour line number positions", false));
  status("Display contour line number positions: Finished.");
}

void SUBHlzPosEdit() {
  const TextWindowResult r = QLBTextWindowShow(posWindow("Actual contour line number positions", true));
  // The parse replaces all numbers, so a number line removed in the window is gone from the store.
  SUBHlzTextToPos(r.text);
  // The comparison is literal: this string must stay identical to the parser's final message.
  if (platform().statusText() == "Convert text into contour line number positions: Finished.")
    status("Edit contour line number positions: Finished.");
}

void SUBHlzPosDelete() {
  if (platform().showMessage("Delete all contour line number positions?", "Are you sure?", MsgButtons::YesNoCancel,
                             MsgIcon::Question) != MsgAnswer::Yes)
    return;
  // These are not the defaults of resetHlzPosStore. Written as text and parsed again, size 0
  // becomes 20, spacing 0 becomes 105 and equidistance 0 becomes 10000000 / 1000000 = 10.
  HlzPosRecord& s = HlzPosStore;
  s.HlzPosFontName.clear();
  s.HlzPosFontSize = 0;
  s.HlzPosFontSpacing = 0;
  std::fill(std::begin(s.HlzPosFontValue), std::end(s.HlzPosFontValue), 0.0f);
  s.HlzPosEquidistance = 0;
  s.HlzPosImageX = 0;
  s.HlzPosImageY = 0;
  s.HlzPosReserved = 0;
  s.HlzPosImageHeader.clear();
  // Leaves element 0 in place, since numbers count from 1.
  s.clearNumbers();
  status("");
  status("Delete contour line number positions: Deleted.");
}

void SUBHlzHelp() {
  for (const char* page : {"Höhenlinienzahlen-Schriftauswahl", "Höhenlinienzahlen-Konfiguration",
                           "Höhenlinienzahlen-Positionierung", "Höhenlinienzahlen-Satz"}) {
    status("Contour line number: 4 steps");
    SUBHelpShow(page, "");
  }
  status("Contour line number help: Finished.");
}

}  // namespace qlb
