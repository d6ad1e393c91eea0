// The control-point table: which pairs a transformation gets, and the control-point files
// written, read back and refused.

#include "geometry/control_points.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/errors.h"
#include "numerics/matfile.h"
#include "registers/register_fixture.h"

namespace qlb {
namespace {

// The tests drive the control-point functions through global state: a table of 800 rows with pass
// points in columns 2 and 3 and ground points in 4 and 5, and two counts that say how many rows
// are valid. A test fills the table, calls the extraction, a writer or a reader, then compares
// table, counts and result codes. Values from fill and from matrixFile follow different formulas,
// so a cell shows whether it was loaded or left alone. Since the globals outlive a test, they are
// reset around it.
class ControlPoints : public test::RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetControlPointTable();
    resetMatlibGlobals();
  }
  void TearDown() override {
    resetControlPointTable();
    RegisterTest::TearDown();
  }

  // Row r: pass point (10 r, 20 r), ground point (10 r + 1, 20 r + 2).
  static void fill(int32_t passCount, int32_t groundCount) {
    // The rows beyond both counts are filled too, so a test can tell whether an operation cleared,
    // replaced or kept them. Only the counts set below mark rows as valid.
    for (int32_t r = 1; r <= 800; ++r) {
      GEOPassPointTable(r, 2) = 10.0 * r;
      GEOPassPointTable(r, 3) = 20.0 * r;
      GEOPassPointTable(r, 4) = 10.0 * r + 1;
      GEOPassPointTable(r, 5) = 20.0 * r + 2;
    }
    GEOPassCount = passCount;
    GEOGroundCount = groundCount;
  }
  // Call this after fill, which would overwrite the ground columns again. Row 2 then holds (20,
  // 40) on both sides instead of (20, 40) and (21, 42).
  static void sameGround(int32_t r) {
    GEOPassPointTable(r, 4) = GEOPassPointTable(r, 2);
    GEOPassPointTable(r, 5) = GEOPassPointTable(r, 3);
  }

  // A matrix file of rows x columns; element (r, c) = 100 r + c.
  std::string matrixFile(const std::string& name, int32_t rows, int32_t columns) {
    MATMatrix m(rows, columns);
    for (int32_t r = 1; r <= rows; ++r)
      for (int32_t c = 1; c <= columns; ++c) m(r, c) = 100.0 * r + c;
    const std::string path = dir.file(name);
    MATWrite(m, "test", 1, 1, path);
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so a failed write is recorded here and the path is still handed back.
    EXPECT_EQ(MATErrCode, 0);
    return path;
  }

  // A written control-point file read back with the matrix library; title and user
  // numbers checked.
  static MATMatrix readBack(const std::string& path, const char* expectedTitle) {
    std::string title;
    double u1 = 0, u2 = 0;
    MATMatrix m;
    // Reading through the matrix library instead of the control-point reader makes the stored flag
    // column visible, which the control-point reader drops.
    MATRead(path, title, u1, u2, m);
    EXPECT_EQ(MATErrCode, 0);
    EXPECT_EQ(title, expectedTitle);
    EXPECT_EQ(u1, 1);
    EXPECT_EQ(u2, 1);
    return m;
  }

  test::TempDir dir;
};

TEST_F(ControlPoints, PairExtraction) {
  struct Case {
    const char* what;
    int32_t pass, ground, count;
    int identicalRows;  // rows 1..k get ground = pass
    int16_t testFlag;
    uint8_t code;
    int32_t rows;  // rows of the pairs on success; the count afterwards
    const char* status;
  };
  // The usable pairs are the smaller of the two counts: 5 pass and 3 ground points give 3. A count
  // of -1000 asks for all of them. Identical points are refused only when they cover the whole
  // requested number: with 2 asked, two identical rows give code 76 but one does not. Asking for
  // all pairs, or test mode, accepts them.
  const Case cases[] = {
      {"no pair", 5, 0, 2, 0, 0, 75, 0, "No control point pairs found. Please user pass point dialog to enter ..."},
      {"five and three, four asked", 5, 3, 4, 0, 0, 75, 0,
       "Only 3 valid pass point pairs but the transformation model needs 4. Abort."},
      {"five and three, three asked", 5, 3, 3, 0, 0, 0, 3, ""},
      {"five and three, all asked", 5, 3, -1000, 0, 0, 0, 3, ""},
      {"more than needed", 12, 12, 3, 0, 0, 0, 3, ""},
      {"first two identical, two asked", 3, 3, 2, 2, 0, 76, 0,
       "Pass points and ground points are identical. No transformation necessary. Abort."},
      {"first one identical, two asked", 3, 3, 2, 1, 0, 0, 2, ""},
      {"all identical, all asked", 3, 3, -1000, 3, 0, 0, 3, ""},
      {"identical in test mode", 3, 3, 2, 3, -1, 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetControlPointTable();
    fill(c.pass, c.ground);
    for (int r = 1; r <= c.identicalRows; ++r) sameGround(r);
    TestFlag = c.testFlag;
    // A value that no case expects, so a success has to set the code to 0 itself.
    FIXErrCode = 99;
    ui.statusHistory.clear();
    int32_t count = c.count;
    MATMatrix pairs(1, 1);
    // This 1 x 1 matrix holding 7 is a marker: a refused extraction must leave both it and the
    // requested count untouched.
    pairs(1, 1) = 7;
    SUBGeoPassPairsGet(count, pairs);
    // Cleared ahead of the checks, because a failing ASSERT leaves the test at once and would skip
    // a later reset.
    TestFlag = 0;
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.code != 0) {
      EXPECT_EQ(count, c.count);
      EXPECT_EQ(pairs.rows(), 1);
      EXPECT_EQ(pairs(1, 1), 7);
      // Calling back() on an empty history is undefined, so the test has to stop here if no
      // message came.
      ASSERT_FALSE(ui.statusHistory.empty());
      EXPECT_EQ(ui.statusHistory.back(), c.status);
      continue;
    }
    EXPECT_TRUE(ui.statusHistory.empty());
    EXPECT_EQ(count, c.rows);
    ASSERT_EQ(pairs.rows(), c.rows);
    ASSERT_EQ(pairs.cols(), 4);
    // The pairs leave out the flag column, so pair column k is table column k + 1: row 1 gives 10,
    // 20, 11, 22.
    for (int32_t r = 1; r <= c.rows; ++r)
      for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(pairs(r, k), GEOPassPointTable(r, k + 1)) << r << "," << k;
  }
}

