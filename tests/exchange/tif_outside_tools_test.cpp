// The TIFF reader on files that GDAL and libtiff wrote: what the protocol detects for each
// kind of file, and every IFD table of the protocol against tiffdump of the same file (entry
// addresses, tags, types, counts and the items tiffdump shows).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/fileio.h"
#include "core/text.h"
#include "exchange/tif.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One IFD entry in a form that both parsers fill, so that the two tables can be compared field by
// field. The address is the file offset of the 12-byte entry itself, not of its data. Numeric
// items stay text here and become numbers only at the comparison.
struct DumpEntry {
  int64_t address = 0;
  uint32_t tag = 0;
  int type = 0;
  int64_t count = 0;
  std::vector<std::string> items;  // as listed (numbers), or the text
};
using Directory = std::vector<DumpEntry>;

// Empty pieces are dropped, so a row that ends in its separator gives no extra item: "1\t2\t"
// yields {"1", "2"}. An empty item would later make std::stod throw.
std::vector<std::string> fields(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

// tiffdump: "Directory 0: offset 8 (0x8) next 0 (0)", then "Name (tag) TYPE (t) n<items>".
std::vector<Directory> parseDump(const std::string& dump) {
  std::vector<Directory> dirs;
  static const std::regex dirLine(R"(^Directory \d+: offset (\d+) )");
  // The groups are tag, type, count and item list: "ImageWidth (256) SHORT (3) 1<5>" gives 256, 3,
  // 1 and "5". Lines of any other shape are passed over.
  static const std::regex entryLine(R"(^.* \((\d+)\) \w+ \((\d+)\) (\d+)<(.*)>$)");
  int64_t ifd = 0;
  std::smatch m;
  for (const std::string& line : splitLines(dump)) {
    if (std::regex_search(line, m, dirLine)) {
      ifd = std::stoll(m[1]);
      dirs.emplace_back();
    } else if (!dirs.empty() && std::regex_match(line, m, entryLine)) {
      DumpEntry e;
      // The dump lines give no entry addresses, so they are computed: an IFD starts with a 2-byte
      // count, followed by entries of 12 bytes. For an IFD at 8 the third entry lies at 8 + 2 + 2
      // * 12 = 34. The size counts the entries stored so far, so an entry line that the pattern
      // missed would shift all later addresses of its directory.
      e.address = ifd + 2 + 12 * static_cast<int64_t>(dirs.back().size());
      e.tag = static_cast<uint32_t>(std::stoul(m[1]));
      e.type = std::stoi(m[2]);
      e.count = std::stoll(m[3]);
      if (e.type == 2) {
        std::string text = m[4];
        // The dump writes the closing NUL as the two characters backslash and 0. They are cut off
        // because the protocol shows the text without it.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\0") == 0) text.resize(text.size() - 2);
        e.items = {text};
      } else {
        for (const std::string& v : fields(m[4], ' '))
          if (v != "...") e.items.push_back(v);
      }
      dirs.back().push_back(e);
    }
  }
  return dirs;
}

// The IFD tables of section B of a protocol.
std::vector<Directory> parseProtocol(const std::string& protocol) {
  std::vector<Directory> dirs;
  // Fixed-width columns: entry number, address, hexadecimal tag, 20 characters of name, two digits
  // of type, 8 characters of type name, then the count. The TAB behind the count separates the
  // data, which may be empty. A change of the protocol's column widths has to be followed here.
  static const std::regex row(R"(^(\d{3}) +(\d+)   +([0-9A-F]+)  .{20}(\d\d).{8} *(\d+)\t(.*)$)");
  const std::vector<std::string> lines = splitLines(protocol);
  bool inTable = false;
  std::smatch m;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "<Begin of Image File Directory>") {
      inTable = true;
      dirs.emplace_back();
    } else if (line == "<End of Image File Directory>") {
      inTable = false;
    } else if (inTable && std::regex_match(line, m, row)) {
      DumpEntry e;
      e.address = std::stoll(m[2]);
      // The protocol prints tags in hexadecimal and tiffdump in decimal: "100" here is tag 256.
      e.tag = static_cast<uint32_t>(std::stoul(m[3], nullptr, 16));
      e.type = std::stoi(m[4]);
      e.count = std::stoll(m[5]);
      std::string data = m[6];
      if (e.type == 2) {
        // Cutting at the last "«" removes the closing quote and the TAB behind it, and keeps a "«"
        // inside the text. The opening quote is then skipped by its length in bytes, which is more
        // than one in UTF-8. Since "~" is turned back into a blank, a text with a real "~" would
        // not compare equal.
        e.items = {data.substr(0, data.rfind("«"))};
        // The protocol shows blanks as "~".
        e.items[0] = replaceAll(e.items[0].substr(std::string("»").size()), "~", " ");
      } else {
        // A long item list does not stand on the row: the data part is empty and the items follow
        // in a frame. An entry without items also has empty data, but no frame, and stays empty.
        if (data.empty() && i + 1 < lines.size() && lines[i + 1] == "[Begin of Items]") {
          // Moves the outer index on to the closing line of the frame, so the item lines are not
          // looked at again as rows. The TAB put before each line keeps its first item apart from
          // the last one before it.
          for (i += 2; i < lines.size() && lines[i] != "[End of Items]"; ++i) data += "\t" + lines[i];
        }
        for (const std::string& v : fields(data, '\t'))
          if (v != "...") e.items.push_back(v);
      }
      dirs.back().push_back(e);
    }
  }
  return dirs;
}

