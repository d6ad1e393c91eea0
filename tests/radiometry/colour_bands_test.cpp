// Colour separation into the single-band registers and the syntheses from them, through
// the command engine: the round trip, the band limit, the band check, refusals, progress
// and abort.

#include <cstring>
#include <random>
#include <string>

#include "colour_fixture.h"
#include "radiometry/colour.h"

namespace qlb::test {
namespace {

// Each test fills global registers, runs a command or calls the routine itself, and then compares
// matrices, headers, file names and status texts. Separation reads RM00 and spreads its bands over
// RM10 upwards; a synthesis goes the other way, after the engine has put the old RM00 into RM04.
// Registers, FIXErrCode and the fake user interface are shared state, so loops set them up again
// for each case. Box answers and poll hooks have to be in place before the command runs.
class ColourBands : public ColourTest {
 protected:
  // Registers 10 .. 10 + n - 1: W x H MONO images in use, all with the same geo corners.
  static void bandRegisters(int n, int32_t W = 6, int32_t H = 4) {
    // Register 10 + k holds the value k + 1, which is also its band number in a synthesis, so a
    // swapped or repeated band shows in the pixel values.
    for (int k = 0; k < n; ++k) constant(10 + k, W, H, 1, static_cast<float>(k + 1));
  }
  bool saw(const std::string& text) const { return statusSeen(text); }
};

TEST_F(ColourBands, SeparationThenSynthesisReproducesTheImageExactly) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-300.0f, 300.0f);
  int k = 0;
  // The counter makes each seventh value the empty marker. The frame is filled with these values
  // too, so the later comparisons cover empty pixels and the frame as well as the image.
  image(0, 23, 17, 3, [&](int32_t, int32_t, int32_t) { return ++k % 7 == 0 ? kEmptyPixel : value(rng); });
  FIXHeader& h = RMHdr[0];
  h.GeoSWPX = Fixed4::fromDouble(1000.5);
  h.GeoNEPY = Fixed4::fromDouble(-20.25);
  h.RadBLev = Fixed4::fromInt(200);
  h.RadWLev = Fixed4::fromInt(20);
  h.ComTitl = "Relief";
  RMFile[0] = "/data/relief.fix";
  const FIXMatrix original = RM00;
  const FIXHeader header = RMHdr[0];
  constant(4, 2, 2, 1, 42);  // the undo copy: a separation makes none
  const FIXMatrix undo = RM04;
  constant(13, 3, 3, 1, 13);  // beyond the source's bands: untouched
  const FIXMatrix rm13 = RM13;

  run("Farbe trennen", "NIL");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(saw("Color separation: finished."));
  const char* names[] = {"<Single band I>", "<Single band II>", "<Single band III>"};
  for (int32_t j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    const int32_t r = 9 + j;
    FIXHeader want = header;
    // Only the colour model and the band count may differ from the source header; corners, levels
    // and title have to carry over.
    want.RadMode = "MONO";
    want.ImgNofB = 1;
    EXPECT_EQ(RMHdr[r], want);
    EXPECT_EQ(RMFile[r], names[j - 1]);
    EXPECT_EQ(RMUsed[r], -1);
    const FIXMatrix& m = RMMatrix(r);
    ASSERT_EQ(m.lbound(1), -15);
    // The frame adds columns -15 to 0 on the left and 16 on the right: 23 columns end at 39.
    ASSERT_EQ(m.ubound(1), 23 + 16);
    ASSERT_EQ(m.lbound(2), -15);
    ASSERT_EQ(m.ubound(2), 17 + 16);
    ASSERT_EQ(m.ubound(3), 1);
    // The band is the slowest index, so band j lies in one contiguous run from its corner (-15,
    // -15). Comparing bytes demands the same bits, not just equal numbers.
    EXPECT_EQ(std::memcmp(m.data(), original.ptr(-15, -15, j), m.count() * sizeof(float)), 0);
  }
  EXPECT_TRUE(RM13 == rm13);
  EXPECT_TRUE(RM00 == original);
  EXPECT_EQ(RMHdr[0], header);
  EXPECT_TRUE(RM04 == undo);

