// The USGS DEM import: profiles into columns from the south, the header it makes, the
// inside margins completed, voids kept, and what stays of the accumulator after a refusal,
// a cancel, an abort and a failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/numbers.h"
#include "dem_builder.h"
#include "exchange/usgs_dem.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

class DemImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    DemState = DEMState{};
    // An accumulator with a file of its own, saved.
    putImage(0, 3, 2, 1, "MONO", 0, 255, [](int32_t c, int32_t r, int32_t) { return float(c + 10 * r); });
    RMFile[0] = "/data/old.fix";
    RMAccChanged = 0;
    RMAccHdrChanged = 0;
    before = RMMatrix(0);
    beforeHdr = RMHdr[0];
  }
  std::string writeDem(const std::string& name, const DemLayout& layout) {
    const std::string path = dir.file(name);
    writeAll(path, layout.bytes());
    return path;
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  void expectAccumulatorAsBefore() const {
    EXPECT_TRUE(RMMatrix(0) == before);
    EXPECT_EQ(RMHdr[0].ImgXXXX, beforeHdr.ImgXXXX);
    EXPECT_EQ(RMHdr[0].ImgYYYY, beforeHdr.ImgYYYY);
    EXPECT_EQ(RMHdr[0].ImgDTyp.str(), beforeHdr.ImgDTyp.str());
    EXPECT_EQ(RMFile[0], "/data/old.fix");
    EXPECT_EQ(RMAccChanged, 0);
  }
  static float m(int32_t c, int32_t r) { return RMMatrix(0)(c, r, 1); }

  FIXMatrix before;
  FIXHeader beforeHdr;
};

TEST_F(DemImport, ProfilesBecomeColumnsFromTheSouth) {
  // 5 profiles of 400 elevations: 146 + 170 + 84, three records each.
  DemLayout layout{.minElevation = -12.5, .maxElevation = 4321, .columns = 5, .lines = 400};
  layout.value = [](int32_t c, int32_t r) { return std::to_string(1000 * c + r); };
  const std::string path = writeDem("a.dem", layout);
  run("Dem-Import", "NEW", {path});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.fileDialogs.at(0).title, "Dem import");
  EXPECT_EQ(DemState.DEMRecordOffset, 3);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 5);
  EXPECT_EQ(h.ImgYYYY, 400);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "FIXPOINT");
  for (int32_t c = 1; c <= 5; ++c)
    for (int32_t r = 1; r <= 400; ++r) ASSERT_EQ(m(c, r), 1000 * c + r) << c << "," << r;
  // White level the minimum, black level the maximum.
  EXPECT_EQ(formatFixed(h.RadWLev), "-12.5");
  EXPECT_EQ(formatFixed(h.RadBLev), "4321");
  // One degree in 5 profiles: pixel 0.2 degree on both axes, centres 0.1 inside the corners
  // (7, 46) and (8, 47).
  EXPECT_EQ(formatFixed(h.GeoSWPX), "7.1");
  EXPECT_EQ(formatFixed(h.GeoSWPY), "46.1");
  EXPECT_EQ(formatFixed(h.GeoNEPX), "7.9");
  EXPECT_EQ(formatFixed(h.GeoNEPY), "46.9");
  EXPECT_EQ(h.GeoNUni.trimmed(), "DEGREE");
  EXPECT_EQ(formatFixed(h.GeoScaX), "1000000");
  EXPECT_EQ(formatFixed(h.GeoScaY), "1000000");
  EXPECT_EQ(RMFile[0], "<From " + path + " Dem imported>");
  EXPECT_TRUE(statusSeen("Dem import: Finished."));
  EXPECT_EQ(RMAccChanged, 0) << "a new import counts as unchanged";
  // The protocol stays behind, unshown.
  EXPECT_TRUE(DemState.Protocol.ends_with("End parser protocol.\r\n"));
  EXPECT_TRUE(ui.textWindows.empty());
}

TEST_F(DemImport, ValuesAsWrittenInnerMarginsCompletedVoidsKept) {
  // Feet, a z resolution of 0.5 and a base elevation: none of them is applied.
  DemLayout layout{.elevationUnit = 1, .resolution = {3, 3, 0.5}, .columns = 9, .lines = 150, .baseElevation = 50};
  layout.value = [](int32_t c, int32_t r) -> std::string {
    if (c == 5 && r <= 2) return "-9999";       // empty at the southern end: completed
    if (c == 7 && r == 80) return "-32767";     // a void of the file: kept
    if (c == 2 && r == 9) return "  12.5";      // a fraction
    if (c == 3 && r == 9) return " 1,5  ";      // the comma ends the number
    if (c == 4 && r == 9) return "2.5D+2";      // an exponent
    if (c == 6 && r == 9) return "      ";      // blank
    return std::to_string(10 * r + c);
  };
  run("Dem-Import", "NEW", {writeDem("v.dem", layout)});
  ASSERT_EQ(FIXErrCode, 0);
  // 2h - C from the first filled pixel and its mirror: linear values continue.
  EXPECT_EQ(m(5, 1), 15);
  EXPECT_EQ(m(5, 2), 25);
  EXPECT_EQ(m(7, 80), -32767);
  EXPECT_EQ(m(2, 9), 12.5f);
  EXPECT_EQ(m(3, 9), 1);
  EXPECT_EQ(m(4, 9), 250);
  EXPECT_EQ(m(6, 9), 0);
  EXPECT_EQ(m(9, 150), 1509);
}