// Fixture for files made by the outside programs. A test creates a file with make(), parses it
// with EXCTifRead and hands file and protocol to agreesWithTiffdump().
class TifByOutsideTools : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // A skip in SetUp also keeps the test body from running, so a machine without these programs
    // reports skipped tests, not failures.
    if (!haveTool("gdal_translate") || !haveTool("tiffdump") || !haveTool("tiffset"))
      GTEST_SKIP() << "gdal_translate (gdal-bin) or tiffdump/tiffset (libtiff-tools) not installed";
    // A 5 x 3 grey image and a paletted view of it.
    std::string pgm = "P5\n5 3\n255\n";
    // The pixels are 0, 10, ... 140. The highest value, 140, is the upper end of the "-scale 0 140
    // 0 15" used for the 4-bit case.
    for (int i = 0; i < 15; ++i) pgm += static_cast<char>(i * 10);
    writeAll(dir.file("s.pgm"), pgm);
    // The view names its source relative to itself, so both files must lie in the same directory.
    // It defines just two colours; the second, 255/128/1, has three different parts, so that
    // swapped channels would show in the protocol.
    writeAll(dir.file("pal.vrt"),
             "<VRTDataset rasterXSize=\"5\" rasterYSize=\"3\"><VRTRasterBand dataType=\"Byte\" band=\"1\">"
             "<ColorInterp>Palette</ColorInterp><ColorTable><Entry c1=\"0\" c2=\"0\" c3=\"0\" c4=\"255\"/>"
             "<Entry c1=\"255\" c2=\"128\" c3=\"1\" c4=\"255\"/></ColorTable><SimpleSource>"
             "<SourceFilename relativeToVRT=\"1\">s.pgm</SourceFilename><SourceBand>1</SourceBand>"
             "</SimpleSource></VRTRasterBand></VRTDataset>");
  }
  std::string make(const std::string& name, const std::string& source, const std::string& options) {
    const std::string out = dir.file(name);
    // The baseline profile keeps GDAL from adding GeoTIFF tags and its own metadata tags. The
    // quotes are needed because some case names, and so the file names, contain blanks.
    const std::string cmd = "gdal_translate -q -of GTiff -co PROFILE=BASELINE " + options + " '" +
                            dir.file(source) + "' '" + out + "' 2>/dev/null";
    // Not an ASSERT, which cannot be used in a function that returns a value. After a failed
    // conversion the path is returned all the same and the checks that follow fail too.
    EXPECT_EQ(runTool(cmd), 0) << cmd;
    return out;
  }
  // The protocol's IFD tables agree with tiffdump's.
  void agreesWithTiffdump(const std::string& file, const std::string& protocol) {
    std::string dump;
    ASSERT_EQ(runTool("tiffdump '" + file + "'", &dump), 0);
    const std::vector<Directory> theirs = parseDump(dump), ours = parseProtocol(protocol);
    // Two empty lists would agree, so a dump in which no directory was recognised has to fail
    // here. The sizes are then asserted before anything is indexed. A failed ASSERT leaves this
    // helper, not the test that called it.
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t d = 0; d < ours.size(); ++d) {
      ASSERT_EQ(ours[d].size(), theirs[d].size()) << "IFD " << d;
      for (size_t i = 0; i < ours[d].size(); ++i) {
        const DumpEntry &a = ours[d][i], &b = theirs[d][i];
        SCOPED_TRACE("tag " + std::to_string(b.tag));
        EXPECT_EQ(a.address, b.address);
        EXPECT_EQ(a.tag, b.tag);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.count, b.count);
        if (b.type == 2) {
          EXPECT_EQ(a.items, b.items);
        } else {
          // tiffdump shows the first items only.
          ASSERT_GE(a.items.size(), b.items.size());
          for (size_t k = 0; k < b.items.size(); ++k)
            EXPECT_DOUBLE_EQ(std::stod(a.items[k]), std::stod(b.items[k])) << "item " << k + 1;
        }
      }
    }
  }
};

