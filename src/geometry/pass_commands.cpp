// The control-point commands of the control-point window, by code.

#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "geometry/control_points.h"
#include "geometry/pass_steps.h"
#include "geometry/pass_window.h"
#include "numerics/matlib.h"
#include "plot/cross_labels.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Columns of the control-point table, counted from 1; pass point coordinates come first, then
// those of the ground points. Column 1 is the flag and is not touched by these commands directly.
constexpr int32_t PASX = 2, PASY = 3, GNDX = 4, GNDY = 5;

void status(const std::string& text) { platform().setStatusText(text); }

void errorBox(const std::string& text) {
  platform().showMessage(text, "Error message");
}

// The error box and the same text in the status field.
void refuse(const std::string& text) {
  errorBox(text);
  status(text);
}

// A Yes/No/Cancel question; only Yes goes on.
bool confirmed(const std::string& text, const std::string& title,
               std::optional<MsgAnswer> defaultButton = std::nullopt) {
  // No and Cancel are treated alike, so callers need only one test to leave without changes.
  return platform().showMessage(text, title, MsgButtons::YesNoCancel, MsgIcon::None, defaultButton) == MsgAnswer::Yes;
}

// The flag counts as set only at -1; any other value, 1 included, means that input is not active.
bool inputActive() { return GEOPassInputActive == -1; }

// A file dialog's outcome: the name, or empty after a cancel (whose status text is given)
// or another failure of the dialog (which wrote its own).
std::string askFile(bool save, const char* title, const char* filter, const char* cancelled) {
  // The dialogs report through FIXErrCode, which therefore decides before the name is looked at.
  // Callers take an empty name as the signal to stop quietly, since the status text has been
  // settled by then.
  const std::string name = save ? SUBDatSaveDialog(title, filter) : SUBDatOpenDialog(title, filter);
  if (FIXErrCode != 0) {
    if (FIXErrCode == err::Cancelled) status(cancelled);
    return {};
  }
  FIXErrCode = 0;
  MATErrCode = 0;
  return name;
}

std::string matCode() { return std::to_string(static_cast<int>(MATErrCode)); }

void newPoint() {
  // With a full table the command adds nothing and only refreshes the list. Otherwise the count is
  // raised first and names the new row: with 4 points present, the cursor position goes into row
  // 5, which must be filled before it is labelled.
  if (GEOPassCount < kPassPointRows) {
    const int32_t n = ++GEOPassCount;
    GEOPassPointTable(n, PASX) = GEOCursorGeoX;
    GEOPassPointTable(n, PASY) = GEOCursorGeoY;
    passLabel(n);
    status("Pass point " + std::to_string(n) + " added.");
    passWindowShow();
    passRedisplay();
  }
  GeoPassListRefresh();
}

void deleteLast() {
  if (GEOPassCount == 0) {
    status("No passpoints to delete ...");
    return;
  }
  // The label has to go while GEOPassCount still names the last point; after the decrement it
  // would name the one before.
  if (inputActive()) passUnlabel(GEOPassCount);
  // Only the count shrinks. The coordinates stay in the row until a later command overwrites them,
  // so rows beyond the count must not be read as points.
  const int32_t n = GEOPassCount--;
  status("Pass point " + std::to_string(n) + " deleted.");
  GeoPassListRefresh();
  passRedisplay();
}

void movePoint() {
  const int32_t t = GEOMovingPoint;
  if (t < 1 || t > GEOPassCount) return;  // no such point: nothing to move
  // Labels from the last point down to t are taken off before the coordinates change, then put
  // back in rising order. With 5 points and t = 3, labels 5, 4 and 3 go, point 3 gets the cursor
  // position, and 3, 4 and 5 are labelled again.
  passUnlabelDown(GEOPassCount, t);
  GEOPassPointTable(t, PASX) = GEOCursorGeoX;
  GEOPassPointTable(t, PASY) = GEOCursorGeoY;
  passLabel(t);
  status("Pass point " + std::to_string(t) + " moved.");
  passLabelRange(t + 1, GEOPassCount);
  GeoPassListRefresh();
  passRedisplay();
}

void savePassSet() {
  // Counts valid pairs rather than pass points, so a table with many pass points but fewer than
  // two valid pairs is refused before a file is asked for.
  const int32_t n = SUBGeoValidPairCount();
  if (n < 2) {
    refuse("Less than 2 control point pairs. »Save pass point set« aborted.");
    return;
  }
  const std::string name = askFile(true, "Save pass point set", "Pass point files|*.pas", "Save pass point set aborted.");
  if (name.empty()) return;
  SUBGeoPassFileWrite(name);
  if (MATErrCode != 0)
    refuse("Error during saving a pass point set. Error code " + matCode());
  else
    status("Save pass point set: " + std::to_string(n) + " control points saved.");
  GeoPassListRefresh();
}

