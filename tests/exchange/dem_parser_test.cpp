// The USGS DEM header reader: the raster derived from the headers, the checks of the units
// and borders, the real fields in the standard's forms, the failures that end a parse, and
// the parser command.
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "dem_builder.h"
#include "exchange/usgs_dem.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

// Feeds small generated DEM files to EXCDemHdrParse and compares the text protocol and the derived
// values it leaves in the global DemState. The fixture clears that state, writes a file from a
// DemLayout and hands back the protocol, whose numbered line marks (I612, W613) show which branch
// was taken and how far the parse came. Failures are read from FIXErrCode and FIXSysErrNumber
// after the call. The last tests go through the Dem-Parser command instead and look at what the
// scripted user interface recorded.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DemParser : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // DemState is global and outlives a test, so a raster or protocol left by an earlier one would
    // otherwise show through here.
    DemState = DEMState{};
  }
  std::string writeDem(const std::string& name, const DemLayout& layout) {
    const std::string path = dir.file(name);
    writeAll(path, layout.bytes());
    return path;
  }
  // Parses a file of the A record and the first profile's records only.
  const std::string& parse(DemLayout layout) {
    // One profile is enough for the header reader. At 1201 x 1201 a whole file would hold 1201
    // profiles of 8 records of 1024 bytes, almost 10 MB. The header still claims layout.columns
    // profiles, and the by-value parameter keeps the caller's layout as it was.
    layout.profilesWritten = 1;
    EXCDemHdrParse(writeDem("h.dem", layout));
    // This is a reference to the global text, not a copy: the next parse changes what it refers
    // to, so finish the checks on one result before parsing again.
    return DemState.Protocol;
  }
};

