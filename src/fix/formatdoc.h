#pragma once
// The documentation text of the Fix format and its library, shown by the Help menu.

#include <string>

namespace qlb {

// Plain text, lines ending in CR LF.
void FIXDescFormatDoc(std::string& dokText);

}  // namespace qlb