TEST_F(ControlPoints, PassFileRoundTrip) {
  fill(7, 4);
  const std::string path = dir.file("set.pas");
  SUBGeoPassFileWrite(path);
  ASSERT_EQ(MATErrCode, 0);
  const MATMatrix m = readBack(path, "Pass point File");
  // Seven pass points and four ground points make four complete pairs, and only those are written.
  ASSERT_EQ(m.rows(), 4);
  ASSERT_EQ(m.cols(), 5);
  for (int32_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(m(r, 1), 1);
    for (int32_t c = 2; c <= 5; ++c) EXPECT_EQ(m(r, c), GEOPassPointTable(r, c));
  }

  // Loading it back: four pairs, rows beyond them cleared, the flag column ignored.
  const MATMatrix before = GEOPassPointTable;
  ASSERT_EQ(SUBGeoPassFileRead(path), GeoPassFileResult::Ok);
  EXPECT_EQ(GEOPassCount, 4);
  EXPECT_EQ(GEOGroundCount, 4);
  for (int32_t r = 1; r <= 800; ++r)
    for (int32_t c = 1; c <= 5; ++c) {
      // Row 5 held 50 in column 2 before the load, so a zero there shows that the reader clears
      // the rows past the file's end.
      const double expected = (r <= 4 && c >= 2) ? before(r, c) : 0.0;
      ASSERT_EQ(GEOPassPointTable(r, c), expected) << r << "," << c;
    }
}

TEST_F(ControlPoints, GroundFileRoundTrip) {
  // With more ground than pass points, the six rows expected below show that this writer goes by
  // the ground count and not by the number of pairs.
  fill(3, 6);
  const std::string path = dir.file("set.paz");
  SUBGeoGroundFileWrite(path);
  ASSERT_EQ(MATErrCode, 0);
  const MATMatrix m = readBack(path, "Zeropoint File");
  ASSERT_EQ(m.rows(), 6);
  for (int32_t r = 1; r <= 6; ++r) {
    EXPECT_EQ(m(r, 1), 1);
    EXPECT_EQ(m(r, 2), 10.0 * r + 1);
    EXPECT_EQ(m(r, 3), 20.0 * r + 2);
    EXPECT_EQ(m(r, 4), 10.0 * r + 1);
    EXPECT_EQ(m(r, 5), 20.0 * r + 2);
  }

  // Loaded as pairs it gives the identity mapping: pass point = ground point.
  ASSERT_EQ(SUBGeoPassFileRead(path), GeoPassFileResult::Ok);
  EXPECT_EQ(GEOPassCount, 6);
  for (int32_t r = 1; r <= 6; ++r) {
    EXPECT_EQ(GEOPassPointTable(r, 2), GEOPassPointTable(r, 4));
    EXPECT_EQ(GEOPassPointTable(r, 3), GEOPassPointTable(r, 5));
  }
}

