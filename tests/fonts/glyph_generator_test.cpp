// The glyph sheets the program compiles in (src/fonts/glyphs) are made by the generator in
// tools/glyphs from the font definitions next to it. Run into a scratch folder, it has to
// give every sheet byte for byte: a sheet edited by hand, or a definition changed without
// its sheet, fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// The test data lies in tests/data of the source tree.
std::filesystem::path sourceRoot() {
  return std::filesystem::path(QUELBA_TEST_DATA_DIR).parent_path().parent_path();
}

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The first line in which two texts differ, both versions; empty where they are equal.
std::string firstDifference(const std::string& sheet, const std::string& generated) {
  std::istringstream a(sheet), b(generated);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la)), moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    if (!moreA || !moreB || la != lb)
      return "line " + std::to_string(line) + ":\n  sheet:     " + (moreA ? la : "(end)") +
             "\n  generator: " + (moreB ? lb : "(end)");
  }
  return sheet == generated ? "" : "the same lines, other bytes (line ends?)";
}

TEST(GlyphGenerator, SheetsAreWhatTheDefinitionsGive) {
  if (!haveTool("python3"))
    GTEST_SKIP() << "python3 is not on the PATH: the glyph sheets are not compared with tools/glyphs";
  const std::filesystem::path root = sourceRoot();
  TempDir dir;
  std::string output;
  const std::string command = "python3 -B " + shellQuoted((root / "tools" / "glyphs" / "glyphgen.py").string()) +
                              " " + shellQuoted(dir.path()) + " 2>&1";
  ASSERT_EQ(runTool(command, &output), 0) << command << "\n" << output;
  for (int font = 1; font <= 8; ++font) {
    const std::string name = "font" + std::to_string(font) + ".inc";
    SCOPED_TRACE(name);
    const std::string sheet = readAll((root / "src" / "fonts" / "glyphs" / name).string());
    const std::string generated = readAll(dir.file(name));
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(sheet == generated) << "src/fonts/glyphs/" << name << " is not what tools/glyphs/font" << font
                                    << ".py gives (run it to rewrite the sheet), "
                                    << firstDifference(sheet, generated);
  }
}

}  // namespace
}  // namespace qlb::test
