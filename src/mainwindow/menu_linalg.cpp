/*
 * Runs each matrix operation as a chain of file dialogs and engine commands. Sources are read with
 * MatRead into registers 1 and 2, the operation follows, and MatWrite with number 0 stores the
 * result. The helpers return whether FIXErrCode is 0, and the chains stop at the first false, so a
 * finished text appears only after every step succeeded.
 */
#include "mainwindow/menu_linalg.h"

#include <string>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "numerics/cct.h"

namespace qlb {

namespace {

constexpr const char* kMatrixFiles = "Matrix files|*.mat";

// Sends one matrix command; true when it ended with code 0.
bool send(const char* command, int32_t L1 = 0, const std::string& T1 = "", const char* kind = "NIL") {
  // Success is judged solely by the code left after the command, so FIXErrCode has to be read
  // before anything else runs.
  CommandRequest r;
  r.Command = command;
  r.Kind = kind;
  r.L1 = L1;
  r.T1 = T1;
  sendMenuCommand(r);
  return FIXErrCode == 0;
}

// A file from the dialog; empty when the dialog ended with a code.
bool openFile(const char* title, std::string& path, const char* filter = kMatrixFiles) {
  // The path is assigned even on failure; callers must go by the return value.
  path = SUBDatOpenDialog(title, filter);
  return FIXErrCode == 0;
}
bool saveFile(const char* title, std::string& path) {
  path = SUBDatSaveDialog(title, kMatrixFiles);
  return FIXErrCode == 0;
}

void finished(const char* text) { platform().setStatusText(text); }

// Addition and multiplication.
void twoOperands(const char* command, const char* doneText) {
  std::string a, b, target;
  // The short-circuit keeps the order: the file is read only after its dialog succeeded, and
  // matrix B is asked for only once A has been read.
  if (!openFile("Source matrix A", a) || !send("MatRead", 1, a)) return;
  if (!openFile("Source matrix B", b) || !send("MatRead", 2, b)) return;
  if (!send(command)) return;
  // The target is asked after the calculation, so cancelling here skips only the writing and the
  // finished text.
  if (!saveFile("Target matrix", target) || !send("MatWrite", 0, target)) return;
  finished(doneText);
}

void inversion() {
  std::string source, target;
  if (!openFile("Source matrix", source) || !send("MatRead", 1, source)) return;
  if (!send("MatInvers")) return;
  if (!saveFile("Target matrix", target) || !send("MatWrite", 0, target)) return;
  finished("Matrix inversion: Finished.");
}

void dump() {
  std::string source;
  if (!openFile("Matrix", source) || !send("MatRead", 1, source)) return;
  send("MatDump", 0, source);
}

void accumulatorToFile() {
  std::string target;
  if (!send("MatFromRM")) return;
  if (!saveFile("Target matrix ", target) || !send("MatWrite", 0, target)) return;
  finished("Matrix transfer accumulator into MAT file: Finished.");
}

void fileToAccumulator() {
  std::string source;
  if (!openFile("Matrix", source, "Matrix file|*.mat") || !send("MatRead", 1, source)) return;
  // This command fills the accumulator and is the only one here sent with kind NEW; the others
  // keep the default NIL.
  if (!send("MatToRM", 0, "", "NEW")) return;
  finished("Matrix transfer MAT file into accumulator: Finished.");
}

void generateTable() {
  const std::string p = "\r\n\r\n";
  // Only an explicit Yes starts the generation; every other answer returns.
  if (platform().showMessage(
          "CCT generation computes a new CCT table QCTab100.fix." + p +
              "It takes some minutes and isn't abortable by interupt." + p +
              "(Information: The more fast way is a QCTab100.fix copy from the Quelba installation CD.)" + p +
              "Continue?" + p,
          "CCT generation", MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
    return;
  SUBCctGenerate(-1);
}

}  // namespace

void mnuLineareAlgebra_Click(int Index) {
  // Clears a code left by an earlier action, so that it cannot be taken for a failure of this
  // sequence.
  FIXErrCode = 0;
  switch (Index) {
    case 10: return twoOperands("MatAdd", "Matrix addition: Finished.");
    case 20: return twoOperands("MatMul", "Matrix multiplication: Fertig.");
    case 30: return inversion();
    case 40: return dump();
    case 50: return accumulatorToFile();
    case 60: return fileToAccumulator();
    case 70: return generateTable();
    // Loading and unloading the table go straight to their functions, with no dialog or finished
    // text added here.
    case 80: return SUBCctLoad();
    case 90: return SUBCctUnload();
    default:
      // The items without a sequence here do what their menu entry says.
      if (const MenuItem* item = findMenuItem("mnuLineareAlgebra", Index)) menuItemDefaultClick(*item);
  }
}

}  // namespace qlb
