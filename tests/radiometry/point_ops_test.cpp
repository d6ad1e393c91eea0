// The grey-value point operations, the norm conversion and the grey-value transformation
// through the command engine as the menus send them: input values against output values,
// values written back, final texts, refusals, failures and abort.

#include "radiometry/point_ops.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "filters/filter_fixture.h"

namespace qlb::test {
namespace {

// Drives the commands on a one-row image in register 0 and reads back the row and the status
// texts. Expected values can therefore be written as plain lists.
class PointOps : public FilterTest {
 protected:
  // RM00: one row of the given values (the frame holds the first value), 1 band, levels
  // black and white.
  void values(const std::vector<float>& v, double black = 255, double white = 0) {
    const int32_t n = static_cast<int32_t>(v.size());
    // Only the column decides the value, so the frame rows above and below repeat the row, and
    // columns outside 1 .. n take the first value. The list must not be empty.
    image(0, n, 1, 1, [&](int32_t x, int32_t, int32_t) { return v[x >= 1 && x <= n ? x - 1 : 0]; });
    RMHdr[0].RadBLev = Fixed4::fromDouble(black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  }
  std::vector<float> row() const {
    std::vector<float> out;
    for (int32_t x = 1; x <= RMHdr[0].ImgXXXX; ++x) out.push_back(RM00(x, 1, 1));
    return out;
  }
  // Searches the whole history for an exact match, not just the latest text, so a loop that
  // expects a text from its own round must clear the history first.
  bool saw(const std::string& text) const {
    for (const std::string& s : ui.statusHistory)
      if (s == text) return true;
    return false;
  }
  // Sends with the CmdPar real cells set first.
  CommandRequest sendPar(const std::string& command, double D1, double D2, double p1, double p2 = 0) {
    // The cells have to be filled before sending, because the command reads them while it runs.
    // They keep their values afterwards.
    CmdParD1 = p1;
    CmdParD2 = p2;
    return send(command, 0, 0, D1, D2);
  }
};

// One command with its input row and expected row. L1 selects the byte-swap mode or the norm; D1
// carries the constant, the exponent or the lower clip limit, and D2 the upper limit.
struct Case {
  const char* what;
  const char* command;
  int32_t L1;
  double D1, D2;
  const char* T1;
  double black, white;
  std::vector<float> in, out;
  const char* finalText;
};

// Some rows pin down less obvious arithmetic. NOT rounds halves to even and then gives -n - 1, so
// 2.5 becomes -3 and 3.5 becomes -5. CLIP limits to the span between 0 and the constant, whichever
// its sign. An unknown operator yields 0 without a failure, and where the lowest value exceeds the
// highest, the lowest wins. The value -9999 is calculated like any other.
TEST_F(PointOps, ValuesThroughTheEngine) {
  // 3-point with exponent 2 bends each half about the middle 127.5: 63.75 gives 127.5 x 0.5^2 =
  // 31.875, mirrored above as 223.125. Exponent 0.5 squares the distance from the middle instead:
  // 127.5 - 31.875 = 95.625. Byte swaps clamp to 16 bits first: 258 is 0x0102 and becomes 0x0201 =
  // 513, and 70000 becomes 65535. The SRTM mode reads sign and magnitude: 384 is 0x0180, swapped
  // 0x8001, hence -1, while all bits set gives -9999.
  const Case cases[] = {
      {"negative", "Negativ", 0, 0, 0, "", 255, 0, {0, 100, -9999}, {255, 155, 10254}, "Image negation: Finished."},
      {"sign change", "Invertieren", 0, 0, 0, "", 255, 0, {-9999, 3.5f}, {9999, -3.5f}, "Image inversion: Finished."},
      {"div lower case", "ConOperator", 0, 5, 0, "div", 255, 0, {10, -7.5f}, {2, -1.5f},
       "Constant operator (div): Finished."},
      {"unknown operator", "ConOperator", 0, 5, 0, "%", 255, 0, {10, 3}, {0, 0}, "Constant operator (%): Finished."},
      {"clip +100", "ConOperator", 0, 100, 0, "CLIP", 255, 0, {-5, 50, 300}, {0, 50, 100},
       "Constant operator (CLIP): Finished."},
      {"clip -100", "ConOperator", 0, -100, 0, "CLIP", 255, 0, {5, -50, -300}, {0, -50, -100},
       "Constant operator (CLIP): Finished."},
      {"signed square", "ConOperator", 0, 0, 0, "SIGNED-QUA", 255, 0, {-3, 3, 0}, {-9, 9, 0},
       "Constant operator (SIGNED-QUA): Finished."},
      {"signed root", "ConOperator", 0, 0, 0, "SIGNED-SQR", 255, 0, {-9, 16}, {-3, 4},
       "Constant operator (SIGNED-SQR): Finished."},
      {"root of the magnitude", "ConOperator", 0, 0, 0, "sqr", 255, 0, {-9, 16}, {3, 4},
       "Constant operator (sqr): Finished."},
      {"not", "ConOperator", 0, 0, 0, "NOT", 255, 0, {2.5f, 3.5f, 0}, {-3, -5, -1},
       "Constant operator (NOT): Finished."},
      {"fill", "ConOperator", 0, 12.5, 0, "CLR", 255, 0, {1, -9999}, {12.5f, 12.5f},
       "Constant operator (CLR): Finished."},
      {"brightness", "ConOperator", 0, -25.5, 0, "+", 255, 0, {100}, {74.5f}, "Constant operator (+): Finished."},
      {"contrast", "ConOperator", 0, 2, 0, "MUL", 255, 0, {100}, {200}, "Constant operator (MUL): Finished."},
      {"gamma 1", "GrauwertExpo2", 0, 1, 0, "", 255, 0, {0, 17, 255, 300}, {0, 17, 255, 300},
       "Gamma transformation (exponent=1.0000): Finished."},
      {"gamma 2 bends towards the lower level", "GrauwertExpo2", 0, 2, 0, "", 0, 255, {127.5f, -127.5f},
       {63.75f, -63.75f}, "Gamma transformation (exponent=2.0000): Finished."},
      {"3-point 2", "GrauwertExpo3", 0, 2, 0, "", 0, 255, {0, 63.75f, 127.5f, 191.25f, 255},
       {0, 31.875f, 127.5f, 223.125f, 255}, "3-point-exponential transformation (exponent=2.0000): Finished."},
      {"3-point 1", "GrauwertExpo3", 0, 1, 0, "", 0, 255, {0, 63.75f, 200}, {0, 63.75f, 200},
       "3-point-exponential transformation (exponent=1.0000): Finished."},
      {"3-point 0.5", "GrauwertExpo3", 0, 0.5, 0, "", 0, 255, {63.75f, 191.25f}, {95.625f, 159.375f},
       "3-point-exponential transformation (exponent=0.5000): Finished."},
      {"clip range, highest below lowest", "Grauwertbereich beschneiden", 0, 100, 50, "", 255, 0, {0, 75, 300},
       {100, 100, 100}, "Clip grey-values into range 100 ... 50: Finished."},
      {"clip range", "Grauwertbereich beschneiden", 0, 0, 255, "", 255, 0, {-1, 17, 256}, {0, 17, 255},
       "Clip grey-values into range 0 ... 255: Finished."},
      {"swap unsigned", "Bytes tauschen", 0, 0, 0, "", 255, 0, {258, -7, 70000}, {513, 0, 65535},
       "Unsigned byte swap: Finished."},
      {"swap signed", "Bytes tauschen", 1, 0, 0, "", 255, 0, {-2, 256}, {-257, 1}, "Signed byte swap: Finished."},
      {"swap SRTM", "Bytes tauschen", 2, 0, 0, "", 255, 0, {-1, 384, 0}, {-9999, -1, 0},
       "SRTM/DTED signed mode byte swap: Finished."},
      {"norm 1 from light intensity", "RadNormieren", 1, 0, 0, "", 0, 255, {0, 100, -9999}, {255, 155, 10254},
       "Grey value normalization: Finished."},
      {"norm 2 from light intensity", "RadNormieren", 2, 0, 0, "", 0, 255, {0, 100, -9999}, {0, 100, -9999},
       "Grey value normalization: Finished."},
      {"norm 3 from printing", "RadNormieren", 3, 0, 0, "", 255, 0, {255, 0, 127.5f}, {127.5f, -127.5f, 0},
       "Grey value normalization: Finished."},
      {"norm 4 from printing", "RadNormieren", 4, 0, 0, "", 255, 0, {255, 0, 127.5f}, {-127.5f, 127.5f, 0},
       "Grey value normalization: Finished."},
      {"norm 5", "RadNormieren", 5, 0, 0, "", 255, 0, {255, 3}, {0, 0}, "Grey value normalization: Finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetErrorGlobals();
    // Without this a final text from an earlier case could satisfy the check, as several cases
    // share one.
    ui.statusHistory.clear();
    values(c.in, c.black, c.white);
    send(c.command, c.L1, 0, c.D1, c.D2, c.T1);
    EXPECT_EQ(FIXErrCode, 0);
    const std::vector<float> got = row();
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(got.size(), c.out.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.out[i], 1e-4) << "value " << c.in[i];
    EXPECT_TRUE(saw(c.finalText)) << ui.statusText();
  }
}

TEST_F(PointOps, FramePixelsAreTransformedToo) {
  values({4, 5});  // the frame holds 4
  send("ConOperator", 0, 0, 10, 0, "+");
  EXPECT_EQ(RM00(-15, -15, 1), 14);
  // The frame is 16 pixels wide, so for a 2 x 1 image the far corner is (18, 17).
  EXPECT_EQ(RM00(2 + 16, 1 + 16, 1), 14);
  EXPECT_EQ(RM00(2, 1, 1), 15);
}

// The range replacement takes its limits from D1 and D2, both inclusive, and the new value from
// the first cell. The linear transformation takes two point pairs, D1 to D2 and first cell to
// second cell.
TEST_F(PointOps, ChangeRangeAndLinearTakeTheirCmdParCells) {
  values({9, 10, 15, 20, 21});
  sendPar("Grauwertersetzung", 10, 20, -9999);
  EXPECT_EQ(row(), (std::vector<float>{9, -9999, -9999, -9999, 21}));
  values({9, 10, 15, 20, 21});
  sendPar("Grauwertersetzung", 20, 10, -9999);  // an empty range replaces nothing
  EXPECT_EQ(row(), (std::vector<float>{9, 10, 15, 20, 21}));

  values({0, 55, 255});
  sendPar("Grauwerte linear transformieren", 0, 0, 255, 255);
  EXPECT_EQ(row(), (std::vector<float>{0, 55, 255}));
  EXPECT_TRUE(saw("Linear grey value transformation, faktor=1, offset=0: Finished."));
  values({0, 55, 255});
  sendPar("Grauwerte linear transformieren", 0, 255, 255, 0);
  EXPECT_EQ(row(), (std::vector<float>{255, 200, 0}));
  EXPECT_TRUE(saw("Linear grey value transformation, faktor=-1, offset=255: Finished."));
  values({1, 2});
  // The pairs 10 to 5 and 12 to 6 give factor (6 - 5) / (12 - 10) = 0.5 and offset 5 - 0.5 x 10 =
  // 0.
  sendPar("Grauwerte linear transformieren", 10, 5, 12, 6);
  EXPECT_EQ(row(), (std::vector<float>{0.5f, 1}));
  EXPECT_TRUE(saw("Linear grey value transformation, faktor=0.5, offset=0: Finished."));
}

// The request returned by send shows the value actually used. A zero divisor becomes 1e-9, so 1 /
// 1e-9 gives 1e9 instead of a failure, and exponents are limited to 0.01 .. 100.
TEST_F(PointOps, CorrectedParametersAreWrittenBack) {
  values({1});
  CommandRequest r = send("ConOperator", 0, 0, 0, 0, "/");
  EXPECT_EQ(r.D1, 1e-9);
  EXPECT_FLOAT_EQ(RM00(1, 1, 1), 1e9f);
  values({1});
  r = send("ConOperator", 0, 0, 0, 0, "DIV");
  EXPECT_EQ(r.D1, 1e-9);

  struct Exp {
    const char* command;
    double given, corrected;
    const char* text;
  };
  for (const Exp& e : {Exp{"GrauwertExpo2", 0, 0.01, "Gamma transformation (exponent=0.0100): Finished."},
                       Exp{"GrauwertExpo2", 250, 100, "Gamma transformation (exponent=100.0000): Finished."},
                       Exp{"GrauwertExpo3", -2, 0.01,
                           "3-point-exponential transformation (exponent=0.0100): Finished."}}) {
    values({1});
    r = send(e.command, 0, 0, e.given);
    EXPECT_EQ(r.D1, e.corrected);
    EXPECT_TRUE(saw(e.text));
  }
  values({258});
  // A mode above the known ones falls back to 1, the signed swap, not to the nearest mode 2; a
  // negative one becomes 0.
  r = send("Bytes tauschen", 5);
  EXPECT_EQ(r.L1, 1);
  EXPECT_EQ(RM00(1, 1, 1), 513);
  r = send("Bytes tauschen", -3);
  EXPECT_EQ(r.L1, 0);
}

// The starting levels 40 and 200 belong to none of the norms, so a level that was not set would
// show.
TEST_F(PointOps, NormConversionSetsTheNormsLevels) {
  struct Norm {
    int32_t norm;
    double black, white;
  };
  for (const Norm& n : {Norm{1, 255, 0}, Norm{2, 0, 255}, Norm{3, 127.5, -127.5}, Norm{4, -127.5, 127.5}}) {
    values({10}, 40, 200);
    send("RadNormieren", n.norm);
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), n.black);
    EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), n.white);
  }
  values({10}, 40, 200);
  // Norm 5 sets every pixel to 0 but leaves the levels as they were.
  send("RadNormieren", 5);
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 40);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 200);
}

