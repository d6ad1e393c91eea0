/*
 * Projection menu clicks are driven by constant tables: a ProjectionItem lists the command, its
 * files and its optional value dialog, and runItem() turns it into dialogs and one command. Values
 * come first, then the files in table order, then the shared text cells and the interpolation
 * mode, and last the command itself. What the engine changed in the request flows back into
 * OptGeoIntMod and the remembered values. Only the animator has a handler of its own, as it asks
 * integers and a file name root. Registration ties each control to its click function.
 */
#include "mainwindow/menu_projection.h"

#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/globals.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "projection/engine_frame.h"
#include "registers/engine.h"
#include "rta/debugger.h"

namespace qlb {

namespace {

// Where a chosen file goes: the command's T1, T2, or the text cells of CmdPar.
enum class FileSlot { T1, T2, S1, S2, S3 };

// One file question. The position in the item's list fixes when it is asked, the slot fixes where
// the path travels, and the two are independent. A true save flag selects the save dialog, used
// for files the command produces; otherwise the open dialog is shown.
struct FileStep {
  const char* title;
  const char* filter;
  bool save;
  FileSlot slot;
};

// A value dialog before the files: one or two reals into D1 (and D2), kept in the item's
// memory when confirmed; after the command the memory takes back the D1 the engine wrote
// (an effective type, limited steps).
struct ValueStep {
  const char* caption;
  const char* text;
  const char* label1;
  double min1, max1;
  const char* label2;  // empty: one value
  double min2, max2;
  // These point into the shared menu memory, not to copies, so the table can stay constant while
  // the values change. A null value2 marks an item with one value, and then D2 is left alone.
  double* value1;
  double* value2;
};

// Describes one menu item completely, so that a new one needs a table entry, a click function and
// a registration. The entries below name the fields in this declared order, which C++ requires of
// designated initialisers. Without a ValueStep the item goes straight to its files.
struct ProjectionItem {
  const char* control;
  const char* command;
  const char* kind;
  bool sendsMode;  // L1 = OptGeoIntMod, written back after the command
  std::vector<FileStep> files;
  std::optional<ValueStep> values = std::nullopt;
};

constexpr const char* kRtaFilter = "RTA source file|*.rta";

// The values the items offer again, from their defaults at start-up.
struct ProjectionMenuMemory {
  // The two differentiators keep separate values although both start with type 5, the
  // angular/areal distortion of the dialog text, and scale number 100000000.
  double differentiatorType = 5, differentiatorScale = 1e8;
  double directDifferentiatorType = 5, directDifferentiatorScale = 1e8;
  double directTransformatorSteps = 1;
  double directGeneratorSteps = 1;
  // The animator's steps on 360 degrees and frame format.
  int32_t animatorSteps = 120, animatorFormat = 0;
};
// The value steps below hold addresses of this object's members, so it must stay one object for
// the whole run; a reset has to assign into it and not replace it.
ProjectionMenuMemory memory;

// The texts must be defined before the items that take their c_str(): objects in one source file
// are initialised from top to bottom, and the items keep only the pointer. Changing a string later
// could leave that pointer dangling, hence const.
const std::string kTypesLine2 = "  5=Angular/areal distortion (2\u00b7omega/S)   6=Airy-Kavrayskiy criterion (epsilon\u00b2)";
const std::string kDifferentiatorText =
    "Typ:  1=xdLambda/xdPhi   2=ydLambda/ydPhi   3=Meridian-/distortion in meridian/parallel (h/k)   "
    "4=Indicatrix (a/b)\r\n" + kTypesLine2;
const std::string kDirectDifferentiatorText =
    "Typ:  1=xdLambda/xdPhi   2=ydLambda/ydPhi   3=Distortion in meridian/parallel (h/k)   "
    "4=Indicatrix (a/b)\r\n" + kTypesLine2;

const ProjectionItem kTransformator{
    .control = "mnuGeoRTATransform", .command = "RTA-Transformator", .kind = "GEO", .sendsMode = true,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1}}};

// No file is asked here: the type goes out as D1 and the map scale number as D2. The dialog
// handles both as doubles, so the type is not restricted to whole numbers by its variable.
const ProjectionItem kDifferentiator{
    .control = "mnuGeoRTADifferentiator", .command = "RTA-Differentiator", .kind = "UNI", .sendsMode = false,
    .files = {},
    .values = ValueStep{"Parameter RTA differentiator", kDifferentiatorText.c_str(), "Type", 1, 6, "Map scale number",
                        1, 1e12, &memory.differentiatorType, &memory.differentiatorScale}};
