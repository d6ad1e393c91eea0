// The listings of an assembled program: the seven-character numbers, golden texts of the
// execution protocol, the code table, both symbol listings and halt reports for one program
// with an array, and the progress of the symbol listing.

#include "rta/listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rta_fixture.h"

namespace qlb::test {
namespace {

using RtaListings = RtaTest;

// The range that prints in plain digits is wider on the positive side, because a minus sign uses
// one of the seven characters. Whole numbers stay plain strictly between -999999 and 9999999:
// 9999998 prints as it is, while 9999999 already turns into 1.0E07.
TEST(RtaFormatValue7, BoundsAreExclusiveAndAsymmetric) {
  struct Row {
    double x;
    // Each expected text is exactly seven characters, padding included, so the listing columns
    // stay aligned.
    const char* text;
  };
  // Numbers with a fraction get one decimal and leave plain notation sooner than whole ones:
  // 99998.9 stays, 99999.5 becomes 1.0E05, and 123456.5 becomes 1.2E05. Halves round away from
  // zero, as -12.25 gives -12.3. Negative zero prints without a sign. 1.5E100 just fills the
  // field, but -1.5E100 would need eight characters and so becomes seven asterisks.
  const Row rows[] = {
      {5, "      5"},          {0, "      0"},          {-0.0, "      0"},
      {12.5, "   12.5"},       {-12.25, "  -12.3"},      {123456.5, " 1.2E05"},
      {-999998, "-999998"},    {-999999, "-1.0E06"},     {9999998, "9999998"},
      {9999999, " 1.0E07"},     {99998.9, "99998.9"},     {99999.5, " 1.0E05"},
      {-9998.9, "-9998.9"},    {-9999.5, "-1.0E04"},     {0.04, "    0.0"},
      {0.05, "    0.1"},       {1e-5, "    0.0"},       {-1.5E100, "*******"},
      {1.5E100, "1.5E100"},    {2e300, "2.0E300"},
  };
  for (const Row& r : rows) EXPECT_EQ(RTAFormatValue7(r.x), r.text) << r.x;
}

// The lines, each ended by CR LF.
std::string crlfLines(std::initializer_list<const char*> lines) {
  std::string s;
  // The last line gets its CR LF too, and an empty entry yields a blank line, so a listing
  // compared with this text must match down to its final line end.
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Assembles one small program afresh for each test, so changes a test makes to operands or symbols
// start from the same tables. The golden texts depend on its layout: the predefined symbols take
// addresses 0 to 35, the pointer V is 36, its elements V(0) to V(2) are 37 to 39, then come start
// at 40, the constant 1.5 at 41 and i at 42. Adding a symbol or reordering the source shifts these
// addresses in the expected texts.
class RtaGolden : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    assemble(
        "_name Demo\r\n"
        "_dim V 2\r\n"
        "start:\r\n"
        "put 1.5 V i\r\n"
        "get r0 V i\r\n"
        "errjump start\r\n"
        "exit\r\n");
    // A fatal failure here also keeps the test body from running, and it stops SetUp before the
    // fixed indexes below touch tables that may be too short.
    ASSERT_EQ(FIXErrCode, 0);
    // The state after some runs, as the processor leaves it.
    RTACode[2].Executions = 3;
    RTACode[2].Errors = 1;
    // The protocol prints this code together with its message text, not just the number.
    RTACode[2].LastErrorCode = 36;
    // Thirteen digits, one more than the protocol column shows: the expected text keeps the last
    // twelve, 234567890123, and drops the leading 1.
    RTACode[4].Executions = 1234567890123.0;
    RTASymbols[38].Value = 1.5;        // V(1)
    RTASymbols[addressOf("i")].Value = 1;
  }
};

// The golden texts of one program with an array, after some runs: counters, a last error,
// an element set by a put.
TEST_F(RtaGolden, ExecutionProtocol) {
  // The instruction column is seven characters wide with no separator after it, so the seven
  // letters of errjump run straight into the symbol start. Unused operands appear as the symbol
  // "." at address 0.
  EXPECT_EQ(RTAExecProtocol(), crlfLines({
      "",
      "EXECUTION PROTOCOL",
      "==================",
      "",
      "LINE INSTR  SYMBOL1  SYMBOL2  SYMBOL3   EXECUTIONS      ERRORS LAST ERROR CODE",
      "------------------------------------------------------------------------------------------------",
      "0000 init   .        .        .                  0           0   0 ",
      "0001 put    1.5      V        i                  0           0   0 ",
      "0002 get    r0       V        i                  3           1  36 (Illegal jump target address)",
      "0003 errjumpstart    .        .                  0           0   0 ",
      "0004 exit   .        .        .       234567890123           0   0 ",
      "------------------------------------------------------------------------------------------------",
  }));
}

TEST_F(RtaGolden, CodeListing) {
  // The value columns show what the symbols hold at the time of the call, in the seven-character
  // format. V therefore shows 37, the address of its first element, and i shows the 1 stored by
  // SetUp.
  EXPECT_EQ(RTACodeListing(), crlfLines({
      "",
      "CODE TABLE",
      "==========",
      "",
      "LINE INSTR  SYMBOL1  SYMBOL2  SYMBOL3  ADDR1  ADDR2  ADDR3   VALUE1  VALUE2  VALUE3",
      "------------------------------------------------------------------------------------",
      "0000 init   .        .        .        000000 000000 000000       0       0       0 ",
      "0001 put    1.5      V        i        000041 000036 000042     1.5      37       1 ",
      "0002 get    r0       V        i        000012 000036 000042       0      37       1 ",
      "0003 errjumpstart    .        .        000040 000000 000000       1       0       0 ",
      "0004 exit   .        .        .        000000 000000 000000       0       0       0 ",
      "------------------------------------------------------------------------------------",
  }));
}

TEST_F(RtaGolden, SymbolListings) {
  // Addresses jump from 36 to 40 because the short form leaves out the array elements. Names are
  // padded by characters, not bytes: a two-byte UTF-8 sign gets as many blanks as a one-letter
  // name. Values carry up to 15 significant digits without trailing zeros, so pi/2 ends in 7949.
  // The literal before "f" is split because the hex escape would otherwise take the f as a further
  // digit.
  const std::string shortListing = crlfLines({
      "",
      "SYMBOL TABLE",
      "============",
      "",
      "ADDR   T NAME                     VALUE",
      "--------------------------------------------------------------------------",
      "000000 P .                        0                      ",
      "000001 P ..                       0                      ",
      "000002 P pi                       3.14159265358979       ",
      "000003 P pi/2                     1.5707963267949        ",
      "000004 P pi/4                     0.785398163397448      ",
      "000005 P e                        2.71828182845906       ",
      "000006 P \xC2\xAE                        6371000                ",
      "000007 P \xC2\xAE" "f                       0                      ",
      "000008 P \xC2\xB0(                       0.0174532925199433     ",
      "000009 P (\xC2\xB0                       57.2957795130824       ",
      "000010 P eps                      1E-99                  ",
      "000011 P max                      9.999999999999E+99     ",
      "000012 P r0                       0                      ",
      "000013 P r1                       0                      ",
      "000014 P r2                       0                      ",
      "000015 P r3                       0                      ",
      "000016 P r4                       0                      ",
      "000017 P r5                       0                      ",
      "000018 P r6                       0                      ",
      "000019 P r7                       0                      ",
      "000020 P \xC2\xA0                        0                      ",
      "000021 P x                        0                      ",
      "000022 P y                        0                      ",
      "000023 P z                        0                      ",
      "000024 P x'                       0                      ",
      "000025 P y'                       0                      ",
      "000026 P z'                       0                      ",
      "000027 P Rx                       6371000                ",
      "000028 P Ry                       6371000                ",
      "000029 P Rx'                      6371000                ",
      "000030 P Ry'                      6371000                ",
      "000031 P Cx                       0                      ",
      "000032 P Cy                       0                      ",
      "000033 P Cx'                      0                      ",
      "000034 P Cy'                      0                      ",
      "000035 P \xC2\xA0\xC2\xA0                       0                      ",
      "000036 A V                        37                     ",
      "000040   start                    1                      ",
      "000041   1.5                      1.5                    ",
      "000042   i                        1                      ",
      "--------------------------------------------------------------------------",
      "TYPE T: P = PRE DEFINED SYMBOL, A = ARRAY POINTER, E = ARRAY ELEMENT",
      "--------------------------------------------------------------------------",
  });
  EXPECT_EQ(RTASymbolListing(0), shortListing);
  // The full listing: its own title, and the elements after their pointer.
  std::string full = shortListing;
  const std::string shortTitle = "SYMBOL TABLE\r\n============";
  // Title and underline are replaced as one piece, since the underline is as long as its title: 12
  // characters in the short form, 17 in the full one. If the search text were not found, replace
  // would throw instead of leaving a wrong expectation.
  full.replace(full.find(shortTitle), shortTitle.size(), "FULL SYMBOL TABLE\r\n=================");
  // Inserting before address 40 puts the elements right behind their pointer at 36; all other
  // lines must equal the short listing.
  full.insert(full.find("000040   start"),
              crlfLines({
                  "000037 E V(0)                     0                      ",
                  "000038 E V(1)                     1.5                    ",
                  "000039 E V(2)                     0                      ",
              }));
  EXPECT_EQ(RTASymbolListing(-1), full);
}

// The report combines several sources. The arguments give the code line, the next line and the
// step count. The values before the step come from the operand variables, while the values after
// it are read from the symbol table. The error code and the signals come from their globals.
// Setting these by hand tests the report without running the processor.
TEST_F(RtaGolden, HaltReports) {
  // A get inside the table: the pointer sum V + 1 is the element V(1).
  RTAOperandA = 0;
  RTAOperandB = 37;
  RTAOperandC = 1;
  const std::string getInside = crlfLines({
      "IC             :17",
      "IP             :0002",
      "",
      "Instruction    :get     r0                    V                     i                    ",
      "Op Address     :        000012                000036                000042               ",
      "Op Value Pre   :        0.0000                37.0                  1.0                   ",
      "Op Value Post  :        0.0000               ",
      "Get Address    :        38                   ",
      "Get Value Post :        1.5                  ",
      "",
      "Error Code     : 0 (No error)",
      "Exit Signal    : False",
      "Halt Signal    : False",
      "Next IP        : 0003",
  });
  EXPECT_EQ(RTAHaltReport(2, 3, 17), getInside);
  // The report is both returned and kept in this global, so the two must be equal.
  EXPECT_EQ(RTAReportText, getInside);
  // A get outside the table shows "***".
  RTAOperandC = 5000;
  // 37 + 5000 = 5037 lies far beyond the last address, 42. The address is still printed, but the
  // value line shows the asterisks without the usual padding.
  EXPECT_EQ(RTAHaltReport(2, 3, 18), crlfLines({
      "IC             :18",
      "IP             :0002",
      "",
      "Instruction    :get     r0                    V                     i                    ",
      "Op Address     :        000012                000036                000042               ",
      "Op Value Pre   :        0.0000                37.0                  5000.0                ",
      "Op Value Post  :        0.0000               ",
      "Get Address    :        5037                 ",
      "Get Value Post :        ***",
      "",
      "Error Code     : 0 (No error)",
      "Exit Signal    : False",
      "Halt Signal    : False",
      "Next IP        : 0003",
  }));
  // A put: 1.5 + 37 = 38.5 rounds to the even 38.
  RTAOperandA = 1.5;
  RTAOperandB = 37;
  RTAOperandC = 0.5;
  // The value line shows 1.5, which is what address 38 holds, and not the 0.5 in operand C: the
  // report reads the table and does not carry out the put.
  EXPECT_EQ(RTAHaltReport(1, 2, 19), crlfLines({
      "IC             :19",
      "IP             :0001",
      "",
      "Instruction    :put     1.5                   V                     i                    ",
      "Op Address     :        000041                000036                000042               ",
      "Op Value Pre   :        1.5                   37.0                  0.5                   ",
      "Op Value Post  :        1.5                  ",
      "Put Address    :        38                   ",
      "Put Value Post :        1.5                  ",
      "",
      "Error Code     : 0 (No error)",
      "Exit Signal    : False",
      "Halt Signal    : False",
      "Next IP        : 0002",
  }));
  // Another instruction; values in the scientific pattern; the error and the signals.
  RTAOperandA = -0.000125;
  RTAOperandB = 12345.678;
  RTAOperandC = -2.5e-300;
  FIXErrCode = 36;
  RTAExit = -1;
  RTAHalt = -1;
  // An instruction that is neither get nor put has two filler lines in place of address and value,
  // so the report keeps its number of lines. The value after the step is 1.0, the symbol start,
  // although operand A was set to -0.000125.
  EXPECT_EQ(RTAHaltReport(3, 1, 20), crlfLines({
      "IC             :20",
      "IP             :0003",
      "",
      "Instruction    :errjump start                 .                     .                    ",
      "Op Address     :        000040                000000                000000               ",
      "Op Value Pre   :        -1.2500E-04           1.2345678E+04         -2.5000E-300          ",
      "Op Value Post  :        1.0                  ",
      "No get/put ...",
      "No get/put ...",
      "",
      "Error Code     : 36 (Illegal jump target address)",
      "Exit Signal    : True",
      "Halt Signal    : True",
      "Next IP        : 0001",
  }));
}


// The value is shown only for addresses strictly between 0 and the highest one. Here that is 42,
// so 41 is shown, while 0 and 42 give asterisks. 0.4 counts as address 0, and -1e300, which no
// 32-bit integer can hold, must also end in asterisks.
TEST_F(RtaGolden, GetAtTheEdgesOfTheTableShowsStars) {
  const int32_t highest = static_cast<int32_t>(RTASymbols.size()) - 1;
  struct Row {
    double b, c;
    const char* line;
  };
  const Row rows[] = {
      {0, 0, "Get Value Post :        ***"},
      {0.4, 0, "Get Value Post :        ***"},
      {static_cast<double>(highest), 0, "Get Value Post :        ***"},
      {static_cast<double>(highest) - 1, 0, "Get Value Post :        1.5                  "},
      {-1e300, 0, "Get Value Post :        ***"},
      {37, 1.5, "Get Value Post :        1.5                  "},  // 38.5 gives 38
  };
  // Address 41 has to hold the 1.5 that the row for highest - 1 expects.
  RTASymbols[highest - 1].Value = 1.5;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.b + r.c);
    RTAOperandB = r.b;
    RTAOperandC = r.c;
    // The line ends on both sides force a match of the whole line, so a missing or extra trailing
    // blank fails too.
    EXPECT_NE(RTAHaltReport(2, 3, 1).find(std::string("\r\n") + r.line + "\r\n"), std::string::npos);
  }
}