void loadPassSet() {
  // The question is asked only when there are pass points to lose; an empty set goes straight to
  // the file dialog.
  if (GEOPassCount > 0 && !confirmed("Overwrite all control point pairs?", "Are you sure?")) return;
  const std::string name = askFile(false, "Load pass point set from .pas file", "Pass point file|*.pas",
                                   "Load pass point set from file: aborted");
  if (name.empty()) return;
  switch (SUBGeoPassFileRead(name)) {
    case GeoPassFileResult::ReadFailed:
      refuse("Error during loading a pass point file. Error code: " + matCode());
      return;
    case GeoPassFileResult::TooFewRows:
      errorBox("Less than 2 control point pairs. »Load pass point set« aborted.");
      status("Less then 2 control point pairs. »Load pass point set« aborted.");
      return;
    case GeoPassFileResult::TooManyRows:
      // The row count comes from GEOPassFileMatrix, the matrix the read works through, because the
      // control-point table cannot show how many rows the file had.
      errorBox("Pass point file has " + std::to_string(GEOPassFileMatrix.rows()) +
               " control point pairs but there are only " + std::to_string(kPassPointRows) +
               " allowed. »Load pass point set« aborted.");
      status("Too many control points. »Load pass point set« aborted.");
      return;
    case GeoPassFileResult::NotFiveColumns:
    case GeoPassFileResult::FewerThanPassPoints:
      refuse("Pass point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load pass point set« aborted.");
      return;
    case GeoPassFileResult::Ok:
      break;
  }
  if (inputActive()) {
    // The old labels belong to the replaced set, so the label store is reopened before points 1 to
    // the new count are labelled.
    passLabelsReopen();
    passLabelRange(1, GEOPassCount);
  }
  status("Pass point set new loaded from file " + name + ".");
  GeoPassListRefresh();
  passRedisplay();
}

void burnIn() {
  if (GEOPassCount == 0) {
    status("Burn-in: No pass points available.");
    return;
  }
  const std::string blanks(56, ' ');
  std::string text;
  for (const std::string& line :
       {std::string("That is an unrecoverable burn-in of the point labels into "),
        std::string("the image matrix. The burned-in labels are permanent,   "),
        std::string("also in execess of a later point deletion.              "), blanks,
        std::string("Thats a test function to proof the pixelwise accuracy.  "), blanks,
        std::string("Continue?                                ")})
    text += line + "\r\n";
  // No is the default button, so confirming the box without choosing does not start the burn-in.
  if (!confirmed(text, "Are you really sure?", MsgAnswer::No)) return;
  passLabelRange(1, GEOPassCount);
  // The labels now stay in the image whatever happens to the points: a change to save.
  if (inputActive()) RMAccChanged = -1;
  status("Burn-in: " + std::to_string(GEOPassCount) + " Pass points burned-in: ok.");
}

void deletePassPoints() {
  if (GEOPassCount == 0) {
    status("No deletable pass points available ...");
    return;
  }
  if (!confirmed("Delete all pass points (but not the ground points)?", "Are you sure?")) return;
  // Runs before the count is cleared, since the count tells which labels exist.
  if (inputActive()) passUnlabelDown(GEOPassCount, 1);
  GEOPassCount = 0;
  status("All pass points deleted.");
  GeoPassListRefresh();
  passRedisplay();
}

void copyToGround() {
  if (GEOGroundCount > 0 && !confirmed("Overwrite all ground points?", "Are you sure?")) return;
  // Copies only the counted rows, and the ground count then follows: 3 pass points over 5 ground
  // points leave 3 ground points. The old coordinates in ground rows 4 and 5 remain in the table
  // but no longer count.
  for (int32_t r = 1; r <= GEOPassCount; ++r) {
    GEOPassPointTable(r, GNDX) = GEOPassPointTable(r, PASX);
    GEOPassPointTable(r, GNDY) = GEOPassPointTable(r, PASY);
  }
  GEOGroundCount = GEOPassCount;
  status("All pass points into ground points copied.");
  GeoPassListRefresh();
}

void swapSides() {
  if (GEOGroundCount > 0 && !confirmed("Swap pass points and ground points?", "Are you sure?")) return;
  // The labels must go while the table still holds the positions and the count they were drawn
  // with.
  passUnlabelDown(GEOPassCount, 1);
  // The file matrix serves as a scratch copy, so that each side can be filled from the old values
  // of the other. Whatever the last file read left in it is lost.
  GEOPassFileMatrix = GEOPassPointTable;
  std::swap(GEOPassCount, GEOGroundCount);
  // Exchanges every row of the table, not just the counted ones, because the two counts may
  // differ: with 5 pass and 3 ground points, rows 4 and 5 must still reach the ground side.
  for (int32_t r = 1; r <= kPassPointRows; ++r) {
    GEOPassPointTable(r, PASX) = GEOPassFileMatrix(r, GNDX);
    GEOPassPointTable(r, PASY) = GEOPassFileMatrix(r, GNDY);
    GEOPassPointTable(r, GNDX) = GEOPassFileMatrix(r, PASX);
    GEOPassPointTable(r, GNDY) = GEOPassFileMatrix(r, PASY);
  }
  if (inputActive()) passLabelRange(1, GEOPassCount);
  status("Pass points and ground points changed.");
  passRedisplay();
  GeoPassListRefresh();
}

