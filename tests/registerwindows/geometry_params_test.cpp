// The geometry parameters dialog without a window: the "Show data" report, the unit buttons
// and what they write, the limits of typed values, the border boxes, Reset, Abort, the
// close box and the Continue decisions with the file on disk.

#include "registerwindows/geometry_params.h"

#include <gtest/gtest.h>

#include "header_dialog_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Compares the text of geometryReport and the state of GeometryParamsModel with values worked out
// by hand. The GeometryReport tests build a FIXHeader directly and check the report, whole or by
// line number. The GeometryDialog tests share RMHdr[0] with the model: the fixture fills it,
// load() takes the fields from it, edits and clicks write straight back to it, and leaving the
// dialog keeps or restores it. They then read the header, the RMAccHdrChanged flag and the boxes
// recorded in ui. A test that needs a different header must set it before load().
FIXHeader reportHeader(int32_t x, int32_t y, double swx, double swy, double nex, double ney, const char* unit,
                       double scale) {
  FIXHeader h;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "SINGLE");
  h.GeoSWPX = Fixed4::fromDouble(swx);
  h.GeoSWPY = Fixed4::fromDouble(swy);
  h.GeoNEPX = Fixed4::fromDouble(nex);
  h.GeoNEPY = Fixed4::fromDouble(ney);
  h.GeoNUni = unit;
  h.GeoScaX = h.GeoScaY = Fixed4::fromDouble(scale);
  return h;
}

std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = report.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(report.substr(start, at - start));
  EXPECT_EQ(start, report.size()) << "every line ends in CR LF";
  return lines;
}

// 3 x 2 pixels 2 units apart in unit F (0.01 mm) with scale 0, counted as 1: a map pixel is
// 0.02 mm, so 1270 dpi and 500 dpcm.
TEST(GeometryReport, FineUnitWithScaleZero) {
  // Three columns have two gaps, so a pixel is (14 - 10) / 2 = 2 units wide. Pixel-is-centre
  // measures from first to last centre, 2 x 2 = 4, while pixel-is-vertex counts whole pixels, 3 x
  // 2 = 6.
  const FIXHeader h = reportHeader(3, 2, 10, 20, 14, 22, "F", 0);
  // The report is compared byte for byte, so a change of wording or padding in it has to be made
  // here as well. The header part prints the stored scale, 1 : 0, while the factor 0.01 below it
  // is reckoned with 1.
  EXPECT_EQ(geometryReport(h),
            "\r\n"
            "FIXIMAGE HEADER DATA\r\n"
            "\r\n"
            "  Image size:                    3 x 2\r\n"
            "  Geo coordinates SW pixel:      10.0000, 20.0000\r\n"
            "  Geo coordinates NE pixel:      14.0000, 22.0000\r\n"
            "  Reference unit:                Fine unit (0.01 Millimeters) (F)\r\n"
            "  Reference scale (X/Y):         1 : 0, 1 : 0\r\n"
            "\r\n"
            "\r\n"
            "GEO COORDINATES\r\n"
            "\r\n"
            "Geo coordinaten don't have an unit. Reference unit use only to transform them into output "
            "coordinates.\r\n"
            "\r\n"
            "  Nature size (pixel-is-vertex):               6.00000000 F    x              4.00000000 F   \r\n"
            "  Nature size (pixel-is-centre):               4.00000000 F    x              2.00000000 F   \r\n"
            "  Pixel size in nature:                        2.00000000 F    x              2.00000000 F   \r\n"
            "\r\n"
            "\r\n"
            "OUTPUT COORDINATES\r\n"
            "\r\n"
            "Output coordinates are millimeter coordinates on a map or output (paper) sheet.\r\n"
            "\r\n"
            "  Map size (pixel-is-vertex):                  0.06000000 mm   x              0.04000000 mm\r\n"
            "  Map size (pixel-is-centre):                  0.04000000 mm   x              0.02000000 mm\r\n"
            "  Pixel size on map:                           0.02000000 mm   x              0.02000000 mm\r\n"
            "\r\n"
            "  Map resolution (X/Y):                     1270.00000000 dpi              1270.00000000 dpi  \r\n"
            "                                             500.00000000 dpcm              500.00000000 dpcm  \r\n"
            "\r\n"
            "FACTORS\r\n"
            "\r\n"
            "  Geo to output (X/Y):                         0.01000000                     0.01000000    \r\n"
            "  Output to geo (X/Y):                       100.00000000                   100.00000000    \r\n"
            "\r\n"
            "\r\n"
            "MISCELLEANOUS\r\n"
            "\r\n"
            "  Reference unit im m:                         0.00001000 m   \r\n"
            "\r\n"
            "  Image size (m) (pix-is-vertex):              0.00006000 m    x              0.00004000 m\r\n"
            "  Image size (m) (pix-is-centre):              0.00004000 m    x              0.00002000 m\r\n"
            "  Pixel size (m):                              0.00002000 m    x              0.00002000 m\r\n");
}