// Each map would divide by zero: equal black and white levels leave no range to scale, and two
// pairs with the same source value 7 define no slope.
TEST_F(PointOps, UndefinedMapsAreRefusedWithTheAccumulatorUnchanged) {
  struct Refusal {
    const char* command;
    int32_t L1;
    double D1, D2, p1, p2;
    double black, white;
    const char* text;
  };
  const Refusal refusals[] = {
      {"RadNormieren", 1, 0, 0, 0, 0, 100, 100,
       "Grey value normalization: Black level equals white level. Not executable."},
      {"GrauwertExpo3", 0, 2, 0, 0, 0, 100, 100,
       "3-point-exponential transformation (exponent=2.0000): Black level equals white level. Not executable."},
      {"Grauwerte linear transformieren", 0, 7, 0, 7, 255, 255, 0,
       "Linear grey value transformation: Source value 1 equals source value 2. Not executable."},
  };
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(f.command);
    resetErrorGlobals();
    values({3, 4}, f.black, f.white);
    // Taken after the levels are set, so the comparison covers them as well as the rest of the
    // header.
    const FIXHeader before = RMHdr[0];
    ui.boxAnswers.push_back(MsgAnswer::Ok);  // the engine's error report
    CmdParD1 = f.p1;
    CmdParD2 = f.p2;
    send(f.command, f.L1, 0, f.D1, f.D2);
    EXPECT_EQ(FIXErrCode, 97);
    EXPECT_EQ(row(), (std::vector<float>{3, 4}));
    EXPECT_EQ(RMHdr[0], before);
    EXPECT_TRUE(saw(f.text));
    // Drops an answer that was not used, so that the next round starts with just its own.
    ui.boxAnswers.clear();
  }
}

