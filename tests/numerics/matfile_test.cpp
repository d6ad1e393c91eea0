/*
 * Tests the matrix text format from both sides: the exact bytes MATWrite produces, and what
 * MATRead makes of handwritten and damaged files. A file is a comment line, then rows, columns and
 * two user numbers, then the elements row by row. Both functions report through the global
 * MATErrCode, which the reader does not clear, so it has to be 0 before a call whose code is to be
 * judged alone. In these tests 24 stands for an unreadable file or header, 30 for missing or bad
 * elements and 25 for a refused or failed write.
 */
#include "numerics/matfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/fileio.h"
#include "core/text.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

class MatFile : public ::testing::Test {
 protected:
  // MATErrCode outlives a test, so it is cleared on both sides; otherwise a code left by a failure
  // test would turn up in the next one.
  void SetUp() override { resetMatlibGlobals(); }
  void TearDown() override { resetMatlibGlobals(); }
  TempDir dir;
};

// The starting values differ from what the test files contain, so that a value the reader did not
// set is noticed.
struct ReadResult {
  uint8_t code = 0;
  std::string comment = "unset";
  double user1 = -1, user2 = -1;
  MATMatrix m;
};

ReadResult readText(const TempDir& dir, const std::string& content) {
  const std::string path = dir.file("m.mat");
  writeAll(path, content);
  ReadResult r;
  // The matrix starts as a 2 x 2 with a nonzero element, so a reset matrix after a failed read
  // proves that the reader replaced it and did not just leave it alone.
  r.m = MATMatrix(2, 2);
  r.m(1, 1) = 5;
  MATErrCode = 0;
  MATRead(path, r.comment, r.user1, r.user2, r.m);
  // Copied at once, because the next library call may change the global.
  r.code = MATErrCode;
  return r;
}

std::vector<double> elements(const MATMatrix& m) {
  // The elements lie row after row without gaps. The cast comes before the multiplication so that
  // the count is formed in size_t and not in 32 bits.
  return std::vector<double>(m.data(), m.data() + static_cast<size_t>(m.rows()) * m.cols());
}

// Writes m with a comment and reads the file back; each step must leave code 0.
MATMatrix writeAndReadBack(const MATMatrix& m, const std::string& comment,
                           const std::string& path, std::string* commentBack = nullptr) {
  MATErrCode = 0;
  MATWrite(m, comment, 0, 0, path);
  // EXPECT and not ASSERT, since GoogleTest's ASSERT macros need a function returning void. After
  // a failed write the function therefore goes on to the read.
  EXPECT_EQ(MATErrCode, 0);
  std::string c;
  double u1, u2;
  MATMatrix back;
  MATRead(path, c, u1, u2, back);
  EXPECT_EQ(MATErrCode, 0);
  if (commentBack) *commentBack = c;
  return back;
}

// A valid 1 x 1 file holding 0 gives the same matrix, so this check means a failure only together
// with the error code.
bool isReset(const MATMatrix& m) { return m.rows() == 1 && m.cols() == 1 && m(1, 1) == 0; }

TEST_F(MatFile, NumberText) {
  // The tab in front belongs to the number's text. At most 15 significant digits are written, so
  // 1/3 ends after fifteen threes, and an exponent has a sign and at least two digits.
  struct Row {
    double v;
    const char* text;
  } rows[] = {{3, "\t3"},          {-2, "\t-2"},       {0.5, "\t0.5"},
              {1.0 / 3, "\t0.333333333333333"},        {1.5e20, "\t1.5E+20"},
              {1e-7, "\t1E-07"},   {-8.2e307, "\t-8.2E+307"}, {0, "\t0"}};
  for (const auto& r : rows) EXPECT_EQ(MATNumToText(r.v), r.text) << r.v;
}

