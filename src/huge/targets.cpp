/*
 * Compares the target with each source by file identity, not by spelling, and stops at the first
 * match.
 */
#include "huge/targets.h"

#include <filesystem>
#include <system_error>

#include "core/errors.h"
#include "core/platform.h"

namespace qlb::huge {

bool hugeTargetRefused(const char* operation, const std::string& target,
                       std::initializer_list<std::string> sources) {
  for (const std::string& source : sources) {
    std::error_code ec;
    // A target still to be created gives false or an error code; both count as a different file.
    if (!std::filesystem::equivalent(source, target, ec) || ec) continue;
    platform().setStatusText(std::string(operation) + ": Target image " + target + " is also a source image - abort.");
    FIXErrCode = err::IllegalParameter;
    return true;
  }
  return false;
}

}  // namespace qlb::huge