// The four ways out of range: 1e20 squared is 1e40, and 1e30 x 1e20 is 1e50, both above the float
// limit of about 3.4e38; 1e300 cannot be stored as a float at all; and 3e9 does not fit the signed
// 32-bit integer that NOT works on.
TEST_F(PointOps, OverflowIsReportedNotSwallowed) {
  struct Overflow {
    const char* op;
    double c;
    float v;
  };
  for (const Overflow& o : {Overflow{"QUA", 0, 1e20f}, Overflow{"*", 1e30, 1e20f}, Overflow{"CLR", 1e300, 0},
                            Overflow{"NOT", 0, 3e9f}}) {
    SCOPED_TRACE(o.op);
    resetErrorGlobals();
    values({o.v});
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    send("ConOperator", 0, 0, o.c, 0, o.op);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber, 6);
    EXPECT_EQ(FIXSysErrText, "Overflow");
    EXPECT_FALSE(saw(std::string("Constant operator (") + o.op + "): Finished."));
    ui.boxAnswers.clear();
  }
}

// Infinite and NaN values pass through the stored arithmetic; only a finite result beyond
// the float range fails, wherever in the row it lies.
TEST_F(PointOps, InfinitiesPassAndOnlyFiniteOverflowFails) {
  const float inf = std::numeric_limits<float>::infinity();
  resetErrorGlobals();
  values({1, -inf, inf, std::nanf(""), 2, 3, 4, 5, 6, 7, 8});
  send("ConOperator", 0, 0, 2, 0, "*");
  EXPECT_EQ(FIXErrCode, 0);
  const std::vector<float> r = row();
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], -inf);
  // NaN compares unequal to itself, so the row cannot be checked as a whole list.
  EXPECT_EQ(r[2], inf);
  EXPECT_TRUE(std::isnan(r[3]));
  EXPECT_EQ(r[10], 16);
  // The overflowing value stands first, in the middle and last among eleven, so a check that skips
  // part of the row would be noticed. 3e38 is a valid float, but doubled it is not.
  for (size_t at : {size_t{0}, size_t{5}, size_t{10}}) {
    SCOPED_TRACE(at);
    std::vector<float> v(11, 1.0f);
    v[at] = 3e38f;
    resetErrorGlobals();
    values(v);
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    send("ConOperator", 0, 0, 2, 0, "*");
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrText, "Overflow");
    ui.boxAnswers.clear();
  }
}