TEST_F(MatFile, WrittenLayout) {
  const std::string path = dir.file("small.mat");
  MATMatrix m(2, 2);
  m(1, 1) = 1;
  m(1, 2) = -2.5;
  m(2, 1) = 3e-9;
  m(2, 2) = 4;
  MATWrite(m, "Small one", 0, 1.5, path);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(readAll(path), "Small one\r\n\t2\t2\t0\t1.5\r\n\t1\t-2.5\r\n\t3E-09\t4\r\n");

  // Rows of more than 50 elements go out in lines of 4, each row on new lines.
  struct Width {
    // A row of 50 still fits on one line. 51 elements make 12 lines of 4 and one of 3, so 13
    // lines; 53 make 13 full lines and one with a single element.
    int32_t cols;
    size_t linesPerRow;
    size_t lastLineElements;
  } widths[] = {{50, 1, 50}, {51, 13, 3}, {52, 13, 4}, {53, 14, 1}};
  for (const auto& w : widths) {
    MATMatrix wide(2, w.cols);
    for (int32_t c = 1; c <= w.cols; ++c) wide(1, c) = wide(2, c) = c;
    MATWrite(wide, "wide", 0, 0, path);
    std::vector<std::string> lines = splitLines(readAll(path));
    // Two lines for the comment and the header, then the lines of the two rows.
    ASSERT_EQ(lines.size(), 2 + 2 * w.linesPerRow) << w.cols;  // no empty line at the end
    for (size_t i = 2; i < lines.size(); ++i) {
      // Each element brings its own tab, so the tabs count the elements of a line.
      const size_t tabs = std::count(lines[i].begin(), lines[i].end(), '\t');
      const bool lastOfRow = (i - 2) % w.linesPerRow == w.linesPerRow - 1;
      EXPECT_EQ(tabs, lastOfRow ? w.lastLineElements : std::min<size_t>(4, w.cols)) << w.cols;
      EXPECT_EQ(lines[i][0], '\t');
    }
  }
}

TEST_F(MatFile, RoundTripOfRandomMatrices) {
  // The fixed seed gives the same matrices in every run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::uniform_int_distribution<int> kind(0, 4);
  // The widths lie on both sides of the limit of 50, and 49 to 53 cover the different lengths of a
  // last line.
  for (int32_t cols : {1, 4, 49, 50, 51, 52, 53, 101}) {
    for (int32_t rows : {1, 3}) {
      MATMatrix m(rows, cols);
      for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t c = 1; c <= cols; ++c) {
          switch (kind(rng)) {
            case 0: m(r, c) = std::round(mantissa(rng) * 1000); break;
            case 1: m(r, c) = mantissa(rng); break;
            // Magnitudes stay below about 10 * 1E300, within the range of a double, so the writer
            // has no reason to refuse them.
            case 2: m(r, c) = mantissa(rng) * std::pow(10.0, exponent(rng)); break;
            case 3: m(r, c) = 0; break;
            default: m(r, c) = mantissa(rng) * 1e15; break;
          }
        }
      }
      const std::string path = dir.file("rt.mat");
      MATWrite(m, "Round trip \u00e4\u00f6\u00fc", -7.25, 1e-3, path);
      ASSERT_EQ(MATErrCode, 0);
      std::string comment;
      double u1 = 0, u2 = 0;
      MATMatrix back;
      MATRead(path, comment, u1, u2, back);
      ASSERT_EQ(MATErrCode, 0) << rows << "x" << cols;
      EXPECT_EQ(comment, "Round trip \u00e4\u00f6\u00fc");
      EXPECT_EQ(u1, -7.25);
      EXPECT_EQ(u2, 1e-3);
      ASSERT_EQ(back.rows(), rows);
      ASSERT_EQ(back.cols(), cols);
      // Fifteen digits leave a relative error of at most half a unit in the last place. That is
      // largest for mantissas near 1, where it is 0.5 * 1E-14 = 5E-15. A zero has no tolerance and
      // must come back exactly.
      for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c)
          EXPECT_NEAR(back(r, c), m(r, c), std::fabs(m(r, c)) * 5e-15) << r << "," << c;
    }
  }
}

