#pragma once
// Lookups in the help store: a page by number, the first page of a chapter, a page by
// title, and the contents and glossary lists of the help window. Every call scans the store
// from its first line; the finders write the current help page below.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

// The current help page, shown by the help window.
extern std::string HLPPageName;     // title of the current page
extern int32_t HLPPageNumb;         // 1.. ; the requested number or 0 when not found;
                                    // -99 / -97 for the generated pages
extern std::string HLPChapterName;  // title of the chapter of the current page
extern int32_t HLPChapterNumb;      // 1.. ; 0 before the first chapter or when a page was
                                    // not found; the request when a chapter was not found;
                                    // -1 for the generated pages
extern int16_t HLPMonospaced;       // -1 monospaced font, 0 proportional font
extern std::string HLPPageText;     // each paragraph line followed by CR LF

void SUBHelpFindPageByNumber(int32_t n);
void SUBHelpFindChapterByNumber(int32_t n);
// Letter case is ignored; the title is compared whole, blanks included.
void SUBHelpFindPageByName(const std::string& title);

// The lists have the empty text at index 0; the entries start at index 1.
// Contents: every page title in text order, with a " " entry before the first page of
// every chapter after the first.
void SUBHelpContentsList(std::vector<std::string>& list);
// Glossary: the title of every page that holds a "GLO" line, in text order.
void SUBHelpGlossaryList(std::vector<std::string>& list);

}  // namespace qlb
