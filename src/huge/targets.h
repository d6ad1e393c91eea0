#pragma once
// A target file that is also a source would be replaced while it is still being read, so
// the commands that write a new file refuse such a target before anything is opened.

#include <initializer_list>
#include <string>

namespace qlb::huge {

// True when target names an existing file that is one of the sources, also under another
// name or through a link; the status line then says so, naming the target, and the code is
// 13.
bool hugeTargetRefused(const char* operation, const std::string& target,
                       std::initializer_list<std::string> sources);

}  // namespace qlb::huge
