// The symbol table: the predefined symbols exactly, lookups of numbers and names, arrays,
// the address and name-length limits, the agreement of the lookup with a scan from address 0
// on a large table, the instruction classifier and the file-name rule.

#include "rta/tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rta_fixture.h"

namespace qlb::test {
namespace {

using RtaTables = RtaTest;

constexpr const char* kNbsp = "\xC2\xA0";

TEST_F(RtaTables, EmptySourceGivesInitAndThePredefinedSymbols) {
  RTAAssemble("", 6378137.0, 1 / 298.257223563, 100, 200, 300, 400, 0.5, 1000);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RTACode.size(), 1u);
  EXPECT_EQ(RTACode[0].Instr, "init");
  EXPECT_EQ(RTACode[0].InstrClass, 7);
  EXPECT_EQ(RTAProgName, "User programm");
  ASSERT_EQ(RTASymbols.size(), 36u);

  struct Row {
    const char* name;
    double value;
  };
  const double pi = 3.14159265358979;
  const std::string nbsp2 = std::string(kNbsp) + kNbsp;
  const Row rows[36] = {
      {".", 0}, {"..", 0}, {"pi", 3.14159265358979}, {"pi/2", 1.570796326794895},
      {"pi/4", 0.7853981633974475}, {"e", 2.71828182845906}, {"\xC2\xAE", 6378137.0},
      {"\xC2\xAE" "f", 1 / 298.257223563}, {"\xC2\xB0(", pi / 180}, {"(\xC2\xB0", 180 / pi},
      {"eps", 1E-99}, {"max", 9.999999999999E99}, {"r0", 0}, {"r1", 0}, {"r2", 0},
      {"r3", 0}, {"r4", 0}, {"r5", 0}, {"r6", 0}, {"r7", 0}, {kNbsp, 0}, {"x", 0},
      {"y", 0}, {"z", 0}, {"x'", 0}, {"y'", 0}, {"z'", 0},
      {"Rx", 0.5 * 6378137.0}, {"Ry", 0.5 * 6378137.0}, {"Rx'", 1000 * 6378137.0},
      {"Ry'", 1000 * 6378137.0}, {"Cx", 100}, {"Cy", 200}, {"Cx'", 300}, {"Cy'", 400},
      {nbsp2.c_str(), 0},
  };
  for (int a = 0; a < 36; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(RTASymbols[a].Name, rows[a].name);
    EXPECT_EQ(RTASymbols[a].Value, rows[a].value);
    EXPECT_EQ(RTASymbols[a].T, "P");
  }
  // pi/2 and pi/4 are the written pi halved and quartered, exactly.
  EXPECT_EQ(RTASymbols[3].Value, pi / 2);
  EXPECT_EQ(RTASymbols[4].Value, pi / 4);
  EXPECT_EQ(RTASymbols[8].Value, 0.017453292519943278);
  EXPECT_EQ((std::vector<int32_t>{RTAAdrX, RTAAdrY, RTAAdrZ, RTAAdrX2, RTAAdrY2, RTAAdrZ2}),
            (std::vector<int32_t>{21, 22, 23, 24, 25, 26}));
}

TEST_F(RtaTables, LookupsOfNumbersAndNames) {
  RTATablesClear();
  struct Row {
    const char* name;
    double value;
  };
  const Row rows[] = {
      {"1.5", 1.5}, {"+1.5", 1.5}, {"-3.3E6", -3300000}, {".25", 0.25}, {"2,5", 2.5},
      {"-x", 0}, {"7abc", 7}, {"1D3", 1000}, {"AA", 0}, {"Aa", 0}, {"aa", 0},
      {"\xC3\x84" "rger", 0}, {"\xC3\xA4rger", 0}, {"1E999", 9.9999E306},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string name = r.name;
    int32_t length = 0;
    const int32_t a = RTASymLookup(name, length, "");
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(a, static_cast<int32_t>(RTASymbols.size()) - 1) << "a new symbol each";
    EXPECT_EQ(RTASymbols[a].Value, r.value);
    EXPECT_EQ(RTASymbols[a].T, "");
  }
  // Found again at the same address, nothing inserted.
  const size_t count = RTASymbols.size();
  std::string again = "-3.3E6";
  int32_t length = 0;
  EXPECT_EQ(RTASymLookup(again, length, ""), 3);
  // The empty name is the empty symbol; a negative length becomes 0 in the caller's cell.
  std::string empty;
  length = -5;
  EXPECT_EQ(RTASymLookup(empty, length, ""), 0);
  EXPECT_EQ(empty, ".");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(RTASymbols.size(), count);
}

TEST_F(RtaTables, ArraysAndTheirRedeclaration) {
  assemble("");
  std::string x = "X";
  int32_t length = 5;
  const int32_t p = RTASymLookup(x, length, "A");
  EXPECT_EQ(p, 36);
  EXPECT_EQ(RTASymbols[36].T, "A");
  EXPECT_EQ(RTASymbols[36].Value, 37);
  ASSERT_EQ(RTASymbols.size(), 43u);
  for (int j = 0; j <= 5; ++j) {
    EXPECT_EQ(RTASymbols[37 + j].Name, "X(" + std::to_string(j) + ")");
    EXPECT_EQ(RTASymbols[37 + j].T, "E");
    EXPECT_EQ(RTASymbols[37 + j].Value, 0);
  }
  // Declared again: silently with a length of 0 or 1, error 118 from 2 on; never new entries.
  for (int32_t len : {0, 1, 2, 9}) {
    SCOPED_TRACE(len);
    FIXErrCode = 0;
    EXPECT_EQ(RTASymLookup(x, len, "A"), 36);
    EXPECT_EQ(FIXErrCode, len >= 2 ? 118 : 0);
    EXPECT_EQ(RTASymbols.size(), 43u);
  }
  // An element is an ordinary symbol for later lookups.
  std::string e = "X(3)";
  length = 0;
  EXPECT_EQ(RTASymLookup(e, length, ""), 40);
}

TEST_F(RtaTables, ElementNamesUsedBeforeTheArrayResolveToTheFirstEntry) {
  assemble("");
  std::string early = "B(1)";
  int32_t length = 0;
  EXPECT_EQ(RTASymLookup(early, length, ""), 36);
  std::string b = "B";
  length = 2;
  EXPECT_EQ(RTASymLookup(b, length, "A"), 37);
  EXPECT_EQ(RTASymbols[39].Name, "B(1)");  // a second entry of that name
  std::string late = "B(1)";
  length = 0;
  EXPECT_EQ(RTASymLookup(late, length, ""), 36);  // the first one, as a scan finds it
}

TEST_F(RtaTables, AddressAndNameLimits) {
  assemble("");
  // An array that ends exactly at 999,999 fits; its pointer is at 36.
  std::string big = "big";
  int32_t length = 999999 - 37;
  EXPECT_EQ(RTASymLookup(big, length, "A"), 36);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RTASymbols.size(), 1000000u);
  EXPECT_EQ(RTASymbols.back().Name, "big(999962)");
  // Address 1,000,000 is refused: address 0, nothing inserted, the code is kept.
  std::string one = "one";
  length = 0;
  EXPECT_EQ(RTASymLookup(one, length, ""), 0);
  EXPECT_EQ(FIXErrCode, 119);
  RTASymLookup(one, length, "");
  EXPECT_EQ(FIXErrCode, 119) << "never cleared by a lookup";
  EXPECT_EQ(RTASymbols.size(), 1000000u);