// The full sequence in one entry: the steps per pixel are asked first and go into D1, then the
// program into T1, then the interpolation mode into L1. The empty second label with the range 0 ..
// 0 and the null pointer leave the second value out.
const ProjectionItem kDirectTransformator{
    .control = "mnuGeoRTADirecttransform", .command = "RTA-Directtransformator", .kind = "GEO", .sendsMode = true,
    .files = {{"RT assembler file", kRtaFilter, false, FileSlot::T1}},
    .values = ValueStep{"Parameter RTA direct transformator", "", "Steps per pixel", 0.1, 10, "", 0, 0,
                        &memory.directTransformatorSteps, nullptr}};
const ProjectionItem kDirectGenerator{
    .control = "mnuGeoRTADirectGen", .command = "RTA-Directgenerator", .kind = "UNI", .sendsMode = false,
    .files = {{"RT assembler program", "RTA soure file|*.rta", false, FileSlot::T1}},
    .values = ValueStep{"Parameter RTA direct generator", "", "Steps per pixel", 0.1, 10, "", 0, 0,
                        &memory.directGeneratorSteps, nullptr}};
const ProjectionItem kDirectDifferentiator{
    .control = "mnuGeoRTADirectDifferentiator", .command = "RTA-Directdifferentiator", .kind = "UNI",
    .sendsMode = false, .files = {},
    .values = ValueStep{"Parameter RTA direct differentiator", kDirectDifferentiatorText.c_str(), "Type", 1, 6,
                        "Map scale number", 1, 1e12, &memory.directDifferentiatorType,
                        &memory.directDifferentiatorScale}};

constexpr const char* kFixFilter = "Fiximages|*.fix";
const ProjectionItem kDirectTranslator{
    .control = "mnuGeoRTADirectTranslator", .command = "RTA-Directtranslator", .kind = "TER", .sendsMode = true,
    .files = {}};
// Four files exceed the two text fields of the request, so the last two travel in the text cells:
// the target geometry in CmdParT1 and the generator in CmdParT2. CmdParT3 is emptied. The target
// geometry is chosen with the open dialog, since only the generator file has the save flag.
const ProjectionItem kLargeDirectGenerator{
    .control = "mnuGeoRTADirectGenGro\u00df", .command = "RTA-DirGenera/Gro\u00df", .kind = "NIL", .sendsMode = false,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1},
              {"Source (Earth) geometry image file", kFixFilter, false, FileSlot::T2},
              {"[Empty] target (map) geometry image file", kFixFilter, false, FileSlot::S1},
              {"Generator file", kFixFilter, true, FileSlot::S2}}};
// The two-file form adds the Y image in the third cell, so here the request's two texts and all
// three cells are filled.
const ProjectionItem kLargeDirectGenerator2{
    .control = "mnuGeoRTADirectGenZweibildGro\u00df", .command = "RTA-DirGenera/Zweibild/Gro\u00df", .kind = "NIL",
    .sendsMode = false,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1},
              {"Source (Earth) geometry image file", kFixFilter, false, FileSlot::T2},
              {"[Empty] target (map) geometry image file", kFixFilter, false, FileSlot::S1},
              {"Generator image file X", kFixFilter, true, FileSlot::S2},
              {"Generator image file Y", kFixFilter, true, FileSlot::S3}}};
// The generator that the large direct generator saves is an input here and is therefore opened;
// only the target image is saved. The slots move along by one compared with the two-image form
// below, where the target sits in S3 because the Y image takes S2.
const ProjectionItem kLargeDirectTranslator{
    .control = "mnuGeoRTADirectTranslatGro\u00df", .command = "RTA-DirTransl/Gro\u00df", .kind = "NIL",
    .sendsMode = true,
    .files = {{"Source (Earth) image file", kFixFilter, false, FileSlot::T1},
              {"[Empty] target (map) geometry image file", kFixFilter, false, FileSlot::T2},
              {"Generator image", kFixFilter, false, FileSlot::S1},
              {"Target (map) image file", kFixFilter, true, FileSlot::S2}}};