void restoreFromGround() {
  if (GEOPassCount > 0 && !confirmed("Overwrite all pass points?", "Are you sure?")) return;
  if (inputActive()) passLabelsReopen();
  // Each row is labelled directly after its coordinates arrive, so the label uses the restored
  // position. GEOPassCount is set only after the loop; with no ground points the loop is skipped
  // and the pass count becomes 0.
  for (int32_t r = 1; r <= GEOGroundCount; ++r) {
    GEOPassPointTable(r, PASX) = GEOPassPointTable(r, GNDX);
    GEOPassPointTable(r, PASY) = GEOPassPointTable(r, GNDY);
    if (inputActive()) passLabel(r);
  }
  GEOPassCount = GEOGroundCount;
  status("All ground points into pass points restored.");
  passRedisplay();
  GeoPassListRefresh();
}

void saveGroundSet() {
  // Ground points are counted on their own here; unlike the saving of the pass point set, valid
  // pairs are not required.
  if (GEOGroundCount < 2) {
    refuse("Less than 2 ground points. »Save ground point set« aborted.");
    return;
  }
  const std::string name =
      askFile(true, "Save ground point set", "Ground point files|*.paz", "«Save ground point set« aborted.");
  if (name.empty()) return;
  SUBGeoGroundFileWrite(name);
  if (MATErrCode != 0)
    refuse("Error during saving a ground point set. Error code: " + matCode());
  else
    status("Save ground point set: Finished.");
}

void loadGroundSet() {
  if (GEOGroundCount > 0 && !confirmed("Oberwrite all ground points?", "Are you sure?")) return;
  const std::string name = askFile(false, "Load ground point set from .paz file", "Ground point file|*.paz",
                                   "Load ground point set from file: aborted");
  if (name.empty()) return;
  const std::string confusion =
      "Point confusion: Number of ground points in the ground point file smaller than number of pass points. "
      "»Load ground point set« aborted.";
  switch (SUBGeoGroundFileRead(name)) {
    case GeoPassFileResult::ReadFailed:
      refuse("Error during loading a ground point file. Error code: " + matCode());
      return;
    case GeoPassFileResult::TooFewRows:
      refuse("Less than 2 control point pairs. »Load ground point set« aborted.");
      return;
    case GeoPassFileResult::TooManyRows:
      refuse("Ground point file has " + std::to_string(GEOPassFileMatrix.rows()) +
             " ground points but there are only " + std::to_string(kPassPointRows) +
             " allowed. »Load ground point set« aborted.");
      return;
    case GeoPassFileResult::NotFiveColumns:
      refuse(
          "Ground point file has not the necessary 5 columns FLAG PASX PASY GNDX GNDY. »Load ground point set« "
          "aborted.");
      return;
    // The ground set has to cover the pass points already present, so a shorter file is turned
    // down with its own message instead of leaving pass points without a partner.
    case GeoPassFileResult::FewerThanPassPoints:
      errorBox(confusion + " ");
      status(confusion);
      return;
    case GeoPassFileResult::Ok:
      break;
  }
  // Refreshing the list is enough, since the labels in the image are placed for pass points and
  // those have not changed.
  GeoPassListRefresh();
  status("Ground point set new loaded from file " + name + ".");
}

void deleteGroundPoints() {
  if (GEOGroundCount == 0) {
    status("No deletable ground points available ...");
    return;
  }
  if (!confirmed("Delete all ground points (but not the pass points)?", "Are you sure?")) return;
  GEOGroundCount = 0;
  status("All ground points deleted.");
  GeoPassListRefresh();
}

void deleteAll() {
  // Refuses only when both sides are empty; one remaining point on either side is enough to go on
  // to the question.
  if (GEOPassCount == 0 && GEOGroundCount == 0) {
    status("No deletable pass points available ...");
    return;
  }
  if (!confirmed("Delete all control point pairs (all pass points and all ground points)?", "Are you really sure?"))
    return;
  // Ground points carry no labels, so only those of the pass points are removed, again before the
  // counts drop to zero.
  if (inputActive()) passUnlabelDown(GEOPassCount, 1);
  GEOPassCount = GEOGroundCount = 0;
  GeoPassListRefresh();
  status("All control pairs completely deleted.");
  passRedisplay();
}

}  // namespace

// Runs the one command that belongs to the code and leaves the code itself unchanged. Unknown
// codes do nothing, without a message, so a new menu entry stays without effect until it gets a
// case here.
void GeoPasspointMenüDo(int16_t& code) {
  switch (code) {
    case 40: newPoint(); return;
    case 60: deleteLast(); return;
    case 63: movePoint(); return;
    case 80: savePassSet(); return;
    case 100: loadPassSet(); return;
    case 110: burnIn(); return;
    case 120: deletePassPoints(); return;
    case 140: copyToGround(); return;
    case 145: swapSides(); return;
    case 150: restoreFromGround(); return;
    case 160: saveGroundSet(); return;
    case 180: loadGroundSet(); return;
    case 200: deleteGroundPoints(); return;
    case 240: deleteAll(); return;
    case 520: GeoPassPointDialogClose(); return;
    default: return;
  }
}

}  // namespace qlb