// Record 1 of a profile holds 146 elevations and a following record 170. For 1201 elevations, 1201
// - 146 = 1055 remain; 1055 / 170 = 6.2 gives 6 full records with 1020 values, 35 are left for a
// last one, and the offset is 1 + 6 + 1 = 8 records per profile.
TEST_F(DemParser, RecordGeometryByElevationsPerProfile) {
  struct Case {
    int32_t lines;
    const char* remaining;
    const char* quotient;
    int32_t full, fullPixels, lastPixels, inLast, offset;
  };
  // The rows sit on the edges of that split: 146 just fills record 1, 316 = 146 + 170 ends with a
  // full record and needs no third, and 317 spills one value into it. With 100 the rest is
  // negative; the quotient -0.27 is cut to 0 rather than floored to -1, and the offset stays 1.
  const Case cases[] = {
      {1201, "1055", "6.20588235294118", 6, 1020, 35, 35, 8},
      {146, "0", "0", 0, 0, 0, 0, 1},
      {316, "170", "1", 1, 170, 0, 0, 2},
      {317, "171", "1.00588235294118", 1, 170, 1, 1, 3},
      {100, "-46", "-0.270588235294118", 0, 0, -46, -46, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string& p = parse({.columns = c.lines, .lines = c.lines});
    EXPECT_EQ(FIXErrCode, 0);
    const DEMState& s = DemState;
    EXPECT_EQ(s.DEMNofLines, c.lines);
    EXPECT_EQ(s.DEMNofColumns, c.lines);
    EXPECT_EQ(s.DEMNofFullRec, c.full);
    EXPECT_EQ(s.DEMPixelInLastRec, c.inLast);
    EXPECT_EQ(s.DEMRecordOffset, c.offset);
    // I633 stands before I631 in the protocol, so the order of these lines is part of what is
    // compared.
    const std::string expected =
        "I624: ... pixel in record 1:      146\r\n"
        "I625: ... remaining pixel:        " + std::string(c.remaining) + "\r\n"
        "I626: ... pixel in next record:   170\r\n"
        "I627: ... number of next records: " + c.quotient + "\r\n"
        "I628: DEMNofFullRec:              " + std::to_string(c.full) + "\r\n"
        "I629: ... pixel in full record:   " + std::to_string(c.fullPixels) + "\r\n"
        "I630: ... pixel in last record:  :" + std::to_string(c.lastPixels) + "\r\n"
        "I633: DEMPixelInLastRec:          " + std::to_string(c.inLast) + "\r\n"
        "I631: DEMRecordOffset:            " + std::to_string(c.offset) + "\r\n"
        "\r\n"
        "End parser protocol.\r\n";
    EXPECT_TRUE(p.ends_with(expected)) << p;
    // A square degree of as many profiles as elevations has square pixels.
    EXPECT_FALSE(has(p, "W613:"));
    EXPECT_DOUBLE_EQ(s.DEMPixelSize, 1.0 / c.lines);
  }
  // 1 / 1201, not 1 / 1200: the degree is divided by the number of profiles.
  const std::string& p = parse({.columns = 1201, .lines = 1201});
  EXPECT_TRUE(has(p, "I613: DEMPixelSize:               0.000832639467110741\r\n"));
  EXPECT_TRUE(has(p, "I612: ... W border (degree):      7\r\n"
                     "I612: ... E border (degree):      8\r\n"
                     "I612: ... N border (degree):      47\r\n"
                     "I612: ... S border (degree):      46\r\n"
                     "I613:"));
}

TEST_F(DemParser, UnitChecks) {
  // planUnit and elevUnit go into header elements 8 and 9; lines are fragments that must occur
  // somewhere in the protocol, in no fixed order.
  struct Case {
    int32_t planUnit, elevUnit;
    std::vector<const char*> lines;
    double meterFactor;
  };
  // Just elevation unit 1 changes the factor, to 3937 / 1200 = 3.28083 feet per metre. Unit 0
  // draws a W409 warning and keeps 1. A horizontal unit of -1 ends in the same \"> 3 (Unknown)\"
  // branch as 7, so that branch takes whatever is not 0 to 3.
  const Case cases[] = {
      {3, 2,
       {"I408: Element  8 (Horizontal unit) is 3 (arcsec) - ok\r\n",
        "I409: Element  9 (Elevation unit) is 2 (meter) - ok\r\n",
        "I618: Element 8 = 3 (arcsec). That's correct.\r\n", "I619: Element 9 (meter factor):   1\r\n"},
       1.0},
      {3, 1,
       {"W409: Element  9 (Elevation unit) should be 2, but it is 1\r\n",
        "I619: Element 9 (meter factor):   3.28083333333333\r\n"},
       3937.0 / 1200.0},
      {2, 2,
       {"W408: Element  8 (Horizontal unit) should be 3, but it is 2\r\n",
        "W618: Element 8 = 2 (meter). Expected: 3 (arcsec).\r\n", "End parser protocol.\r\n"},
       1.0},
      {0, 2, {"W618: Element 8 = 0 (radiant). Expected: 3 (arcsec).\r\n"}, 1.0},
      {1, 2, {"W618: Element 8 = 1 (feet). Expected: 3 (arcsec).\r\n"}, 1.0},
      {-1, 2,
       {"W408: Element  8 (Horizontal unit) should be 3, but it is -1\r\n",
        "W618: Element 8 > 3 (Unknown). Expected: 3 (arcsec).\r\n"},
       1.0},
      {7, 0, {"W618: Element 8 > 3 (Unknown). Expected: 3 (arcsec).\r\n", "W409:", "I619: Element 9 (meter factor):   1\r\n"}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.planUnit << "/" << c.elevUnit);
    const std::string& p = parse({.planimetricUnit = c.planUnit, .elevationUnit = c.elevUnit});
    EXPECT_EQ(FIXErrCode, 0) << "no header value is refused";
    for (const char* l : c.lines) EXPECT_TRUE(has(p, l)) << l << "\n" << p;
    EXPECT_DOUBLE_EQ(DemState.MeterFactor, c.meterFactor);
  }
}

TEST_F(DemParser, RealFieldsInTheStandardsForms) {
  struct Case {
    const char* text;
    double value;
  };
  // D and E both introduce an exponent, in either case for D. Here a comma is a decimal point
  // (3600,5 is 3600.5), blanks inside a number are skipped (12 34 is 1234), a blank field is 0 and
  // an unknown character ends the number (7x9 is 7).
  const Case cases[] = {
      {"0.36D+04", 3600},  {"0.36d+04", 3600}, {"3.6E3", 3600}, {"3600,5", 3600.5},
      {"-1.5D-01", -0.15}, {"    ", 0},            {"12 34", 1234}, {"7x9", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DemLayout layout;
    // The text replaces the first of the eight corner values, which the parser stores in
    // BoundQuad[0] without scaling.
    layout.quadText[0] = c.text;
    parse(layout);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_DOUBLE_EQ(DemState.BoundQuad[0], c.value);
  }
  // An integer element beyond 32 bits cannot be converted: the parse ends there.
  DemLayout layout;
  std::string p = parse(layout);
  // The file has to parse cleanly first, so that the failure below can come only from the patched
  // field.
  ASSERT_EQ(FIXErrCode, 0);
  const std::string path = dir.file("h.dem");
  std::string bytes = readAll(path);
  // The patch is as long as the six-character field it covers, so no later field moves. 9D12 reads
  // well as a real number but lies above 2147483647, the largest 32-bit integer.
  bytes.replace(852, 6, " 9D12 ");
  writeAll(path, bytes);
  EXCDemHdrParse(path);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), 6);
  // Elements up to 15 were already written to the protocol; the field after them is the one that
  // fails, and nothing follows.
  EXPECT_TRUE(DemState.Protocol.ends_with("I115: Element 15 (XYZ Vector - X)  :  3.0000\r\n" +
                                           std::string(30, ' ') + "(Y)  :  3.0000\r\n" +
                                           std::string(30, ' ') + "(Z)  :  1.0000\r\n"))
      << DemState.Protocol;
}

