#pragma once
// The built-in reference of the RTA language: one fixed-width text with CR LF line ends for a
// monospaced text field (the Help menu, the halt window's "Doc" view, the debugger). It is
// built from constant tables only, so it reads nothing of the current program and is the same
// on every call.

#include <string>

namespace qlb {

std::string RTADocText();

}  // namespace qlb