// One degree per pixel at 1 : 1000000: 111.195 mm a map pixel, 111195 m a degree.
TEST(GeometryReport, Degrees) {
  // Two columns 1 degree apart give 111195 m / 1000000 = 111.195 mm, and 25.4 / 111.195 = 0.2284
  // dpi. X and Y come out equal at latitude 47, so a degree of longitude counts as long as a
  // degree of latitude.
  const std::vector<std::string> l = reportLines(geometryReport(reportHeader(2, 2, 8, 47, 9, 48, "DEGREE", 1000000)));
  // An assertion and not an expectation, because the fixed indices below would read past the end
  // of a shorter report.
  ASSERT_EQ(l.size(), 43u);
  EXPECT_EQ(l[6], "  Reference unit:                Degree (\u00b0)");
  EXPECT_EQ(l[7], "  Reference scale (X/Y):         1 : 1000000, 1 : 1000000");
  EXPECT_EQ(l[14], "  Nature size (pixel-is-vertex):               2.00000000 \u00b0    x              2.00000000 \u00b0   ");
  EXPECT_EQ(l[25], "  Pixel size on map:                         111.19500000 mm   x            111.19500000 mm");
  EXPECT_EQ(l[27], "  Map resolution (X/Y):                        0.22842754 dpi                 0.22842754 dpi  ");
  EXPECT_EQ(l[28], std::string(33, ' ') + "              0.08993210 dpcm                0.08993210 dpcm  ");
  EXPECT_EQ(l[33], "  Output to geo (X/Y):                         0.00899321                     0.00899321    ");
  EXPECT_EQ(l[38], "  Reference unit im m:                    111195.00000000 m   ");
  EXPECT_EQ(l[40], "  Image size (m) (pix-is-vertex):         222390.00000000 m    x         222390.00000000 m");
}

TEST(GeometryReport, UnitNamesAndLabels) {
  // Lower-case spellings are recognised too, an empty unit counts as E, and an unknown one is
  // presumed to be 0.10 mm. The backslash in the last row keeps the two question marks and the
  // bracket from being read as a trigraph.
  const struct {
    const char* unit;
    const char* line;
  } rows[] = {
      {"KM", "Kilometer (km)"},  {"Meter", "Meter (m)"},         {"M", "Meter (m)"},
      {"cm", "Centimeter (cm)"}, {"MM", "Millimeter (mm)"},      {"MY", "Micrometer (\u00b5)"},
      {"INCH", "Inch (\")"},     {"", "Default unit (0.10 Millimeters) (E)"},
      {"XY", "<Unknown. Presumption: Default pixel \u00e0 0.10 millimeter> (?\?)"},
  };
  for (const auto& r : rows) {
    const std::vector<std::string> l = reportLines(geometryReport(reportHeader(2, 2, 0, 0, 1, 1, r.unit, 1)));
    ASSERT_EQ(l.size(), 43u);
    EXPECT_EQ(l[6], std::string("  Reference unit:                ") + r.line) << r.unit;
  }
}

