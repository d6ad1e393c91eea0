#pragma once
// The Htx compiler: turns a help source text into the C++ module that defines SUBHelpInit,
// the procedure that fills the help text store. The written module is compiled into the
// next build; the running program's help is not changed.

#include <string>
#include <vector>

namespace qlb {

// The module text for the help source lines: banner, procedure head, one assignment per
// stored line with its six-digit index, the page and chapter counters and the end.
// modulePath appears in the banner. Every line ends with CR LF.
std::string htxCompileModule(const std::vector<std::string>& sourceLines,
                             const std::string& modulePath);

// The development tool of the Extras menu: asks for the help source and the module file,
// writes the module and reports through message boxes and the status field.
void SUBHelpCompileHTXFile();

}  // namespace qlb