  run("Farbe RGB-verbinden", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(saw("RGB color synthesis: Finished."));
  EXPECT_TRUE(RM00 == original);
  EXPECT_EQ(RMHdr[0], header);
  EXPECT_EQ(RMFile[0], "<Synthesized RGB image>");
  // RM00 still held the original when the synthesis began, so the undo copy equals both the old
  // and the new image.
  EXPECT_TRUE(RM04 == original);  // the synthesis can be undone
}

TEST_F(ColourBands, SeparationTakesAtMostEightBands) {
  struct Case {
    int32_t bands;
    bool warning;
    int32_t written;  // RM10 .. RM(9 + written)
  };
  for (const Case c : {Case{10, true, 8}, Case{8, false, 8}, Case{1, false, 1}}) {
    SCOPED_TRACE(c.bands);
    // Without this, the registers filled by the 10-band and 8-band cases would still count as in
    // use when the 1-band case expects RM11 to RM17 to be free.
    resetRegisters();
    ui.boxes.clear();
    image(0, 5, 4, c.bands, [](int32_t x, int32_t y, int32_t b) { return 100 * b + 10 * y + x; });
    if (c.warning) ui.boxAnswers.push_back(MsgAnswer::Ok);
    run("Farbe trennen", "NIL");
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(ui.boxes.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(ui.boxes[0].text, "Warning: More than 8 channels. Only 1st to 8th channel.");
      EXPECT_EQ(ui.boxes[0].title, "Color separation");
      EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    }
    for (int32_t j = 1; j <= 8; ++j) EXPECT_EQ(RMUsed[9 + j], j <= c.written ? -1 : 0) << j;
    const int32_t last = 9 + c.written;
    // With 10 bands the last register is RM17 and holds band 8: 800 + 20 + 3 = 823 at (3, 2).
    EXPECT_EQ(RMMatrix(last)(3, 2, 1), 100 * c.written + 23);
    EXPECT_EQ(RMMatrix(last)(-15, 20, 1), 100 * c.written + 200 - 15);
  }
}

TEST_F(ColourBands, BandCheckComparesAllPairsAndTheLastFailureWins) {
  struct Case {
    const char* what;
    void (*change)();
    uint8_t code;
  };
  const Case cases[] = {
      {"all alike", [] {}, 0},
      {"RM12 empty", [] { RMUsed[12] = 0; }, 57},
      {"RM10 empty", [] { RMUsed[10] = 0; }, 57},
      {"RM11 one column narrower, same geo corners",
       [] {
         // The new register is 5 wide and gets corners to match; copying the corner back from RM10
         // leaves the width as the only difference.
         constant(11, 5, 4, 1, 2);
         RMHdr[11].GeoNEPX = RMHdr[10].GeoNEPX;
       },
       67},
      {"RM12 one row lower, same geo corners",
       [] {
         constant(12, 6, 3, 1, 3);
         RMHdr[12].GeoNEPY = RMHdr[10].GeoNEPY;
       },
       68},
      {"GeoNEPY differs", [] { RMHdr[11].GeoNEPY = Fixed4::fromDouble(4.0001); }, 69},
      {"RM11 narrower, RM12 other geo corners",
       [] {
         // The last pair (RM12, RM11) differs in both width and corners. The result 69 shows that
         // the corners are compared after the width within a pair.
         constant(11, 5, 4, 1, 2);
         RMHdr[11].GeoNEPX = RMHdr[10].GeoNEPX;
         RMHdr[12].GeoSWPX = Fixed4::fromInt(2);
       },
       69},
      // The pair (RM12, RM10) fails on width and geo corners, the last pair (RM12, RM11) on
      // the width alone: its 67 overwrites the 69.
      {"RM10 other geo corners, RM12 narrower",
       [] {
         RMHdr[10].GeoSWPY = Fixed4::fromInt(-1);
         constant(12, 5, 4, 1, 3);
         RMHdr[12].GeoNEPX = RMHdr[11].GeoNEPX;
       },
       67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bandRegisters(3);
    c.change();
    // A preset code that no case expects proves that the check itself writes 0 when all registers
    // agree.
    FIXErrCode = 99;
    SUBChrBandCheck({10, 11, 12});
    EXPECT_EQ(FIXErrCode, c.code);
  }
  // A register not in use wins whatever the comparisons found.
  bandRegisters(3);
  // RM11 alone would give 67, but RM13 was not filled and so decides the result.
  constant(11, 5, 4, 1, 2);
  SUBChrBandCheck({10, 11, 12, 13});
  EXPECT_EQ(FIXErrCode, 57);
}

TEST_F(ColourBands, FailedBandCheckShowsTheCodeAndLeavesTheAccumulator) {
  constant(0, 6, 4, 3, 9);
  const FIXMatrix acc = RM00;
  const FIXHeader header = RMHdr[0];
  for (int empty : {12, 10}) {
    SCOPED_TRACE(empty);
    bandRegisters(3);
    // Only the in-use flag is cleared; matrix and header stay valid, so the refusal must come from
    // the flag. Both the last and the first register are tried.
    RMUsed[empty] = 0;
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    run("Farbe RGB-verbinden", "UNI");
    EXPECT_EQ(FIXErrCode, 57);
    ASSERT_EQ(ui.boxes.size(), 1u);  // the engine reports the code in the status field only
    EXPECT_EQ(ui.boxes[0].text, "Bild nicht vorhanden (Error code 57). Abort.");
    EXPECT_EQ(ui.boxes[0].title, "RGB color synthesis");
    EXPECT_TRUE(saw("RGB color synthesis: Bild nicht vorhanden (Error code 57). Abort."));
    EXPECT_TRUE(RM00 == acc);
    EXPECT_EQ(RMHdr[0], header);
  }
}

TEST_F(ColourBands, SynthesesTakeBandOneOfTheirRegistersWhateverTheirModel) {
  // XY needs only RM10 and RM11; a multi-band register contributes its band 1.
  image(10, 6, 4, 3, [](int32_t x, int32_t y, int32_t b) { return b * 1000 + y * 10 + x; });
  constant(11, 6, 4, 1, -9999);
  // Levels of 0 and 255 mark RM10's header, so the result's white level shows that the header was
  // taken from there.
  RMHdr[10].RadBLev = Fixed4::fromInt(0);
  RMHdr[10].RadWLev = Fixed4::fromInt(255);
  // The XY synthesis leaves this marker alone, whereas the CMYK synthesis below replaces it with
  // its own name.
  ErrText = "before";
  run("Farbe XY-verbinden", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "XY");
  EXPECT_EQ(RMHdr[0].ImgNofB, 2);
  EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromInt(255));
  EXPECT_EQ(RMFile[0], "<Synthesized XY image>");
  EXPECT_EQ(RM00.ubound(3), 2);
  EXPECT_EQ(RM00(-15, 20, 1), 1000 + 200 - 15);
  EXPECT_EQ(RM00(3, 2, 2), -9999);
  EXPECT_EQ(ErrText, "before");
  EXPECT_TRUE(saw("XY color synthesis: Finished."));

  bandRegisters(4);
  run("Farbe CMYK-verbinden", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "CMYK");
  EXPECT_EQ(RMFile[0], "<Synthesized CMYK image>");
  EXPECT_EQ(ErrText, "CMYK color synthesis");
  for (int32_t b = 1; b <= 4; ++b) EXPECT_EQ(RM00(2, 2, b), b);
}

TEST_F(ColourBands, ProgressNamesTheColumnAndAnAbortKeepsTheColumnsDone) {
  bandRegisters(3, 50, 4);
  // Polls after the columns 0, 20 and 40; the abort comes at column 20.
  ui.onPoll = [this](int) {
    if (ui.statusText() == "RGB color synthesis: Address 20") FIXAbortFlag = -1;
  };
  run("Farbe RGB-verbinden", "UNI");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(saw("RGB color synthesis: Aborted."));
  EXPECT_EQ(RMFile[0], "<Synthesized RGB image>");
  EXPECT_EQ(mismatches(0, 3, -15, 20, -15, 20, 3), 0);
  // The columns after 20 hold the zeros of the newly dimensioned target, not pixels of an earlier
  // image.
  EXPECT_EQ(mismatches(0, 3, 21, 66, -15, 20, 0), 0);

  // The hook would stop the second run at column 20 again, and address 40 would not be reached.
  ui.onPoll = {};
  run("Farbe RGB-verbinden", "UNI");
  EXPECT_TRUE(saw("RGB color synthesis: Address 40"));

  // A separation aborted in band II: band I complete, band II up to the column, RM12 untouched.
  image(0, 30, 3, 3, [](int32_t, int32_t, int32_t b) { return b; });
  const FIXMatrix source = RM00;
  constant(12, 2, 2, 1, 77);
  const FIXMatrix rm12 = RM12;
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Color separation, band II: Address 20") FIXAbortFlag = -1;
  };
  run("Farbe trennen", "NIL");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(saw("Color separation, band II: Aborted."));
  EXPECT_EQ(mismatches(10, 1, -15, 46, -15, 19, 1), 0);
  EXPECT_EQ(mismatches(11, 1, -15, 20, -15, 19, 2), 0);
  EXPECT_EQ(mismatches(11, 1, 21, 46, -15, 19, 0), 0);
  // The name is already set although band II was cut short.
  EXPECT_EQ(RMFile[11], "<Single band II>");
  EXPECT_TRUE(RM12 == rm12);
  EXPECT_TRUE(RM00 == source);  // the columns cleared in band II are the register's own
}

TEST_F(ColourBands, BandRegisterWhoseMatrixIsSmallerThanItsHeaderSaysIsNotReadBeyondIt) {
  bandRegisters(3);
  RM11.redimImage(3, 4, 1);  // the header still says 6 x 4
  constant(0, 2, 2, 1, 5);
  const FIXMatrix acc = RM00;
  // The headers still agree, so the band check passes and the failure comes from reading RM11.
  // RM00 keeps even its 2 x 2 size, so the bands are read before the target is re-dimensioned.
  SUBChrRgbSynthesis(RM00, 0);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);
  EXPECT_TRUE(RM00 == acc);
}

TEST_F(ColourBands, SynthesisIntoOneOfItsBandRegistersReadsTheBandsFirst) {
  bandRegisters(3);
  // RM10 is both the source of band 1 and the target. Re-dimensioning it before reading would lose
  // the ones expected in band 1 below.
  SUBChrRgbSynthesis(RM10, 10);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[10].RadMode.trimmed(), "RGB");
  for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(mismatches(10, b, -15, 22, -15, 20, static_cast<float>(b)), 0);
}

}  // namespace
}  // namespace qlb::test