TEST_F(MatFile, DocumentationExampleReads) {
  std::string doc;
  MATDocumentation(doc);
  const size_t from = doc.find("     That is the first line");
  // The example ends at the first empty line; the 2 added to the length below keeps the line end
  // of its last row.
  const size_t to = doc.find("\r\n\r\n", from);
  ASSERT_NE(from, std::string::npos);
  ReadResult r = readText(dir, doc.substr(from, to + 2 - from));
  EXPECT_EQ(r.code, 0);
  // The leading blanks belong to the comment and are not trimmed.
  EXPECT_EQ(r.comment, "     That is the first line -- comment.");
  EXPECT_EQ(r.user1, 0);
  EXPECT_EQ(r.user2, 0);
  ASSERT_EQ(r.m.rows(), 3);
  ASSERT_EQ(r.m.cols(), 8);
  EXPECT_EQ(r.m(2, 8), -8.2e307);
  EXPECT_EQ(r.m(2, 7), 700);
  EXPECT_EQ(r.m(2, 6), -6.2);
  EXPECT_EQ(r.m(1, 1), 1.1);
  EXPECT_EQ(r.m(3, 8), 8.3);
}

TEST_F(MatFile, DocumentationText) {
  std::string doc;
  MATDocumentation(doc);
  const std::string start = "\r\nMATLIB DOCUMENTATION\r\n====================\r\n\r\nThe Matlib";
  EXPECT_EQ(doc.compare(0, start.size(), start), 0);
  EXPECT_NE(doc.find("\r\n - 1st line:      Arbitrary comment (\u00BBUSERCOM\u00AB).\r\n"), std::string::npos);
  EXPECT_NE(doc.find("\r\nDecimal separator is the point not the comma. \r\n"), std::string::npos);
  EXPECT_NE(doc.find("v(1,1), v(2,1), v(3,1) - column vector.\r\n\r\n\r\nQuelba uses"), std::string::npos);
  // The closing line is padded with 47 blanks, which are part of the expected text.
  const std::string end = "[End of dokumentation matlib / matrices]" + std::string(47, ' ') + "\r\n";
  ASSERT_GE(doc.size(), end.size());
  EXPECT_EQ(doc.substr(doc.size() - end.size()), end);
  size_t lineEnds = 0;
  // Steps over both characters of each line end, so that every CR LF pair counts once.
  for (size_t p = doc.find("\r\n"); p != std::string::npos; p = doc.find("\r\n", p + 2)) ++lineEnds;
  EXPECT_EQ(lineEnds, 48u);
  EXPECT_EQ(doc.find('\n'), 1u);
}

TEST_F(MatFile, FieldSeparators) {
  // A comma with blanks around it is one separator, and a comma at a line end adds no element.
  // Nothing between two commas is a zero, so "1,,5" gives 1, 0, 5. An empty line also counts as a
  // zero: "1 2", an empty line and "3 4" fill a 2 x 2 matrix with 1, 2, 0, 3, and the 4 is not
  // read. Reading stops once rows times columns elements are found, so garbage after them does no
  // harm.
  struct Row {
    const char* name;
    std::string content;
    int32_t rows, cols;
    std::vector<double> values;
  } rows[] = {
      {"commas", "c\r\n1,3,0,0\r\n1,5,2\r\n", 1, 3, {1, 5, 2}},
      {"blank before comma", "c\r\n1 , 3 ,0, 0\r\n1 ,5 , 2\r\n", 1, 3, {1, 5, 2}},
      {"comma at line end", "c\r\n1,2,0,0,\r\n1,\r\n2,\r\n", 1, 2, {1, 2}},
      {"two commas", "c\r\n1 3 0 0\r\n1,,5\r\n", 1, 3, {1, 0, 5}},
      {"line structure free", "c\r\n2\r\n2 0\r\n0 1\r\n2 3\r\n4\r\n", 2, 2, {1, 2, 3, 4}},
      {"empty line is a zero", "c\r\n2 2 0 0\r\n1 2\r\n\r\n3 4\r\n", 2, 2, {1, 2, 0, 3}},
      {"LF line ends", "c\n2 2 7 8\n1 2\n3 4\n", 2, 2, {1, 2, 3, 4}},
      {"CR line ends", "c\r2 2 7 8\r1 2\r3 4", 2, 2, {1, 2, 3, 4}},
      {"tabs and signs", "c\r\n\t1\t4\t0\t0\r\n\t+1.5\t-.5\t7E2\t-8.2e-3\r\n", 1, 4, {1.5, -0.5, 700, -8.2e-3}},
      {"rest not read", "c\r\n1 1 0 0\r\n9 garbage\r\n", 1, 1, {9}},
      {"rows rounded half to even", "c\r\n2.5 1 0 0\r\n1 2 3\r\n", 2, 1, {1, 2}},
      {"rows rounded up", "c\r\n3.5 1 0 0\r\n1 2 3 4\r\n", 4, 1, {1, 2, 3, 4}},
  };
  for (const auto& r : rows) {
    ReadResult got = readText(dir, r.content);
    EXPECT_EQ(got.code, 0) << r.name;
    EXPECT_EQ(got.comment, "c") << r.name;
    EXPECT_EQ(got.m.rows(), r.rows) << r.name;
    EXPECT_EQ(got.m.cols(), r.cols) << r.name;
    EXPECT_EQ(elements(got.m), r.values) << r.name;
  }
}

