#pragma once
// The Help menu of the main window as data: its items in display order with their
// control indices and captions, and the one click handler, callable headless.

#include <functional>
#include <string>
#include <vector>

namespace qlb {

struct HelpMenuItem {
  int index;            // control index of the item
  const char* caption;  // with its "&" access key
};

inline constexpr const char* kHelpMenuCaption = "&Help";
inline constexpr int kHelpMenuIndex = 991;  // entry of the main menu bar

// The items of "&Help" in display order.
const std::vector<HelpMenuItem>& helpMenuItems();

// The click handler of every item: help pages open the help window (modal), documentation
// texts open the text window (not modal). Any other index does nothing.
void mnuHilfe_Click(int index);

// The page "&Quelba-Help" opens: the opening page of the help.
inline constexpr const char* kHelpStartPageTitle = "\xC3\x9C" "ber das Programm Quelba";

// The documentation texts are built by the libraries that own them (the Fix format, the
// matrix files, VPA, the SVG subset, the RT assembler). The Fix and matrix texts are wired
// in; the others are handed to the menu under the index of their item (740, 750, 760, 770)
// by their library at start-up. An item without its text says so in the status field.
inline constexpr int kHelpRtaDocumentation = 760;
// The execution protocol of the last RTA program run, shown like a documentation text.
inline constexpr int kHelpRtaCallProtocol = 770;
using HelpDocumentationSource = std::function<std::string()>;
void setHelpDocumentationSource(int index, HelpDocumentationSource source);

}  // namespace qlb
