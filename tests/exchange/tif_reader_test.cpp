// The TIFF header reader: the protocol of a hand-built file (golden text), the chain limits,
// the item decoding, the colour map, the comment fields, damaged and hostile files, and the
// facsimile records with their listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/fileio.h"
#include "core/numbers.h"
#include "exchange/tif.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_extras.h"
#include "exchange_fixture.h"
#include "tif_builder.h"

namespace qlb::test {
namespace {

// The length is given because the literal contains a NUL, at which the plain constructor would
// stop. The four bytes are the Intel order mark and version 42.
const std::string kHead("II*\0", 4);

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Fixture for files built in memory. TifState is global and outlives a parse, so SetUp clears the
// parse results, the facsimile records and the colour map; otherwise a test could see what an
// earlier one left behind.
class TifReader : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    EXCTifReset();
    EXCTifFacsimileClear();
    TifState.ColorMap.clear();
  }
  // Writes the bytes to a file and returns the protocol of its parse. Mode -1 also records unknown
  // tags as facsimiles, 0 does not. The file name is the same each time, so a second call within a
  // test replaces the first file, while TifState carries over whatever the parser itself does not
  // reset.
  std::string read(const std::string& bytes, int16_t mode = 0) {
    path = dir.file("t.tif");
    writeAll(path, bytes);
    std::string protocol;
    EXCTifRead(path, protocol, mode);
    return protocol;
  }
  // Kept as a member because the protocol prints the file name and the expected texts need it.
  std::string path;
};

// Label and two values in "#0.0000", each right-aligned in 16 characters.
std::string pairLine(const std::string& label, const std::string& a, const std::string& b) {
  // Neither value may be longer than 16 characters: the subtraction is unsigned, and the huge
  // length it would give makes std::string throw.
  return label + std::string(16 - a.size(), ' ') + a + "    " + std::string(16 - b.size(), ' ') + b + "\r\n";
}