TEST_F(MatFile, ReadErrors) {
  // Failures up to the size check give 24, later ones 30. A file too short for the elements its
  // header claims fails on size alone, before they are parsed. 65536 * 65536 is 2^32, which would
  // wrap to 0 in 32 bits and slip past such a check. The padded case has enough characters for 9
  // elements, so it gets through and fails only when the numbers run out.
  struct Row {
    const char* name;
    std::string content;
    uint8_t code;
  } rows[] = {
      {"empty file", "", 24},
      {"comment only", "just a comment", 24},
      {"header cut short", "c\r\n2 2 0", 24},
      {"zero rows", "c\r\n0 2 0 0\r\n1 2\r\n", 24},
      {"negative columns", "c\r\n2 -1 0 0\r\n1 2\r\n", 24},
      {"rows not a number", "c\r\nx 2 0 0\r\n1 2\r\n", 24},
      {"user number not a number", "c\r\n1 1 0 5.5.5\r\n1\r\n", 24},
      {"more elements than the file can hold", "c\r\n1000 1000 0 0\r\n1 2 3\r\n", 24},
      {"far more elements than the file can hold", "c\r\n2000000000 1 0 0\r\n1 2 3\r\n", 24},
      {"rows beyond 32 bits", "c\r\n3000000000 1 0 0\r\n1\r\n", 24},
      {"element count beyond 32 bits", "c\r\n65536 65536 0 0\r\n1\r\n", 24},
      {"too few elements", "c\r\n2 2 3 4\r\n1 2 3\r\n", 30},
      {"element not a number", "c\r\n1 3 3 4\r\n1 2.5.1 3\r\n", 30},
      {"element with a semicolon", "c\r\n1 2 3 4\r\n1;5 2\r\n", 30},
      {"element beyond the double range", "c\r\n1 2 0 0\r\n1 1.8E308\r\n", 30},
      {"negative element beyond the range", "c\r\n1 2 0 0\r\n-0.2E310 1\r\n", 30},
      {"element with an endless exponent", "c\r\n1 1 0 0\r\n1E99999999999999999999\r\n", 30},
      {"user number beyond the range", "c\r\n1 1 1E400 0\r\n1\r\n", 24},
      // Blanks count as characters but are no numbers.
      {"blank padding instead of elements", "c\r\n3 3 0 0\r\n1 2" + std::string(100, ' ') + "\r\n", 30},
  };
  for (const auto& r : rows) {
    ReadResult got = readText(dir, r.content);
    EXPECT_EQ(got.code, r.code) << r.name;
    EXPECT_TRUE(isReset(got.m)) << r.name;
  }
  // The comment and the user numbers read before an element failure are kept.
  ReadResult got = readText(dir, "kept\r\n2 2 3 4\r\n1 2 3\r\n");
  EXPECT_EQ(got.comment, "kept");
  EXPECT_EQ(got.user1, 3);
  EXPECT_EQ(got.user2, 4);

  std::string comment;
  double u1, u2;
  // Larger than the reset matrix, so that the reset by the failed read is visible.
  MATMatrix m(3, 3);
  MATErrCode = 0;
  MATRead(dir.file("missing.mat"), comment, u1, u2, m);
  EXPECT_EQ(MATErrCode, 24);
  EXPECT_TRUE(isReset(m));
  MATErrCode = 0;
  // The folder itself exists but is no file; it is refused with the same code as a missing one.
  MATRead(dir.path(), comment, u1, u2, m);
  EXPECT_EQ(MATErrCode, 24);
}