TEST_F(RtaTest, ProgramWithoutInstructionsListsLineZeroOnly) {
  assemble("_var a\r\n_end");
  ASSERT_EQ(RTACode.size(), 2u) << "with a blank record";
  const std::string protocol = RTAExecProtocol();
  EXPECT_NE(protocol.find("\r\n0000 init   "), std::string::npos);
  EXPECT_EQ(protocol.find("0001"), std::string::npos);
  const std::string code = RTACodeListing();
  EXPECT_NE(code.find("\r\n0000 init   "), std::string::npos);
  EXPECT_EQ(code.find("0001 "), std::string::npos);
  // A halt at a line the table does not hold still gives a report.
  EXPECT_NE(RTAHaltReport(7, 8, 1).find("IP             :0007"), std::string::npos);
  // An endless loop passes 2^31 steps within a minute: the count stays whole and positive.
  EXPECT_NE(RTAHaltReport(7, 8, int64_t{3000000000}).find("IC             :3000000000\r\n"), std::string::npos);
}

TEST_F(RtaTest, SymbolListingReportsItsProgressPerThousand) {
  assemble("_dim big 2460\r\n");
  // The index runs from 0 to 2460, which makes 2461 elements. With the 36 predefined symbols and
  // the pointer that gives 2498 entries, the highest address being 2497.
  ASSERT_EQ(RTASymbols.size(), 2498u);
  // Drops earlier status texts so that the comparison sees only those of the listing.
  ui.statusHistory.clear();
  const std::string full = RTASymbolListing(-1);
  // The listing goes through the symbols twice, and each pass reports at 0, 1000 and 2000. The
  // comparison also fixes the order: the first pass is complete before the second begins.
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Protocollate symbol 0/2497", "Protocollate symbol 1000/2497",
                                      "Protocollate symbol 2000/2497", "Table symbol 0/2497",
                                      "Table symbol 1000/2497", "Table symbol 2000/2497"}));
  EXPECT_NE(full.find("\r\n002497 E big(2460)                0                      \r\n"),
            std::string::npos);
  // The short listing leaves the 2461 elements out.
  const std::string shortListing = RTASymbolListing(0);
  // Six lines of heading, counting the two blank ones, then 36 predefined symbols and the pointer,
  // then three closing lines.
  EXPECT_EQ(std::count(shortListing.begin(), shortListing.end(), '\n'), 6 + 37 + 3);
}

}  // namespace
}  // namespace qlb::test