// A field holds 23 characters of the pattern and a blank; a longer value keeps its last 21
// characters behind "**".
TEST(GeometryReport, NumberFields) {
  // 12345678901234.50000000 has exactly 23 characters and still fits behind the blank. A minus
  // sign makes it 24, so the front is cut, sign included, and the "**" is the only trace of the
  // loss.
  const struct {
    double v;
    const char* field;
  } rows[] = {
      {6, "              6.00000000"},
      {-0.5, "             -0.50000000"},
      {12345678901234.5, " 12345678901234.50000000"},
      {-12345678901234.5, "**345678901234.50000000"},
      {4447800000000000, "**800000000000.00000000"},
  };
  for (const auto& r : rows) EXPECT_EQ(geometryReportField(r.v), r.field) << r.v;
  // Degrees from -1e10 to 1e10 over two columns: 4.4478e15 m does not fit.
  const std::vector<std::string> l =
      reportLines(geometryReport(reportHeader(2, 2, -1e10, -1e10, 1e10, 1e10, "DEGREE", 1)));
  // The columns lie 2e10 degrees apart, so two whole pixels are 4e10 degrees, and 4e10 x 111195 m
  // gives the 4.4478e15.
  ASSERT_EQ(l.size(), 43u);
  EXPECT_EQ(l[40], "  Image size (m) (pix-is-vertex):**800000000000.00000000 m    x**800000000000.00000000 m");
}

// The model is built with the fixture but not loaded, so a test can still change the header or the
// image before it calls load().
class GeometryDialog : public HeaderDialogTest {
 protected:
  // Focus comes first because text that is no number is replaced by what the field held at the
  // focus.
  void type(GeoField f, const std::string& text) {
    dlg.fieldFocused(f);
    dlg.fieldEdited(f, text, static_cast<int32_t>(textLength(text)));
  }
  GeometryParamsModel dlg;
};

TEST_F(GeometryDialog, OpeningFillsTheFieldsAndBoxes) {
  dlg.load();
  EXPECT_EQ(dlg.field(GeoField::SWPX).text, "1000,0");
  EXPECT_EQ(dlg.field(GeoField::NEPY).text, "2004,0");
  EXPECT_EQ(dlg.field(GeoField::MapScalXEdit).text, "25000");
  // 4 x 3 pixels over 6 x 4 units: 2 units a pixel in both directions.
  EXPECT_EQ(dlg.PIXX, "2.0");
  EXPECT_EQ(dlg.PIXY, "2.0");
  EXPECT_EQ(dlg.MapScalXShow, "1 : 25000");
  EXPECT_EQ(dlg.MapScalYShow, "1 : 50000");
  // The unit is shown padded with blanks to eight characters.
  EXPECT_EQ(dlg.RefUnitShow, "M       ");
  EXPECT_EQ(dlg.selectedUnit, 3);
  // Four groups of three, each a centre with the pixel edges half a pixel, here 1 unit, to either
  // side: north and south run from top to bottom (2005, 2004, 2003), west and east from left to
  // right (999, 1000, 1001).
  const std::array<std::string, kGeoBorderCount> borders = {"2005.0000", "2004.0000", "2003.0000", "2001.0000",
                                                            "2000.0000", "1999.0000", "999.0000",  "1000.0000",
                                                            "1001.0000", "1005.0000", "1006.0000", "1007.0000"};
  EXPECT_EQ(dlg.borders, borders);
  EXPECT_EQ(RMAccHdrChanged, 0);
  dlg.helpClicked();
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Geo-Parameter"});
}