// Values at the edges of the double range: the smallest ones read, the largest finite one
// is no failure.
TEST_F(MatFile, NumbersNearTheEndsOfTheDoubleRange) {
  // A number too small for a double reads as 0 and is no error, unlike one that is too large.
  ReadResult r = readText(dir, "c\r\n1 3 0 0\r\n1E-400 4.9E-324 1.7976931348623157E308\r\n");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.m(1, 1), 0.0);
  // 4.9E-324 is the smallest positive double, so a result rounded to zero is accepted as well.
  EXPECT_GE(r.m(1, 2), 0.0);
  EXPECT_TRUE(std::isfinite(r.m(1, 3)));
  // A loose bound on purpose: the number must stay finite and close to the top of the range, but
  // its last digits are not pinned down.
  EXPECT_GT(r.m(1, 3), 1E306);
}

// A header that claims a matrix of 3000 x 3000 over blank padding must not allocate its
// 72 MB of elements before it finds that the numbers are missing.
TEST_F(MatFile, BlankPaddingDoesNotAllocateTheClaimedMatrix) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves its own memory";
#else
  const std::string path = dir.file("padded.mat");
  // 3000 * 3000 elements need at least 9,000,000 characters. The blanks supply them, so the size
  // check passes, and only parsing finds that there is a single number.
  writeAll(path, "c\r\n3000 3000 0 0\r\n1" + std::string(9000000, ' ') + "\r\n");
  long kb = 0;
  {
    // Linux reports the address space in use here in kB. The limit below applies to the whole
    // process, so it has to start from this figure.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
      if (key == "VmSize:") {
        status >> kb;
        break;
      }
    }
  }
  ASSERT_GT(kb, 0);
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  rlimit lower = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The 48 MB of
  // headroom hold the 9 MB text but not 9,000,000 doubles of 8 bytes.
  lower.rlim_cur = static_cast<rlim_t>(kb) * 1024 + (48ull << 20);  // the text fits, the matrix not
  setrlimit(RLIMIT_AS, &lower);
  std::string comment;
  double u1 = 0, u2 = 0;
  MATMatrix m;
  MATErrCode = 0;
  MATRead(path, comment, u1, u2, m);
  // Restored before the checks, so that neither they nor later tests run under the lowered limit.
  setrlimit(RLIMIT_AS, &old);
  EXPECT_EQ(MATErrCode, 30);
  EXPECT_TRUE(isReset(m));
#endif
}

TEST_F(MatFile, WriterRefusesValuesWithoutANumberText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    double element, user1, user2;
  } rows[] = {{"NaN element", nan, 0, 0}, {"infinite element", -inf, 0, 0},
              {"infinite user1", 1, inf, 0}, {"NaN user2", 1, 0, nan}};
  const std::string path = dir.file("kept.mat");
  for (const Row& r : rows) {
    // Renewed for each case, so the comparison below shows that a refused write has not touched
    // the file.
    writeAll(path, "old content");
    MATMatrix m(2, 2);
    // Not the first element: the writer has to refuse the matrix even though the first row could
    // be written.
    m(2, 1) = r.element;
    MATErrCode = 0;
    MATWrite(m, "c", r.user1, r.user2, path);
    EXPECT_EQ(MATErrCode, 25) << r.name;
    EXPECT_EQ(readAll(path), "old content") << r.name;
  }
  // The largest finite values are written and read back.
  MATMatrix m(1, 2);
  m(1, 1) = -1E300;
  m(1, 2) = 2.5E-300;
  // Both values have short decimal texts, so 15 digits hold them exactly and the comparison needs
  // no tolerance.
  EXPECT_EQ(writeAndReadBack(m, "c", path), m);
}

