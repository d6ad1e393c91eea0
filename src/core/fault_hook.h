#pragma once
// A test hook for failure injection. The program never sets it; a test that sets it is asked
// before every file open, read and write and every memory check, and may make that one fail
// as the system would (an errno value for files, any non-zero value for memory). One pointer
// test per call keeps it free of cost where no test is running.

#include <string>

namespace qlb {

enum class FaultPoint { Open, Read, Write, Memory };

// Returns 0 to go on, else the failure to raise at that point.
using FaultHook = int (*)(FaultPoint point, const std::string& path);
extern FaultHook faultHook;

// The failure a set hook asks for at this point; 0 without a hook.
inline int injectedFault(FaultPoint point, const std::string& path) {
  return faultHook ? faultHook(point, path) : 0;
}

}  // namespace qlb