TEST_F(GeometryDialog, BorderBoxesOfOneAndTwoColumnImages) {
  // One column, one row: a pixel of 1 whatever the coordinates say.
  putImage(0, 1, 1, 1);
  // With one column there is no gap to divide 9 - 5 by, so the pixel size stays 1 and each edge
  // lies 0.5 from its own coordinate.
  RMHdr[0].GeoSWPX = Fixed4::fromDouble(5);
  RMHdr[0].GeoNEPX = Fixed4::fromDouble(9);
  RMHdr[0].GeoSWPY = Fixed4::fromDouble(7);
  RMHdr[0].GeoNEPY = Fixed4::fromDouble(7);
  GeometryParamsModel one;
  one.load();
  EXPECT_EQ(one.PIXX, "1.0");
  EXPECT_EQ(one.PIXY, "1.0");
  const std::array<std::string, kGeoBorderCount> oneBorders = {"7.5000", "7.0000", "6.5000", "7.5000",
                                                               "7.0000", "6.5000", "4.5000", "5.0000",
                                                               "5.5000", "8.5000", "9.0000", "9.5000"};
  EXPECT_EQ(one.borders, oneBorders);

  // Two columns 0.0005 apart, three rows over 0.001: half a pixel is 0.00025, rounded to
  // 0.0002 (half to even) before it is added.
  putImage(0, 2, 3, 1);
  RMHdr[0].GeoSWPX = Fixed4::fromDouble(-1);
  RMHdr[0].GeoNEPX = Fixed4::fromDouble(-0.9995);
  RMHdr[0].GeoSWPY = Fixed4::fromDouble(0);
  RMHdr[0].GeoNEPY = Fixed4::fromDouble(0.001);
  GeometryParamsModel two;
  two.load();
  EXPECT_EQ(two.PIXX, "0.0005");
  EXPECT_EQ(two.PIXY, "0.0005");
  // The top edge is 0.0010 + 0.0002 = 0.0012; rounding the half pixel up to 0.0003 would give
  // 0.0013.
  const std::array<std::string, kGeoBorderCount> twoBorders = {
      "0.0012", "0.0010", "0.0008", "0.0002", "0.0000", "-0.0002",
      "-1.0002", "-1.0000", "-0.9998", "-0.9997", "-0.9995", "-0.9993"};
  EXPECT_EQ(two.borders, twoBorders);
}

