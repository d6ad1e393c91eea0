/*
 * Checks the commands that change the accumulator's header (grey levels, data type, resolution),
 * along with undo and the dump windows. Each test fills register 0, sends a command through the
 * fixture's send and compares header, pixels, flags and status text with the expected result. The
 * request that send returns matters as well, because operations write limited or corrected
 * parameters back into it. The resolution tests share two helpers, one that builds a header with
 * known geometry and one that computes the resolution from it.
 */
#include "registers/header_commands.h"

#include <cmath>

#include "fix/coords.h"
#include "image_param_fixture.h"

namespace qlb::test {
namespace {

class HeaderCommands : public ImageParamTest {};

TEST_F(HeaderCommands, LevelsAreLimitedAndStoredWithFourDecimals) {
  struct Case {
    double black, white;
    double limitedBlack, limitedWhite;
    int64_t rawBlack, rawWhite;
  };
  // Levels are limited to +-1E12 and stored as integers of 1/10000: 7.25 becomes 72500. In the
  // third case 12.34565 gives 123456.5 and is stored as 123456.
  const Case cases[] = {
      {2E12, -5, 1E12, -5, 10000000000000000, -50000},
      {-3E12, 7.25, -1E12, 7.25, -10000000000000000, 72500},
      {12.34565, 1E12, 12.34565, 1E12, 123456, 10000000000000000},  // half to even
      {0, 255, 0, 255, 0, 2550000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.black);
    putImage(0, 3, 2, 1);
    const FIXMatrix before = RM00;
    // Emptied in each round, so that the list checked below holds only what this command showed.
    ui.shownRegisters.clear();
    CommandRequest r = send("SWPegelSetzen", "HDR", 0, 0, 0, 0, c.black, c.white);
    EXPECT_EQ(FIXErrCode, 0);
    // The request gets the limited value but not the rounded one: 12.34565 comes back with all its
    // decimals, and only the header has four.
    EXPECT_EQ(r.D1, c.limitedBlack);
    EXPECT_EQ(r.D2, c.limitedWhite);
    EXPECT_EQ(RMHdr[0].RadBLev.raw(), c.rawBlack);
    EXPECT_EQ(RMHdr[0].RadWLev.raw(), c.rawWhite);
    EXPECT_TRUE(RM00 == before);
    EXPECT_EQ(RMAccHdrChanged, -1);
    // Levels live in the header alone, so the pixels must not be marked as changed.
    EXPECT_EQ(RMAccChanged, 0);
    EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
    RMAccHdrChanged = 0;
  }
}

TEST_F(HeaderCommands, DataTypeSetsTheNameAndClipsTheValues) {
  // A type is found by its first three letters in either case, so "SHORTER" selects SHORT. For
  // integer types halves round upwards (2.5 to 3, -2.5 to -2) before the range applies. The upper
  // limit of Tetrabyte appears as 4294967296, since a float cannot hold 4294967295 and rounds it
  // up. SINGLE, DOUBLE and COMPLEX leave the values alone.
  struct Case {
    const char* text;
    const char* startType;
    const char* type;  // as the header holds it afterwards
    const char* status;
    float in[3];
    float out[3];
  };
  const Case cases[] = {
      {"single", "BYTE", "SINGLE", "Data type 32 bit Single selected.", {12.5f, -3, 1e6f}, {12.5f, -3, 1e6f}},
      {"Byte", "SINGLE", "BYTE", "Data type 8 bit Byte selected.", {12.5f, -3, 255.6f}, {13, 0, 255}},
      {"SHORTER", "SINGLE", "SHORT", "Data type 16 bit Short selected.", {2.5f, -2.5f, 40000}, {3, -2, 32767}},
      {"tet", "SINGLE", "TETRABYT", "Data type 32 bit Tetrabyte selected.", {2.5f, -1, 5e9f}, {3, 0, 4294967296.0f}},
      {"oct", "SINGLE", "OCTABYT", "Data type 64 bit Octabyte selected.", {2.5f, -9999, 1}, {3, 0, 1}},
      {"Dou", "BYTE", "DOUBLE", "Data type 64 bit Double selected. (Internal only Single precision use)",
       {1.25f, -9999, 1e30f}, {1.25f, -9999, 1e30f}},
      {"com", "BYTE", "COMPLEX", "Data type 64 bit Complex selected. (Internal only real part use.)",
       {1.25f, -9999, 1e30f}, {1.25f, -9999, 1e30f}},
      // An unknown type keeps the header's type, and the values are clipped to it.
      {"xyz", "SHORT", "SHORT", "", {2.5f, -9999, 40000}, {3, -9999, 32767}},
      {"", "BYTE", "BYTE", "", {2.5f, -9999, 400}, {3, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    putImage(0, 3, 1, 1);
    RMHdr[0].ImgDTyp = c.startType;
    for (int x = 1; x <= 3; ++x) RM00(x, 1, 1) = c.in[x - 1];
    send("SetDatatype", "UNI", 0, 0, 0, 0, 0, 0, c.text);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), c.type);
    EXPECT_EQ(ui.statusText(), c.status);
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(RM00(x, 1, 1), c.out[x - 1]) << x;
    // Set in each case, even where no value changed.
    EXPECT_EQ(RMAccChanged, -1);
  }
  // The seven-letter name is completed by the header check.
  FIXHdrCheck(RMHdr[0]);
  putImage(0, 2, 2, 1);
  send("SetDatatype", "UNI", 0, 0, 0, 0, 0, 0, "oct");
  FIXHdrCheck(RMHdr[0]);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "OCTABYTE");
}

TEST_F(HeaderCommands, UndoTwice) {
  putImage(0, 4, 3, 2, 0.25f, "image.fix");
  RMHdr[0].ImgDTyp = "SINGLE";
  const FIXMatrix original = RM00;
  const FIXHeader originalHdr = RMHdr[0];

  send("SetDatatype", "UNI", 0, 0, 0, 0, 0, 0, "byte");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUndoValid, -1);
  // Makes sure that the conversion altered the pixels; otherwise the comparison after the undo
  // would prove nothing.
  EXPECT_FALSE(RM00 == original);

