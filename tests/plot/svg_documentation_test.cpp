// The documentation of the SVG subset: its line layout and its stability.
#include <gtest/gtest.h>

#include "core/text.h"
#include "plot/svg_documentation.h"

namespace qlb {
namespace {

// Checks the documentation text by asking for it twice, once into a string with old content and
// once into an empty one, and comparing the results. The text is then cut at each CR LF, and the
// pieces are checked for number, width, title, last line and underlined headings.
TEST(SvgDocumentation, HasItsLinesEachEndedByCrLfAndAtMost95Columns) {
  std::string text = "old";
  SUBSvgDocumentation(text);
  std::string again;
  SUBSvgDocumentation(again);
  EXPECT_EQ(text, again);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    // Going on without a line end would set start to npos + 2, which wraps to 1, and the loop
    // would not finish.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 135u);
  for (const std::string& l : lines) {
    EXPECT_LE(textLength(l), 95u) << l;
    // Catches a CR or LF that stands alone, since the cut above removes only pairs.
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
  }
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "QUELBA SVG DOCUMENTATION");
  EXPECT_EQ(lines[2], "========================");
  EXPECT_EQ(lines.back(), "[End of documentation of Quelba-SVG]");
  // Every heading is underlined by a rule of its own length.
  for (const char* heading : {"1. OVERVIEW", "2. ELEMENTS AND ATTRIBUTES IN QUELBA SVG", "3. PATH DATA SYNTAX",
                              "4. REMARKS"}) {
    auto it = std::find(lines.begin(), lines.end(), heading);
    ASSERT_NE(it, lines.end()) << heading;
    EXPECT_EQ(*(it + 1), std::string(std::string(heading).size(), '-'));
  }
}

}  // namespace
}  // namespace qlb
