#pragma once
// Elevation tiles of the SRTM kind: headerless grids of 16-bit elevations whose geometry
// comes from the tile settings (Hgt: big-endian, Bil: little-endian), and the elevation
// matrix of SRTM DTED files of level 1 and 2. The tile readers are plain library calls so
// that the degree-tile import can put many tiles together.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Dialog values kept while the program runs (never stored).
struct HGTStateRecord {
  double HgtSwLon = 0, HgtSwLat = 0;
  double DtedSwLon = 0, DtedSwLat = 0;
  int32_t TileSwLon = 0, TileSwLat = 0, TilesX = 0, TilesY = 0;
  int32_t EmptyTileCode = 0, TileReduction = 0;
};
extern HGTStateRecord HGTState;
void resetHgtState();

// Samples along an axis of `degrees` at `arcsec` spacing, both edges included:
// degrees x 3600 / arcsec + 1, rounded half to even (1 degree at 7" gives 515).
int64_t EXCTileGridCount(double degrees, double arcsec);

// Replaces pixel spacings of exactly 0 by 0.01 in the globals and gives the grid size.
void EXCTileGridSize(int64_t& x, int64_t& y);

// Settings dialog of the tile size and pixel spacing, with the box of the resulting grid.
void EXCHgtBilSettings();

// Reads a Hgt ("HGT") or Bil (any other type) tile into register n: one band, row 1 south,
// voids -9999, the SW pixel centre at lon/lat. reduction (clamped into 1..60 in the caller's
// variable) keeps every r-th sample counted from the SW corner. A file of another size than
// the settings give is refused (52). On failure the pixels are set to emptyText ("0", "-500",
// "-9999"; any other text leaves them) and the header gets the tile's fields.
void EXCHgtBilReadTile(FIXMatrix& mat, int32_t n, const std::string& path, double lon, double lat,
                       const std::string& type, const std::string& emptyText, int32_t& reduction);

void EXCHgtBilImportSingle(FIXMatrix& mat, int32_t n, std::string type);
void EXCHgtBilExport(FIXMatrix& mat, int32_t n, std::string type);

// Reads the elevation matrix of a DTED file ("DT1": 1201, "DT2": 3601 samples per profile)
// into register n; at latitudes of 50 or more north or south the file holds every second
// profile and the missing ones are interpolated. Same failure rules as the tile reader.
// With TestFlag -1 the stages of the reading stay in RM26..RM29 and RM31.
void EXCDtedReadTile(FIXMatrix& mat, int32_t n, const std::string& path, double lon, double lat,
                     const std::string& type, const std::string& emptyText, int32_t& reduction);

void EXCDtedImportSingle(FIXMatrix& mat, int32_t n, std::string type);

}  // namespace qlb