  send("Rückgängig", "MOV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == original);
  EXPECT_EQ(RMHdr[0], originalHdr);  // the former data type too
  // An undo uses up its image, which is why the second one below is refused.
  EXPECT_EQ(RMUndoValid, 0);
  EXPECT_EQ(RMFile[0], "<Lost file connection by failing move>");
  EXPECT_EQ(ui.statusText(), "Undo executed - last operation cancelled.");
  EXPECT_TRUE(ui.boxes.empty());

  ui.boxAnswers.push_back(MsgAnswer::Ok);
  send("Rückgängig", "MOV");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Undo");
  EXPECT_EQ(ui.boxes[0].text, "No Undo image available.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Function »Rückgängig«: Abort before execution");
  EXPECT_TRUE(RM00 == original);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Undo failed."),
            ui.statusHistory.end());
}

TEST_F(HeaderCommands, UndoWithAnEmptyOperandRegister) {
  putImage(0, 2, 2, 1);
  const FIXMatrix original = RM00;
  RMUndoValid = -1;
  // Undo reads register 4. The valid flag alone is not enough: with that register marked as empty
  // the command fails and leaves the accumulator untouched.
  RMUsed[4] = 0;
  send("Rückgängig", "MOV");
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_TRUE(RM00 == original);
}

TEST_F(HeaderCommands, DumpWindowsOpenInTheirMode) {
  std::vector<int16_t> opened;
  // Replaces the real window and records the mode at the moment of opening. The lambda refers to a
  // local vector, so it must not outlive the test; the fixture's TearDown removes it.
  setDumpWindowOpener([&] { opened.push_back(DMPEditMode); });
  send("Dump", "NIL");
  send("Dump/Edit", "NIL");
  send("Dump/Edit", "WON");
  send("Dump", "NIL");
  EXPECT_EQ(opened, (std::vector<int16_t>{0, -1, -1, 0}));
  EXPECT_EQ(FIXErrCode, 0);
}

// A 5 x 5 image with 25 geo units per pixel from (1000, 2000) in metres.
void resolutionHeader(FIXHeader& h, double pixel, double scale) {
  int32_t x = 5, y = 5;
  uint8_t b = 1;
  FIXHdrInit(h, x, y, b, 0, "SINGLE");
  h.GeoNUni = "M";
  h.GeoSWPX = Fixed4::fromInt(1000);
  h.GeoSWPY = Fixed4::fromInt(2000);
  // Corners are pixel centres, so five pixels span only four steps: with 25 per pixel the east
  // corner is 1000 + 4 * 25 = 1100.
  h.GeoNEPX = Fixed4::fromDouble(1000 + 4 * pixel);
  h.GeoNEPY = Fixed4::fromDouble(2000 + 4 * pixel);
  h.GeoScaX = Fixed4::fromDouble(scale);
  h.GeoScaY = Fixed4::fromDouble(scale);
}

