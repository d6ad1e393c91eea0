// The plot library's documentation text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"
#include "plot/doctext.h"
#include "plot/parameters.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::PlotTest;

std::string golden(const std::string& name) {
  return test::readAll(std::string(QUELBA_TEST_DATA_DIR) + "/plot/" + name);
}

TEST_F(PlotTest, DocumentationTextMatchesItsGoldenFile) {
  PLTInit();
  const std::string doc = PLTDocText;
  EXPECT_TRUE(doc == golden("doctext.txt")) << "regenerate tests/data/plot/doctext.txt and review";
  // The same text on every initialisation, whatever the parameters.
  PLTSet("PENSIZE", 9);
  PLTInit();
  EXPECT_EQ(PLTDocText, doc);
  EXPECT_EQ(PLTDocBuild(), doc);
}

TEST(DocumentationText, Layout) {
  const std::string doc = PLTDocBuild();
  // Begins with an empty line, every line ends with CR LF, the end marker is the last line.
  EXPECT_TRUE(doc.starts_with("\r\nVECTOR PLOT ASSEMBLER (VPA) DOCUMENTATION\r\n" +
                              std::string(41, '=') + "\r\n"));
  EXPECT_TRUE(doc.ends_with("\r\n\r\n[End of Documentation Vector Plot Assembler VPA]\r\n"));
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < doc.size(); ++i) {
    lf += doc[i] == '\n';
    crlf += doc[i] == '\n' && i > 0 && doc[i - 1] == '\r';
  }
  EXPECT_EQ(lf, crlf);
  EXPECT_EQ(std::count(doc.begin(), doc.end(), '\r'), static_cast<long>(lf));

  // Parameter lines: four blanks, the name padded to 17 characters, a TAB, the description.
  const std::vector<std::string> lines = splitLines(doc);
  std::vector<std::string> names;
  for (const std::string& l : lines) {
    if (l.starts_with("    ") && l.find('\t') == 21 && l[4] != ' ')
      names.push_back(trimRightBlanks(l.substr(4, 17)));
  }
  EXPECT_EQ(names, std::vector<std::string>({"BRUSHMODE", "BRUSHOPACITY", "BRUSHSIZE",
                                             "BRUSHSTRENGTH", "COORDMODE", "PENSIZE", "STRAIN",
                                             "TEXTMODE", "TEXTSHIFT", "TEXTSIZE", "TEXTVALUE"}));
  for (const char* heading : {"1. KINDS OF PARAMETERS", "2. PLOT INSTRUCTION DIRECTORY",
                              "PARAMETER SET", "3. DIE PLOTTING TIPS",
                              "4. SPECIAL TEXT AND SIGN ASCII CODES"}) {
    const std::string h = heading;
    EXPECT_NE(doc.find("\r\n" + h + "\r\n" + std::string(h.size(), '-') + "\r\n"),
              std::string::npos)
        << heading;
  }
  EXPECT_NE(doc.find("\r\n    ARC\tp()\tr\ts\ta\tf1\tf2\tq()\tz()\r\n"), std::string::npos);
  EXPECT_NE(doc.find("\r\n   18 ... Mire\r\n"), std::string::npos);
  EXPECT_NE(doc.find("B\u00e9zier"), std::string::npos);
  EXPECT_EQ(doc.find("PAUSE"), std::string::npos);
}

// The limit the text names for pen and brush is the one PLTSet applies.
TEST_F(PlotTest, DocumentedSizeLimitIsTheClamp) {
  PLTInit();
  PLTSet("PENSIZE", 1000);
  PLTSet("BRUSHSIZE", 1000);
  const std::string doc = PLTDocBuild();
  EXPECT_NE(doc.find("Pen size. 0 ... " + std::to_string(PENSIZE) +
                     " (see also generation information)\r\n"),
            std::string::npos);
  EXPECT_NE(doc.find("Brush size. 0 ... " + std::to_string(BRUSHSIZE) +
                     " (see also generation information)\r\n"),
            std::string::npos);
  EXPECT_EQ(PENSIZE, 50);
}

}  // namespace
}  // namespace qlb
