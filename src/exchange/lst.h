#pragma once
// XYZ lists: the import of scattered points (easting, northing, height) into a raster
// elevation model in the accumulator, the export of the accumulator as one line per pixel,
// and the conversion of a text file's line ends into CR LF.

#include <cstdint>
#include <string>
#include <string_view>

namespace qlb {

// Extent and count of the points of the last analysed list; "X" and "Y" are the first and
// second value of a line whatever the axis order.
struct LstStatisticsRecord {
  double MinX = 1e18, MinY = 1e18, MinZ = 1e18;
  double MaxX = -1e18, MaxY = -1e18, MaxZ = -1e18;
  double Count = 0;
};
extern LstStatisticsRecord LstStatistics;

// The import dialog's values, kept while the program runs.
struct LstImportParamsRecord {
  double RasterWidth = 100;
  double RoundStep = 0;
  double AxisOrder = 1;
  double ScaleNumber = 10000;
  int16_t DefaultsSet = 0;
};
extern LstImportParamsRecord LstImportParams;

void resetLstGlobals();

// One line: ";", "#", ":" and TAB count as blanks; a line of fewer than three words is no
// point (skip 1, X = Y = Z = 0); otherwise its last three words are X, Y and Z.
void EXCLstLineParse(std::string_view line, double& x, double& y, double& z, uint8_t& skip);

// The statistics text the import shows before its dialog.
std::string EXCLstStatisticsText(const LstStatisticsRecord& s);

// The text of a height in the export: four decimals, eight below 0.1, twelve below 0.00001,
// four again below 1e-12, the exponent form above 999999999.
std::string EXCLstValueText(float v);

void EXCLstImport();
void EXCLstExport();
void EXCLstUnixToWindows();

}  // namespace qlb