const ProjectionItem kLargeDirectTranslator2{
    .control = "mnuGeoRTADirectTranslatZweibildGro\u00df", .command = "RTA-DirTransl/Zweibild/Gro\u00df", .kind = "NIL",
    .sendsMode = true,
    .files = {{"Source (Earth) image file", kFixFilter, false, FileSlot::T1},
              {"[Empty] target (map) geometry image file", kFixFilter, false, FileSlot::T2},
              {"Generator image file X", kFixFilter, false, FileSlot::S1},
              {"Generator image file Y", kFixFilter, false, FileSlot::S2},
              {"Target (map) image file", kFixFilter, true, FileSlot::S3}}};

// Shows the item's value dialog with the kept values; false when aborted. Confirmed values
// are kept at once, so that a cancelled file dialog afterwards does not lose them.
bool askValues(const ValueStep& v) {
  // The dialog edits local copies, so an abort leaves the remembered values as they were. The
  // variable called unused serves both blank rows; its content is ignored afterwards.
  double a = *v.value1, b = v.value2 ? *v.value2 : 0, unused = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4(v.caption, v.text, v.label1, v.min1, v.max1, a, v.label2, v.min2, v.max2, b, "", 0, 0, unused, "", 0,
                0, unused, abortFlag);
  if (abortFlag == -1) return false;
  *v.value1 = a;
  // Must stay guarded: the items that ask for steps per pixel have no second value, and b is then
  // only a filler for the dialog.
  if (v.value2) *v.value2 = b;
  return true;
}
const ProjectionItem kGenerator{
    .control = "mnuGeoRTAGen", .command = "RTA-Generator", .kind = "UNI", .sendsMode = false,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1}}};

// The translator asks nothing: it resamples the accumulator through the generator in RM08.
const ProjectionItem kTranslator{
    .control = "mnuGeoRTATranslat", .command = "RTA-Translator", .kind = "BIN", .sendsMode = true, .files = {}};


// The large-image items: files only, those for the command engine's text cells put there
// just before the command.
const ProjectionItem kLargeGenerator{
    .control = "mnuGeoRTAGenGro\u00df", .command = "RTA-Generator/Gro\u00df", .kind = "NIL", .sendsMode = false,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1},
              {"Source (Earth) geometry image file", kFixFilter, false, FileSlot::T2},
              {"[Empty] target (map) geometry image file", kFixFilter, false, FileSlot::S1},
              {"Generator image file", kFixFilter, true, FileSlot::S2}}};

const ProjectionItem kLargeGenerator2{
    .control = "mnuGeoRTAGenZweibildGro\u00df", .command = "RTA-Generator/Zweibild/Gro\u00df", .kind = "NIL",
    .sendsMode = false,
    .files = {{"RT assembler file", kRtaFilter, false, FileSlot::T1},
              {"Source (earth) geomatry image file", kFixFilter, false, FileSlot::T2},
              {"[Empty] target (amp) geometry image file", kFixFilter, false, FileSlot::S1},
              {"Generator image file X", kFixFilter, true, FileSlot::S2},
              {"Generator image file Y", kFixFilter, true, FileSlot::S3}}};

// One text cell is enough: source and generator fill T1 and T2, the target goes into CmdParT1, and
// the other two cells are emptied.
const ProjectionItem kLargeTranslator{
    .control = "mnuGeoRTATranslatGro\u00df", .command = "RTA-Translato/Gro\u00df", .kind = "NIL", .sendsMode = true,
    .files = {{"Source (Earth) image file", kFixFilter, false, FileSlot::T1},
              {"Generator image file", kFixFilter, false, FileSlot::T2},
              {"Target (map) image file", kFixFilter, true, FileSlot::S1}}};

// The order of the questions differs from the order of the cells: the Y image is asked third but
// goes to CmdParT2, while the target, asked last, goes to CmdParT1. The target thus keeps the cell
// it has in the one-image translator, and sorting the entries by slot would change the order of
// the dialogs.
const ProjectionItem kLargeTranslator2{
    .control = "mnuGeoRTATranslatZweibildGro\u00df", .command = "RTA-Translato/Zweibild/Gro\u00df", .kind = "NIL",
    .sendsMode = true,
    .files = {{"Source (Earth) image file", kFixFilter, false, FileSlot::T1},
              {"Generator image file X", kFixFilter, false, FileSlot::T2},
              {"Generator image file Y", kFixFilter, false, FileSlot::S2},
              {"Target (map) image file", kFixFilter, true, FileSlot::S1}}};


