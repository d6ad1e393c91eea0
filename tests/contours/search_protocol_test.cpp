// The protocol of the position search: the golden short text of a search that finds nothing,
// the event letters of the long forms with their attempt heads and their limit, the text
// window's request, and the protocol image with its start crosses, failure letters, character
// indices, cleared squares and legend at their pixels.

#include "contours/search_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fix/headerline.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/pixeltext.h"
#include "position_search_fixture.h"

namespace qlb::test {
namespace {

std::string joinLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

// The part of a protocol text after its legend line and before its end.
std::string eventLetters(const std::string& text) {
  const std::string from = "  A-Z = all other event codes", to = "\r\n\r\nEnd of protocol\r\n";
  const size_t a = text.find(from), b = text.rfind(to);
  if (a == std::string::npos || b == std::string::npos) return "?";
  return text.substr(a + from.size(), b - a - from.size());
}

using SearchProtocol = PositionSearch;

TEST_F(SearchProtocol, ShortTextOfASearchThatFindsNothing) {
  ProtocolMode = 1;
  fontValue[0] = 0;
  fontValue[1] = 127.5f;
  fontValue[2] = 7;
  searchExpectingNothing();
  std::string header;
  FIXHeader copy = RMHdr[0];
  FIXHdrToText(copy, header);
  std::string greys = "000 128 007 ";
  for (int i = 3; i < 32; ++i) greys += "255 ";
  std::vector<std::string> lines = {
      "PROTOCOL CONTOUR NUMBER POSITION SEARCH  ",
      "=======================================",
      "",
      "INPUT PARAMETER  ",
      "---------------",
      "",
      "Norm contour image memory:            25",
      "Expositio image memory:               24",
      "Elevatuion model memory:              0",
      "Target image memory (ignoried):       0",
      "RAF font name:        [for Pos file]  H70-Grotesk",
      "RAF font size:        [for Pos file]  30",
      "RAF font spacing:     [for Pos file]  100 (100)",
      "RAF font grey values: [for Pos file]  " + greys,
      "",
      "Equidistance:        [for Pos filei]  250",
      "",
      "Image main data:      [for Pos file]  " + header,
      "",
      "",
      "MaxAngle:                             15",
      "MaxNumbCounter:                       100",
      "MinDigitDistance:                     1",
      "Timeout:                              1",
      "Thread Mode (Off/On):                 1",
      "ProtocolMode (Off/Short/Long/Image):  1",
      "",
      "ATTEMPT-EVENT-STATISTICS",
      "------------------------",
      "",
      "Total attempt number:                 502",
      "Timeout per 100 pixel:                1",
      "Total number of pixel in the image:   9600",
      "Timeout (total)                       1000",
      "Timeout (continued):                  500",
      "Searched CLN positions:               100",
      "Founded CLN positions:                0",
      "",
      "Abort reason:                         Timaout II. 500 Attempts in continuation without any success",
      "",
      "Code [@]      0    ",
      "Code [A]      0    ",
      "Code [B]      0    ",
      "Code [C]      1    'Timeout'     - too much failed attemps without any success",
      "Code [D]      0    ",
      "Code [E]      0    ",
      "Code [F]      0    ",
      "Code [G]      0    ",
      "Code [H]      0    ",
      "Code [I]      0    ",
      "Code [J]      0    ",
      "Code [K]      0    ",
      "Code [L]    501    'KeinTreffer' - starting point not on a contour",
      "Code [M]      0    ",
      "Code [N]      0    ",
      "Code [O]      0    ",
      "Code [P]      0    ",
      "Code [Q]      0    ",
      "Code [R]      0    ",
      "Code [S]      0    ",
      "Code [T]      0    ",
      "Code [U]      0    ",
      "Code [V]      0    ",
      "Code [W]      0    ",
      "Code [X]      0    ",
      "Code [Y]      0    ",
      "Code [Z]      0    ",
      "",
      "End of protocol",
  };
  EXPECT_EQ(HlzProtocolText, joinLines(lines));
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& w = ui.textWindows[0];
  EXPECT_EQ(w.text, HlzProtocolText);
  EXPECT_EQ(w.title, "Countour line numbers - position search algorithm");
  EXPECT_EQ(w.helpPage, "Höhenlinienzahlen-Positionierung");
  EXPECT_TRUE(w.monospaced);
  EXPECT_FALSE(w.editable);
  EXPECT_FALSE(w.modal);
  EXPECT_EQ(ui.closedWindows, std::vector<std::string>{"QFSHOTXT"});
  EXPECT_EQ(RMUsed[kHlzProtocolReg], 0);  // no image in the short form
}

TEST_F(SearchProtocol, LongTextCollectsLettersInRowsOfHundredAttempts) {
  ProtocolMode = 2;
  searchExpectingNothing();
  std::string letters;
  for (int row = 0; row < 5; ++row) {
    const char* head[] = {"0001 ", "0101 ", "0201 ", "0301 ", "0401 "};
    letters += std::string("\r\n") + head[row] + std::string(100, '.');
  }
  letters += "\r\n0501 .C";  // attempt 501 is the last void start, 502 ends the search
  const std::string& t = HlzProtocolText;
  EXPECT_EQ(eventLetters(t), letters);
  EXPECT_NE(t.find("\r\n\r\nEVENT PROTOCOL\r\n--------------\r\n\r\n"
                   "    + = Event code J, contour line number position found\r\n"
                   "    . = Event code L, no start point\r\n"
                   "  A-Z = all other event codes\r\n0001 "),
            std::string::npos);
}

TEST_F(SearchProtocol, FoundThenLastNumberInTheLongText) {
  ProtocolMode = 2;
  thread(20, 110, 40, 40);
  MaxNumbCounter = 1;
  start(30, 40);
  search();
  const std::string& t = HlzProtocolText;
  // Both events of attempt 1 get the attempt's head.
  EXPECT_EQ(eventLetters(t), "\r\n0001 +\r\n0001 A");
  EXPECT_NE(t.find("\r\nCode [A]      1    'LetzteZahl'  - finished. All numbers positions found\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("\r\nCode [J]      1    'PosGefunden'\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\nAbort reason:                         All searched positions (MaxNUmbCounter) found\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("\r\nTotal attempt number:                 1\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\nFounded CLN positions:                1\r\n"), std::string::npos);
}

TEST_F(SearchProtocol, AllAttemptsSpentReason) {
  ProtocolMode = 1;
  for (int32_t y : {20, 40, 60}) {
    thread(20, 110, y, y);
    start(30, y);
    for (int i = 0; i < 450; ++i) start(0, 0);
  }
  search();
  EXPECT_NE(HlzProtocolText.find("\r\nAbort reason:                         Timeout. 1000 Attempts total\r\n"),
            std::string::npos);
  EXPECT_NE(HlzProtocolText.find("\r\nTotal attempt number:                 1001\r\n"), std::string::npos);
}

TEST_F(SearchProtocol, LettersStopPastTheLimitCountersDoNot) {
  // 1400 per 100 pixels of 9600: 134400 attempts, 67200 failures in a row allowed, so
  // 67201 void starts. The letters come in blocks of 107 characters (head and 100
  // letters); after 612 blocks 65484 are written, the 613th block's head makes 65491, and
  // letters follow while the text holds at most 65535: it ends at 65536.
  ProtocolMode = 2;
  Timeout = 1400;
  searchExpectingNothing();
  EXPECT_EQ(eventLetters(HlzProtocolText).size(), 65536u);
  EXPECT_EQ(count(hlz::KeinTreffer), 67201);
  EXPECT_NE(HlzProtocolText.find("Code [L]  67201    "), std::string::npos);
}

TEST_F(SearchProtocol, OffShowsNothing) {
  ProtocolMode = 0;
  HlzProtocolText = "kept";
  searchExpectingNothing();
  EXPECT_TRUE(ui.textWindows.empty());
  EXPECT_TRUE(ui.closedWindows.empty());
  EXPECT_EQ(RMUsed[kHlzProtocolReg], 0);
  EXPECT_EQ(HlzProtocolText, "kept");
  EXPECT_EQ(HlzProtocolShort, 0);
  EXPECT_EQ(HlzProtocolLong, 0);
  EXPECT_EQ(HlzProtocolImage, 0);
}

// Pixel text drawn into a scratch register of the protocol image's size, with the protocol's
// settings: the marks the image must hold.
class ProtocolImage : public PositionSearch {
 protected:
  static constexpr int32_t kRef = 27;
  static const FIXMatrix& reference(int32_t x, int32_t y, const std::string& text, double shiftX, float grey) {
    constant(kRef, W, H, 1, 0);
    PLTInit();
    PLTSet("COORDMODE", 0.0);
    const double shift[2] = {shiftX, 0};
    PLTSet("TEXTSHIFT", shift);
    PLTSet("TEXTSIZE", 1.0);
    std::vector<double> value(32, 255);
    value[0] = grey;
    PLTSet("TEXTVALUE", value);
    PLTPixelText(RMMatrix(kRef), kRef, PLTPt{double(x), double(y)}, text);
    return RMMatrix(kRef);
  }
  // Every inked pixel of the reference is in the protocol image, but for those listed.
  static int marked(const FIXMatrix& ref, float grey, const std::vector<std::pair<int32_t, int32_t>>& others) {
    int inked = 0;
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) {
        if (ref(x, y, 1) != grey) continue;
        if (std::find(others.begin(), others.end(), std::pair{x, y}) != others.end()) continue;
        ++inked;
        EXPECT_EQ(RMMatrix(kHlzProtocolReg)(x, y, 1), grey) << x << ", " << y;
      }
    return inked;
  }
};

TEST_F(ProtocolImage, MarksAtTheirPixels) {
  // The legend covers rows 10 .. 40; the marks are placed above it.
  ProtocolMode = 3;
  RMHdr[kExpo].GeoSWPX = Fixed4::fromInt(1000);
  RMHdr[kExpo].GeoSWPY = Fixed4::fromInt(2000);
  RMHdr[kExpo].GeoNEPX = Fixed4::fromInt(1119);
  RMHdr[kExpo].GeoNEPY = Fixed4::fromInt(2079);
  thread(100, 110, 62, 62);
  exposition(-15, W + 16, 58, 66, 0);  // west: attempt 1 fails at its start (100, 62)
  thread(20, 110, 50, 50);
  MaxNumbCounter = 1;
  start(100, 62);
  start(30, 50);  // attempt 2 finds "1250" at columns 30, 50, 72, 96
  search();
  ASSERT_EQ(HlzPosStore.count(), 1u);

  const FIXHeader& h = RMHdr[kHlzProtocolReg];
  EXPECT_EQ(h.ImgXXXX, W);
  EXPECT_EQ(h.ImgYYYY, H);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromInt(1000));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(2079));
  EXPECT_EQ(RMFile[kHlzProtocolReg], "<Contour line number protocol image>");
  EXPECT_EQ(RMUsed[kHlzProtocolReg], -1);
  const FIXMatrix& p = RMMatrix(kHlzProtocolReg);

