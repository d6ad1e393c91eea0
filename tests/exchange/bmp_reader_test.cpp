// The BMP header reader: the four checks and their codes, the palette and colour decisions,
// the prepared header, the protocol (golden text) and its file, and the parser command.
#include <gtest/gtest.h>

#include "core/fileio.h"
#include "exchange/bmp.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

using Reader = ExchangeTest;

// A plain substring test: it says nothing about where a line stands or how often it occurs, so
// tests that care about order compare find() positions themselves.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Reader, ChecksAndDecisionsByHeader) {
  // One coloured entry among 256 is enough to turn the image from MONO with one channel into RGB
  // with three. The bytes are stored blue, green, red, and the protocol prints them red first, so
  // {1, 2, 3, 0} shows up as 3, 2, 1, 0.
  auto coloured = greyTable(256);
  coloured[77] = {1, 2, 3, 0};
  struct Case {
    const char* name;
    BmpLayout layout;
    // Expected FIXErrCode; 0 means the header was accepted.
    uint8_t code;
    int32_t channels;
    bool palette;
    const char* mode;
    std::vector<const char*> lines;   // appear in the protocol
    std::vector<const char*> absent;  // do not
  };
  // The data offset follows from the table: 54 header bytes plus 4 per entry gives 62, 118 or 1078
  // for 2, 16 or 256 entries. Depth and offset together decide whether a palette is read: at 118 a
  // 4 bit image has one, an 8 bit image does not. The size limit is inclusive and ignores the sign
  // of the height, so -262144 passes and -262145 gives 44. When two checks fail, both messages
  // appear and the later one sets the code: compressed and not BM ends with 80, not 83.
  const Case cases[] = {
      {"24 bit, no table", {.bits = 24, .width = 2}, 0, 3, false, "RGB",
       {"I104:", "I106:", "I108:"}, {"I101:", "Color palette:", "Warning:"}},
      {"8 bit, grey table", {.bits = 8, .width = 2, .table = greyTable(256)}, 0, 1, true, "MONO",
       {"I101:", "I103:", "I105:", "I107:", "Color palette:     \r\n"}, {"I102:"}},
      {"8 bit, one coloured entry", {.bits = 8, .width = 2, .table = coloured}, 0, 3, true, "RGB",
       {"I101:", "I102:", "I106:", "I108:", "\t3\t2\t1\t0\r\n"}, {"I103:"}},
      {"4 bit reads 256 entries at 1078", {.bits = 4, .width = 2, .table = greyTable(256)}, 0, 1, true,
       "MONO", {"\t255\t255\t255\t0\r\n"}, {}},
      {"8 bit at 118 reads no table", {.bits = 8, .width = 2, .table = greyTable(16)}, 0, 1, false,
       "MONO", {"I104:"}, {"Color palette:"}},
      {"1 bit at 54: direct", {.bits = 1, .width = 9}, 0, 1, false, "MONO", {"I104:", "I105:"}, {}},
      {"16 entries at 118", {.bits = 4, .width = 2, .table = greyTable(16)}, 0, 1, true, "MONO",
       {"Color palette:      \r\n"}, {}},
      {"compressed", {.bits = 8, .width = 2, .table = greyTable(256), .compression = 1}, 83, 1, true,
       "MONO", {"E083: biKompression not 0. Image with compression. Error 83.", "Warning:", "End of parser protocol."}, {}},
      {"16 bits", {.bits = 16, .width = 2}, 81, 1, false, "MONO",
       {"E083: Neither 1, nor 4, 8 or 24 bit per pixel. Error 81."}, {}},
      {"offset 100", {.bits = 8, .width = 2, .offset = 100}, 82, 1, false, "MONO",
       {"E082: header length neither 54, nor 62, 118 or 1078. Error 82."}, {}},
      {"262145 columns", {.bits = 24, .width = 262145}, 42, 3, false, "RGB",
       {"E085: Image width 262145 above 262144 columns. Error 42.", "Warning:"}, {"E086:", "E087:"}},
      {"262145 rows from the top", {.bits = 24, .width = 2, .height = -262145}, 44, 3, false, "RGB",
       {"E086: Image height 262145 above 262144 lines. Error 44."}, {"E085:", "E087:"}},
      {"262144 rows from the top", {.bits = 24, .width = 2, .height = -262144}, 0, 3, false, "RGB", {}, {"E086:", "Warning:"}},
      {"width 0", {.bits = 24, .width = 0}, 80, 3, false, "RGB",
       {"E087: Image width 0 or height 1 is no image size. Error 80."}, {"E084:"}},
      {"height 0", {.bits = 24, .width = 5, .height = 0}, 80, 3, false, "RGB",
       {"E087: Image width 5 or height 0 is no image size. Error 80."}, {"E084:"}},
      {"not BM, also compressed", {.bits = 24, .width = 2, .compression = 2, .type = 0x4949}, 80, 3,
       false, "RGB", {"E083: biKompression", "E084: File starting 16 bit word not 19778 (=ASCII »BM«). Error 80."}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row overwrites the same file, so the trace name above is what tells the rows apart in a
    // failure report.
    const std::string path = writeBmp("f.bmp", c.layout);
    std::string protocol;
    // The reader returns its results through the globals FIXErrCode and BmpState as well as
    // through the protocol string.
    EXCBmpRead(path, protocol);
    EXPECT_EQ(FIXErrCode, c.code);
    // Checked for refused headers too: a compressed 8 bit file with a grey table still reports one
    // channel and a palette next to its code 83.
    EXPECT_EQ(BmpState.Channels, c.channels);
    EXPECT_EQ(BmpState.WithPalette, c.palette);
    // RadMode is padded with spaces to eight characters, hence the trim before comparing.
    EXPECT_EQ(BmpState.Hdr.RadMode.trimmed(), c.mode);
    EXPECT_EQ(BmpState.Hdr.ImgNofB, c.channels);
    for (const char* l : c.lines) EXPECT_TRUE(has(protocol, l)) << l;
    for (const char* l : c.absent) EXPECT_FALSE(has(protocol, l)) << l;
  }
}