TEST_F(TifByOutsideTools, GdalFilesDetectedAndTheirTablesAgreeWithTiffdump) {
  struct Case {
    const char* name;
    const char* source;
    const char* options;
    // The expected FIXErrCode. It is 0 also for the lzw and float32 cases: the parser writes their
    // E!62 and E!63 into the protocol and still finishes.
    uint8_t code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nbits1", "s.pgm", "-co NBITS=1", 0,
       {"I604: Fiximage data type Byte selected \r\n", "I644:", "BitsPerSample:      1\r\n", "No Errors detected"}},
      {"nbits4", "s.pgm", "-scale 0 140 0 15 -co NBITS=4", 0, {"BitsPerSample:      4\r\n", "Radio unit:         255\r\n"}},
      {"miniswhite", "s.pgm", "-co PHOTOMETRIC=MINISWHITE", 0,
       {"I640:", "Black level:        255\r\n", "White level:        0\r\n"}},
      {"palette", "pal.vrt", "", 0,
       {"I652:", "I726: RGB color table with 256 colors received.",
        std::string(15, ' ') + "001:" + std::string(10, ' ') + "255" + std::string(9, ' ') + "128" +
            std::string(11, ' ') + "1\r\n"}},
      {"lzw", "s.pgm", "-co COMPRESS=LZW", 0,
       {"E!62: Compression check: 5. Compressed image. Causes import error 62.\r\n\r\nSECTION E"}},
      {"float32", "s.pgm", "-ot Float32", 0, {"E!63: BitsPerSample detected:       32.", "Radio unit:         256\r\n",
                                               "I296: Tag 0153 - SampleFormat detected: 3 (=floating point)\r\n"}},
      {"band interleaved", "s.pgm", "-b 1 -b 1 -b 1 -co INTERLEAVE=BAND", 0,
       {"I276: Tag 011C - Planarkonfiguration detected: 2 (=RRR...GGG...BBB...)", "I648:", "Strips (StripOffs)  3\r\n"}},
      {"alpha", "s.pgm", "-b 1 -b 1 -co ALPHA=YES", 0, {"W293: Unknown tag: 338(dec)\t152(hex)\t1st value: 2\r\n"}},
      {"cmyk", "s.pgm", "-b 1 -b 1 -b 1 -b 1 -co PHOTOMETRIC=CMYK", 0,
       {"I660:", "Number of bands:    4\r\n", "NumberOfChaneels:   4\r\n"}},
      {"blocks of 7 rows", "s.pgm", "-outsize 5 20 -co BLOCKYSIZE=7", 0,
       {"RowsPerStrip:       7\r\n", "Strips (StripOffs)  3\r\n", "Strips (StripBytC): 3\r\n", "Number of lines:    20\r\n"}},
      {"wide", "s.pgm", "-outsize 40000 2", 0, {"Number of columns:  40000\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = make(std::string(c.name) + ".tif", c.source, c.options);
    std::string protocol;
    EXCTifRead(file, protocol, 0);
    EXPECT_EQ(FIXErrCode, c.code);
    for (const std::string& l : c.lines) EXPECT_TRUE(has(protocol, l)) << l;
    agreesWithTiffdump(file, protocol);
  }
  // TifState holds the result of the last parse, so these two checks belong to "wide" and that
  // case must stay last. 40000 is above 32767 and would turn negative in a signed 16-bit field.
  EXPECT_EQ(TifState.ImageWidth, 40000);
  EXPECT_EQ(TifState.Hdr.ImgXXXX, 40000);
}

// The parser gives up on the byte order mark "MM" (4d4d) before it writes section A. There are no
// tables to compare with tiffdump.
TEST_F(TifByOutsideTools, BigEndianFileIsRefused) {
  const std::string file = make("big.tif", "s.pgm", "-co ENDIANNESS=BIG");
  std::string protocol;
  EXCTifRead(file, protocol, 0);
  EXPECT_EQ(FIXErrCode, 61);
  EXPECT_TRUE(has(protocol, "Abort: File top bytes 4d4d(hex)"));
  EXPECT_FALSE(has(protocol, "SECTION A"));
}

TEST_F(TifByOutsideTools, TextsSetByTiffset) {
  const std::string file = make("texts.tif", "s.pgm", "");
  // Texts of every length, short ones in the value field.
  ASSERT_EQ(runTool("tiffset -s 270 'A longer description' '" + file + "'"), 0);
  // With its closing NUL "abc" fills the 4 bytes of an entry's value field exactly, and "T" takes
  // 2 of them. The description needs 21 bytes, so its entry holds an offset.
  ASSERT_EQ(runTool("tiffset -s 305 'abc' '" + file + "'"), 0);
  ASSERT_EQ(runTool("tiffset -s 269 'T' '" + file + "'"), 0);
  std::string protocol;
  EXCTifRead(file, protocol, -1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(TifState.Description, "A longer description");
  EXPECT_EQ(TifState.GenerationProgram, "abc");
  EXPECT_EQ(TifState.Title, "T");
  EXPECT_TRUE(has(protocol, "I280: Tag 0131 - GenerationProgram detected:  »abc«\r\n"));
  // The header field keeps the NUL behind the text and is filled up with blanks after it.
  EXPECT_EQ(TifState.Hdr.ComTitl.str().substr(0, 3), std::string("T") + '\0' + ' ');
  agreesWithTiffdump(file, protocol);
}

}  // namespace
}  // namespace qlb::test