TEST_F(GeometryDialog, TheUnitAtOpeningSelectsAButtonAndTakesItsName) {
  // Button 0 means that none is selected, and the unit then stays as it was. That holds for
  // "METER" too, although the report knows it as a unit name. Blanks and case don't matter, and
  // the short forms DEG and IN become the full names.
  const struct {
    const char* unit;
    int32_t button;
    const char* after;
    const char* label1;
  } rows[] = {
      {"DEG", 1, "DEGREE", "SW pixel centre (Lambda)"},
      {"degree", 1, "DEGREE", "SW pixel centre (Lambda)"},
      {"  km", 2, "KM", "SW pixel centre (X)"},
      {"M", 3, "M", "SW pixel centre (X)"},
      {"METER", 0, "METER", "SW pixel centre (X)"},
      {"IN", 7, "INCH", "SW pixel centre (X)"},
      {"my", 6, "MY", "SW pixel centre (X)"},
      {"E", 8, "E", "SW pixel centre (X)"},
      {"F", 9, "F", "SW pixel centre (X)"},
      {"", 0, "", "SW pixel centre (X)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.unit);
    RMHdr[0].GeoNUni = r.unit;
    GeometryParamsModel d;
    d.load();
    EXPECT_EQ(d.selectedUnit, r.button);
    EXPECT_EQ(RMHdr[0].GeoNUni.trimmed(), r.after);
    EXPECT_EQ(d.RefUnitShow, FixText<8>(r.after).str());
    EXPECT_EQ(d.Label1, r.label1);
    EXPECT_EQ(d.Label6, r.button == 1 ? "(Phi)" : "(Y)");
  }
  // "DEG" became "DEGREE": Continue finds the unit changed and asks.
  RMHdr[0].GeoNUni = "DEG";
  // The file is needed for the question: with no file behind the accumulator, Continue sets the
  // flag without asking.
  bindToFile();
  GeometryParamsModel d;
  d.load();
  ui.boxAnswers = {MsgAnswer::No};
  d.continueClicked();
  EXPECT_EQ(ui.boxes.size(), 1u);
  // After No the changed header stays in memory, and -1 marks it as not saved.
  EXPECT_EQ(RMAccHdrChanged, -1);
}

TEST_F(GeometryDialog, ClickingAUnitWritesItsName) {
  dlg.load();
  // In button order, so button i writes names[i - 1].
  const char* const names[] = {"DEGREE", "KM", "M", "CM", "MM", "MY", "INCH", "E", "F"};
  // The same dialog takes all nine clicks in turn, so the step from DEGREE to KM also checks that
  // the labels go back from Lambda and Phi to X and Y.
  for (int32_t i = 1; i <= 9; ++i) {
    dlg.unitClicked(i);
    EXPECT_EQ(dlg.selectedUnit, i);
    EXPECT_EQ(RMHdr[0].GeoNUni.trimmed(), names[i - 1]);
    EXPECT_EQ(dlg.RefUnitShow, FixText<8>(names[i - 1]).str());
    EXPECT_EQ(dlg.Label2, i == 1 ? "NE pixel centre (Lambda)" : "NE pixel centre (X)");
    EXPECT_EQ(dlg.Label7, i == 1 ? "(Phi)" : "(Y)");
  }
}

TEST_F(GeometryDialog, TypedValuesAreLimitedAndRounded) {
  dlg.load();
  // Coordinates are held within plus or minus 1e10, which is 1e14 in ten-thousandths. A scale
  // loses its sign, stops at 1e13, and becomes 1 when it is zero or rounds to zero, as 0,00004
  // does. Comma and point both serve as decimal sign.
  const struct {
    GeoField field;
    const char* typed;
    int64_t raw;  // the header field afterwards, in ten-thousandths
  } rows[] = {
      {GeoField::SWPX, "20000000000", 100000000000000},
      {GeoField::SWPY, "-20000000000", -100000000000000},
      {GeoField::NEPX, "1,23456", 12346},
      {GeoField::NEPY, "7.5", 75000},
      {GeoField::MapScalXEdit, "0", 10000},
      {GeoField::MapScalXEdit, "-5", 50000},
      {GeoField::MapScalYEdit, "20000000000000", 100000000000000000},
      {GeoField::MapScalYEdit, "0,00004", 10000},
      {GeoField::MapScalYEdit, "12,34567", 123457},
      {GeoField::NEPX, "", 0},
  };
  // The rows run on one dialog without a reload, so the last row for a field decides what the
  // checks after the loop see: 7.5 in NEPY, nothing in NEPX and 12,34567 in the Y scale.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    type(r.field, r.typed);
    const FIXHeader& h = RMHdr[0];
    // Indexed by the value of GeoField, so the order here must match the order of that
    // enumeration.
    const Fixed4 values[] = {h.GeoSWPX, h.GeoSWPY, h.GeoNEPX, h.GeoNEPY, h.GeoScaX, h.GeoScaY};
    EXPECT_EQ(values[static_cast<size_t>(r.field)].raw(), r.raw);
  }
  // An empty field reads 0 and shows "0"; a "." typed shows as ",".
  EXPECT_EQ(dlg.field(GeoField::NEPX).text, "0");
  EXPECT_EQ(dlg.field(GeoField::NEPY).text, "7,5");
  EXPECT_EQ(dlg.MapScalYShow, "1 : 12.3457");

  // Text that is no number gives way to the field's value at the focus.
  dlg.fieldFocused(GeoField::NEPY);
  dlg.fieldEdited(GeoField::NEPY, "7,5x", 4);
  EXPECT_EQ(dlg.field(GeoField::NEPY).text, "7,5");
  EXPECT_EQ(RMHdr[0].GeoNEPY.raw(), 75000);
  // A field of 16 characters holds no more.
  type(GeoField::SWPX, "12345678901234567");
  // The field keeps its first 16 characters as typed, while the header takes the value limited to
  // 1e10; the text shown can therefore exceed what is stored.
  EXPECT_EQ(dlg.field(GeoField::SWPX).text, "1234567890123456");
  EXPECT_EQ(RMHdr[0].GeoSWPX.raw(), 100000000000000);
}

