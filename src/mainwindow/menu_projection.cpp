#include "mainwindow/menu_projection.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/globals.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "projection/engine_frame.h"
#include "registers/engine.h"
#include "rta/debugger.h"

namespace qlb {

namespace {

// Where a chosen file goes: the command's T1, T2, or the text cells of CmdPar.
enum class FileSlot { T1, T2, S1, S2, S3 };

struct FileStep {
  const char* title;
  const char* filter;
  bool save;
  FileSlot slot;
};

struct ProjectionItem {
  const char* control;
  const char* command;
  const char* kind;
  bool sendsMode;  // L1 = OptGeoIntMod, written back after the command
  std::vector<FileStep> files;
};

constexpr const char* kRtaFilter = "RTA source file|*.rta";

const ProjectionItem kTransformator{
    .control = "mnuGeoRTATransform", .command = "RTA-Transformator", .kind = "GEO", .sendsMode = true,
    .files = {{"RT assembler program", kRtaFilter, false, FileSlot::T1}}};

void runItem(const ProjectionItem& item) {
  CommandRequest r;
  r.Command = item.command;
  r.Kind = item.kind;
  std::string cells[3];
  for (const FileStep& f : item.files) {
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
  for (const FileStep& f : item.files) usesCells |= f.slot >= FileSlot::S1;
  if (usesCells) {
    CmdParT1 = cells[0];
    CmdParT2 = cells[1];
    CmdParT3 = cells[2];
  }
  if (item.sendsMode) r.L1 = OptGeoIntMod;
  sendMenuCommandInPlace(r);
  if (item.sendsMode) OptGeoIntMod = r.L1;
}

}  // namespace

void mnuGeoRTATransform_Click() { runItem(kTransformator); }

void registerProjectionMenuHandlers() {
  registerMenuHandler(kTransformator.control, [](int32_t) { mnuGeoRTATransform_Click(); });
  // The engines' lines for the debugger go into its message line, shown or not.
  RTADebuggerMessage = [](const std::string& text) { QFRTADEB.text2 = text; };
}

}  // namespace qlb
