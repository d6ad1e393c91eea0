// The layers of the source tree: a lower layer includes no header of an upper one. Where a
// lower layer must reach up (the platform opens a window by form name, a header command opens
// the dump window), the upper layer installs a hook at start-up instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace qlb {
namespace {

namespace fs = std::filesystem;

// Every project header a source file under a folder of src/ includes, as "file: header".
std::vector<std::string> includesUnder(const std::string& folder, const std::regex& forbidden) {
  const fs::path src = fs::path(QUELBA_TEST_DATA_DIR) / ".." / ".." / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include) && std::regex_search(m[1].str(), forbidden))
        found.push_back(fs::relative(entry.path(), src).string() + ": " + m[1].str());
  }
  return found;
}

TEST(Layering, LowerLayersIncludeNoUpperOne) {
  // The bottom depends on nothing else of the project, its windows included.
  EXPECT_EQ(includesUnder("core", std::regex("^(?!core/)")), std::vector<std::string>{});
  // The Fix library and the registers with the engine know no window, no help and no main
  // window.
  const std::regex windows("^(mainwindow|help|app)/|/ui/");
  EXPECT_EQ(includesUnder("fix", windows), std::vector<std::string>{});
  EXPECT_EQ(includesUnder("registers", windows), std::vector<std::string>{});
}

// The whole order, bottom first: a folder includes headers of its own layer's folders and
// of the layers below only (an operation subsystem may use the ones before it in the list).
TEST(Layering, EveryFolderIncludesOnlyItsOwnLayerAndTheOnesBelow) {
  const std::vector<std::string> order = {
      "core", "fix", "registers", "filters", "numerics", "radiometry", "plot", "geometry", "exchange", "huge",
      "help", "relief", "rta", "projection", "fonts", "contours", "registerwindows", "painting", "mainwindow",
      "app"};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    if (!fs::exists(fs::path(QUELBA_TEST_DATA_DIR) / ".." / ".." / "src" / order[i])) continue;
    std::string upper;
    for (size_t j = i + 1; j < order.size(); ++j) upper += (upper.empty() ? "" : "|") + order[j];
    EXPECT_EQ(includesUnder(order[i], std::regex("^(" + upper + ")/")), std::vector<std::string>{}) << order[i];
  }
}

// The image display owns the control models and the zoom table; the controls' handlers use
// the display, never the other way round.
TEST(Layering, TheDisplayDoesNotIncludeTheControls) {
  std::vector<std::string> found;
  for (const std::string& f : includesUnder("mainwindow", std::regex("^mainwindow/controls\\.h$")))
    if (f.rfind("mainwindow/display.", 0) == 0) found.push_back(f);
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
}  // namespace qlb
