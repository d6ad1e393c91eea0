#include "mainwindow/startup.h"

#include <span>
#include <utility>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "registers/files.h"
#include "registers/registers.h"

namespace qlb {

std::string HFStartupLoadError;

std::string HFCommandLineFileName(std::string commandLine) {
  for (int pass = 0; pass < 2; ++pass)
    if (commandLine.size() > 1 && commandLine.front() == '"')
      commandLine = commandLine.substr(1, commandLine.size() - 2);
  return commandLine;
}

std::string HFStartupText(const std::string& fileName) {
  const ProgramVersionInfo& v = programVersionInfo();
  const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                              std::to_string(v.revision);
  if (fileName.empty()) return v.title + " " + version + " initialization ... ";
  return v.title + " " + version + ": file load " + fileName + " ... ";
}

void HFStartupLoad(const std::string& fileName) {
  if (fileName.empty()) {
    int32_t x = DefaultImageX;
    int32_t y = DefaultImageY;
    uint8_t bands = 3;
    FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
    FIXMatClear(RMHdr[0], RM00, std::span<const float>(BandNewImage + 1, kMaxBands));
    RMUsed[0] = -1;
    return;
  }
  RMUsed[0] = -1;
  // Read into a header and matrix of their own: a failed read must not leave the
  // accumulator with a header that does not describe its pixels. Nor may the blank image
  // take the name of a file it was not read from: one Save would overwrite that file.
  FIXHeader hdr = RMHdr[0];
  FIXMatrix mat;
  FIXHdrRead(hdr, fileName);
  if (FIXErrCode == 0 && !RMBandCountHolds(hdr.ImgNofB)) FIXErrCode = err::TooManyBands;
  if (FIXErrCode == 0) FIXMatRead(hdr, mat, fileName, FixUi::StatusAndProgress);
  const std::string text = FIXDescErrorText(FIXErrCode);
  if (FIXErrCode != 0) {
    HFStartupLoadError = text;
    platform().setStatusText(text);
    return;
  }
  RMFile[0] = fileName;
  RMHdr[0] = hdr;
  RM00 = std::move(mat);
  platform().setStatusText("File " + fileName + " read: Finished.");
}

void HFFormLoad(const std::string& commandLine, StartupWindow& window) {
  HFStartupLoadError.clear();
  window.prepareRegisterButtons();
  SUBProgramInit();
  const std::string fileName = HFCommandLineFileName(commandLine);
  window.showSplash(HFStartupText(fileName));
  QLBWait(25);
  window.closeSplash();
  platform().refreshRegisterPanel(0);
  HFStartupLoad(fileName);
  DSPZoom = 1;
  DSPMaxHeight = kDisplayBufferHeight;
  DSPMaxWidth = kDisplayBufferWidth;
  RMShown = 0;
  window.preparePicture(zoomText(DSPZoom));
  window.maximise();
}

}  // namespace qlb