TEST_F(GeometryDialog, ResetRestoresTheHeaderAndRefillsOnlyTheSouthWestFields) {
  dlg.load();
  // Copied after load(), which may itself rewrite the unit name.
  const FIXHeader opened = RMHdr[0];
  type(GeoField::SWPX, "1,5");
  type(GeoField::SWPY, "-3");
  type(GeoField::NEPX, "77");
  type(GeoField::NEPY, "88");
  type(GeoField::MapScalXEdit, "1000");
  dlg.unitClicked(2);
  // (77 - 1.5) / 3 gaps = 25.1666667, so the pixel size follows each edit.
  EXPECT_EQ(dlg.PIXX, "25.1666667");
  dlg.resetClicked();
  EXPECT_EQ(RMHdr[0], opened);
  // Reset writes "1000" where load() wrote "1000,0".
  EXPECT_EQ(dlg.field(GeoField::SWPX).text, "1000");
  EXPECT_EQ(dlg.field(GeoField::SWPY).text, "2000");
  EXPECT_EQ(dlg.field(GeoField::NEPX).text, "77");
  EXPECT_EQ(dlg.field(GeoField::NEPY).text, "88");
  EXPECT_EQ(dlg.field(GeoField::MapScalXEdit).text, "1000");
  EXPECT_EQ(dlg.selectedUnit, 3);
  // Reckoned from the restored header, (1006 - 1000) / 3, and not from the 77 still standing in
  // the field.
  EXPECT_EQ(dlg.PIXX, "2.0");
  EXPECT_EQ(dlg.MapScalXShow, "1 : 25000");
  // Nothing changed: Continue asks nothing.
  dlg.continueClicked();
  EXPECT_TRUE(ui.boxes.empty());
  // No file is bound here, so a changed header would bring no box either; it is the flag, which
  // would then be -1, that shows the header counts as unchanged.
  EXPECT_EQ(RMAccHdrChanged, 0);
}

TEST_F(GeometryDialog, AbortAndTheCloseBoxPutTheValuesBack) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Abort");
    // Each pass needs its own starting header and its own model, since the first pass ends with a
    // closed dialog.
    freshAccumulator();
    const FIXHeader opened = RMHdr[0];
    GeometryParamsModel d;
    d.load();
    d.fieldEdited(GeoField::NEPY, "5", 1);
    d.fieldEdited(GeoField::MapScalYEdit, "7", 1);
    d.unitClicked(9);
    // Makes sure the edits reached the header; otherwise the comparison after closing would pass
    // without anything having been restored.
    EXPECT_NE(RMHdr[0], opened);
    if (closeBox)
      d.closeBoxClicked();
    else
      d.abortClicked();
    EXPECT_TRUE(d.closed);
    EXPECT_EQ(RMHdr[0], opened);
    EXPECT_EQ(RMAccHdrChanged, 0);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST_F(GeometryDialog, ContinueDecisions) {
  // Declared outside the callbacks because all three work on the same model, which the first one
  // replaces for every row of the table.
  std::unique_ptr<GeometryParamsModel> d;
  runContinueTable([&] {
        d = std::make_unique<GeometryParamsModel>();
        d->load();
      },
      [&] { d->fieldEdited(GeoField::NEPX, "1012", 4); },
      [&] { d->continueClicked(); },
      [](const FIXHeader& h) { return h.GeoNEPX == Fixed4::fromInt(1012); }, 0);
}

TEST_F(GeometryDialog, ShowDataShowsTheReportInTheTextWindow) {
  dlg.load();
  dlg.showDataClicked();
  ASSERT_EQ(ui.textWindows.size(), 1u);
  const TextWindowRequest& w = ui.textWindows[0];
  EXPECT_EQ(w.title, "Image geometry parameters");
  EXPECT_TRUE(w.monospaced);
  EXPECT_TRUE(w.modal);
  EXPECT_FALSE(w.editable);
  // The wording is covered by the report tests, so it is enough that the window gets the report of
  // the current header; the size 4 x 3 below ties it to the fixture's image.
  EXPECT_EQ(w.text, geometryReport(RMHdr[0]));
  EXPECT_EQ(reportLines(w.text)[3], "  Image size:                    4 x 3");
}

}  // namespace
}  // namespace qlb::test