TEST_F(Reader, EmptyFileFailsEveryCheckAndEndsAsNotBmp) {
  // With no bytes to read the header fields count as zero. Offset 0 and depth 0 are refused and
  // the type is not BM, but compression 0 passes, so its message must be missing.
  writeAll(dir.file("empty.bmp"), "");
  std::string protocol;
  EXCBmpRead(dir.file("empty.bmp"), protocol);
  EXPECT_EQ(FIXErrCode, 80);
  // The depth message is searched by "Error 81." because its prefix E083 is shared with the
  // compression message.
  const size_t e82 = protocol.find("E082:"), e81 = protocol.find("Error 81."), e84 = protocol.find("E084:");
  // These must be assertions: npos is the largest size_t, so a message that was not found would
  // still satisfy the "less than" comparisons below.
  ASSERT_NE(e82, std::string::npos);
  ASSERT_NE(e81, std::string::npos);
  ASSERT_NE(e84, std::string::npos);
  EXPECT_LT(e82, e81);
  EXPECT_LT(e81, e84);
  EXPECT_FALSE(has(protocol, "biKompression"));
  EXPECT_TRUE(has(protocol, "biWidth:            0\r\n"));
  // The prepared header gets 1 * 1 although biWidth was read as 0.
  EXPECT_TRUE(has(protocol, "I110: Fiximage header 1 * 1 generated."));
}

