/*
 * Tests the pixel-by-pixel combination of two images into a third. Most tests write two small
 * sources, run the command with an operation name and read the target back; one goes through the
 * command engine instead. The global error code, the status line, the message boxes and the count
 * of open row files show how a run ended. Refused input is checked for its code and for leaving no
 * target or for leaving the sources unchanged. Where GDAL is installed, its calculator works out
 * the same targets for comparison.
 */
#include "huge/combine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/fileio.h"
#include "registers/engine.h"
#include "value_files.h"

namespace qlb {
namespace {

using huge::SUBTilCombine2;

class CombineTest : public test::HugeValuesTest {
 protected:
  // Takes the strings by value, so that the tests can pass literals and constants while the
  // command gets named strings.
  void combine(std::string a, std::string b, std::string target, std::string op) {
    SUBTilCombine2(a, b, target, op);
  }
};

TEST_F(CombineTest, OperationTable) {
  constexpr float E = -9999.0f;
  // Integer operations round their operands first, halves to the even number: INTDIV takes 2.5 as
  // 2 and 3.5 as 4. The quotient is cut towards 0, so -7 by 2 is -3, and MOD takes the sign of the
  // left operand, so -7 by 3 is -1. An exact 0 as divisor is no failure: INTDIV gives 7 for 7, and
  // MOD gives 0 for 8. GEOADD is the root of the sum of squares: 3 and 4 give 5.
  struct Case {
    // Case does not matter in the name: "MAdd" and "madd" reach the same operation.
    const char* op;
    // Element i of a and of b give element i of want. The lists become images of one row, so a
    // case can test several value pairs at once.
    std::vector<float> a, b, want;
  } cases[] = {
      // Only the mean treats empty pixels apart; the others take -9999 as a number.
      {"MAdd", {E, 80, E, 10}, {80, E, E, 20}, {80, 80, E, 15}},
      {"madd", {1, 2}, {2, 2}, {1.5f, 2}},
      {"Add", {E, 1.5f}, {100, 2.25f}, {-9899, 3.75f}},
      {"Sub", {E, 1}, {1, 3}, {-10000, -2}},
      {"Mul", {-3, 0.5f}, {4, 0.5f}, {-12, 0.25f}},
      // 3 / 1e-7f is 29999999.65, whose nearest float is 3e7.
      {"Div", {3, 7, -1}, {0, 2, 4}, {30000000.0f, 3.5f, -0.25f}},
      {"INTDIV", {7, -7, 2.5f, 3.5f, 7}, {2, 2, 1, 1, 0}, {3, -3, 2, 4, 7}},
      {"MOD", {-7, 7, 8}, {3, -3, 0}, {-1, 1, 0}},
      {"And", {12, -1, 2.5f, E}, {10, 5, 3, 0}, {8, 5, 2, 0}},
      {"Or", {12, -8, 0.5f}, {10, 3, 1}, {14, -5, 1}},
      {"Min", {5, E, 3}, {5, 3, 2}, {5, E, 2}},
      {"Max", {5, E, E}, {5, 3, E}, {5, 3, E}},
      {"GEOADD", {3, -5}, {4, 12}, {5, 13}},
      {"ARCTAN", {1, 0}, {1, 0}, {0.785398163f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    const std::string a = rowFile("a.fix", c.a), b = rowFile("b.fix", c.b);
    combine(a, b, dir.file("t.fix"), c.op);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Combine 2 huge-imaghs: Finished.");
    const auto t = load(dir.file("t.fix"));
    // The list counts from 0 and the columns from 1.
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(t.at(static_cast<int32_t>(i) + 1, 1), c.want[i]) << i;
  }
}

// Each command of the engine reaches its operation, the target taken from the text cell.
TEST_F(CombineTest, EngineCommands) {
  const std::string a = rowFile("a.fix", {12, -9999}), b = rowFile("b.fix", {10, 4});
  // The first pixel combines 12 and 10, the second -9999 and 4. MAdd alone takes -9999 as empty
  // and gives 4; Add gives -9995.
  const std::pair<const char*, std::vector<float>> commands[] = {
      {"Riesenbild/Add", {22, -9995}}, {"Riesenbild/Sub", {2, -10003}}, {"Riesenbild/Mul", {120, -39996}},
      {"Riesenbild/Div", {1.2f, -2499.75f}}, {"Riesenbild/And", {8, 0}}, {"Riesenbild/Or", {14, -9995}},
      {"Riesenbild/Max", {12, 4}}, {"Riesenbild/Min", {10, -9999}}, {"Riesenbild/MAdd", {11, 4}},
  };
  for (const auto& [command, want] : commands) {
    SCOPED_TRACE(command);
    CmdParT1 = dir.file("t.fix");
    runCommand(command, "NIL", 0, 0, 0, 0, 0, 0, a, b);
    ASSERT_EQ(FIXErrCode, 0);
    const auto t = load(dir.file("t.fix"));
    EXPECT_EQ(t.at(1, 1), want[0]);
    EXPECT_EQ(t.at(2, 1), want[1]);
  }
}

// Results that no 32-bit value holds and divisors that round to 0 are trapped failures.
TEST_F(CombineTest, RunTimeFailures) {
  // Number 11 stands for a divisor that rounds to 0: 0.3 and -0.4 fail although an exact 0 does
  // not. Number 6 is overflow: 3e9 is above 2147483647, the largest 32-bit integer, and 3e38 +
  // 3e38 and 1e20 * 1e20 exceed the largest float of about 3.4e38.
  struct Case {
    const char* op;
    float a, b;
    int32_t number;
  } cases[] = {
      {"INTDIV", 7, 0.3f, 11}, {"MOD", 7, -0.4f, 11}, {"AND", 3e9f, 1, 6},
      {"OR", 1, -3e9f, 6},     {"ADD", 3e38f, 3e38f, 6}, {"MUL", 1e20f, 1e20f, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The first pixel is harmless, so the failure comes in the middle of the work with the files
    // open; they must be closed all the same.
    combine(rowFile("a.fix", {1, c.a}), rowFile("b.fix", {1, c.b}), dir.file("t.fix"), c.op);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber, c.number);
    EXPECT_EQ(fixOpenRowFileCount(), 0);
  }
}

// The first difference decides: width before height before bands before corners. The
// report shows its code, the command ends with it and no target is made.
TEST_F(CombineTest, HeaderMismatchesInOrder) {
  // The first file is 4 by 3 with one band. The first case differs in width, height and bands, and
  // the width is reported. Each later case makes one more property equal, so the next check in the
  // order has to answer.
  struct Case {
    int32_t x, y, bands;
    int64_t eastRaw;  // the second file's GeoNEPX
    uint8_t code;
    const char* status;
  } cases[] = {
      {5, 6, 2, 0, 67, "Combine 2 huge-images: Source images with different width - abort."},
      {4, 6, 2, 0, 68, "Combine 2 huge-images: Source images with different height - abort."},
      {4, 3, 2, 0, 54, "Combine 2 huge-images: Source images with different number of bands - abort."},
      {4, 3, 1, 10300001, 69, "Combine 2 huge-images: Source images with different geo coordinates - abort."},
  };
  const std::string a = source("a.fix", 4, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::string b = source("b.fix", c.x, c.y, c.bands);
    // 0 means that the header stays as written, so the corners differ in the last case alone.
    if (c.eastRaw) {
      FIXHeader h;
      FIXHdrRead(h, b);
      h.GeoNEPX = Fixed4::fromRaw(c.eastRaw);
      FIXHdrWrite(h, b);
    }
    ui.boxes.clear();
    ui.statusHistory.clear();
    // The error report opens a message box, which needs an answer ready.
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    combine(a, b, dir.file("t.fix"), "Add");
    EXPECT_EQ(FIXErrCode, c.code);
    // Looked up in the whole history, so the message need not be the last one.
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), c.status), ui.statusHistory.end());
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    const size_t at = text.find("FIXLIB error code:");
    ASSERT_NE(at, std::string::npos);
    // The code stands between the tab after its label and the end of that line; it is cut out so
    // that the exact number is compared.
    const size_t tab = text.find('\t', at), end = text.find("\r\n", at);
    EXPECT_EQ(text.substr(tab + 1, end - tab - 1), std::to_string(c.code)) << text;
    EXPECT_FALSE(fileExists(dir.file("t.fix")));
    EXPECT_EQ(fixOpenRowFileCount(), 0);
  }
}

// Equal corners in other units, another data type: combined, in the first file's type,
// the row writer limiting the results to it.
TEST_F(CombineTest, OtherTypeAndUnitsAreAccepted) {
  // The values 100 * band + 10 * row + column reach 223 at most, so they fit into a byte
  // unchanged.
  const std::string a = sourceOf("a.fix", 3, 2, 2, "BYTE", [](int32_t c, int32_t r, int32_t b) {
    return static_cast<float>(100 * b + 10 * r + c);
  });
  const std::string b = source("b.fix", 3, 2, 2, "SINGLE");
  FIXHeader h;
  FIXHdrRead(h, b);
  // Changes the unit in the second header alone; the corner numbers stay equal, and only those are
  // compared.
  h.GeoNUni = "KM";
  FIXHdrWrite(h, b);
  combine(a, b, dir.file("t.fix"), "Sub");
  ASSERT_EQ(FIXErrCode, 0);
  const auto t = load(dir.file("t.fix"));
  EXPECT_EQ(t.hdr.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(t.hdr.GeoNUni, load(a).hdr.GeoNUni);
  // Band 1: 111 - 10101 is limited to 0; band 2: 223 - (3 + 200 + 20000) likewise.
  EXPECT_EQ(t.at(1, 1, 1), 0.0f);
  EXPECT_EQ(t.at(3, 2, 2), 0.0f);
  // With the sources exchanged the target is SINGLE and nothing is limited: 20203 - 223 = 19980.
  combine(b, a, dir.file("t.fix"), "Sub");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(load(dir.file("t.fix")).at(3, 2, 2), static_cast<float>(test::pixelValue(3, 2, 2) - 223));
}

TEST_F(CombineTest, SourcesThatCannotBeOpened) {
  const std::string a = source("a.fix", 4, 3), none = dir.file("none.fix");
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok};
  combine(none, a, dir.file("t.fix"), "Add");
  EXPECT_EQ(FIXErrCode, 38);
  // The first message is compared, since others may follow it in the history.
  EXPECT_EQ(ui.statusHistory.front(), "Combine 2 huge-images: Source image 1 mount error" + none);
  ui.statusHistory.clear();
  combine(a, none, dir.file("t.fix"), "Add");
  EXPECT_EQ(FIXErrCode, 38);
  EXPECT_EQ(ui.statusHistory.front(), "Combine 2 huge-images: Source image 2 mount error" + none);
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_FALSE(fileExists(dir.file("t.fix")));
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

// A target that is one of the sources (by any name) would be replaced while it is read.
TEST_F(CombineTest, TargetThatIsASourceIsRefused) {
  const std::string a = source("a.fix", 4, 3), b = source("b.fix", 4, 3);
  // A hard link is the same file under another name, so comparing the names would not find it.
  std::filesystem::create_hard_link(b, dir.file("link.fix"));
  const std::string before = test::readAll(b), beforeA = test::readAll(a);
  for (const std::string& target : {a, b, dir.file("link.fix")}) {
    combine(a, b, target, "Add");
    EXPECT_EQ(FIXErrCode, 13) << target;
    EXPECT_EQ(ui.statusText(), "Combine 2 huge-images: Target image " + target + " is also a source image - abort.");
  }
  // The refusal has to come before the target is created, or the source would already be emptied.
  EXPECT_EQ(test::readAll(b), before);
  EXPECT_EQ(test::readAll(a), beforeA);
}

// An abort at row 40 leaves the full-size target with the rows before it, and code 0.
TEST_F(CombineTest, AbortAtRowForty) {
  const std::string a = source("a.fix", 6, 100, 2), b = source("b.fix", 6, 100, 2);
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  combine(a, b, dir.file("t.fix"), "Add");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Combine 2 huge-images: Aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  // Both bands have their full size: 512 bytes of header and 2 * 100 rows of 32 bytes, 6912 in
  // all.
  EXPECT_EQ(fileLength(dir.file("t.fix")), 512 + 2 * 100 * 32);
  const auto t = load(dir.file("t.fix"));
  // Both sources hold the same values, so the sum is twice the pixel value. Row 40 of the second
  // band is there, so the rows are written for both bands before the stop.
  EXPECT_EQ(t.at(6, 40, 2), 2 * test::pixelValue(6, 40, 2));
  EXPECT_EQ(t.at(1, 41, 1), 0.0f);
}

// gdal_calc.py computes the same target from the same two files, bit for bit.
TEST_F(CombineTest, EqualsGdalCalc) {
  if (!test::haveTool("gdal_calc.py") || !test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  const int32_t W = 37, H = 23;
  // Where 7 * column + 3 * row + salt is a multiple of 11 the pixel is empty. At column 1, row 1
  // salt 1 gives 11 and salt 2 gives 12, so it is empty in the first file alone. The salts differ
  // by 1, so a pixel is never empty in both.
  auto value = [](int32_t c, int32_t r, int32_t salt) {
    if ((c * 7 + r * 3 + salt) % 11 == 0) return -9999.0f;
    return static_cast<float>(std::sin(c * 0.37 + r * 1.13 + salt) * 1000.0 + salt);
  };
  const std::string a = sourceOf("a.fix", W, H, 1, "SINGLE", [&](int32_t c, int32_t r, int32_t) { return value(c, r, 1); });
  const std::string b = sourceOf("b.fix", W, H, 1, "SINGLE", [&](int32_t c, int32_t r, int32_t) { return value(c, r, 2); });
  const std::string va = dir.file("a.vrt"), vb = dir.file("b.vrt");
  test::writeAll(va, test::fixVrt(a, W, H, 1, "Float32", 4));
  test::writeAll(vb, test::fixVrt(b, W, H, 1, "Float32", 4));
  // The formulas repeat the rules of the operations: on equal values Min and Max keep A, and MAdd
  // takes the other value where one is -9999 and the mean otherwise.
  const std::pair<const char*, const char*> ops[] = {
      {"Add", "A+B"},
      {"Sub", "A-B"},
      {"Mul", "A*B"},
      {"Min", "numpy.where(B<A,B,A)"},
      {"Max", "numpy.where(B>A,B,A)"},
      {"MAdd", "numpy.where(A==-9999,B,numpy.where(B==-9999,A,(A+B)/2))"},
  };
  for (const auto& [op, calc] : ops) {
    SCOPED_TRACE(op);
    combine(a, b, dir.file("t.fix"), op);
    ASSERT_EQ(FIXErrCode, 0);
    const std::string out = dir.file("calc.bin");
    std::string log;
    // Error output is sent into the log too, so that a failed run shows its reason in the test
    // message.
    const std::string cmd = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A '" + va + "' -B '" + vb +
                            "' --outfile='" + out + "' --calc='" + calc + "' 2>&1";
    ASSERT_EQ(test::runTool(cmd, &log), 0) << cmd << "\n" << log;
    EXPECT_EQ(floats(gdalBytes(dir.file("t.fix"), "Float32", 4)), floats(test::readAll(out)));
  }
}

}  // namespace
}  // namespace qlb