// Compares the whole protocol of one small file, so any change of wording, spacing or order in any
// section shows up here. Tags the file leaves out appear in section E with their reset values,
// such as orientation 1 and Y resolution 254.
TEST_F(TifReader, GoldenProtocolWithFacsimile) {
  // Width 40000 as SHORT (unsigned), a text of 2 characters in the value field, an ICC-like
  // private tag of 7 undefined bytes.
  const std::string file = tifFile({{
      shorts(256, {40000}),
      shorts(257, {1}),
      shorts(258, {8}),
      shorts(262, {1}),
      longs(273, {200}),
      rational(282, 300, 1),
      shorts(296, {2}),
      ascii(305, "ab"),
      bytesOf(34675, 7, std::string("ABC\x01xyz")),
  }});
  // Checks the layout before the addresses in the golden text rely on it: 8 bytes of header, 2 of
  // count, 9 * 12 of entries and 4 for the next pointer make 122. The ratio takes 8 more and the
  // private tag's 7 items lie in the remaining 8.
  ASSERT_EQ(file.size(), 138u);
  const std::string protocol = read(file, -1);
  EXPECT_EQ(FIXErrCode, 0);
  // The sizes follow from the resolution in centimetres: 2.54 / 300 = 0.0084667 per pixel, shown
  // as 0.0085, and times 40000 columns 338.6667. In Y the reset value 254 gives 2.54 / 254 = 0.01.
  // The private tag has 7 items and so gets a frame instead of standing on its row. File position
  // 119 is one more than 10 + 9 * 12 = 118, the offset at which the next pointer starts. In the
  // facsimile the byte 1 has no printable character and shows as "·".
  const std::string expected =
      "\r\n"
      "QUELBA -- TIFF-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL\r\n" +
      std::string(68, '=') + "\r\n\r\n" + "Filename:               " + path + "\r\n" +
      "Unknown Tags Facsimile: On\r\n"
      "\r\n"
      "SECTION A -- THE FIRST 4 BYTES\r\n" +
      std::string(30, '-') + "\r\n\r\n" +
      "TIFF Ident:         4949\r\n"
      "TIFF Version:       2A\r\n"
      "\r\n"
      "SECTION B01: IMAGE FILE DIRECTORY #01\r\n" +
      std::string(37, '-') + "\r\n\r\n" +
      "IFD Address:        8\r\n"
      "Number Of Tags      9\r\n"
      "\r\n"
      "TAG    TAG         TAG                       TAG        TAG     TAG\r\n"
      "NO.    ADDRESS     CONTENT                   TYPE       COUNT   DATA\r\n"
      "<Begin of Image File Directory>\r\n"
      "001         10      100  ImageWidth          03 Short       1\t40000\t\r\n"
      "002         22      101  ImageLength         03 Short       1\t1\t\r\n"
      "003         34      102  BitsPerSample       03 Short       1\t8\t\r\n"
      "004         46      106  PhotometricInterpr. 03 Short       1\t1\t\r\n"
      "005         58      111  StripOffset         04 Long        1\t200\t\r\n"
      "006         70      11A  XResolution         05 Ratio       1\t300\t\r\n"
      "007         82      128  ResolutionUnit      03 Short       1\t2\t\r\n"
      "008         94      131  GenerationProgram   02 String      3\t»ab«\t\r\n"
      "009        106     8773  ???                 07 Special     7\t\r\n"
      "[Begin of Items]\r\n"
      "65\t66\t67\t1\t120\t121\t122\t\r\n"
      "[End of Items]\r\n"
      "<End of Image File Directory>\r\n"
      "\r\n"
      "SECTION C -- IMAGE FILE DIRECTORY INPUT PROTOCOL\r\n" +
      std::string(48, '-') + "\r\n\r\n" +
      "I000: <Begin IFD protocol>\r\n"
      "I010: <Begin pass 1 -- Read Image File Directories (IFDs)>\r\n"
      "I040: ... Next IFD address readen: 8(dec) 8(hex) \r\n"
      "I050: ... IFD #01 found, 9 Tag(s).\r\n"
      "I110: ... Begin IFD #01 with 9 tag(s), starting file address 8\r\n"
      "I204: Tag 0100 - ImageWidth (number of columns) detected: 40000\r\n"
      "I208: Tag 0101 - ImageLength (number of lines) detected: 1\r\n"
      "I212: Tag 0102 - BitsPerSample detected: 8\r\n"
      "I220: Tag 0106 - PhotometricInterpretation: 1 (=MONO/Light intensity norm)\r\n"
      "I232: Tag 0111 - 1 StripOffsets detected.\r\n"
      "I256: Tag 011A - X resolution detected: 300\r\n"
      "I272: Tag 0128 - ResolutionUnit detected:      2 (=inch)\r\n"
      "I280: Tag 0131 - GenerationProgram detected:  »ab«\r\n"
      "W293: Unknown tag: 34675(dec)\t8773(hex)\t1st value: 65\r\n"
      "I294: Tag 34675 »ICC assigned Tag« (Farbprofil).      No interpretation\r\n"
      "I481: Unknown numeric tag. Facsimilated. ItemCounter=7\r\n"
      "I300: ... End IFD #01 - File position 119\r\n"
      "I040: ... Next IFD address readen: 0(dec) 0(hex) \r\n"
      "I400: ... Null pointer at next IFD address = IFD chain exit. Goto pass 2\r\n"
      "I490: <End pass 1 - IFD(s) input complete>\r\n"
      "\r\n"
      "I510: <Begin Pass 2 - Tags interpretation>\r\n"
      "I600: Image dimensions transfered into fiximage header\r\n"
      "I604: Fiximage data type Byte selected  \r\n"
      "I632: Compression check: 1. Non-compressed image. Ok.\r\n"
      "I644: Photointerpretation detected: 1. SW-Lichtintensitätsnorm.\r\n"
      "I710: Orientation checked: 1. Ok.\r\n"
      "I990: <End pass 2 - all readen tags interpreted>\r\n"
      "I999: <End IFD protocol>\r\n"
      "\r\n"
      "SECTION D -- FAILURE PROTOCOL\r\n" +
      std::string(29, '-') + "\r\n\r\n" +
      "No Errors detected\r\n"
      "\r\n"
      "SECTION E -- DETECTED DATA\r\n" +
      std::string(26, '-') + "\r\n\r\n" +
      "BitsPerSample:      8\r\n"
      "NumberOfChaneels:   1\r\n"
      "PhotometricInterpr.:1\t   (=SW/light intensity norm)\r\n"
      "Title:             »«\r\n"
      "Description:       »«\r\n"
      "Strips (StripOffs)  1\r\n"
      "Orientation:        1\r\n"
      "SamplesPerPixel:    1\r\n"
      "RowsPerStrip:       1\r\n"
      "Strips (StripBytC): 1\r\n"
      "X resolution:       300\t\r\n"
      "Y resolution:       254\t\r\n"
      "X start:            0\t\r\n"
      "Y start:            0\t\r\n"
      "ResolutionUnit:     2\t   (=inch)\r\n"
      "PlanarConfiguration:1\t   (=RGBRGBRGB...)\r\n"
      "GenerationProgram: »ab«\r\n"
      "GenerationDate:    »«\r\n"
      "Source:            »«\r\n"
      "\r\n"
      "Number of columns:  40000\r\n"
      "Number of lines:    1\r\n"
      "Number of bands:    1\r\n"
      "Data type:          BYTE    \r\n"
      "\r\n" +
      pairLine("Image size X/Y:     ", "338.6667", "0.0100") + pairLine("Pixel size X/Y:     ", "0.0085", "0.0100") +
      pairLine("SW pixel centre:    ", "0.0085", "0.0100") + pairLine("NE pixel centre:    ", "338.6667", "0.0100") +
      pairLine("SW pixel centre:    ", "0.0085", "0.0100") + pairLine("NE pixel centre:    ", "338.6667", "0.0100") +
      "\r\n"
      "Radio unit:         255\r\n"
      "Black level:        0\r\n"
      "White level:        255\r\n"
      "\r\n"
      "Color table:        <not existing>\r\n"
      "\r\n"
      "FACSIMILE RECORDS\r\n" +
      std::string(17, '-') + "\r\n\r\n" +
      "Faksimilierte Tags: 1\r\n"
      "\r\n"
      "Tag Facsimile No. 01:            34675(dec)    8773(hex)\r\n"
      "Datentyp:             7 (=Adobe or ICC Special Undefined)\r\n"
      "Datenzähler:          7\r\n"
      "Wert (Numerisch):     \r\n"
      "  0001:\tABC·xyz\t65\t66\t67\t1\t120\t121\t122\t\r\n"
      "\r\n"
      "\r\n"
      "End parser protocol.\r\n";
  EXPECT_EQ(protocol, expected);
  const TIFState& s = TifState;
  EXPECT_EQ(s.ImageWidth, 40000);
  EXPECT_EQ(s.Hdr.ImgXXXX, 40000);
  EXPECT_EQ(s.GenerationProgram, "ab");
  EXPECT_EQ(s.StripOffsets, std::vector<int32_t>{200});
  // The header keeps four decimals, so the expected value is the rounded 338.6667 and not 40000 *
  // 2.54 / 300.
  EXPECT_EQ(s.Hdr.GeoNEPX, Fixed4::fromDouble(338.6667));
  EXPECT_EQ(s.Hdr.GeoNUni.trimmed(), "CM");
  ASSERT_EQ(s.FacsCount, 1);
  // A facsimile keeps the items of a numeric tag as doubles, whatever their type in the file, here
  // single bytes.
  EXPECT_EQ(s.Facs[0].Values, (std::vector<double>{65, 66, 67, 1, 120, 121, 122}));
  EXPECT_EQ(ui.statusText(), "Tiff parser: Finished.");
}

