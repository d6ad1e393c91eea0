/*
 * Serves the SVG submenu: mnuSVG_Click either sends the interpreter command with the mode in its
 * integer parameter or opens a dialog. The dialogs change global state, the file-name prefix and
 * the skeleton colour, and report in the status line. The documentation text is built by one
 * function for both the window and the Help menu.
 */
#include "mainwindow/menu_svg.h"

#include <array>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/numbers.h"
#include "core/textwindow.h"
#include "core/valuedialog.h"
#include "help/help_menu.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "plot/primitives.h"
#include "plot/svg_color.h"
#include "plot/svg_documentation.h"
#include "plot/svg_execute.h"

namespace qlb {

int32_t SVGSkeletonColorNumber = 1;

namespace {

constexpr int kHelpSvgDocumentation = 750;

// Ordered by dialog number: colour n is at n - 1, so number 3 is "crimson" at index 2. The dialog
// text and its limit of 10 must match this list.
const std::array<const char*, 10> kSkeletonColors = {"royalblue", "tomato",    "crimson",  "sienna",    "goldenrod",
                                                     "limegreen", "seagreen",  "turquoise", "slategray", "black"};

std::string svgDocumentation() {
  std::string text;
  SUBSvgDocumentation(text);
  return text;
}

void askPrefix() {
  const std::string prompt =
      "The SVG file name prefix is the first part of the genearted file name. It can be used as a file group "
      "name. The file name root of each single file will be taken from the <id>-Attribute of the SVG-<svg>- or "
      "SVG-<g>-element.\r\n\r\n(<Empty> = Abort, <Space(s)> = Clear)";
  const std::optional<std::string> answer = platform().inputBox(prompt, "SVG file name prefix", SVGFilePrefix);
  // No answer or an empty one keeps the old prefix. Just the first character is tested for a
  // space, so " map" clears the prefix too, while "map_" is taken as it is.
  if (answer && !answer->empty()) SVGFilePrefix = (*answer)[0] == ' ' ? std::string() : *answer;
  platform().setStatusText("Set SVG file name prefix: Finished.");
}

void askSkeletonColor() {
  int32_t number = SVGSkeletonColorNumber, unused2 = 0, unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("SVG skeleton color",
                "   1 royalblue   2 tomato   3 crimson   4 sienna   5 goldenrod   6 limegreen   7 seagreen   8 "
                "turquoise   9 slategray   10 black",
                "Color ", 1, 10, number, "", 0, 0, unused2, "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  SVGSkeletonColorNumber = number;
  // at() throws for a number outside 1 to 10, which the dialog limits are there to prevent.
  const std::string keyword = kSkeletonColors.at(static_cast<size_t>(number - 1));
  std::vector<float> colour;
  SUBSvgColorParse(keyword, "RGB", colour);
  // Fills up with zeros so that the loop below can read four components.
  colour.resize(4, 0.0f);
  std::string status = "New SVG skeleton graph color: " + keyword + " -";
  for (size_t i = 0; i < 4; ++i) {
    // The plot array is filled from index 1, the parsed colour is read from 0.
    PLTSkeletonGrey[i + 1] = colour[i];
    status += " " + formatGeneralSingle(colour[i]);
  }
  platform().setStatusText(status);
}

void showDocumentation() {
  TextWindowRequest request;
  request.title = "SVG elements";
  request.text = svgDocumentation();
  request.monospaced = true;
  request.modal = true;
  QLBTextWindowShow(request);
}

}  // namespace

void mnuSVG_Click(int Index) {
  switch (Index) {
    case 10: sendMenuCommand("SVGInterpreter", "NEW", 0); break;
    case 15: sendMenuCommand("SVGInterpreter", "NEW", 1); break;
    case 20: sendMenuCommand("SVGInterpreter", "NEW", 2); break;
    case 25: askPrefix(); break;
    case 28: askSkeletonColor(); break;
    case 30: showDocumentation(); break;
    default: break;
  }
}

void resetSvgMenu() { SVGSkeletonColorNumber = 1; }

void registerSvgMenuHandlers() {
  registerMenuHandler("mnuSVG", [](int32_t i) { mnuSVG_Click(i); });
  setHelpDocumentationSource(kHelpSvgDocumentation, svgDocumentation);
}

}  // namespace qlb