TEST_F(MatFile, ReaderKeepsAnEarlierCode) {
  // The reader neither stops at a code set earlier nor clears it; the matrix is still read.
  MATErrCode = 21;
  ReadResult r;
  writeAll(dir.file("ok.mat"), "c\r\n1 1 0 0\r\n5\r\n");
  MATRead(dir.file("ok.mat"), r.comment, r.user1, r.user2, r.m);
  EXPECT_EQ(MATErrCode, 21);
  EXPECT_EQ(r.m(1, 1), 5);
}

TEST_F(MatFile, WindowsCommentIsDecoded) {
  // The literal is split because the e would otherwise be taken as another digit of the
  // hexadecimal escape. F6 and DF are the single-byte Windows codes of the two letters, which come
  // back as Unicode text.
  ReadResult r = readText(dir, "Gr\xF6\xDF" "e\r\n1 1 0 0\r\n5\r\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.comment, "Gr\u00f6\u00dfe");
}

TEST_F(MatFile, WriteErrorsAndCommentsWithLineBreaks) {
  MATMatrix m(1, 1);
  m(1, 1) = 2;
  MATWrite(m, "c", 0, 0, dir.file("no such folder/x.mat"));
  EXPECT_EQ(MATErrCode, 25);

  // A failed write leaves what is at the target as it was.
  MATErrCode = 0;
  const std::string target = dir.file("busy");
  // A directory under the target name makes the write fail even though its parent folder is there.
  std::filesystem::create_directory(target);
  MATWrite(m, "c", 0, 0, target);
  EXPECT_EQ(MATErrCode, 25);
  EXPECT_TRUE(std::filesystem::is_directory(target));

  // The writer keeps the comment on the first line, so that the file reads back.
  const std::string path = dir.file("lines.mat");
  writeAll(path, "old content");
  std::string comment;
  // CR LF becomes one blank, and so does a lone LF or CR. If a break stayed in, the reader would
  // take "second" for the number of rows.
  EXPECT_EQ(writeAndReadBack(m, "first\r\nsecond\nthird\r4 4 4 4", path, &comment), m);
  EXPECT_EQ(comment, "first second third 4 4 4 4");
}

// A working file holds the bytes a user's file of the same matrix holds and is refused where
// that is (code 25, an older file kept), without the user's file's wait for the disk.
TEST_F(MatFile, WorkingFilesHoldTheBytesOfNamedFiles) {
  MATMatrix system(6, 6), wide(2, 53);
  // Large diagonal elements beside tiny ones bring out both plain and exponent texts: (1,1) is
  // 1E6, while (1,2) is -1/3 * -3E-12 = 1E-12. The 53 columns of the other matrix add the layout
  // with several lines per row.
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 1; c <= 6; ++c) system(r, c) = (r == c ? 1e6 : -1.0 / (r + c)) * (c % 2 ? 1 : -3e-12);
  for (int32_t c = 1; c <= 53; ++c) wide(1, c) = wide(2, c) = c * 0.125;
  const std::string named = dir.file("named.mat"), work = dir.file("tmp_af51.mat");
  for (const MATMatrix* m : {&system, &wide}) {
    SCOPED_TRACE(m->cols());
    MATErrCode = 0;
    MATWrite(*m, "QUELBA system matrix, affine", 1, 1, named);
    // Taken after the named file is written, so that its syncs are not counted; the working file
    // must add none.
    const uint64_t syncs = fileSyncCount();
    MATWriteScratch(*m, "QUELBA system matrix, affine", 1, 1, work);
    EXPECT_EQ(fileSyncCount(), syncs);
    EXPECT_EQ(MATErrCode, 0);
    EXPECT_EQ(readAll(work), readAll(named));
  }
  MATMatrix bad(1, 1);
  bad(1, 1) = std::numeric_limits<double>::quiet_NaN();
  MATWriteScratch(bad, "c", 1, 1, work);
  EXPECT_EQ(MATErrCode, 25);
  // Both files still hold the wide matrix from the last pass of the loop, so equality shows that
  // the refused write kept the older working file.
  EXPECT_EQ(readAll(work), readAll(named));
  MATErrCode = 0;
  MATWriteScratch(wide, "c", 1, 1, dir.file("no such folder/tmp_af52.mat"));
  EXPECT_EQ(MATErrCode, 25);
}

}  // namespace
}  // namespace qlb
