#pragma once
// USGS digital elevation models in their ASCII form of 1024-byte records: the header
// reader with its parser protocol, the parser command and the import of the elevation
// profiles into the accumulator.
//
// The arrays that the format numbers from 1 are held from [0]: BoundQuad[0] is the
// south-west x, Dimensions[1] the number of profiles.

#include <array>
#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

struct DEMState {
  // Type A record (the file header).
  std::string Filename = std::string(140, ' ');
  std::string OriginCode = std::string(4, ' ');
  int32_t DEMLevel = 0;
  int32_t ElevationCode = 0;
  int32_t PlanimetricCode = 0;   // 0 geographic
  int32_t ZoneCode = 0;
  std::array<double, 15> Projection{};
  int32_t PlanimetricUnit = 0;   // 0 radian, 1 feet, 2 metre, 3 arc-second
  int32_t ElevationUnit = 0;     // 1 feet, 2 metre
  int32_t NofSides = 0;
  std::array<double, 8> BoundQuad{};  // SW x, SW y, NW x, NW y, NE x, NE y, SE x, SE y
  std::array<double, 2> MinMaxElevation{};
  double PrimeAxisAngle = 0;
  int32_t AccuracyCode = 0;
  std::array<double, 3> Resolution{};
  std::array<int32_t, 2> Dimensions{};  // rows and columns of profiles
  // First type B record (the header of the first profile).
  std::array<int32_t, 2> RowColIdent{};
  std::array<int32_t, 2> ProfileDims{};  // elevations in the profile, and n
  std::array<double, 2> GroundCoords{};
  double BaseElevation = 0;
  std::array<double, 2> ProfileMinMax{};

  // Raster derived from the headers: every profile is taken to have the first one's count.
  int32_t DEMNofLines = 0;
  int32_t DEMNofColumns = 0;
  double DEMPixelSize = 0;  // degrees
  double MeterFactor = 0;
  int32_t DEMNofFullRec = 0;
  int32_t DEMPixelInLastRec = 0;
  int32_t DEMRecordOffset = 0;  // records per profile

  std::string Protocol;  // lines ended by CR LF
};
extern DEMState DemState;

// Blank texts and zero header elements; the derived raster and the protocol stay.
void EXCDemHdrClear();

// Reads the A record and the first B record of the file, derives the raster and builds the
// protocol. Refuses nothing: code 0, or 86 after a trapped failure (the protocol then ends
// where the failure struck).
void EXCDemHdrParse(const std::string& path);

// "Dem-Parser": asks for a file and shows its protocol.
void EXCDemParser();

// "Dem-Import": the profiles of a file into register index (the accumulator), one per
// column from the west, first elevation in the southern row. Code 0; 91 cancelled; 52 for a
// file shorter than the profiles its headers announce (the register untouched); 84 after a
// failure, shown by the central report; 90 after an abort; a parse's 86 stays.
void EXCDemImport(FIXMatrix& mat, int32_t index);

}  // namespace qlb