TEST_F(ControlPoints, ReadingRefusedFilesLeavesTheTable) {
  struct Case {
    const char* what;
    bool ground;
    int32_t rows, columns;
    GeoPassFileResult expected;
  };
  // 12 pass points exist while each file is read.
  const Case cases[] = {
      {".pas of 1 row", false, 1, 5, GeoPassFileResult::TooFewRows},
      {".pas of 801 rows", false, 801, 5, GeoPassFileResult::TooManyRows},
      {".pas of 4 columns", false, 10, 4, GeoPassFileResult::NotFiveColumns},
      {".pas of 6 columns", false, 10, 6, GeoPassFileResult::NotFiveColumns},
      {".paz of 1 row", true, 1, 5, GeoPassFileResult::TooFewRows},
      {".paz of 4 columns", true, 20, 4, GeoPassFileResult::NotFiveColumns},
      {".paz of 10 rows under 12 pass points", true, 10, 5, GeoPassFileResult::FewerThanPassPoints},
      {".paz of 801 rows", true, 801, 5, GeoPassFileResult::TooManyRows},
      {".paz of 5000 rows", true, 5000, 5, GeoPassFileResult::TooManyRows},
  };
  // Several files break more than one rule, which fixes the order of the checks: the .paz of 1 row
  // is also shorter than the 12 pass points, yet the result must be TooFewRows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetControlPointTable();
    fill(12, 9);
    // A copy of the whole table, so that a partial load before the refusal would show in any cell.
    const MATMatrix before = GEOPassPointTable;
    const std::string path = matrixFile("refused.mat", c.rows, c.columns);
    const GeoPassFileResult result = c.ground ? SUBGeoGroundFileRead(path) : SUBGeoPassFileRead(path);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(GEOPassCount, 12);
    EXPECT_EQ(GEOGroundCount, 9);
    EXPECT_TRUE(GEOPassPointTable == before);
  }

  // Not a matrix file at all: the library's code, the table as it was.
  fill(12, 9);
  const MATMatrix before = GEOPassPointTable;
  const std::string junk = dir.file("junk.pas");
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before it is read.
  std::ofstream(junk) << "no matrix here\r\nat all\r\n";
  EXPECT_EQ(SUBGeoPassFileRead(junk), GeoPassFileResult::ReadFailed);
  EXPECT_NE(MATErrCode, 0);
  EXPECT_EQ(SUBGeoGroundFileRead(dir.file("missing.paz")), GeoPassFileResult::ReadFailed);
  EXPECT_TRUE(GEOPassPointTable == before);
  EXPECT_EQ(GEOPassCount, 12);
}

TEST_F(ControlPoints, AcceptedSizes) {
  // A ".pas" of exactly 800 rows fills the whole table.
  fill(3, 3);
  ASSERT_EQ(SUBGeoPassFileRead(matrixFile("full.pas", 800, 5)), GeoPassFileResult::Ok);
  EXPECT_EQ(GEOPassCount, 800);
  EXPECT_EQ(GEOGroundCount, 800);
  // matrixFile stores 100 r + c, so row 800 carries 80002 to 80005 in the point columns. Its 80001
  // in column 1 must not arrive, as the flag stays 0.
  EXPECT_EQ(GEOPassPointTable(800, 2), 80002);
  EXPECT_EQ(GEOPassPointTable(800, 5), 80005);
  EXPECT_EQ(GEOPassPointTable(800, 1), 0);

  // A ".paz" of 800 rows over 12 pass points replaces only the ground points.
  resetControlPointTable();
  fill(12, 3);
  ASSERT_EQ(SUBGeoGroundFileRead(matrixFile("long.paz", 800, 5)), GeoPassFileResult::Ok);
  EXPECT_EQ(GEOPassCount, 12);
  EXPECT_EQ(GEOGroundCount, 800);
  // Rows 12 and 13 lie on either side of the pass count. Row 13 must keep 130 and 260 in the pass
  // columns although it is no valid pass point, while its ground columns become 1304 and 1305.
  for (int32_t r : {1, 12, 13, 800}) {
    EXPECT_EQ(GEOPassPointTable(r, 2), 10.0 * r);
    EXPECT_EQ(GEOPassPointTable(r, 3), 20.0 * r);
    EXPECT_EQ(GEOPassPointTable(r, 4), 100.0 * r + 4);
    EXPECT_EQ(GEOPassPointTable(r, 5), 100.0 * r + 5);
  }

  // A shorter ".paz" covering the pass points leaves the cells beyond its rows.
  resetControlPointTable();
  fill(2, 9);
  // Three rows are enough for two pass points, and the ground count drops from 9 to 3.
  ASSERT_EQ(SUBGeoGroundFileRead(matrixFile("short.paz", 3, 5)), GeoPassFileResult::Ok);
  EXPECT_EQ(GEOGroundCount, 3);
  EXPECT_EQ(GEOPassPointTable(3, 4), 304);
  // Row 4 still has 10 * 4 + 1 from fill. Unlike the pass file reader, this one does not clear
  // what lies past the file's rows, so the count alone rules them out.
  EXPECT_EQ(GEOPassPointTable(4, 4), 41);
}

TEST_F(ControlPoints, AnUnwritableFolderGivesTheWriteCode) {
  fill(3, 3);
  // The parent folders do not exist and the writer does not create them. The failure is reported
  // through MATErrCode.
  SUBGeoPassFileWrite(dir.file("no/such/folder/set.pas"));
  EXPECT_EQ(MATErrCode, 25);
}

}  // namespace
}  // namespace qlb
