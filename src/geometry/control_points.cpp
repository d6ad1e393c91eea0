/*
 * Keeps the control points in one global table with separate counts for pass and ground points,
 * hands the valid pairs to the transformations and moves the table to and from files. Reads and
 * writes share GEOPassFileMatrix, so each replaces what the one before left there. A read fills
 * that matrix, checks it and only then copies into the table.
 */
#include "geometry/control_points.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "numerics/matfile.h"

namespace qlb {

MATMatrix GEOPassPointTable(kPassPointRows, kPassPointColumns);
int32_t GEOPassCount = 0;
int32_t GEOGroundCount = 0;
int16_t GEOPassInputActive = 0;
MATMatrix GEOPassFileMatrix;

namespace {

constexpr int32_t FLAG = 1, PASX = 2, PASY = 3, GNDX = 4, GNDY = 5;

// The checks every control-point file passes, in the order the window reports them. A
// ground point file of more than 800 rows is refused too: the table has no room for it.
GeoPassFileResult checkFile(const MATMatrix& m) {
  if (m.rows() < 2) return GeoPassFileResult::TooFewRows;
  if (m.rows() > kPassPointRows) return GeoPassFileResult::TooManyRows;
  if (m.cols() != kPassPointColumns) return GeoPassFileResult::NotFiveColumns;
  return GeoPassFileResult::Ok;
}

// Success is judged by MATErrCode alone, so it is cleared first; a code left by an earlier call
// would otherwise pass for a failed read.
bool readFile(const std::string& path) {
  std::string title;
  double user1 = 0, user2 = 0;
  MATErrCode = 0;
  MATRead(path, title, user1, user2, GEOPassFileMatrix);
  return MATErrCode == 0;
}

// Writes rows 1..n of the table: flag 1, then the columns named.
void writeFile(const std::string& path, const char* title, int32_t n, int32_t xColumn, int32_t yColumn) {
  MATZeroSet(n, kPassPointColumns, GEOPassFileMatrix);
  for (int32_t r = 1; r <= n; ++r) {
    GEOPassFileMatrix(r, FLAG) = 1;
    GEOPassFileMatrix(r, PASX) = GEOPassPointTable(r, xColumn);
    GEOPassFileMatrix(r, PASY) = GEOPassPointTable(r, yColumn);
    GEOPassFileMatrix(r, GNDX) = GEOPassPointTable(r, GNDX);
    GEOPassFileMatrix(r, GNDY) = GEOPassPointTable(r, GNDY);
  }
  MATWrite(GEOPassFileMatrix, title, 1, 1, path);
}

}  // namespace

void resetControlPointTable() {
  MATZeroSet(kPassPointRows, kPassPointColumns, GEOPassPointTable);
  GEOPassCount = 0;
  GEOGroundCount = 0;
  GEOPassInputActive = 0;
  GEOPassFileMatrix.reset();
}

// With 6 pass points and 10 ground points, rows 1 to 6 are pairs and the other four ground points
// wait for partners.
int32_t SUBGeoValidPairCount() { return std::min(GEOPassCount, GEOGroundCount); }

void SUBGeoPassPairsGet(int32_t& count, MATMatrix& pairs) {
  Platform& p = platform();
  const int32_t n = SUBGeoValidPairCount();
  if (n <= 0) {
    p.setStatusText("No control point pairs found. Please user pass point dialog to enter ...");
    FIXErrCode = err::TooFewControlPairs;
    return;
  }
  // A negative count passes this test, as n is at least 1 here, and is replaced by n further down.
  if (n < count) {
    p.setStatusText("Only " + std::to_string(n) + " valid pass point pairs but the transformation model needs " +
                    std::to_string(count) + ". Abort.");
    FIXErrCode = err::TooFewControlPairs;
    return;
  }
  // The comparison is exact and stops at the first pair that differs, so one moved point is enough
  // to go on. Without count >= 1 the loop would not run for a count of 0 and the pairs would be
  // reported as identical.
  if (TestFlag != -1 && count >= 1) {
    bool identical = true;
    for (int32_t r = 1; r <= count && identical; ++r)
      identical = GEOPassPointTable(r, PASX) == GEOPassPointTable(r, GNDX) &&
                  GEOPassPointTable(r, PASY) == GEOPassPointTable(r, GNDY);
    if (identical) {
      p.setStatusText("Pass points and ground points are identical. No transformation necessary. Abort.");
      FIXErrCode = err::IdenticalControlPairs;
      return;
    }
  }
  if (count < 0) count = n;
  // Only the first count rows are wanted; the valid rows beyond them are not copied.
  MATZeroSet(count, 4, pairs);
  // The shift by one drops the flag column: table columns 2 to 5 become columns 1 to 4 of pairs.
  for (int32_t r = 1; r <= count; ++r)
    for (int32_t c = 1; c <= 4; ++c) pairs(r, c) = GEOPassPointTable(r, c + 1);
  FIXErrCode = 0;
}

GeoPassFileResult SUBGeoPassFileRead(const std::string& path) {
  if (!readFile(path)) return GeoPassFileResult::ReadFailed;
  const GeoPassFileResult check = checkFile(GEOPassFileMatrix);
  if (check != GeoPassFileResult::Ok) return check;
  const int32_t m = GEOPassFileMatrix.rows();
  MATReset(GEOPassPointTable);
  MATZeroSet(kPassPointRows, kPassPointColumns, GEOPassPointTable);
  // Copying starts at PASX, so the file's flags are not taken over and the table's flag column
  // stays 0; writeFile sets its own 1.
  for (int32_t r = 1; r <= m; ++r)
    for (int32_t c = PASX; c <= GNDY; ++c) GEOPassPointTable(r, c) = GEOPassFileMatrix(r, c);
  GEOPassCount = GEOGroundCount = m;
  return GeoPassFileResult::Ok;
}

GeoPassFileResult SUBGeoGroundFileRead(const std::string& path) {
  if (!readFile(path)) return GeoPassFileResult::ReadFailed;
  const GeoPassFileResult check = checkFile(GEOPassFileMatrix);
  if (check != GeoPassFileResult::Ok) return check;
  const int32_t m = GEOPassFileMatrix.rows();
  // Checked before the table is touched: with fewer ground rows than pass points, some pass points
  // would lose their partner. More rows are welcome.
  if (m < GEOPassCount) return GeoPassFileResult::FewerThanPassPoints;
  for (int32_t r = 1; r <= m; ++r) {
    GEOPassPointTable(r, GNDX) = GEOPassFileMatrix(r, GNDX);
    GEOPassPointTable(r, GNDY) = GEOPassFileMatrix(r, GNDY);
  }
  // Rows beyond m keep their old ground values, but the new count excludes them.
  GEOGroundCount = m;
  return GeoPassFileResult::Ok;
}

void SUBGeoPassFileWrite(const std::string& path) {
  writeFile(path, "Pass point File", SUBGeoValidPairCount(), PASX, PASY);
}

// Uses the ground count, not the pair count, so ground points still without a pass point are saved
// too.
void SUBGeoGroundFileWrite(const std::string& path) {
  writeFile(path, "Zeropoint File", GEOGroundCount, GNDX, GNDY);
}

}  // namespace qlb