TEST_F(TifReader, NotIntelOrderEndsAfterTheHeading) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t code;
    const char* abort;
    const char* status;
  };
  // The first two bytes are read as one low-byte-first number, which is why the PNG file, starting
  // with 89 50, is reported as 5089. An empty file reads as 0. Only the mark "MM" has a code of
  // its own, 61; the other two end with 60.
  const Case cases[] = {
      {"Motorola", "MM\0*\0\0\0\x08" + std::string(40, '\0'), 61,
       "Abort: File top bytes 4d4d(hex) (= Motorola order). Parser expects 4949(hex) (= Intel order). Parser abort.",
       "TIF-Parser: Error 61 (Motorola byte order) abort."},
      {"empty", "", 60, "Abort: File top bytes 0(hex), not the expected value 4949(hex). Parser abort.",
       "TIF-Parser: Error 60 (No Tiff file) abort."},
      {"PNG", "\x89PNG\r\n", 60, "Abort: File top bytes 5089(hex), not the expected value 4949(hex). Parser abort.",
       "TIF-Parser: Error 60 (No Tiff file) abort."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string protocol = read(c.bytes);
    EXPECT_EQ(FIXErrCode, c.code);
    // Equality with the whole text shows that nothing is written behind the abort line, not even
    // empty sections.
    EXPECT_EQ(protocol, "\r\nQUELBA -- TIFF-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL\r\n" +
                            std::string(68, '=') + "\r\n\r\nFilename:               " + path +
                            "\r\nUnknown Tags Facsimile: Off\r\n\r\n" + c.abort + "\r\n\r\n");
    EXPECT_EQ(ui.statusText(), c.status);
    // The reset value: the state is reset although no directory is read.
    EXPECT_EQ(TifState.ImageWidth, 1);
  }
  // Both this text and ErrSubtext come from the last case, PNG, so the order of the cases matters.
  // Protocol, failure text and error text each word the same failure differently.
  EXPECT_EQ(TifState.FailureProtocol,
            "E!60: File top bytes 5089(hex), not expected mit 4949(hex). Parser abort with error 60.\r\n");
  EXPECT_EQ(ErrSubtext, "File top bytes 5089(hex), not the expected value 4949(hex).");
}

// An entry whose tag and data type the reader both does not know.
TifEntry strange(uint16_t tag) { return {tag, 12, 1, "\x07", {}}; }

