// The USGS DEM reader and import on a file that GDAL wrote from a synthetic geographic model
// (25 profiles of 401 elevations, 0.01 degree apart, two voids): the protocol of its headers,
// and the imported values against GDAL's own reading of the same file; and a model of
// profiles too short for the first record, which the import cannot place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numbers.h"
#include "exchange/usgs_dem.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

// A profile of 401 elevations uses every kind of record: 146 values behind the header, a full
// record of 170 and a last one of 85. The protocol text expected in GoldenProtocol is written out
// with these dimensions, so changing either means rewriting that text.
constexpr int32_t kColumns = 25, kRows = 401;

// Row k (0 = north) and column c (0 = west) of the model; two voids.
int32_t modelValue(int32_t k, int32_t c) {
  // Counted from the south, k = 5 is elevation 396 of its profile, in the last record, and k = 200
  // is elevation 201, in the full record behind the first. Without this line the two cells would
  // hold 18 and 1464.
  if ((k == 5 && c == 3) || (k == 200 && c == 24)) return -32767;
  // The values run from -200 (k = 0, c = 0) to 2799 (k = 76, c = 17: 2812 + 187 = 2999, less 200).
  // These are the minimum and maximum that the header and the imported radiometric levels are
  // checked against.
  return (k * 37 + c * 11) % 3000 - 200;
}

// Each test gets a freshly converted model in dem. Its source is modelValue, so a test can compare
// the import with the formula as well as with GDAL's output.
class DemByGdal : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // This has to come before makeDem, which runs the tool. A skip here leaves SetUp at once and
    // keeps the test body from running.
    if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate (gdal-bin) not installed";
    // Resetting the state keeps protocol text and pixel size of an earlier test out of the values
    // checked later.
    DemState = DEMState{};
    dem = makeDem("model", kColumns, kRows);
  }
  // The model's first rows and columns as a DEM that GDAL writes.
  std::string makeDem(const std::string& name, int32_t columns, int32_t rows) {
    // xllcorner and yllcorner give the outer corner of the south-west cell, so the first pixel
    // centre lies half a cell inside, at 7.005 and 46.005. The NODATA value must stay equal to the
    // one modelValue returns for a void.
    std::string asc = "ncols " + std::to_string(columns) + "\nnrows " + std::to_string(rows) +
                      "\nxllcorner 7.0\nyllcorner 46.0\ncellsize 0.01\nNODATA_value -32767\n";
    // The grid text lists its rows from the north, which matches k = 0 being the northernmost row.
    for (int32_t k = 0; k < rows; ++k) {
      for (int32_t c = 0; c < columns; ++c) asc += (c ? " " : "") + std::to_string(modelValue(k, c));
      asc += "\n";
    }
    writeAll(dir.file(name + ".asc"), asc);
    const std::string path = dir.file(name + ".dem");
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failed conversion is recorded and the path is still returned. The
    // geographic reference system is what leads to planimetric code 0 and arc-seconds in the
    // header.
    EXPECT_EQ(runTool("gdal_translate -q -of USGSDEM -co PRODUCT=DEFAULT -co ZRESOLUTION=1 -a_srs EPSG:4326 " +
                      dir.file(name + ".asc") + " " + path),
              0);
    return path;
  }
  std::string dem;
};