  assemble("");
  // Address 999,999 is still accepted.
  std::string fill = "fill";
  length = 999999 - 38;
  RTASymLookup(fill, length, "A");
  ASSERT_EQ(RTASymbols.size(), 999999u);
  std::string last = "last";
  length = 0;
  EXPECT_EQ(RTASymLookup(last, length, ""), 999999);
  EXPECT_EQ(FIXErrCode, 0);

  // An array whose elements do not fit keeps its pointer only.
  assemble("");
  std::string huge = "huge";
  length = 999999 - 36;
  EXPECT_EQ(RTASymLookup(huge, length, "A"), 36);
  EXPECT_EQ(FIXErrCode, 119);
  EXPECT_EQ(RTASymbols.size(), 37u);
  EXPECT_EQ(RTASymbols[36].Value, 0);

  // Names of 1024 characters are accepted (counted in characters, not bytes); 1025 are not.
  assemble("");
  FIXErrCode = 0;
  std::string name1024;
  for (int i = 0; i < 1024; ++i) name1024 += "\xC3\xA4";  // "ä"
  length = 0;
  EXPECT_EQ(RTASymLookup(name1024, length, ""), 36);
  EXPECT_EQ(FIXErrCode, 0);
  std::string name1025 = std::string(1025, 'n');
  EXPECT_EQ(RTASymLookup(name1025, length, ""), 0);
  EXPECT_EQ(FIXErrCode, 120);
  EXPECT_EQ(RTASymbols.size(), 37u);
}

