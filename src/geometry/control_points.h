#pragma once
// The control-point table shared by the control-point window, the main picture's mouse
// handling and the commands that work with control points, with the extraction of the
// valid pairs and the control-point files (".pas" pairs, ".paz" ground points).

#include <cstdint>
#include <string>

#include "numerics/matlib.h"

namespace qlb {

// 800 rows of five values (flag, point X, point Y, ground X, ground Y); row r is control
// point r, its X and Y in the geo coordinates of the image.
extern MATMatrix GEOPassPointTable;
// Number of pass points entered (rows 1 .. GEOPassCount).
extern int32_t GEOPassCount;
// Number of ground points (rows 1 .. GEOGroundCount); the valid pairs are the rows up to the
// smaller of the two counts.
extern int32_t GEOGroundCount;
// -1 while the control-point window takes input, else 0.
extern int16_t GEOPassInputActive;
// The working matrix of the file commands: a file's contents after a read, the matrix built
// for a write, the copy during a swap of pass and ground points.
extern MATMatrix GEOPassFileMatrix;

inline constexpr int32_t kPassPointRows = 800;
inline constexpr int32_t kPassPointColumns = 5;

// Start-up state: an all-zero table, no points, input inactive.
void resetControlPointTable();

// The number of valid pairs: the smaller of the two counts.
int32_t SUBGeoValidPairCount();

// The first count valid pairs as a count x 4 matrix (pass X, pass Y, ground X, ground Y), or
// all of them for a negative count (count then becomes their number). FIXErrCode 75 when
// there is no pair or fewer than count, 76 when each of the first count pairs has its ground
// point equal to its pass point (not checked in test mode or for a negative count); pairs
// and count are then untouched and the status field tells why.
void SUBGeoPassPairsGet(int32_t& count, MATMatrix& pairs);

// Why a control-point file is refused; Ok when it was taken.
enum class GeoPassFileResult {
  Ok,
  ReadFailed,           // the matrix library could not read it (MATErrCode 24 or 30)
  TooFewRows,           // fewer than 2 rows
  TooManyRows,          // more than the table's 800 rows
  NotFiveColumns,       // a column count other than 5
  FewerThanPassPoints,  // a ground point file that does not cover every pass point
};

// Loads a ".pas" file: the table is created anew and filled from columns 2 to 5, both counts
// become the file's rows. Loads a ".paz" file: ground points of rows 1..m from columns 4 and
// 5, GEOGroundCount = m, the rest of the table stays. A refused file leaves table and counts
// as they were; the file's contents are left in GEOPassFileMatrix.
GeoPassFileResult SUBGeoPassFileRead(const std::string& path);
GeoPassFileResult SUBGeoGroundFileRead(const std::string& path);

// Writes the valid pairs as a ".pas" file ("Pass point File") or the ground points as a
// ".paz" file ("Zeropoint File", ground points in both the pass and the ground columns),
// five columns with the flag 1, user numbers 1 and 1. The callers require at least two rows
// before they ask for a file. A write failure leaves MATErrCode 25 and the old file.
void SUBGeoPassFileWrite(const std::string& path);
void SUBGeoGroundFileWrite(const std::string& path);

}  // namespace qlb