// Runs one item from its table entry. Each early return comes before the text cells, the mode or
// the engine is touched, so a cancelled item leaves nothing half set except values already
// confirmed in the value dialog.
void runItem(const ProjectionItem& item) {
  CommandRequest r;
  r.Command = item.command;
  r.Kind = item.kind;
  if (item.values) {
    if (!askValues(*item.values)) return;
    // Read from the memory, which askValues() has just updated, and not from the dialog itself.
    r.D1 = *item.values->value1;
    if (item.values->value2) r.D2 = *item.values->value2;
  }
  // Paths are collected here first and reach the global cells only when every file dialog has
  // succeeded; a cancel at the third of four files leaves the cells as they were.
  std::string cells[3];
  for (const FileStep& f : item.files) {
    // The dialogs report a cancel through this global code. It is cleared before each one, as a
    // code left by an earlier operation would otherwise look like a cancel.
    FIXErrCode = 0;
    const std::string path = f.save ? SUBDatSaveDialog(f.title, f.filter) : SUBDatOpenDialog(f.title, f.filter);
    if (FIXErrCode != 0) return;
    switch (f.slot) {
      case FileSlot::T1: r.T1 = path; break;
      case FileSlot::T2: r.T2 = path; break;
      case FileSlot::S1: cells[0] = path; break;
      case FileSlot::S2: cells[1] = path; break;
      case FileSlot::S3: cells[2] = path; break;
    }
  }
  bool usesCells = false;
  // The comparison relies on the order of the FileSlot enumerators: T1 and T2 come before S1, S2
  // and S3. A new slot inserted elsewhere would be put on the wrong side.
  for (const FileStep& f : item.files) usesCells |= f.slot >= FileSlot::S1;
  if (usesCells) {
    // All three cells are written together, the unasked ones with an empty string. After a
    // two-image generator has left its Y path in CmdParT3, the one-image generator thus clears it.
    // Items without a cell slot leave the cells untouched.
    CmdParT1 = cells[0];
    CmdParT2 = cells[1];
    CmdParT3 = cells[2];
  }
  if (item.sendsMode) r.L1 = OptGeoIntMod;
  // The in-place form works on this very request, so r holds the engine's changes afterwards. A
  // call on a temporary or a copy would lose the mode and the D1 that the next lines take back.
  sendMenuCommandInPlace(r);
  // Done only for items that sent the mode; for the others L1 was never set from it, and copying
  // it back would overwrite the user's choice.
  if (item.sendsMode) OptGeoIntMod = r.L1;
  // Only D1 returns to the memory. If the engine limits the steps per pixel, the next dialog shows
  // the limited number, while the map scale number stays as entered.
  if (item.values) *item.values->value1 = r.D1;
}

}  // namespace

void mnuGeoRTATransform_Click() { runItem(kTransformator); }
void mnuGeoRTADifferentiator_Click() { runItem(kDifferentiator); }
void mnuGeoRTADirecttransform_Click() { runItem(kDirectTransformator); }
void mnuGeoRTADirectGen_Click() { runItem(kDirectGenerator); }
void mnuGeoRTADirectDifferentiator_Click() { runItem(kDirectDifferentiator); }

void mnuGeoRTADirectTranslator_Click() { runItem(kDirectTranslator); }
void mnuGeoRTADirectGenGroß_Click() { runItem(kLargeDirectGenerator); }
void mnuGeoRTADirectGenZweibildGroß_Click() { runItem(kLargeDirectGenerator2); }
void mnuGeoRTADirectTranslatGroß_Click() { runItem(kLargeDirectTranslator); }
void mnuGeoRTADirectTranslatZweibildGroß_Click() { runItem(kLargeDirectTranslator2); }

// Assigns into the existing object, so the pointers in the value steps stay valid and the next
// dialogs show the defaults, such as type 5 and 120 animator steps.
void resetProjectionMenuMemory() { memory = ProjectionMenuMemory{}; }

void mnuGeoRTAGenGroß_Click() { runItem(kLargeGenerator); }

void mnuGeoRTAGenZweibildGroß_Click() { runItem(kLargeGenerator2); }

void mnuGeoRTATranslatGroß_Click() { runItem(kLargeTranslator); }

void mnuGeoRTATranslatZweibildGroß_Click() { runItem(kLargeTranslator2); }