// The normalisation over its own source with the values' largest magnitude given: where no
// value can leave the float range, its first pass only polls; the pixels, header, texts,
// polls, failures and aborts are those of the run without it. A bound that lets a value
// leave the range keeps the check.
TEST_F(PointOps, NormalisationOverItsSourceWithABoundGivesWhatTheRunWithoutOneGives) {
  struct Run {
    const char* what;
    std::vector<float> in;  // row 30 of a 50-row image; the other rows hold 1
    double black, white;
    double largest;
    int stopAtPoll;  // 0: never
  };
  const float nan = std::nanf("");
  const Run runs[] = {
      {"within", {0, 12.5f, -127.5f, nan, 127.5f}, 127.5, -127.5, 127.5, 0},
      {"aborted at the first poll", {0, 12.5f, -127.5f, 127.5f}, 127.5, -127.5, 127.5, 1},
      {"aborted at the last poll", {0, 12.5f, -127.5f, 127.5f}, 127.5, -127.5, 127.5, 4},
      {"beyond the float range after a poll", {0, 3e38f, 1}, 0, 1e-4, 3e38, 0},
  };
  // Static, so that the lambdas below can read it without capturing anything.
  static std::vector<float> in;
  const auto put = [](const std::vector<float>& v, double black, double white) {
    in = v;
    image(0, static_cast<int32_t>(in.size()), 50, 1, [](int32_t x, int32_t y, int32_t) {
      return y == 30 && x >= 1 && x <= static_cast<int32_t>(in.size()) ? in[static_cast<size_t>(x - 1)] : 1.0f;
    });
    RMHdr[0].RadBLev = Fixed4::fromDouble(black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    // Index 0 holds the results of the run without a bound, index 1 those of the run with one.
    FIXMatrix pixels[2];
    FIXHeader header[2];
    std::vector<std::string> texts[2];
    int polls[2] = {0, 0};
    uint8_t code[2];
    for (int k = 0; k < 2; ++k) {
      resetErrorGlobals();
      put(r.in, r.black, r.white);
      ui.statusHistory.clear();
      ui.onPoll = [&](int) {
        // The count is raised before the comparison, so the first poll is 1 and a stopAtPoll of 0
        // never matches.
        if (++polls[k] == r.stopAtPoll) FIXAbortFlag = -1;
      };
      int32_t norm = 2;
      if (k == 0)
        SUBRadNormalizeOverSource(RM00, 0, 3, norm);
      else
        SUBRadNormalizeOverSource(RM00, 0, 3, norm, r.largest);
      // The callback refers to variables of this loop, so it is removed before they go. The abort
      // flag must be cleared too, or the next run would start already aborted.
      ui.onPoll = nullptr;
      FIXAbortFlag = 0;
      pixels[k] = RM00;
      // The pixels are replaced in RM00 itself, while the resulting header goes to register 3.
      header[k] = RMHdr[3];
      texts[k] = ui.statusHistory;
      code[k] = FIXErrCode;
    }
    EXPECT_TRUE(pixels[0] == pixels[1]);
    EXPECT_TRUE(header[0] == header[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(polls[0], polls[1]);
    EXPECT_EQ(code[0], code[1]);
  }
  // What the runs give: the values from the levels; a failure, with the source as it was.
  int32_t norm = 2;
  put({0, 12.5f, -127.5f, 127.5f}, 127.5, -127.5);
  SUBRadNormalizeOverSource(RM00, 0, 3, norm, 127.5);
  EXPECT_EQ(FIXErrCode, 0);
  // Norm 2 puts black at 0 and white at 255. From levels 127.5 and -127.5 that makes each value
  // 127.5 - v: 12.5 gives 115, -127.5 gives 255.
  for (int32_t x = 1; x <= 4; ++x) EXPECT_EQ(RM00(x, 30, 1), (std::vector<float>{127.5f, 115, 255, 0})[x - 1]);
  // Levels only 1e-4 apart give a factor of 255 / 1e-4 = 2.55e6, which carries 3e38 far out of the
  // float range although the source value itself fits.
  put({0, 3e38f, 1}, 0, 1e-4);
  SUBRadNormalizeOverSource(RM00, 0, 3, norm, 3e38);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(RM00(2, 30, 1), 3e38f);
  // Row 29 comes before the overflowing row and still holds its source value, so the failure is
  // found before anything is overwritten.
  EXPECT_EQ(RM00(2, 29, 1), 1.0f);
}

TEST_F(PointOps, AbortKeepsTheRowsDoneSoFar) {
  image(0, 3, 60, 1, [](int32_t, int32_t, int32_t) { return 5.0f; });
  // The user asks to abort while row 20 is reported.
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Constant operator (+),band I: Address 20") FIXAbortFlag = -1;
  };
  send("ConOperator", 0, 0, 1, 0, "+");
  EXPECT_EQ(FIXErrCode, err::Abort);
  // Runs over the frame rows as well, -15 .. 76 for 60 image rows. Row 20 is finished before the
  // abort takes effect; later rows are 0, not the source value 5.
  for (int32_t y = -15; y <= 76; ++y) EXPECT_EQ(RM00(1, y, 1), y <= 20 ? 6.0f : 0.0f) << y;
  EXPECT_FALSE(saw("Constant operator (+): Finished."));
}

// Called directly rather than through the engine, with register 2 as source and register 3 as
// target. The title is set so that the header comparison has something distinctive to carry over.
TEST_F(PointOps, GreyTransformCopiesTheHeaderAndScales) {
  image(2, 2, 1, 2, [](int32_t x, int32_t, int32_t b) { return x == 1 ? -9999.0f : 10.0f * b; });
  RMHdr[2].ComTitl = "Titel";
  SUBAriGreyTransform(RMMatrix(2), 2, RMMatrix(3), 3, 2, 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[3], RMHdr[2]);
  EXPECT_EQ(RMUsed[3], -1);
  EXPECT_EQ(RMMatrix(3)(1, 1, 1), -19998);
  EXPECT_EQ(RMMatrix(3)(2, 1, 2), 40);
  EXPECT_EQ(RMMatrix(3)(-15, -15, 1), 20);  // the frame is transformed too
  SUBAriGreyTransform(RMMatrix(2), 2, RMMatrix(3), 3, 0.5, 10);
  // The offset is added before scaling: (-9999 + 10) x 0.5 = -4994.5. Scaling first would give
  // -4989.5.
  EXPECT_EQ(RMMatrix(3)(1, 1, 1), -4994.5f);
  EXPECT_TRUE(saw("Grey value transformation: Finished."));
  EXPECT_TRUE(saw("Grey value transformation, band II: Address 0"));
  // A failure is reported to the caller through the code.
  image(2, 1, 1, 1, [](int32_t, int32_t, int32_t) { return 1e30f; });
  SUBAriGreyTransform(RMMatrix(2), 2, RMMatrix(3), 3, 1e30, 0);
  EXPECT_EQ(FIXErrCode, 86);
}

// With threshold 0, a value equal to it stays 0, and only 0.5 turns into 255.
TEST_F(PointOps, BinarizeIsStrictlyGreater) {
  image(2, 3, 1, 1, [](int32_t x, int32_t, int32_t) { return x == 1 ? 0.0f : (x == 2 ? -9999.0f : 0.5f); });
  SUBRadBinarize(RMMatrix(2), 2, RMMatrix(3), 3, 0, 255);
  EXPECT_EQ(RMMatrix(3)(1, 1, 1), 0);
  EXPECT_EQ(RMMatrix(3)(2, 1, 1), 0);
  EXPECT_EQ(RMMatrix(3)(3, 1, 1), 255);
}

}  // namespace
}  // namespace qlb::test
