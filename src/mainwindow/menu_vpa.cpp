/*
 * Carries out the vector plot menu's clicks, either by sending a command or by working directly on
 * RM00 and the plot library's text. registerVpaMenuHandlers must run before clicks can arrive here
 * through the menu table. The typed line stays in the global VpaLine, which prefills the next
 * input box.
 */
#include "mainwindow/menu_vpa.h"

#include <optional>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "help/help_menu.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/vpa.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int kHelpVpaDocumentation = 740;

std::string vpaDocumentation() {
  std::string text;
  SUBVpaDocumentation(text);
  return text;
}

void singleInstruction() {
  const std::optional<std::string> answer = platform().inputBox("VPA plot instruction", "VPA interpreter", VpaLine);
  // A cancelled box yields no value and counts as an empty line, which also clears the remembered
  // text.
  VpaLine = answer.value_or(std::string());
  // Copied before the call, so that RMAccHdrChanged is set only when the instruction really
  // altered the header.
  const FIXHeader before = RMHdr[0];
  FIXErrCode = 0;
  SUBVpaInterpretLine(RM00, 0, FIXErrCode);
  // The instruction wrote into the accumulator past the command engine: without the flags a
  // drawing could be lost without the save question.
  if (!vpaCutLine(VpaLine).empty()) RMAccChanged = -1;
  if (!(RMHdr[0] == before)) RMAccHdrChanged = -1;
  if (FIXErrCode != 0)
    platform().setStatusText("VPA instruction. Error code " + std::to_string(FIXErrCode));
  else
    platform().setStatusText("VPA instructuion: Done.");
  QLBImageShow(0);
}

void showDocumentation() {
  PLTInit();
  TextWindowRequest request;
  request.title = "VPA instructions";
  request.text = PLTDocText;
  request.monospaced = true;
  request.modal = true;
  QLBTextWindowShow(request);
}

}  // namespace

void mnuVektorplot_Click(int Index) {
  switch (Index) {
    case 10: sendMenuCommand("Zeichenwerkzeuge", "UNI"); break;
    case 18: singleInstruction(); break;
    case 20: sendMenuCommand("VPAAssembler", "UNI"); break;
    case 30: showDocumentation(); break;
    default: break;
  }
}

void registerVpaMenuHandlers() {
  registerMenuHandler("mnuVektorplot", [](int32_t i) { mnuVektorplot_Click(i); });
  setHelpDocumentationSource(kHelpVpaDocumentation, vpaDocumentation);
}

}  // namespace qlb
