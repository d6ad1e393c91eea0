/*
 * Runs the modal dialog of the pause, output and input instructions. RTADialog loads its arguments
 * into the one shared model, lets setUp choose the visible controls and opens the window, whose
 * events then change that model through setInputText and the button methods. The result goes back
 * through the value argument for input and through global flags for halt and abort.
 */
#include "rta/dialog.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "rta/processor.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

RTADialogModel QFRTADIA;

namespace {

constexpr uint8_t kAnswerHalt = 1;
constexpr uint8_t kAnswerAbort = 2;

std::string nameAndValue(const std::string& name, double v) {
  return name + " = " + formatGeneral(v);
}

}  // namespace

void RTADialogModel::setUp() {
  caption = programName;
  mitteilung = message;
  if (instruction == "pause") {
    symboltextVisible = false;
    symbolwertVisible = false;
    buttonCaption = "Continue";
    infoText = "RT processor: PAUSE instruction. Message text output by dialog.";
  } else if (instruction == "output") {
    symboltextVisible = true;
    symboltext = nameAndValue(symbolName, value);
    symbolwertVisible = false;
    buttonCaption = "Continue";
    infoText = "RT processor: OUTPUT instruction. Output of a numerical value by dialog.";
  } else if (instruction == "input") {
    symboltextVisible = true;
    symbolwertVisible = true;
    buttonCaption = "Confirm and continue";
    // The literal is split before the E because E is a hex digit and would otherwise be read as
    // part of the escape \xBB.
    infoText =
        "RT processor: INPUT instruction: Input of a numerical value by dialog.\r\n\r\n"
        "\xC2\xBB.\xC2\xAB = decimal point, \xC2\xBB" "E\xC2\xAB = exponent.";
    // Going through setInputText also fills symboltext, and value becomes what the formatted text
    // reads back as. A value of 0 opens with an empty box.
    setInputText(value != 0 ? formatGeneral(value) : std::string());
  }
}

void RTADialogModel::setInputText(const std::string& text) {
  symbolwert = text;
  // Only value is limited, the box keeps the typed text: 1E120 stays in symbolwert while
  // symboltext shows the limit.
  double v = QLBStrToDbl(commaToPoint(text));
  if (v > kRtaMax) v = kRtaMax;
  if (v < -kRtaMax) v = -kRtaMax;
  value = v;
  symboltext = nameAndValue(symbolName, value);
  // Stands last so that the dialog closes with the new value already stored.
  if (text.find("\r\n") != std::string::npos) continueButton();
}

void RTADialogModel::continueButton() {
  FIXErrCode = 0;
  closed_ = true;
}

void RTADialogModel::infoButton() {
  platform().showMessage(
      infoText + "\r\n\r\nProgram name:  \t" + programName + "\r\nProgram line: \t" + std::to_string(programLine),
      "RT processor: " + toUpperText(instruction) + " instruction");
}

void RTADialogModel::abortButton() {
  RTASicherheitsabfrage(-1);
  if (RTAAnswer == kAnswerHalt) {
    RTAHalt = -1;
    platform().setStatusText("Halt flag setted.");
    closed_ = true;
  } else if (RTAAnswer == kAnswerAbort) {
    FIXAbortFlag = -1;
    FIXErrCode = err::Abort;
    RTAExit = -1;
    platform().setStatusText("Abort flag setted.");
    closed_ = true;
  }
}

void RTADialog(int32_t programLine, const std::string& programName,
               const std::string& instruction, const std::string& message,
               const std::string& symbolName, double& value) {
  QFRTADIA = RTADialogModel{};
  QFRTADIA.programLine = programLine;
  QFRTADIA.programName = programName;
  QFRTADIA.instruction = toLowerAscii(instruction);
  QFRTADIA.message = message;
  QFRTADIA.symbolName = symbolName;
  QFRTADIA.value = value;
  QFRTADIA.setUp();
  platform().showWindow(kFormRtaDialog, true);
  // Also runs after a halt or an abort, so the caller then gets the last number read from the box.
  if (QFRTADIA.instruction == "input") value = QFRTADIA.value;
  // Replaces the code set by abortButton; an abort reaches the caller through FIXAbortFlag and
  // RTAExit.
  FIXErrCode = 0;
}

}  // namespace qlb
