/*
 * Checks two operations on the image registers: changing the band count of RM00 through a command,
 * and clipping RM03 to the range and rounding of the data type named in its header. The band tests
 * copy matrix and header first, send the command and compare the result with the copies; one goes
 * on to save the image and read it back. The clip tests plant values in pixels and margin and
 * compare them with fixed results. Both treat the 16 cells of margin around the image like pixels,
 * and both read success or abort from the global FIXErrCode.
 */
#include "registers/bands_clip.h"

#include <vector>

#include "fix/image_io.h"
#include "registers/engine.h"

#include "image_param_fixture.h"

namespace qlb::test {
namespace {

class BandsClip : public ImageParamTest {};

TEST_F(BandsClip, BandCountThroughTheCommand) {
  struct Case {
    int32_t from, asked, bands;
  };
  // The count is limited to 1 .. 32, so 0 and -7 give 1 and 40 gives 32. The other cases grow,
  // shrink and keep the number of bands.
  const Case cases[] = {{3, 0, 1}, {3, 40, 32}, {3, 4, 4}, {3, 2, 2}, {2, 2, 2}, {1, -7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.asked);
    putImage(0, 5, 4, c.from);
    // The command changes RM00 and its header in place, so both copies must be taken before it is
    // sent.
    const FIXMatrix before = RM00;
    const FIXHeader hdr = RMHdr[0];
    CommandRequest r = send("Bandanzahl ändern", "UNI", c.asked);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.bands);  // the limited count goes back to the sender
    EXPECT_EQ(RM00.lbound(3), 1);
    EXPECT_EQ(RM00.ubound(3), c.bands);
    EXPECT_EQ(RM00.lbound(1), -15);
    EXPECT_EQ(RM00.ubound(1), 5 + 16);
    EXPECT_EQ(RM00.ubound(2), 4 + 16);
    FIXHeader want = hdr;
    want.ImgNofB = c.bands;
    EXPECT_EQ(RMHdr[0], want);  // the header follows the matrix, nothing else changes
    EXPECT_EQ(ui.statusText(), "Change number of bands to " + std::to_string(c.bands) + ".");
    // Kept bands keep every value, the margin included; new bands hold 0, not -9999.
    int wrong = 0;
    // Mismatches are counted because a band has 36 * 37 = 1332 cells with its margin; a check per
    // cell would flood the output on a failure.
    for (int b = 1; b <= c.bands; ++b)
      for (int y = -15; y <= 20; ++y)
        for (int x = -15; x <= 21; ++x) {
          // The old matrix has no band above c.from, so it may only be read up to there.
          const float want = b <= c.from ? before(x, y, b) : 0.0f;
          if (RM00(x, y, b) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(RM04 == before);  // the undo copy
  }
}

// With the header in step, a save writes exactly the bands the accumulator holds.
TEST_F(BandsClip, SaveAfterABandChangeWritesEveryBand) {
  TempDir dir;
  // Starting from three bands, 4 adds one and 2 drops one.
  for (int32_t asked : {4, 2}) {
    SCOPED_TRACE(asked);
    putImage(0, 5, 4, 3);
    send("Bandanzahl ändern", "UNI", asked);
    ASSERT_EQ(FIXErrCode, 0);
    // Marks the last band with 7, 14 .. 35. An added band holds only zeros otherwise, and a band
    // lost in the file would be harder to tell.
    for (int x = 1; x <= 5; ++x) RM00(x, 2, asked) = 7.0f * x;
    const std::string path = dir.file("bands" + std::to_string(asked) + ".fix");
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    runCommand("Speichern unter ...", "SAV");
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    FIXHeader h;
    FIXMatrix back;
    FIXMatRead(h, back, path);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(h.ImgNofB, asked);
    // Stops here on a mismatch, since the loop below indexes up to this band.
    ASSERT_EQ(back.ubound(3), asked);
    for (int b = 1; b <= asked; ++b)
      for (int x = 1; x <= 5; ++x) EXPECT_EQ(back(x, 2, b), RM00(x, 2, b)) << b << "," << x;
  }
}

TEST_F(BandsClip, ClipToEveryDataType) {
  struct Case {
    const char* type;
    std::vector<float> in, out;
  };
  // Unsigned types turn -9999 into 0, signed and floating ones keep it. Halves go towards plus
  // infinity, so -2.5 gives -2 and -3.5 gives -3. NONARY has steps of 255 / 8 = 31.875: 40 is 1.25
  // steps and gives 31.875, 50 is 1.57 steps and gives 63.75. RELIEF keeps tenths for 123.46 but
  // whole numbers for 2600.06. Large limits are written as the nearest float, so the INTEGER
  // maximum 2147483647 appears as 2147483648.
  const Case cases[] = {
      {"VOID", {5, -9999, 1e30f}, {0, 0, 0}},
      {"BINARY", {127.4f, 127.5f, -9999, 300, 200}, {0, 255, 0, 255, 255}},
      {"NONARY", {40, 50, 300, 15.9375f, 47.8125f, -9999}, {31.875f, 63.75f, 255, 31.875f, 63.75f, 0}},
      // Halves go up here (12.5 -> 13), not to the even integer as when values are stored.
      {"BYTE", {255.6f, -3, 12.5f, 13.5f, 254.5f, 0.4999f, -9999}, {255, 0, 13, 14, 255, 0, 0}},
      {"CHAR", {65535.4f, 70000, 2.5f, -1, 1000.5f, -9999}, {65535, 65535, 3, 0, 1001, 0}},
      {"SHORT", {2.5f, -2.5f, -3.5f, 40000, -40000, -9999}, {3, -2, -3, 32767, -32768, -9999}},
      {"RELIEF",
       {123.46f, 2500.04f, 2600.06f, -2600.5f, 0.25f, 12000, -12000, -9999},
       {123.5f, 2500, 2600, -2600, 0.3f, 10267, -10268, -9999}},
      {"TETRABYT", {2.5f, -1, 5e9f, -9999}, {3, 0, 4294967296.0f, 0}},
      {"INTEGER", {2.5f, -2.5f, 3e9f, -3e9f, -9999}, {3, -2, 2147483648.0f, -2147483648.0f, -9999}},
      {"FIXPOINT",
       {1.23456f, 0.00005f, 300000, -300000, -9999},
       {1.2346f, 0.0001f, 214748.359375f, -214748.359375f, -9999}},
      {"SINGLE", {1.23456f, 1e30f, -9999}, {1.23456f, 1e30f, -9999}},
      {"OCTABYTE", {2.5f, 1e20f, -9999}, {3, 18446744073709551616.0f, 0}},
      {"LONG", {-2.5f, 1e19f, -1e19f, -9999}, {-2, 9223372036854775808.0f, -9223372036854775808.0f, -9999}},
      {"CURRENCY",
       {1.23456f, 1e15f, -1e15f, -9999},
       {1.2346f, 922337180385280.0f, -922337180385280.0f, -9999}},
      {"DOUBLE", {1.23456f, 1e30f, -9999}, {1.23456f, 1e30f, -9999}},
      {"COMPLEX", {1.23456f, 1e30f, -9999}, {1.23456f, 1e30f, -9999}},
      {"UNKNOWN", {1.23456f, 1e30f, -9999}, {1.23456f, 1e30f, -9999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int32_t n = static_cast<int32_t>(c.in.size());
    putImage(3, n, 2, 2);
    RMHdr[3].ImgDTyp = c.type;
    for (int32_t i = 0; i < n; ++i) {
      // Each input gets its own column, once in band 1 and once in another row of band 2, so a
      // clip that misses a band shows.
      RM03(i + 1, 1, 1) = c.in[i];
      RM03(i + 1, 2, 2) = c.in[i];
      RM03(i + 1, -15, 1) = c.in[i];  // the margin is clipped as well
    }
    DIPClipToType(RM03, 3);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Clip range: Finished");
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(RM03(i + 1, 1, 1), c.out[i]) << "value " << c.in[i];
      EXPECT_EQ(RM03(i + 1, 2, 2), c.out[i]) << "value " << c.in[i];
      EXPECT_EQ(RM03(i + 1, -15, 1), c.out[i]) << "value " << c.in[i];
    }
  }
}

TEST_F(BandsClip, ClipAbortStopsAfterTheRow) {
  // BYTE changes the values, SINGLE leaves them as they are; the abort must be reported for both.
  for (const char* type : {"BYTE", "SINGLE"}) {
    SCOPED_TRACE(type);
    // abortOnPoll refers to the running count, so the second type needs it back at 0.
    ui.pollCount = 0;
    putImage(3, 3, 30, 1);
    RMHdr[3].ImgDTyp = type;
    for (int y = -15; y <= 46; ++y) RM03(1, y, 1) = 300;
    ui.abortOnPoll = 1;  // the poll acts first on row 0
    DIPClipToType(RM03, 3);
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(ui.statusText(), "Clip range: Aborted.");
    const float clipped = std::string(type) == "BYTE" ? 255.0f : 300.0f;
    // Rows run upward from -15 and the row of the poll is still finished: row 0 is clipped, row 1
    // keeps 300.
    EXPECT_EQ(RM03(1, 0, 1), clipped);
    EXPECT_EQ(RM03(1, 1, 1), 300.0f);
    FIXErrCode = 0;
    ui.abortOnPoll = 0;
  }
}

}  // namespace
}  // namespace qlb::test