  // Attempt 1 (grey 17): the void cross at its start and the letter Q beside it.
  for (auto [x, y] : {std::pair{100, 62}, {99, 62}, {101, 62}, {100, 61}, {100, 63}})
    EXPECT_EQ(p(x, y, 1), kEmptyPixel) << x << ", " << y;
  EXPECT_GT(marked(reference(100, 62, "Q", 5, 17), 17, {{101, 62}}), 10);

  // Attempt 2 (grey 18): the walk, its cross, the indices 1 .. 4 at the characters.
  for (auto [x, y] : {std::pair{30, 50}, {29, 50}, {30, 49}, {30, 51}})
    EXPECT_EQ(p(x, y, 1), kEmptyPixel) << x << ", " << y;
  EXPECT_EQ(p(31, 50, 1), 18);
  EXPECT_EQ(p(45, 50, 1), 18);
  // The square of half side 15 around (63, 50) and its diagonals are drawn over the
  // indices.
  std::vector<std::pair<int32_t, int32_t>> square;
  for (int32_t y = 35; y <= 65; ++y)
    for (int32_t x = 48; x <= 78; ++x)
      if (p(x, y, 1) == kEmptyPixel) square.emplace_back(x, y);
  const int32_t X[] = {30, 50, 72, 96};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_GT(marked(reference(X[i], 50, std::to_string(i + 1), 5, 18), 18, square), 5);
  }
  for (auto [x, y] : {std::pair{48, 65}, {78, 65}, {63, 65}, {48, 50}, {78, 58}, {63, 50}, {53, 60}, {73, 60},
                      {58, 45}, {68, 45}})
    EXPECT_EQ(p(x, y, 1), kEmptyPixel) << x << ", " << y;
  // The legend, white, its first line centred 15 columns in and 35 rows up.
  EXPECT_GT(marked(reference(15, 35, "CLN~PROTOCOL~IMAGE<13><10>MNOP=BORDER~ERROR~~QRST=NO~START<13><10>"
                                     "V=TOO~SHORT~~W=TOO~CRINKLY~~X=TOO~BENT",
                             0, 255),
                   255, {}),
            100);
  EXPECT_EQ(ui.shownRegisters.back(), kHlzProtocolReg);
}

TEST_F(ProtocolImage, EveryTenthNumberShowsTheImage) {
  // Ten threads five rows apart, a number on each; the tenth shows the image, the end again.
  ProtocolMode = 3;
  MinDigitDistance = 0;
  MaxNumbCounter = 10;
  for (int32_t y = 20; y <= 65; y += 5) {
    thread(20, 110, y, y);
    start(30, y);
  }
  search();
  EXPECT_EQ(HlzPosStore.count(), 10u);
  EXPECT_EQ(std::count(ui.shownRegisters.begin(), ui.shownRegisters.end(), kHlzProtocolReg), 2);
}

}  // namespace
}  // namespace qlb::test