// The lookup answers as a scan from address 0 would, also on a table of many symbols with
// repeated names and entries appended behind its back.
TEST_F(RtaTables, LookupAgreesWithAScanFromAddressZero) {
  assemble("");
  std::mt19937 rng(7);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("s" + std::to_string(rng() % 2000));
  for (int i = 0; i < 40; ++i) {
    std::string a = "A" + std::to_string(i);
    int32_t len = static_cast<int32_t>(rng() % 30);
    RTASymLookup(a, len, "A");
    names.push_back(a + "(" + std::to_string(rng() % 35) + ")");
  }
  RTASymbols.push_back(RTASymbolEntry{"s5", 0, ""});  // a duplicate appended by hand
  for (std::string n : names) {
    const int32_t want = addressOf(n);
    int32_t len = 0;
    const size_t before = RTASymbols.size();
    const int32_t got = RTASymLookup(n, len, "");
    if (want >= 0) {
      EXPECT_EQ(got, want) << n;
      EXPECT_EQ(RTASymbols.size(), before);
    } else {
      EXPECT_EQ(got, static_cast<int32_t>(before)) << n;
    }
  }
  // A table emptied by hand is indexed anew.
  RTATablesClear();
  std::string s5 = "s5";
  int32_t len = 0;
  EXPECT_EQ(RTASymLookup(s5, len, ""), 1);
}

TEST(RtaClassifier, MnemonicsByTheirFirstSevenCharacters) {
  struct Row {
    const char* token;
    int16_t cls;
  };
  const Row rows[] = {
      {"mov", -1},       {"MOV", -1},        {"Jump", -1},      {"div", -2},
      {"abs", 1},        {"random", 2},      {"ACSCH", 2},      {"exp10", 2},
      {"cmpne", 3},      {"tstgt", 4},       {"adrof", 5},      {"prints", 6},
      {"save", 6},       {"init", 7},        {"end", 7},        {"ende", -9999},
      {"errcode", 7},    {"errcodes", 7},    {"errjumpXYZ", 7}, {"mov-", -1},
      {"mov---", -1},    {"mov-x", -9999},   {"movx", -9999},   {"_config", 99},
      {"_LAB", 99},      {"_end", 99},       {"foo", -9999},    {"", -9999},
      {"m\xC3\xB6v", -9999}, {"-------", -9999}, {"power--x", 2},
  };
  for (const Row& r : rows) EXPECT_EQ(RTAInstrClass(r.token), r.cls) << r.token;
}

TEST(RtaFileNames, EveryOtherCharacterBecomesAnUnderscore) {
  EXPECT_EQ(RTAFileNameClean("My Data.1"), "my_data_1");
  EXPECT_EQ(RTAFileNameClean(""), "");
  EXPECT_EQ(RTAFileNameClean("$a_(Z)9~\xC3\xA4\\/"), "$a_(z)9____");
}

}  // namespace
}  // namespace qlb::test
