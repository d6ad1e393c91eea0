/*
 * Chooses the work folder on the first workFolder() call and keeps it in one static string that
 * setWorkFolder() can overwrite.
 */
#include "core/workfolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qlb {

namespace {

std::string& folder() {
  static std::string f;
  return f;
}

std::string userDataFolder() {
  namespace fs = std::filesystem;
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".local" / "share";
  else
    base = fs::temp_directory_path();
  fs::path dir = base / "quelba";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

}  // namespace

const std::string& workFolder() {
  std::string& f = folder();
  if (f.empty()) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    f = (!ec && !cwd.empty() && ::access(cwd.c_str(), W_OK) == 0) ? cwd : userDataFolder();
  }
  return f;
}

std::string workFile(const std::string& name) {
  const std::string& f = workFolder();
  // A root folder already ends in a slash, so / and name give /name.
  return f.back() == '/' ? f + name : f + "/" + name;
}

// An empty string makes the next workFolder() call choose again, and references handed out earlier
// see the new folder.
void setWorkFolder(const std::string& f) { folder() = f; }

}  // namespace qlb