TEST_F(DemByGdal, GoldenProtocol) {
  // The header parser is called directly, without running the import command.
  EXCDemHdrParse(dem);
  EXPECT_EQ(FIXErrCode, 0);
  // The comparison is exact, down to spaces and line ends. Corners are in arc-seconds (7.005 *
  // 3600 = 25218), and the B header's maximum of 2797 belongs to the first profile alone, while
  // 2799 is that of the whole model. The path is inserted because it depends on the test
  // directory.
  const std::string expected =
      "\r\n"
      "QUELBA -- DEM-IMPORT: FILE HEADER INPUT AND INTERPRETATION PROTOCOL\r\n" +
      std::string(67, '=') + "\r\n" +
      "\r\n" +
      "Filename:               " + dem + "\r\n" +
      "\r\n"
      "\r\n"
      "1. PROTOCOL A-HEADER (IN RECORD 1)\r\n" +
      std::string(34, '-') + "\r\n" +
      "\r\n"
      "I101: Element  1 (Filename)        : »                               model.dem«\r\n"
      "                                     »                                        «\r\n"
      "                                     »                                7 018.00«\r\n"
      "                                     »00  46 018.0000     «\r\n"
      "I102: Element  2 (Origin Code)     : »    «\r\n"
      "I103: Element  3 (DEM Level)       :  1\r\n"
      "I104: Element  4 (Elevation Code)  :  1\r\n"
      "I105: Element  5 (Planimetric Code):  0\r\n"
      "I106: Element  6 (ZoneInGr Code)   :  0\r\n"
      "I106: Element  7 (Projection P01)  :  0.0000\r\n"
      "                            (P02)  :  0.0000\r\n"
      "                            (P03)  :  0.0000\r\n"
      "                            (P04)  :  0.0000\r\n"
      "                            (P05)  :  0.0000\r\n"
      "                            (P06)  :  0.0000\r\n"
      "                            (P07)  :  0.0000\r\n"
      "                            (P08)  :  0.0000\r\n"
      "                            (P09)  :  0.0000\r\n"
      "                            (P10)  :  0.0000\r\n"
      "                            (P11)  :  0.0000\r\n"
      "                            (P12)  :  0.0000\r\n"
      "                            (P13)  :  0.0000\r\n"
      "                            (P14)  :  0.0000\r\n"
      "                            (P15)  :  0.0000\r\n"
      "I108: Element  8 (Planimetric Unit):  3\r\n"
      "I109: Element  9 (Elevation Unit)  :  2\r\n"
      "I110: Element 10 (N of Sides)      :  4\r\n"
      "I111: Element 11 (Bound Quad P01)  :                25218.0000\r\n"
      "                            (P02)  :               165618.0000\r\n"
      "                            (P03)  :                25218.0000\r\n"
      "                            (P04)  :               180018.0000\r\n"
      "                            (P05)  :                26082.0000\r\n"
      "                            (P06)  :               180018.0000\r\n"
      "                            (P07)  :                26082.0000\r\n"
      "                            (P08)  :               165618.0000\r\n"
      "I112: Element 12 (Min Max El/Min)  :                 -200.0000\r\n"
      "                            (Max)  :                 2799.0000\r\n"
      "I113: Element 13 (Prime Ax Angle)  :  0.0000\r\n"
      "I114: Element 14 (Accuracy Code)   :  0\r\n"
      "I115: Element 15 (XYZ Vector - X)  :  36.0000\r\n"
      "                              (Y)  :  36.0000\r\n"
      "                              (Z)  :  1.0000\r\n"
      "I116: Element 16 (Dimensions - m)  :  1\r\n"
      "                              (n)  :  25\r\n"
      "\r\n"
      "I190: »Old format and stops here.« ... Quelba also.\r\n"
      "\r\n"
      "\r\n"
      "2. PROTOCOL 1ST B-HEADER (ON RECORD 2 TOP)\r\n" +
      std::string(42, '-') + "\r\n" +
      "\r\n"
      "I201: B-Header Elements : \r\n"
      " Rec Element 1     Element 2       Element 3                    Elem. 4  Element 5     \r\n"
      " No. R/C Ident     m/n             Ground Planimetric Coords    Base El. Min/Max Elev. \r\n" +
      std::string(87, '-') + "\r\n" +
      "   2    1    1    401      1        25218.00       165618.00      0.0   -200.0   2797.0\r\n" +
      std::string(87, '-') + "\r\n" +
      "\r\n"
      "\r\n"
      "3. SOME A-HEADER VERIFICATIONS\r\n" +
      std::string(30, '-') + "\r\n" +
      "\r\n"
      "I405: Element  5 (Reference System) is 0 (geographic) - ok\r\n"
      "I408: Element  8 (Horizontal unit) is 3 (arcsec) - ok\r\n"
      "I409: Element  9 (Elevation unit) is 2 (meter) - ok\r\n"
      "I416: Element 16(1) (Dimension m) is 1 (1 profile per line) - ok\r\n"
      "\r\n"
      "\r\n"
      "4. SOME VERIFICATIONS OF THE 1ST B-HEADERS\r\n" +
      std::string(42, '-') + "\r\n" +
      "\r\n"
      "I501: Element  1(1) (Row/Col-Ident) is 1 - ok\r\n"
      "I502: Element  1(2) (Row/Col-Ident) is 1 - ok\r\n"
      "I504: Element  2(1) (Dimension n) is 1 (1 profile per line) - ok\r\n"
      "I506: Element  4 (Base elevation) is 0 - ok\r\n"
      "\r\n"
      "\r\n"
      "5. DATA INTERPRETATION\r\n" +
      std::string(22, '-') + "\r\n" +
      "\r\n"
      "I611: DEMNofLines:                401\r\n"
      "I611: DEMNofColumns:              25\r\n"
      "I612: ... W border (degree):      7.005\r\n"
      "I612: ... E border (degree):      7.245\r\n"
      "I612: ... N border (degree):      50.005\r\n"
      "I612: ... S border (degree):      46.005\r\n"
      "W613: Rectangular pixel, size:    0.0096\r\n"
      "I613: DEMPixelSize:               0.0096\r\n"
      "I618: Element 8 = 3 (arcsec). That's correct.\r\n"
      "I619: Element 9 (meter factor):   1\r\n"
      "I624: ... pixel in record 1:      146\r\n"
      "I625: ... remaining pixel:        255\r\n"
      "I626: ... pixel in next record:   170\r\n"
      "I627: ... number of next records: 1.5\r\n"
      "I628: DEMNofFullRec:              1\r\n"
      "I629: ... pixel in full record:   170\r\n"
      "I630: ... pixel in last record:  :85\r\n"
      "I633: DEMPixelInLastRec:          85\r\n"
      "I631: DEMRecordOffset:            3\r\n"
      "\r\n"
      "End parser protocol.\r\n";
  // Streaming the protocol prints it in full on a failure, with its real line breaks.
  EXPECT_EQ(DemState.Protocol, expected) << DemState.Protocol;
}