TEST_F(DemImport, ShortProfilesReachIntoTheFrameOrFail) {
  // 140 elevations: the first record's 146 values fill rows 1 to 146, six of the frame.
  DemLayout fits{.columns = 2, .lines = 140};
  run("Dem-Import", "NEW", {writeDem("f.dem", fits)});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 140);
  EXPECT_EQ(m(2, 140), 340);
  EXPECT_EQ(m(2, 141), 0) << "blank fields above the profile";
  EXPECT_EQ(m(2, 146), 0);

  // 100 elevations: row 117 lies beyond the frame.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  DemLayout beyond{.columns = 3, .lines = 100};
  const std::string path = writeDem("b.dem", beyond);
  run("Dem-Import", "NEW", {path});
  EXPECT_EQ(FIXErrCode, 84);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), rt::SubscriptOutOfRange);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "QUELBA - Error message");
  EXPECT_NE(ui.boxes[0].text.find("Dem file must have raster structure, geographic projection and arcsec."),
            std::string::npos);
  // What was done stays: column 1 up to the frame's last row, nothing of column 2.
  EXPECT_EQ(RMHdr[0].ImgXXXX, 3);
  EXPECT_EQ(m(1, 100), 200);
  EXPECT_EQ(m(1, 116), 0);
  EXPECT_EQ(m(2, 1), -9999);
  EXPECT_EQ(RMFile[0], "<Dem imported from " + path + ">") << "never the old file's name";
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(DemImport, FilesShorterThanTheirProfilesAreRefusedUntouched) {
  DemLayout whole{.columns = 4, .lines = 200};
  const std::string full = whole.bytes();
  DemLayout claims{.columns = 100000, .lines = 200};
  claims.profilesWritten = 1;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"last profile's last record cut", full.substr(0, full.size() - 1024 + 53 * 6 - 1)},
      {"last profile missing", full.substr(0, full.size() - 2048)},
      {"2 records claiming 100000 profiles", claims.bytes().substr(0, 2048)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeAll(dir.file("t.dem"), c.bytes);
    run("Dem-Import", "NEW", {dir.file("t.dem")});
    EXPECT_EQ(FIXErrCode, 52);
    expectAccumulatorAsBefore();
  }
  // Exactly as long as the fields read: accepted.
  writeAll(dir.file("t.dem"), full.substr(0, full.size() - 1024 + 54 * 6));
  run("Dem-Import", "NEW", {dir.file("t.dem")});
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(4, 200), 600);
}

TEST_F(DemImport, CancelLeavesTheAccumulator) {
  runCancelled("Dem-Import", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen(" Dem import: aborted"));
  EXPECT_EQ(ui.statusText(), "Function »Dem-Import«: Abort before execution");
  expectAccumulatorAsBefore();
}

TEST_F(DemImport, AbortAfterProfileFortyKeepsWhatWasRead) {
  DemLayout layout{.columns = 60, .lines = 150};
  const std::string path = writeDem("ab.dem", layout);
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Dem import: Address 40") FIXAbortFlag = -1;
  };
  run("Dem-Import", "NEW", {path});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Dem import: Aborted."));
  EXPECT_EQ(RMHdr[0].ImgXXXX, 60);
  for (int32_t c = 1; c <= 60; ++c)
    for (int32_t r = 1; r <= 150; ++r)
      ASSERT_EQ(m(c, r), c <= 40 ? float(100 * c + r) : -9999.0f) << c << "," << r;
  // Neither completed (the eastern margin would be) nor renamed as finished.
  EXPECT_EQ(RMFile[0], "<Dem imported from " + path + ">");
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(DemImport, AFailedParseIsReportedAfterTheImport) {
  // The feet factor is only reported, a failed parse is not: its 86 stays.
  DemLayout layout{.columns = 2, .lines = 150};
  const std::string path = writeDem("p.dem", layout);
  run("Dem-Import", "NEW", {path});
  ASSERT_EQ(FIXErrCode, 0);
  // Same file with the elevations' count unreadable as a 32-bit number: the parse stops
  // there, the import goes on with the raster derived last.
  std::string bytes = readAll(path);
  bytes.replace(1024 + 12, 6, "  9D11");
  writeAll(path, bytes);
  run("Dem-Import", "NEW", {path});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), rt::Overflow);
  EXPECT_EQ(m(2, 150), 350);
  EXPECT_EQ(RMFile[0], "<From " + path + " Dem imported>");
}

}  // namespace
}  // namespace qlb::test