TEST_F(Reader, GoldenProtocolAndItsFile) {
  OptBmpImpNrm = 2;
  // Only the X resolution is set. 2835 pixels per metre give 100 / 2835 = 0.03527 cm, while the
  // zero in Y falls back to 0.01. The SW centre lies one pixel size from the origin and the NE
  // centre at 13 * 0.03527 = 0.4586 and 2 * 0.01 = 0.02.
  BmpLayout layout{.bits = 1, .width = 13, .height = 2, .table = {{0, 0, 0, 0}, {255, 255, 255, 0}}, .xpm = 2835};
  // 13 pixels need two bytes: 0xFF 0xF8 is thirteen set bits and three unused ones. BMP rows are
  // padded to 4 bytes, so bfSize is 62 + 2 * 4 = 70.
  layout.rows = {{0xFF, 0xF8}, {0, 0}};
  const std::string path = writeBmp("mono.bmp", layout);
  // An older, longer protocol must not leave its tail behind.
  writeAll(dir.file("Bmpproto.txt"), std::string(20000, 'x'));
  std::string protocol;
  EXCBmpRead(path, protocol);
  EXPECT_EQ(FIXErrCode, 0);
  // The protocol shows spaces as tildes. Title and note are 8 fields of 8 characters, one such
  // line each; the description has 16 fields and takes two.
  const std::string tilde64(64, '~');
  // Compared byte for byte, including CrLf ends and column blanks. Only the path is inserted, and
  // the rules are as long as the headings above them.
  const std::string expected =
      "\r\n"
      "QUELBA -- BMP-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL\r\n" +
      std::string(67, '=') + "\r\n\r\n" + "File name:               " + path + "\r\n\r\n" +
      "SECTION A -- BMP HEADER DATA\r\n" + std::string(28, '-') + "\r\n\r\n" +
      "bfType:             19778 =»BM«\r\n"
      "bfSize:             70\r\n"
      "bfReserved1:        0\r\n"
      "bfReserved2:        0\r\n"
      "bfOffset:           62\r\n"
      "biSize:             40\r\n"
      "biWidth:            13\r\n"
      "biHeight:           2\r\n"
      "biPlanes:           1\r\n"
      "biBitCount:         1\r\n"
      "biCompression:      0\r\n"
      "biSizeImag          0\r\n"
      "biXpM:              2835\r\n"
      "biYpM:              0\r\n"
      "\r\n"
      "Color palette:        \r\n"
      "\r\n"
      "\t0\t0\t0\t0\r\n"
      "\t255\t255\t255\t0\r\n"
      "\r\n"
      "SECTION B -- DATA INTERPRETATION\r\n" +
      std::string(32, '-') + "\r\n\r\n" +
      "I101: Palette mode detected.\r\n"
      "I103: All palette entries have R=B=G values. It is a monochrome RGB palette.\r\n"
      "I105: Monochrome image detected.\r\n"
      "I107: Channel number setted to 1.\r\n"
      "I110: Fiximage header 13 * 2 generated. Total number of channels 1, data type BYTE.\r\n"
      "\r\n"
      "SECTION C -- DETECTED DATA\r\n" +
      std::string(26, '-') + "\r\n\r\n" +
      "Bit depth           1\r\n"
      "Monochrome image:   True\r\n"
      "Image with palette: True\r\n"
      "Palette monochrome: True\r\n"
      "Image data pointer: 62\r\n"
      "Palette data:       [see read protocol in Section A]\r\n"
      "Pixel size X:       0.0352733686067019\r\n"
      "Pixel size Y:       0.01\r\n"
      "\r\n"
      "Generated fiximage header:\r\n"
      "\r\n"
      "01 Image type:        FIXIMAGE\r\n"
      "02 Image type 2:      03.01.05\r\n"
      "03 Number of columns: 13\r\n"
      "04 Number of lines:   2\r\n"
      "05 Number of bands:   1\r\n"
      "06 Number of layers:  1\r\n"
      "07 Data type:         BYTE~~~~\r\n"
      "08 Default layer:     1\r\n"
      "09 Geometry type:     UNKNOWN~\r\n"
      "10 Geometry type 2:   ~~~~~~~~\r\n"
      "11 Reference unit:    CM~~~~~~\r\n"
      "12 Map unit:          MM~~~~~~\r\n"
      "13 SW pixel centre X: 0.0353\r\n"
      "14 SW pixel centre Y: 0.01\r\n"
      "15 NE pixel centre X: 0.4586\r\n"
      "16 NE pixel centre Y: 0.02\r\n"
      "17 Radio mode:        MONO~~~~\r\n"
      "18 Vertical unit:     M~~~~~~~\r\n"
      "19 Radio type:        ~~~~~~~~\r\n"
      "20 Radio type 2:      ~~~~~~~~\r\n"
      "21 Black level::      255\r\n"
      "22 White level:       0\r\n"
      "23 Reference scale X: 1\r\n"
      "24 Reference scale Y: 1\r\n"
      "25 Aux parameter 1:   0\r\n"
      "26 Aux parameter 2:   0\r\n"
      "27 Aux parameter 3:   0\r\n"
      "28 Aux parameter 4:   0\r\n"
      "29 Aux parameter 5:   0\r\n"
      "30 Aux parameter 6:   0\r\n"
      "31 Header gene:       2\r\n"
      "32 Header length:     512\r\n"
      "\r\n"
      "33-40 Title:          " + tilde64 + "\r\n" +
      "41-48 Note:           " + tilde64 + "\r\n" +
      "49-64 Description:    " + tilde64 + "\r\n" +
      std::string(22, ' ') + tilde64 + "\r\n" +
      "\r\n"
      "(~ ... space, \\ ... CrLf, <0> ... zero byte, <9> ... tabulator ... )\r\n"
      "\r\n"
      "End of parser protocol.\r\n";
  EXPECT_EQ(protocol, expected);
  EXPECT_EQ(readAll(dir.file("Bmpproto.txt")), expected);
  EXPECT_EQ(ui.statusText(), "BMP parser: Protokol written into file Bmpproto.txt: Finished.");
}