TEST_F(DemByGdal, ImportEqualsGdalsReading) {
  ASSERT_EQ(runTool("gdal_translate -q -ot Float32 -of ENVI " + dem + " " + dir.file("gdal.raw")), 0);
  const std::string raw = readAll(dir.file("gdal.raw"));
  // The raw file must hold exactly 4 * 25 * 401 = 40100 bytes before memcpy fills the vector from
  // it.
  ASSERT_EQ(raw.size(), sizeof(float) * kColumns * kRows);
  std::vector<float> gdal(kColumns * kRows);
  std::memcpy(gdal.data(), raw.data(), raw.size());

  run("Dem-Import", "NEW", {dem});
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  // Both dimensions are asserted before the loop, which indexes the matrix by them.
  ASSERT_EQ(h.ImgXXXX, kColumns);
  ASSERT_EQ(h.ImgYYYY, kRows);
  // GDAL's rows run from the north, the image's from the south.
  const FIXMatrix& m = RMMatrix(0);
  for (int32_t k = 0; k < kRows; ++k)
    for (int32_t c = 0; c < kColumns; ++c) {
      // Matrix indices start at 1: k = 0 is image row 401 and k = 400 is row 1. The values are
      // small whole numbers, which a float holds exactly, so plain equality is enough.
      ASSERT_EQ(m(c + 1, kRows - k, 1), gdal[k * kColumns + c]) << "row " << k << " column " << c;
      // Checking the formula too catches an error that GDAL's writing and reading would share.
      ASSERT_EQ(m(c + 1, kRows - k, 1), modelValue(k, c));
    }
  EXPECT_EQ(m(4, kRows - 5, 1), -32767) << "a void stays as written";
  // GDAL writes the corner pixel centres (7.005, 46.005) and (7.245, 50.005) into the
  // quadrangle; taken as the outer edges of 25 profiles they give a pixel of 0.0096 degree,
  // and the corner centres lie 0.0048 inside them.
  EXPECT_DOUBLE_EQ(DemState.DEMPixelSize, 0.0096);
  EXPECT_EQ(formatFixed(h.GeoSWPX), "7.0098");
  EXPECT_EQ(formatFixed(h.GeoSWPY), "46.0098");
  EXPECT_EQ(formatFixed(h.GeoNEPX), "7.2402");
  EXPECT_EQ(formatFixed(h.GeoNEPY), "50.0002");
  // The levels match the header's minimum and maximum; the voids at -32767 do not lower the first.
  EXPECT_EQ(formatFixed(h.RadWLev), "-200");
  EXPECT_EQ(formatFixed(h.RadBLev), "2799");
}

TEST_F(DemByGdal, ProfilesBeyondTheFrameEndWith84) {
  // 100 elevations: the first record's 146 fields reach row 146, 30 beyond the frame.
  const std::string path = makeDem("short", 3, 100);
  // The answer has to be queued before the run, which raises one message box.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Dem-Import", "NEW", {path});
  EXPECT_EQ(FIXErrCode, 84);
  EXPECT_EQ(ui.boxes.size(), 1u);
  const FIXMatrix& m = RMMatrix(0);
  // The first profile is stored completely before the import stops. Row 1 is the southern end, k =
  // 99: 3663 % 3000 - 200 = 463. With three columns and 100 rows the model contains neither void.
  for (int32_t r = 1; r <= 100; ++r) ASSERT_EQ(m(1, r, 1), modelValue(100 - r, 0)) << r;
  // The second profile was not stored: its southernmost elevation would be 474.
  EXPECT_EQ(m(2, 1, 1), -9999);
  // The image keeps its import name even though the run ended with an error.
  EXPECT_EQ(RMFile[0], "<Dem imported from " + path + ">");
}

}  // namespace
}  // namespace qlb::test
