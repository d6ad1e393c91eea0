/*
 * Defines the help menu and carries out its clicks. Three entries open the help window through
 * SUBHelpShow; the others look up a text source by menu index and show its text in a separate
 * window. Sources can be set at run time, and an entry without one just reports in the status
 * line.
 */
#include "help/help_menu.h"

#include <map>

#include "core/platform.h"
#include "fix/formatdoc.h"
#include "help/help_display.h"
#include "numerics/matfile.h"

namespace qlb {

namespace {

struct Documentation {
  const char* caption;  // caption of the text window
  HelpDocumentationSource source;
};

// Adapts a routine that fills a string to a source that returns one. The routine runs when the
// source is called, not when the table is built.
HelpDocumentationSource textOf(void (*routine)(std::string&)) {
  return [routine] {
    std::string text;
    routine(text);
    return text;
  };
}

// Built on first use and returned by reference, so a source set later stays in the table.
std::map<int, Documentation>& documentation() {
  static std::map<int, Documentation> docs = {
      {720, {"Fixlib documentation", textOf(FIXDescFormatDoc)}},
      {730, {"Matlib documentation", textOf(MATDocumentation)}},
      {740, {"VPA documentation", nullptr}},
      {750, {"Quelba SVG documentation", nullptr}},
      {kHelpRtaDocumentation, {"RTA documentation", nullptr}},
      {kHelpRtaCallProtocol, {"Last RTA call protocol", nullptr}},
  };
  return docs;
}

// Removes the "&" marks, so "&VPA documentation" reads "VPA documentation" in the status line; an
// unknown index gives an empty text.
std::string plainCaption(int index) {
  for (const HelpMenuItem& item : helpMenuItems())
    if (item.index == index) {
      std::string s;
      for (const char* p = item.caption; *p; ++p)
        if (*p != '&') s += *p;
      return s;
    }
  return std::string();
}

}  // namespace

// An index listed here also needs a case in mnuHilfe_Click or an entry in documentation(), or its
// click does nothing.
const std::vector<HelpMenuItem>& helpMenuItems() {
  static const std::vector<HelpMenuItem> items = {
      {710, "&Quelba-Help"},
      {720, "&Fixlib documentation"},
      {730, "&Matlib documentation"},
      {740, "&VPA documentation"},
      {750, "&SVG documentation"},
      {kHelpRtaDocumentation, "&RTA Documentation"},
      {kHelpRtaCallProtocol, "Last RTA call protocol"},
      {860, "&Actual information"},
      {870, "&Generation information"},
  };
  return items;
}

void setHelpDocumentationSource(int index, HelpDocumentationSource source) {
  auto it = documentation().find(index);
  // Replaces the source of an existing entry; an unknown index is ignored and adds none.
  if (it != documentation().end()) it->second.source = std::move(source);
}

void mnuHilfe_Click(int index) {
  switch (index) {
    case 710:
      SUBHelpShow(kHelpStartPageTitle, "");
      return;
    case 860:
      SUBHelpShow("Actual information", "");
      return;
    case 870:
      SUBHelpShow("Generation information", "");
      return;
    default:
      break;
  }
  auto it = documentation().find(index);
  if (it == documentation().end()) return;
  if (!it->second.source) {
    // The library that builds this text is not part of this build.
    platform().setStatusText(plainCaption(index) + ": not available.");
    return;
  }
  TextWindowRequest request;
  request.title = it->second.caption;
  request.text = it->second.source();
  request.monospaced = true;
  // The program goes on while this window is open, unlike with the modal help window.
  request.modal = false;
  platform().showTextWindow(request);
}

}  // namespace qlb