TEST_F(Reader, LevelsFollowTheImportOption) {
  const std::string path = writeBmp("g.bmp", {.bits = 8, .width = 2, .table = greyTable(256)});
  // The same file is read twice, so a difference in the levels can only come from the option.
  for (int32_t option : {1, 2}) {
    SCOPED_TRACE(option);
    OptBmpImpNrm = option;
    std::string protocol;
    EXCBmpRead(path, protocol);
    const std::string black = option == 2 ? "255" : "0", white = option == 2 ? "0" : "255";
    // Header and protocol are checked separately, as the text could be right while the stored
    // level is wrong.
    EXPECT_EQ(formatFixed(BmpState.Hdr.RadBLev), black);
    EXPECT_EQ(formatFixed(BmpState.Hdr.RadWLev), white);
    EXPECT_TRUE(has(protocol, "21 Black level::      " + black + "\r\n"));
    EXPECT_TRUE(has(protocol, "22 White level:       " + white + "\r\n"));
  }
}

TEST_F(Reader, ProtocolFileThatCannotBeWrittenLeavesTheOutcome) {
  // Only the protocol goes to the work folder; the image is written to the existing folder, so
  // reading it still succeeds.
  setWorkFolder(dir.file("missing/folder"));
  const std::string path = writeBmp("g.bmp", {.bits = 24, .width = 2});
  std::string protocol;
  EXCBmpRead(path, protocol);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(has(protocol, "End of parser protocol."));
  // The reader does not create the absent folder either.
  EXPECT_FALSE(fileExists(dir.file("missing/folder/Bmpproto.txt")));
}

TEST_F(Reader, UnreadableFileIsTrappedWithPartialProtocol) {
  // The old text proves that the caller's string is cleared, not kept or appended to, even when
  // the file cannot be opened.
  std::string protocol = "old";
  EXCBmpRead(dir.file("none.bmp"), protocol);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 53);
  EXPECT_EQ(protocol, "");
  EXPECT_FALSE(fileExists(dir.file("Bmpproto.txt")));
}

TEST_F(Reader, ParserCommandShowsProtocolAndLeavesRefusalToTheEngine) {
  // A compressed image is refused with 83, yet the command must still open the window with the
  // complete protocol.
  const std::string path = writeBmp("c.bmp", {.bits = 8, .width = 2, .table = greyTable(256), .compression = 1});
  run("Bmp-Parser", "NIL", {path});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Bmp parser");
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& w = ui.textWindows[0];
  EXPECT_EQ(w.title, "Bmp parser protocol");
  EXPECT_EQ(w.helpPage, "Das Bmp-Dateiformat");
  EXPECT_TRUE(w.monospaced);
  EXPECT_FALSE(w.editable);
  EXPECT_FALSE(w.modal);
  EXPECT_EQ(w.text, readAll(dir.file("Bmpproto.txt")));
  EXPECT_EQ(FIXErrCode, 83);
  EXPECT_TRUE(has(ui.statusText(), "Error with code 83")) << ui.statusText();
  // Looked up in the history because the engine's error text has replaced this message as the
  // current status by now.
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "BMP-Parser: Fertig."),
            ui.statusHistory.end());

  runCancelled("Bmp-Parser", "NIL");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Bmp parser aborted."),
            ui.statusHistory.end());
  // Still the one window from the first run: a cancelled file dialog opens none.
  EXPECT_EQ(ui.textWindows.size(), 1u);
}

}  // namespace
}  // namespace qlb::test