// Pixels per centimetre at the header's scale: at 1 : 25000 one centimetre covers 250 m, which is
// 10 pixels of 25 m.
double pixelsPerCm(const FIXHeader& h) {
  FIXCoordParamsOut c;
  FIXCoordParams(h, c);
  return c.pixelsPerCmX;
}

TEST_F(HeaderCommands, ResolutionByScale) {
  putImage(0, 5, 5, 1);
  resolutionHeader(RMHdr[0], 25, 25000);
  ASSERT_DOUBLE_EQ(pixelsPerCm(RMHdr[0]), 10);
  const FIXHeader before = RMHdr[0];
  // Mode 1 keeps the geometry and adapts the scale: 25000 * 20 / 10 = 50000.
  CommandRequest r = send("Bildauflösung umstellen", "HDR", 1, 0, 0, 0, 20);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r.L1, 1);
  EXPECT_EQ(RMHdr[0].GeoScaX, Fixed4::fromInt(50000));
  EXPECT_EQ(RMHdr[0].GeoScaY, Fixed4::fromInt(50000));
  EXPECT_EQ(RMHdr[0].GeoSWPX, before.GeoSWPX);
  EXPECT_EQ(RMHdr[0].GeoNEPY, before.GeoNEPY);
  EXPECT_EQ(ui.statusText(), "Image resolution changed by scale changing 1 : 25000 to 1 : 50000.");
  EXPECT_NEAR(pixelsPerCm(RMHdr[0]), 20, 1E-9);
  EXPECT_EQ(RMAccHdrChanged, -1);
}

TEST_F(HeaderCommands, ResolutionByGeoCoordinates) {
  // Mode 7 acts as mode 2 and is written back as 2.
  for (int32_t mode : {2, 7}) {
    SCOPED_TRACE(mode);
    putImage(0, 5, 5, 1);
    resolutionHeader(RMHdr[0], 2.5, 2500);
    ASSERT_DOUBLE_EQ(pixelsPerCm(RMHdr[0]), 10);
    CommandRequest r = send("Bildauflösung umstellen", "HDR", mode, 0, 0, 0, 20);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, 2);
    // Mode 2 keeps the scale and halves the pixel from 2.5 to 1.25. The south-west corner moves to
    // 1000 - 1.25 = 998.75, and four steps of 1.25 lead to 1003.75 for the north-east one.
    EXPECT_EQ(RMHdr[0].GeoSWPX, Fixed4::fromDouble(998.75));
    EXPECT_EQ(RMHdr[0].GeoSWPY, Fixed4::fromDouble(1998.75));
    EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(1003.75));
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(2003.75));
    EXPECT_EQ(RMHdr[0].GeoScaX, Fixed4::fromInt(2500));
    double px, py;
    FIXCoordPixelSize(RMHdr[0], px, py);
    EXPECT_EQ(px, 1.25);
    EXPECT_EQ(py, 1.25);
    EXPECT_NEAR(pixelsPerCm(RMHdr[0]), 20, 1E-9);
    EXPECT_EQ(ui.statusText(), "Image resolution changed by geo coordinates redefinition.");
  }
}

TEST_F(HeaderCommands, ResolutionModeBelowOneAndZeroResolution) {
  putImage(0, 5, 5, 1);
  resolutionHeader(RMHdr[0], 25, 25000);
  const FIXHeader before = RMHdr[0];
  // Mode 0 changes nothing and is no error; the status line keeps the text that announced the
  // command.
  send("Bildauflösung umstellen", "HDR", 0, 0, 0, 0, 20);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0], before);
  EXPECT_EQ(ui.statusText(), "Operation »Bildauflösung umstellen« angewiesen.");

  // A wanted resolution of 0 divides by zero: the engine reports the failure.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  send("Bildauflösung umstellen", "HDR", 1, 0, 0, 0, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Error during Bildauflösung umstellen"), std::string::npos);
  EXPECT_NE(FIXErrCode, 0);
  // The failed division must not leave a half-changed header behind.
  EXPECT_EQ(RMHdr[0], before);
}

}  // namespace
}  // namespace qlb::test