// Two limits end the reading of directories early: more than 8 entries in a row with both tag and
// type unknown, and more than 512 entries over the whole chain. Either one is a warning:
// FIXErrCode stays 0 and pass 2 still runs. I490 marks the regular end of pass 1, I497 and I498
// the two early ones.
TEST_F(TifReader, ChainLimits) {
  const TifEntry known = longs(254, {0});
  std::vector<TifEntry> nine(9, strange(60000)), eight(8, strange(60000));
  // Nine unknown entries in total, but never more than eight in a row, because the known one sets
  // the count back to 0.
  std::vector<TifEntry> eightThenKnown = eight;
  eightThenKnown.push_back(known);
  eightThenKnown.push_back(strange(60000));
  // One IFD of 300 entries stays below the limit of 512, two of them (600) exceed it.
  std::vector<TifEntry> many(300, known);
  struct Case {
    const char* name;
    // The outer list is the chain of IFDs, each inner list the entries of one.
    std::vector<std::vector<TifEntry>> ifds;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"nine doubly unknown", {nine},
       {"W430: ... more than 8 tags without kown ident or data type. IFD input abort. Goto pass 2\r\n\r\n"
        "I497: <End pass 1 - IFD chain likely lost>\r\n\r\nI510:"},
       {"I300:", "<End of Image File Directory>"}},
      {"eight doubly unknown", {eight}, {"I490:"}, {"W430:"}},
      {"a known one breaks the run", {eightThenKnown}, {"I490:"}, {"W430:"}},
      // The run goes on across IFDs.
      {"five and four over two IFDs", {{strange(60000), strange(60000), strange(60000), strange(60000), strange(60000)},
                                      {strange(60000), strange(60000), strange(60000), strange(60000)}},
       {"I050: ... IFD #02 found, 4 Tag(s).", "W430:"}, {"I490:"}},
      {"513th entry", {many, many},
       {"W440: ... more than 512 Tag readen. IFD input abort. Goto pass 2\r\n\r\n"
        "I498: <End pass 1 - 512 Tags readen. That's enough>\r\n",
        "I050: ... IFD #02 found, 300 Tag(s).", "\r\n300 "},
       {"I490:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string protocol = read(tifFile(c.ifds));
    EXPECT_EQ(FIXErrCode, 0);
    for (const std::string& l : c.lines) EXPECT_TRUE(has(protocol, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(has(protocol, l)) << l;
  }
  // The second IFD's table stops at its 212th entry, without its closing line.
  const std::string protocol = read(tifFile({many, many}));
  // The first table also has rows 212 and 213, so the search must start at the second section. The
  // limit falls there because 512 - 300 = 212 entries are left for it.
  const std::string second = protocol.substr(protocol.find("SECTION B02"));
  EXPECT_TRUE(has(second, "\r\n212 "));
  EXPECT_FALSE(has(second, "\r\n213 "));
  EXPECT_FALSE(has(second, "<End of Image File Directory>"));
}

TEST_F(TifReader, ItemDecodingAndListing) {
  std::string thousand;
  // The values run from 0 to 199 and start again, so they also cover bytes above 127, which must
  // be listed as positive numbers.
  for (int i = 0; i < 1000; ++i) thousand += static_cast<char>(i % 200);
  float f = 1.5f;
  double d = -2.25;
  std::string fb(4, '\0'), db(8, '\0');
  // Copies the numbers in the machine's own byte order. That fits the Intel-order file as long as
  // the test runs on a little-endian machine.
  std::memcpy(fb.data(), &f, 4);
  std::memcpy(db.data(), &d, 8);
  struct Case {
    const char* name;
    TifEntry entry;
    std::string row;  // the row's data part, after the TAB behind the count
    std::string firstValue;
  };
  std::string listed;
  // Builds the expected listing: a line break after every 8 items and a further one after every
  // 256, which leaves a blank line. The list ends at item 781, the fifth of its line (97 * 8 =
  // 776), so the "..." follows on the same line.
  for (int j = 1; j <= 781; ++j) {
    listed += std::to_string((j - 1) % 200) + "\t";
    if (j % 8 == 0) listed += "\r\n";
    if (j % 256 == 0) listed += "\r\n";
  }
  // The reader takes single and double floats under the types 17 and 18. Type 11, the standard's
  // float, is listed as bytes: 1.5 is 3FC00000(hex), stored as 0, 0, 192, 63. A ratio with
  // denominator 0 yields its numerator, 7, instead of a division. An entry without items reports
  // -9999 as its first value. Six items still fit on the row, the seventh moves them all into a
  // frame.
  const Case cases[] = {
      {"single", {50001, 17, 1, fb, {}}, "1.5\t\r\n", "1.5"},
      {"double", {50001, 18, 1, db, {}}, "-2.25\t\r\n", "-2.25"},
      {"standard float is bytes", {50001, 11, 4, fb, {}}, "0\t0\t192\t63\t\r\n", "0"},
      {"unknown type is bytes", {50001, 99, 2, "\xFF\x01", {}}, "255\t1\t\r\n", "255"},
      {"short above 32767 unsigned", shorts(50001, {65535, 1}), "65535\t1\t\r\n", "65535"},
      {"long is signed", longs(50001, {0xFFFFFFFEu}), "-2\t\r\n", "-2"},
      {"ratio by zero denominator", {50001, 5, 1, le(7, 4) + le(0, 4), {}}, "7\t\r\n", "7"},
      {"no items", {50001, 4, 0, "", 0u}, "\r\n", "-9999"},
      {"six items on the row", shorts(50001, {1, 2, 3, 4, 5, 6}), "1\t2\t3\t4\t5\t6\t\r\n", "1"},
      {"seven items framed", shorts(50001, {1, 2, 3, 4, 5, 6, 7}),
       "\r\n[Begin of Items]\r\n1\t2\t3\t4\t5\t6\t7\t\r\n[End of Items]\r\n", "1"},
      {"1000 items: 781 listed", bytesOf(50001, 1, thousand),
       "\r\n[Begin of Items]\r\n" + listed + "...\r\n[End of Items]\r\n", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string protocol = read(tifFile({{c.entry}}));
    // Tag 50001 is C351(hex), and the first entry of an IFD at 8 lies at 10. The columns before
    // the count are filled with blanks, so the first TAB after this text is the one in front of
    // the data.
    const size_t at = protocol.find("001         10     C351  ???                 ");
    ASSERT_NE(at, std::string::npos);
    const size_t tab = protocol.find('\t', at);
    EXPECT_EQ(protocol.substr(tab + 1, c.row.size()), c.row);
    EXPECT_TRUE(has(protocol, "W293: Unknown tag: 50001(dec)\tC351(hex)\t1st value: " + c.firstValue + "\r\n"));
  }
}

// The second IFD overwrites what it repeats, even with another data type (SHORT after LONG), and
// leaves the rest alone: the description survives from the first one. The state therefore mixes
// both images and is not a picture of either.
TEST_F(TifReader, LastOccurrenceOverTheChainWins) {
  // A 2000 x 1500 image and its 160 x 120 thumbnail.
  const std::string protocol = read(tifFile({
      {longs(256, {2000}), longs(257, {1500}), longs(273, {1, 2, 3}), ascii(270, "big one")},
      {shorts(256, {160}), shorts(257, {120}), longs(273, {9, 10})},
  }));
  EXPECT_EQ(TifState.ImageWidth, 160);
  EXPECT_EQ(TifState.ImageLength, 120);
  // The list is replaced, not appended to: two offsets, not five.
  EXPECT_EQ(TifState.StripOffsets, (std::vector<int32_t>{9, 10}));
  EXPECT_EQ(TifState.Description, "big one");
  EXPECT_EQ(TifState.IfdNumber, 2);
  EXPECT_TRUE(has(protocol, "SECTION B02: IMAGE FILE DIRECTORY #02"));
  // StripByteCounts keeps its single reset element.
  EXPECT_TRUE(has(protocol, "W690: Warning: Number of StripByteCounts <> number of StripOffsets."));
}

// The map lists all reds, then all greens, then all blues. At depth 1 there are 2 of each, so the
// six values make colour 0 = (0, 77, 0) and colour 1 = (255, 2, 200).
TEST_F(TifReader, ColourMapAndPalette) {
  // 16-bit colour values to 8 bits: 0, 65535, 257 x 77, 768 (2.5 to even), 256, 257 x 200.
  const std::string protocol = read(tifFile({{shorts(258, {1}), shorts(262, {3}),
                                              shorts(320, {0, 65535, 257 * 77, 768, 256, 257 * 200})}}));
  EXPECT_EQ(FIXErrCode, 0);
  // The results fit (v - 128) / 256 rounded half to even: 768 gives 2.5 and becomes 2, 256 gives
  // 0.5 and becomes 0, 65535 gives 255.5 less a little and becomes 255. The vector is one element
  // longer than the map; the last 0 is no colour value.
  EXPECT_EQ(TifState.ColorMap, (std::vector<int32_t>{0, 255, 77, 2, 0, 200, 0}));
  EXPECT_TRUE(TifState.PaletteValid);
  // The first index is the channel (red, green, blue), the second the colour number.
  EXPECT_EQ(TifState.Palette[0][0], 0);
  EXPECT_EQ(TifState.Palette[0][1], 255);
  EXPECT_EQ(TifState.Palette[1][0], 77);
  EXPECT_EQ(TifState.Palette[1][1], 2);
  EXPECT_EQ(TifState.Palette[2][1], 200);
  EXPECT_EQ(TifState.Palette[2][5], 5);  // beyond the map: the grey ramp
  EXPECT_EQ(TifState.Channels, 3);
  EXPECT_EQ(TifState.Hdr.RadMode.trimmed(), "RGB");
  EXPECT_EQ(TifState.Hdr.RadBLev, Fixed4::fromInt(255));
  EXPECT_TRUE(has(protocol, "I722: RGB color table with 2 colors received.\r\n")) << protocol;
  auto entry = [](const char* e, const char* r, const char* g, const char* b) {
    auto r12 = [](const std::string& v) { return std::string(12 - v.size(), ' ') + v; };
    return std::string(15, ' ') + e + ": " + r12(r) + r12(g) + r12(b) + "\r\n";
  };
  // The printed table goes on behind the two colours of the file: entry 002 comes from the grey
  // ramp.
  EXPECT_TRUE(has(protocol, "Color table:        \r\n" + entry("000", "0", "77", "0") + entry("001", "255", "2", "200") +
                                entry("002", "2", "2", "2")));

  // The next palette file without a map of its own gets no colours of the one before.
  const std::string second = read(tifFile({{shorts(258, {1}), shorts(262, {3})}}));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(TifState.PaletteValid);
  EXPECT_TRUE(TifState.ColorMap.empty());
  EXPECT_TRUE(has(second, "W728: Paletted image without color table. No palette.\r\n"));
  EXPECT_TRUE(has(second, "Color table:        <not existing>"));

  // A map too short for the depth is a trapped failure; the protocol so far stays.
  const std::string shortMap = read(tifFile({{shorts(258, {4}), shorts(262, {3}), shorts(320, {1, 2, 3})}}));
  // Depth 4 calls for 3 * 16 = 48 colour values and the file has 3. EXCTifRead still returns to
  // its caller, with the error in the two codes.
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);
  EXPECT_TRUE(has(shortMap, "SECTION B01"));
}

// Depth, compression and photometric value together decide the header's data type, mode, bands and
// levels. An unsupported depth or compression adds an E! line but does not stop pass 2, so mode
// and bands are set in those cases too.
TEST_F(TifReader, PassTwoByDepthCompressionAndPhotometric) {
  struct Case {
    uint32_t bps, compression, photometric;
    const char* type;
    const char* mode;
    int32_t bands;
    // Photometric values 0 and 5 run from light to dark, so black gets the top level and white 0;
    // 2 and 4 are the other way round. The top level is 65535 at 16 bits, 255 at 4 and 8, and 256
    // at 32.
    double black, white;
    std::vector<std::string> lines;
    // The complete failure text; empty means that the protocol must say "No Errors detected",
    // which the last check of the loop ties together.
    const char* failure;
  };
  const Case cases[] = {
      {16, 1, 0, "CHAR", "MONO", 1, 65535, 0, {"I608: Fiximage data type Char selected \r\n", "I640:"}, ""},
      {4, 5, 2, "BYTE", "RGB", 3, 0, 255, {"I604: Fiximage data type Byte selected \r\n", "I648:"},
       "E!62: Compression check: 5. Compressed image. Causes import error 62.\r\n"},
      {32, 1, 5, "BYTE", "CMYK", 4, 256, 0, {"I660:"},
       "E!63: BitsPerSample detected:       32. Only 1, 4, 8 and 16 bits per sample are importable. Causes import "
       "error 63.\r\n"},
      {8, 1, 4, "BYTE", "MONO (Tr", 1, 0, 255, {"W656:"}, ""},
      // The reset header stays: FIXHdrInit's levels.
      {8, 1, 7, "BYTE", "MONO", 1, 255, 0, {}, ""},
  };
  for (const Case& c : cases) {
    // The photometric value differs in each case, so it is enough to name the case.
    SCOPED_TRACE(c.photometric);
    const std::string protocol = read(tifFile({{shorts(258, {c.bps}), shorts(259, {c.compression}),
                                                shorts(262, {c.photometric})}}));
    const FIXHeader& h = TifState.Hdr;
    EXPECT_EQ(h.ImgDTyp.trimmed(), c.type);
    EXPECT_EQ(h.RadMode, c.mode);
    EXPECT_EQ(h.ImgNofB, c.bands);
    EXPECT_EQ(h.RadBLev, Fixed4::fromDouble(c.black));
    EXPECT_EQ(h.RadWLev, Fixed4::fromDouble(c.white));
    for (const std::string& l : c.lines) EXPECT_TRUE(has(protocol, l)) << l;
    EXPECT_EQ(TifState.FailureProtocol, c.failure);
    EXPECT_EQ(has(protocol, "No Errors detected"), std::string(c.failure).empty());
  }
}

TEST_F(TifReader, CommentFieldsAndPixelSize) {
  const std::string long40(40, 'T');
  read(tifFile({{ascii(269, long40), ascii(270, "desc"), ascii(315, "src"), rational(282, 0, 1),
                 rational(283, 4, 1), shorts(296, {3}), shorts(256, {10}), shorts(257, {20})}}));
  const FIXHeader& h = TifState.Hdr;
  // At most 32 characters of the title are taken, though the field holds 64. The cut title is
  // followed by blanks at once, while the shorter texts below keep a NUL before the blanks. The
  // lengths add up to the field sizes: 3 + 1 + 60 = 64 for the source and 4 + 1 + 123 = 128 for
  // the description.
  EXPECT_EQ(h.ComTitl.str(), std::string(32, 'T') + std::string(32, ' '));
  EXPECT_EQ(h.ComNote.str(), std::string("src") + '\0' + std::string(60, ' '));
  EXPECT_EQ(h.ComDesc.str(), std::string("desc") + '\0' + std::string(123, ' '));
  // X resolution 0: 0.1 cm; 4 per centimetre: 0.25 cm.
  EXPECT_EQ(h.GeoSWPX, Fixed4::fromDouble(0.1));
  EXPECT_EQ(h.GeoSWPY, Fixed4::fromDouble(0.25));
  // The upper right corner is pixel size times pixel count: 10 * 0.1 = 1 in X and 20 * 0.25 = 5 in
  // Y.
  EXPECT_EQ(h.GeoNEPX, Fixed4::fromInt(1));
  EXPECT_EQ(h.GeoNEPY, Fixed4::fromInt(5));
}

// Counts, offsets and pointers taken from a file may be nonsense. The parser has to bound each of
// them, warn, and still write its protocol to the end with FIXErrCode 0.
TEST_F(TifReader, HostileFilesEndQuicklyAndReadNothingOutside) {
  // A 60-byte file whose IFD claims 32767 entries, one entry claiming a million items at an
  // offset far behind the end, and a chain that points back at its own IFD.
  std::string claims = kHead + le(8, 4) + le(32767, 2) + le(50001, 2) + le(4, 2) + le(1000000, 4) + le(0x7FFFFFF0, 4);
  // Behind the first entry 38 zero bytes remain, room for three more entries. They have tag 0 and
  // type 0, both unknown, and the run of nine that W430 needs goes on past the end of the file.
  // The million items of the first entry are cut to 512 by W120 and, as these do not lie inside
  // the file either, to 0 by W150.
  claims.resize(60, '\0');
  std::string loop = tifFile({{longs(256, {3})}});
  // The single item fits in its entry, so the next pointer is the last thing in the file and its 4
  // bytes can be replaced. Pointing to 8 it leads back to the same IFD. Each round adds one entry,
  // so the limit of 512 entries is what ends the loop.
  loop.replace(loop.size() - 4, 4, le(8, 4));
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The pointer is judged as a signed number: 80000000(hex) is negative and gets W420, while 500
  // lies behind the end and gets W410. The last file has only two of the pointer's four bytes and
  // is treated like one pointing behind the end.
  const Case cases[] = {
      {"claims", claims,
       {"I050: ... IFD #01 found, 32767 Tag(s).", "W100:", "W120: Tag 1 has > 65536 elements ... setted to 512 (!?)",
        "W150: Tag 1 has 512 elements, not all inside the file ... setted to 0 (!?)", "W430:"}},
      {"looping chain", loop, {"I050: ... IFD #02 found", "W440:"}},
      {"pointer behind the end", kHead + le(500, 4), {"W410:", "I495:"}},
      {"pointer below 0", kHead + le(0x80000000u, 4), {"W420:", "I496:"}},
      {"pointer cut short", std::string("II*\0\x08\x00", 6), {"W410:", "I495:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A steady clock does not jump when the system time is changed. The time includes writing the
    // file.
    const auto start = std::chrono::steady_clock::now();
    const std::string protocol = read(c.bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(FIXErrCode, 0);
    for (const std::string& l : c.lines) EXPECT_TRUE(has(protocol, l)) << l << protocol;
    EXPECT_TRUE(has(protocol, "End parser protocol.\r\n"));
  }
}

// Covers the three shapes of a record: numbers, a text, and a tag without items. It also checks
// how long records live across several parses.
TEST_F(TifReader, FacsimileListing) {
  std::string items;
  for (int i = 0; i < 25; ++i) {
    // The items are 65, 31.4, 300 and then 69 to 90. Whole numbers from 65 to 90 show as the
    // letters A to Z in front of their line; 31.4 and 300 stand for no character and show as "·".
    // With ten items to a line, 25 items start lines at 0001, 0011 and 0021.
    const double v = i == 0 ? 65 : i == 1 ? 31.4 : i == 2 ? 300 : 66 + i;
    std::string b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    items += b;
  }
  read(tifFile({{{34675, 18, 25, items, {}}, ascii(40000, "x y"), {41000, 12, 0, "", 0u}}}), -1);
  ASSERT_EQ(TifState.FacsCount, 3);
  std::string text;
  EXCTifFacsimileText(text);
  EXPECT_EQ(text,
            "Faksimilierte Tags: 3\r\n"
            "\r\n"
            "Tag Facsimile No. 01:            34675(dec)    8773(hex)\r\n"
            "Datentyp:             18 (=Double)\r\n"
            "Datenzähler:          25\r\n"
            "Wert (Numerisch):     \r\n"
            "  0001:\tA··EFGHIJK\t65\t31.4\t300\t69\t70\t71\t72\t73\t74\t75\t\r\n"
            "  0011:\tLMNOPQRSTU\t76\t77\t78\t79\t80\t81\t82\t83\t84\t85\t\r\n"
            "  0021:\tVWXYZ\t86\t87\t88\t89\t90\t\r\n"
            "\r\n"
            "Tag Facsimile No. 02:            40000(dec)    9C40(hex)\r\n"
            "Datentyp:             2 (=String)\r\n"
            "Datenzähler:          4\r\n"
            "Wert (String):         »x y«\r\n"
            "\r\n"
            "Tag Facsimile No. 03:            41000(dec)    A028(hex)\r\n"
            "Datentyp:             12 (Unknown)\r\n"
            "Datenzähler:          0\r\n"
            "Wert (Numerisch):     \r\n");

  // A plain parse keeps the records; the next facsimile parse replaces them.
  read(tifFile({{ascii(40000, "other")}}), 0);
  // The file just parsed has an unknown tag of its own, yet the three older records stay because
  // mode 0 does not touch them.
  EXPECT_EQ(TifState.FacsCount, 3);
  // Tag 256 is known, so this parse records nothing, but it still drops the old records first. The
  // listing is printed even when it is empty.
  const std::string protocol = read(tifFile({{shorts(256, {5})}}), -1);
  EXPECT_EQ(TifState.FacsCount, 0);
  EXPECT_TRUE(has(protocol, "FACSIMILE RECORDS\r\n-----------------\r\n\r\nFaksimilierte Tags: 0\r\n\r\n\r\nEnd"));

  EXCTifFacsimileClear();
  // The variable still holds the long listing from above, so the equality also shows that the
  // function replaces the text and does not append to it.
  EXCTifFacsimileText(text);
  EXPECT_EQ(text, "Faksimilierte Tags: 0\r\n");
}

// A wrong version number is no reason to stop. The warning is written twice, before section A and
// at the start of section C, and the parse goes on.
TEST_F(TifReader, VersionWarning) {
  const std::string protocol = read(tifFile({{shorts(256, {5})}}, "", 43));
  EXPECT_TRUE(has(protocol, "Warning: Tiff version (bytes 3 and 4) are 2B(hex), but should be 002A(hex).\r\n\r\n"
                            "SECTION A"));
  EXPECT_TRUE(has(protocol, "TIFF Version:       2B\r\n"));
  EXPECT_TRUE(has(protocol, "W**3: Tiff version (bytes 3 and 4) are 2B(hex), but should be 002A(hex).\r\nI000:"));
}

// Looks for the complete message. The history is needed for messages that a later one has already
// replaced in the status line.
bool inHistory(const std::vector<std::string>& h, const std::string& text) {
  return std::find(h.begin(), h.end(), text) != h.end();
}

// Follows the commands as a user would give them, with state passing from one to the next: the
// facsimile that the first parse records is shown by the second command and deleted by the menu.
// The steps cannot be reordered.
TEST_F(TifReader, ParserCommandsAndFacsimileWindow) {
  const std::string file = dir.file("p.tif");
  writeAll(file, tifFile({{shorts(259, {5}), ascii(40000, "pq")}}));
  // The list holds the answer to the file dialog, and the command opens exactly one. The file is
  // compressed and has one unknown tag, so it yields both an E!62 line and a record.
  run("Tiff-Parser/Facsimile", "NIL", {file});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Tiff parser");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Tiff image files|*.tif", 0), 0u);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  {
    // The reference points into the list of windows, which the next command extends and may move
    // in memory. The block ends its life before that.
    const TextWindowRequest& w = ui.textWindows[0];
    EXPECT_EQ(w.title, "Tiff parser protocol");
    EXPECT_EQ(w.helpPage, "Das Tiff-Dateiformat");
    EXPECT_TRUE(w.monospaced);
    EXPECT_FALSE(w.editable);
    EXPECT_FALSE(w.modal);
    EXPECT_TRUE(has(w.text, "Unknown Tags Facsimile: On\r\n"));
    EXPECT_TRUE(has(w.text, "E!62: Compression check: 5."));
  }
  // A compressed file is only reported: the refusal is the import's.
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(TifState.FacsCount, 1);
  // The command empties the protocol parts of the state once the window has its text, but leaves
  // the facsimile records for the command that shows them.
  EXPECT_TRUE(TifState.IfdProtocol.empty());
  EXPECT_TRUE(TifState.FailureProtocol.empty());
  EXPECT_EQ(ui.statusText(), "Tiff parser: Finished.");

  run("Tiff-Facs-Anzeigen", "NIL", {});
  ASSERT_EQ(ui.textWindows.size(), 2u);
  EXPECT_EQ(ui.textWindows[1].title, "Actual Tiff facsimile record");
  EXPECT_EQ(ui.textWindows[1].helpPage, "Tiff-Facsimiles");
  EXPECT_TRUE(ui.textWindows[1].monospaced);
  EXPECT_FALSE(ui.textWindows[1].editable);
  EXPECT_TRUE(has(ui.textWindows[1].text, "Faksimilierte Tags: 1\r\n"));
  EXPECT_TRUE(inHistory(ui.statusHistory, "Facsimile record output ..."));

  // The menu's "Clear facsimile" says so after the command.
  mnuTiffParser_Click(40);
  // The menu entry deletes the records that the parser command had kept.
  EXPECT_EQ(TifState.FacsCount, 0);
  EXPECT_EQ(ui.statusText(), "Facsimile records deleted.");

  // Motorola order: the short protocol is shown and the engine reports 61.
  const std::string mm = dir.file("m.tif");
  // The length is given so that the bytes behind the first NUL are written too.
  writeAll(mm, std::string("MM\0*\0\0\0\x08", 8));
  run("Tiff-Parser", "NIL", {mm});
  // An aborted parse still opens its window with the short protocol, while the error code stays
  // set for the caller.
  EXPECT_EQ(FIXErrCode, 61);
  ASSERT_EQ(ui.textWindows.size(), 3u);
  EXPECT_TRUE(has(ui.textWindows[2].text, "Unknown Tags Facsimile: Off\r\n\r\nAbort: File top bytes 4d4d(hex)"));
  EXPECT_TRUE(inHistory(ui.statusHistory, "Tiff parser: Finished."));

  // Cancelling the file dialog gives a code of its own, 91, and opens no window, so the count
  // stays at three.
  runCancelled("Tiff-Parser", "NIL");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(inHistory(ui.statusHistory, "Tiff parser aborted."));
  EXPECT_EQ(ui.textWindows.size(), 3u);
}

TEST_F(TifReader, SubmenuSendsItsCommands) {
  std::vector<std::string> sent;
  // With a sender installed the clicks only record their commands and do not run them. The lambda
  // refers to a local variable, so the sender has to be taken out again before the test ends.
  setMenuCommandSender([&](CommandRequest& r) { sent.push_back(r.Command + "/" + r.Kind); });
  for (int index : {10, 20, 30, 40}) mnuTiffParser_Click(index);
  setMenuCommandSender({});
  // Each text is command, slash, kind. The slash in "Tiff-Parser/Facsimile" belongs to the command
  // itself, the kind is NIL for all four.
  EXPECT_EQ(sent, (std::vector<std::string>{"Tiff-Parser/NIL", "Tiff-Parser/Facsimile/NIL", "Tiff-Facs-Anzeigen/NIL",
                                            "Tiff-Facs-Löschen/NIL"}));
  // No command was run here, so the message comes from the click handler itself.
  EXPECT_EQ(ui.statusText(), "Facsimile records deleted.");
}

}  // namespace
}  // namespace qlb::test
