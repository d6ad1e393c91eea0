/*
 * Turns a help title into the current help page and opens the help window on it. Two titles are
 * answered with text put together here on each call, and the others go to the title lookup in the
 * store. Both ways end in the same HLP globals, which the window shows, so the page has to be set
 * before the window opens. The generated texts grow line by line in a PageWriter and are then
 * stored by setGeneratedPage together with their page number and font.
 */
#include "help/help_display.h"

#include <algorithm>

#include "core/constants.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "fix/constants.h"
#include "help/help_lookup.h"
#include "core/globals.h"

namespace qlb {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kHomeModule = "QPSUBHLP";

// Collects a page as one string in which each line, the last included, ends in CR LF. Calls
// append, so their order is the order of the lines on the page.
class PageWriter {
 public:
  void line(const std::string& s = std::string()) { text_ += s + kCrLf; }
  // The label padded to its column, a tab and the value.
  void value(const std::string& label, size_t width, const std::string& v) {
    // The larger of the two widths keeps a label that outgrows its column whole; its tab then
    // simply stands further right. With a width of 30, "Pi:" gets 27 blanks before the tab, while
    // "Total # of single line blocks:" fills its 30 places exactly.
    line(textFixed(label, std::max(width, textLength(label))) + "\t" + v);
  }
  void heading(const std::string& title) {
    line(title);
    // The underline takes its length from the title, so "Main constants" gets 14 dashes and a
    // changed title needs no second edit.
    line(std::string(textLength(title), '-'));
    line();
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string pair(long long a, long long b) {
  return std::to_string(a) + " * " + std::to_string(b);
}
std::string range(double a, double b) { return formatGeneral(a) + " ... " + formatGeneral(b); }

// Writes all six globals of the current page, so nothing of the page shown before is left over.
// The negative numbers cannot be mistaken for a page or chapter of the store, as those are counted
// from 1.
void setGeneratedPage(const std::string& name, int32_t number, bool monospaced,
                      const std::string& text) {
  HLPPageText = text;
  HLPPageName = name;
  HLPPageNumb = number;
  HLPChapterName = "Liesmich";
  HLPChapterNumb = -1;
  HLPMonospaced = monospaced ? -1 : 0;
}

}  // namespace

std::string HLPGenerationInformationText() {
  // Each group of entries has its own label width. Use the same one throughout a group, or its
  // values no longer stand in one column.
  constexpr size_t kProgram = 31, kLibrary = 14, kConstant = 30;
  const ProgramVersionInfo& v = programVersionInfo();
  PageWriter w;
  w.line();
  w.line("Quelba");
  w.line("======");
  w.line();
  w.value("Program name:", kProgram, v.title);
  w.value("Issue:", kProgram,
          std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
              std::to_string(v.revision));
  w.value("File description:", kProgram, v.fileDescription);
  w.value("Program comment:", kProgram, v.comments);
  w.value("Programm path:", kProgram, v.exeDirectory);
  w.value("Exe name:", kProgram, v.exeName);
  w.line();
  w.value("Generation:", kProgram, GenerationText);
  w.line();
  // The tick count is divided by 10 to give the seconds named in the label, and the pattern asks
  // for one decimal. commaToPoint works on finished text, so it has to come after the formatting.
  w.value("Timer (s):", kProgram, commaToPoint(formatPattern(TimerTicks / 10, "00000000.0")));
  w.line();

  w.heading("Linked Libraries");
  // This entry follows a shared constant; the four library entries after it are literals and have
  // to be edited here when a library changes.
  w.value("Fixlib:", kLibrary, FIXLIB_COMMENT);
  w.value("Matlib:", kLibrary, "Math Matrix Library MATLIB 1.0.010en. English version, 14.12.2008");
  w.value("Idalib:", kLibrary, "Int Digit Array Arithmetics Library IDALIB 2.1(en), 20.12.2008");
  w.value("Plotlib:", kLibrary, "Float Plot Library PLTLIB 01.03.03 vom 21.02.2006");
  w.value("Qlblib:", kLibrary,
          "Quelba Internal Module Library QLBLIB 01.02.14, 23.04.2007, 03.01.2009");

  w.line();
  w.heading("Main constants");
  w.value("Max # of channels:", kConstant, "32");
  // The image size is read from the constants the program shares. The other limits of this group
  // are literals, so a changed limit has to be entered here as well.
  w.value("Max image size:", kConstant, pair(FIXMAXCOREX, FIXMAXCOREY));
  w.value("Max # of huge-image tiles:", kConstant, pair(250, 250));
  w.value("Max # of pass points:", kConstant, "800");
  w.value("Max display size:", kConstant, pair(2048, 1536));
  w.value("Max pen size:", kConstant, "50");
  w.value("Max brush size:", kConstant, "50");
  w.value("Max out-of-geometry pixels:", kConstant, "1000");
  w.value("Max # of RT symbols:", kConstant, "999999");

  w.line();
  w.heading("Math and phys constants");
  w.value("Long values:", kConstant, range(-9.22337203685E+18, 9.22337203685E+18));
  w.value("Integer values:", kConstant,
          std::to_string(FIXMININTEGER) + " ... " + std::to_string(FIXMAXINTEGER));
  // The integer limits go through std::to_string and appear as whole numbers, unlike the
  // neighbouring ranges, which are formatted as doubles.
  w.value("Fixpoint values:", kConstant, range(FIXMIN, FIXMAX));
  w.value("Fixpoint divisor:", kConstant, std::to_string(FIXDIV));
  w.value("Nautical mile in meters:", kConstant, formatGeneral(FIX_NAUTICAL_MILE_IN_M));
  w.value("Equator degree in metersn:", kConstant, formatGeneral(FIX_DEGREE_IN_M));
  w.value("Earth radiant (spheric):", kConstant, formatGeneral(FIX_EARTH_RADIUS));
  w.value("Earth radiant (pole):", kConstant, formatGeneral(FIX_EARTH_RADIUS_POLE));
  w.value("Earth radiant (equator):", kConstant, formatGeneral(FIX_EARTH_RADIUS_EQUATOR));
  w.value("Pi:", kConstant, formatGeneral(QLBPi));
  w.value("e:", kConstant, formatGeneral(2.71828182845906));
  w.value("Weak epsilon:", kConstant, formatGeneral(1E-6));
  w.value("Standard epsilon:", kConstant, formatGeneral(1E-18));
  w.value("Single epsilon:", kConstant, formatGeneral(1E-36));
  w.value("Double epsilon:", kConstant, formatGeneral(1E-304));

  w.line();
  w.heading("Constants from subroutines and libraries");
  w.value("Ida arith matrix limit:", kConstant, pair(100, 100));
  w.value("Min IDA digits length:", kConstant, "40");
  w.value("Max IDA digits length:", kConstant, "608");
  w.value("Fill stack depth:", kConstant, "1000000");
  w.value("Fill timeout counter:", kConstant, "100000000");
  w.value("Fill direction limit counter:", kConstant, "32");
  w.value("RT - greatest number:", kConstant, formatGeneral(9.999999999999E+99));
  w.value("RT - smallest number:", kConstant, formatGeneral(-9.999999999999E+99));
  w.value("RT - smallest number >0:", kConstant, formatGeneral(1E-99));
  w.value("RT - greatest number <0:", kConstant, formatGeneral(-1E-99));
  w.value("RT - smallest to 0 addable:", kConstant, formatGeneral(1E-12));
  w.value("RT - smallest from 0 subtrac:", kConstant, formatGeneral(-1E-12));

  w.line();
  w.heading("Image mem definitions");
  w.value("Total # of image registers:", kConstant, "32");
  w.value("Total # of byte image regs:", kConstant, "8");
  w.value("Total # of single band regs:", kConstant, "8");
  w.value("Total # of line blocks:", kConstant, "256");
  w.value("Total # of single line blocks:", kConstant, "8");
  w.value("Total # of pixel vectors:", kConstant, "8");

  w.line();
  w.value("Page home source module:", kConstant, kHomeModule);
  w.line();
  // text() hands out a reference into the local writer; returning by value copies the string
  // before the writer is destroyed.
  return w.text();
}

std::string HLPActualInformationText() {
  constexpr size_t kWidth = 51;
  PageWriter w;
  // A line of 51 blanks, as wide as the padded text lines, whereas line() without an argument adds
  // just the CR LF.
  const std::string blank(kWidth, ' ');
  w.line();
  w.line(blank);
  w.line(textFixed("Bonus function: Grd import (experimental state)", kWidth));
  w.line(blank);
  w.line(textFixed("English translation: Phase exe 08 (gamma)", kWidth));
  w.line(textFixed("Home directory root: QUELBA_EN", kWidth));
  w.line(textFixed("Edition date: 15.01.2009 15:40:00", kWidth));
  w.line(blank);
  w.line(blank);
  w.line(blank);
  // Built without value(), so the tab follows a single blank instead of a padded column. The
  // std::string around the label is needed because two character literals cannot be joined with +.
  w.line(std::string("Page home source module: ") + "\t" + kHomeModule);
  w.line();
  return w.text();
}

void HLPSetCurrentPage(const std::string& title) {
  // Eleven characters are compared, so "Actual information" is cut to "ACTUAL INFO" and matches.
  // The blank that ends "GENERATION " is part of the test: the bare word does not match, but a
  // longer title that begins with it does. A store page whose title starts in one of these ways
  // cannot be reached through this function.
  const std::string head = toUpperText(textLeft(title, 11));
  if (head == "GENERATION ") {
    setGeneratedPage("Generation information", -99, true, HLPGenerationInformationText());
    platform().setStatusText("Help: Generation information ...");
  } else if (head == "ACTUAL INFO") {
    setGeneratedPage("Actual information", -97, false, HLPActualInformationText());
    platform().setStatusText("Help: Actual Information ...");
  } else {
    // A title missing from the store still sets a page, one that says it was not found, so the
    // window has something to show.
    SUBHelpFindPageByName(title);
  }
}

void SUBHelpShow(const std::string& title, const std::string& /*subject*/) {
  HLPSetCurrentPage(title);
  platform().showHelpWindow();
}

}  // namespace qlb
