#pragma once
// The one entry through which the system shows help: SUBHelpShow sets the current help
// page (a page of the store, or one of the two pages built at run time) and opens the help
// window modally.

#include <string>

namespace qlb {

// title names the page; "Generation information" and "Actual information" (recognised by
// their first eleven characters in any letter case) give the pages built at run time.
// subject is a heading of the caller's and has no effect. Returns when the help window is
// closed.
void SUBHelpShow(const std::string& title, const std::string& subject);

// Sets the current help page for title as SUBHelpShow does, without opening the window.
void HLPSetCurrentPage(const std::string& title);

// The texts of the two generated pages.
std::string HLPGenerationInformationText();
std::string HLPActualInformationText();

}  // namespace qlb