void mnuGeoRTAAnime_Click() {
  // The values entered are kept only when every dialog, the two file dialogs included, was
  // confirmed.
  int32_t steps = memory.animatorSteps, format = memory.animatorFormat, unused = 0;
  int16_t abortFlag = 0;
  // The entries go into local copies. The format is a number from 0 to 2 that also selects the
  // file filter below, so its range must match the number of filters.
  QLBDialogInt4("Parameter RTA animator", "", "steps on 360\u00b0", 2, 36000, steps, "0=Tiff, 1=Bmp, 2=Fix", 0, 2, format,
                "", 0, 0, unused, "", 0, 0, unused, abortFlag);
  if (abortFlag == -1) return;
  FIXErrCode = 0;
  const std::string program = SUBDatOpenDialog("RT assembler program", "RTA file|*.rta");
  if (FIXErrCode != 0) return;
  // Indexed by the format: 0 gives Tiff, 1 BMP and 2 Fix, in the order named in the dialog's
  // label. The clamp keeps the index inside the array whatever the dialog returned.
  static const char* const kRootFilters[] = {"Tiff images|*.tif", "BMP images|*.bmp", "Fiximages|*.fix"};
  const std::string root =
      SUBDatOpenDialogAnyName("File name root of animator file sequence", kRootFilters[std::clamp(format, 0, 2)]);
  if (FIXErrCode != 0) return;
  // From here nothing can be cancelled any more. Storing earlier would keep, say, 360 steps
  // although the user then left the file dialog.
  memory.animatorSteps = steps;
  memory.animatorFormat = format;
  // Mode, steps and format travel as L1 to L3, the program and the name root as T1 and T2; no text
  // cells are needed. The request is not read back afterwards.
  CommandRequest r;
  r.Command = "RTA-Animator";
  r.Kind = "NIL";
  r.L1 = OptGeoIntMod;
  r.L2 = steps;
  r.L3 = format;
  r.T1 = program;
  r.T2 = root;
  sendMenuCommandInPlace(r);
}


void mnuGeoRTAGen_Click() { runItem(kGenerator); }

void mnuGeoRTATranslat_Click() { runItem(kTranslator); }

// The control names come from the tables, so a name is written only once; the animator has no
// table entry and gives its name directly. The handlers ignore the control index they are passed.
void registerProjectionMenuHandlers() {
  registerMenuHandler(kTransformator.control, [](int32_t) { mnuGeoRTATransform_Click(); });
  registerMenuHandler(kDifferentiator.control, [](int32_t) { mnuGeoRTADifferentiator_Click(); });
  registerMenuHandler(kDirectTransformator.control, [](int32_t) { mnuGeoRTADirecttransform_Click(); });
  registerMenuHandler(kDirectGenerator.control, [](int32_t) { mnuGeoRTADirectGen_Click(); });
  registerMenuHandler(kDirectDifferentiator.control, [](int32_t) { mnuGeoRTADirectDifferentiator_Click(); });
  registerMenuHandler(kDirectTranslator.control, [](int32_t) { mnuGeoRTADirectTranslator_Click(); });
  registerMenuHandler(kLargeDirectGenerator.control, [](int32_t) { mnuGeoRTADirectGenGroß_Click(); });
  registerMenuHandler(kLargeDirectGenerator2.control, [](int32_t) { mnuGeoRTADirectGenZweibildGroß_Click(); });
  registerMenuHandler(kLargeDirectTranslator.control, [](int32_t) { mnuGeoRTADirectTranslatGroß_Click(); });
  registerMenuHandler(kLargeDirectTranslator2.control, [](int32_t) { mnuGeoRTADirectTranslatZweibildGroß_Click(); });
  registerMenuHandler(kGenerator.control, [](int32_t) { mnuGeoRTAGen_Click(); });
  registerMenuHandler(kTranslator.control, [](int32_t) { mnuGeoRTATranslat_Click(); });
  registerMenuHandler(kLargeGenerator.control, [](int32_t) { mnuGeoRTAGenGroß_Click(); });
  registerMenuHandler(kLargeGenerator2.control, [](int32_t) { mnuGeoRTAGenZweibildGroß_Click(); });
  registerMenuHandler(kLargeTranslator.control, [](int32_t) { mnuGeoRTATranslatGroß_Click(); });
  registerMenuHandler(kLargeTranslator2.control, [](int32_t) { mnuGeoRTATranslatZweibildGroß_Click(); });
  registerMenuHandler("mnuGeoRTAAnime", [](int32_t) { mnuGeoRTAAnime_Click(); });
  // The engines' lines for the debugger go into its message line, shown or not.
  RTADebuggerMessage = [](const std::string& text) { QFRTADEB.text2 = text; };
}

}  // namespace qlb