TEST_F(DemParser, ObliqueBordersAndRectangularPixels) {
  DemLayout layout{.columns = 4, .lines = 2};
  // Longitude and latitude in arc seconds, from the south-west corner clockwise. The north-west
  // corner is moved by 36 seconds both ways: 25236 / 3600 = 7.01 and 169236 / 3600 = 47.01. The
  // protocol reports 7 and 47, the values of the south-west and north-east corners.
  layout.quad = {25200, 165600, 25236, 169236, 28800, 169200, 28800, 165600};
  const std::string& p = parse(layout);
  EXPECT_EQ(FIXErrCode, 0);
  // W: 25200 against 25236; N: 169236 against 169200; E and S straight. Half a degree
  // in two rows, a quarter in four columns.
  EXPECT_TRUE(has(p, "I612: ... S border (degree):      46\r\n"
                     "W612: Oblique W border! Value:    7\r\n"
                     "W612: Oblique N border! Value:    47\r\n"
                     "W613: Rectangular pixel, size:    0.25\r\n"
                     "I613: DEMPixelSize:               0.25\r\n"))
      << p;
  EXPECT_FALSE(has(p, "Oblique E"));
  EXPECT_FALSE(has(p, "Oblique S"));
  // The column size wins over the row size of 0.5. Being a power of two, 0.25 can be compared
  // exactly.
  EXPECT_EQ(DemState.DEMPixelSize, 0.25);
}

TEST_F(DemParser, FailuresEndTheProtocolWhereTheyStrike) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    int32_t number;
    const char* lastLine;
  };
  // Both files keep a B record, so they fail in the division for the pixel size and not in reading
  // past the end.
  DemLayout noColumns{.columns = 0};
  noColumns.profilesWritten = 1;
  DemLayout noLines{.lines = 0};
  noLines.profilesWritten = 1;
  const std::string aOnly = DemLayout{}.aRecord();
  const Case cases[] = {
      {"no profiles", noColumns.bytes(), rt::DivisionByZero, "I612: ... S border (degree):      46"},
      {"no elevations", noLines.bytes(), rt::DivisionByZero, "I612: ... S border (degree):      46"},
      {"no B record", aOnly, rt::InputPastEnd, "I190: »Old format and stops here.« ... Quelba also."},
      {"B header cut short", aOnly + std::string(100, ' '), rt::InputPastEnd,
       "I190: »Old format and stops here.« ... Quelba also."},
      {"A record cut short", aOnly.substr(0, 800), rt::InputPastEnd, "Filename:               "},
      {"no file", "", rt::FileNotFound, "Filename:               "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".dem");
    if (!c.bytes.empty()) writeAll(path, c.bytes);
    // A value no case would produce: finding it again shows that a failed parse did not touch the
    // offset.
    DemState.DEMRecordOffset = 77;  // from an earlier parse
    EXCDemHdrParse(path);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber.value_or(0), c.number);
    const std::vector<std::string> lines = splitLines(DemState.Protocol);
    ASSERT_GE(lines.size(), 2u);
    // The text ends with the line of the last step done (after an element, its blank lines).
    size_t last = lines.size() - 1;
    while (last > 0 && lines[last].empty()) --last;
    EXPECT_TRUE(lines[last].starts_with(c.lastLine)) << DemState.Protocol;
    EXPECT_EQ(DemState.DEMRecordOffset, 77) << "the raster derived last stays";
  }
}

TEST_F(DemParser, ParserCommandShowsTheProtocol) {
  const std::string path = writeDem("p.dem", DemLayout{});
  run("Dem-Parser", "NIL", {path});
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Dem parser");
  EXPECT_TRUE(ui.fileDialogs[0].filter.starts_with("Dem elevation model files|*.dem"));
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& w = ui.textWindows[0];
  EXPECT_EQ(w.title, "DEM parser protocol");
  EXPECT_EQ(w.helpPage, "Das Dem-Dateiformat");
  EXPECT_TRUE(w.monospaced);
  EXPECT_FALSE(w.editable);
  EXPECT_FALSE(w.modal);
  EXPECT_TRUE(w.text.ends_with("End parser protocol.\r\n"));
  // The command empties the protocol once the window has its text, unlike Dem-Import, which leaves
  // it in DemState.
  EXPECT_TRUE(DemState.Protocol.empty());
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Dem parser: Finished."),
            ui.statusHistory.end());
}

// The A record alone makes the B header unreadable. The code 86 does not keep the window from
// opening, so the user sees how far the parse came.
TEST_F(DemParser, ParserCommandAfterAFailedParseShowsWhatThereIs) {
  writeAll(dir.file("short.dem"), DemLayout{}.aRecord());
  run("Dem-Parser", "NIL", {dir.file("short.dem")});
  EXPECT_EQ(FIXErrCode, 86);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_TRUE(ui.textWindows[0].text.ends_with("I190: »Old format and stops here.« ... Quelba also.\r\n\r\n\r\n"));
}

TEST_F(DemParser, CancelledParserCommand) {
  runCancelled("Dem-Parser", "NIL");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(ui.textWindows.empty());
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Dem parser aborted."),
            ui.statusHistory.end());
}

}  // namespace
}  // namespace qlb::test
