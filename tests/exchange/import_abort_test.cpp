// Imports of elevation models stopped by the user at each of their first polls: whatever the
// register holds afterwards, its header describes its matrix, and a plain "Speichern" never
// writes the half-made image over the file the accumulator was bound to.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/elevation_tiles.h"
#include "exchange/lst.h"
#include "exchange/tile_settings.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

constexpr int32_t kSamples = 41;  // one degree at 90 arc seconds

class ImportAbort : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    resetHgtState();
    resetLstGlobals();
    ImageDegreeX = ImageDegreeY = 1;
    PixelArcsecX = PixelArcsecY = 90;
  }
  static void forgetTilePattern() {
    FileKeyName = LatReplaceStr = LonReplaceStr = "";
    LatSign = LatStart = LatEnd = LatLen = LonSign = LonStart = LonEnd = LonLen = 0;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    writeAll(path, bytes);
    return path;
  }
  // A 41 x 41 tile of 16-bit words (their order does not matter here).
  std::string tile(const std::string& name) { return file(name, std::string(size_t{2} * kSamples * kSamples, '\x01')); }
  // A DTED file of the level's profile count at latitude 50 and above (every second one).
  std::string dted(const std::string& name, int32_t n) {
    const int64_t profiles = (n - 1) / 2 + 1;
    return file(name, std::string(static_cast<size_t>(3428 + profiles * (n + 6) * 2), '\0'));
  }
  void single(const std::string& path) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    ui.valueAnswers.push_back(accepted({10, 50}));
  }
  void mosaic(const std::string& chosen, const std::string& pattern, double reduction) {
    forgetTilePattern();
    ui.fileAnswers.push_back(ScriptedPlatform::file(chosen));
    ui.inputAnswers.push_back(dir.file(pattern));
    ui.valueAnswers.push_back(accepted({10, 50, 1, 1}));
    ui.valueAnswers.push_back(accepted({-2, reduction}));
  }
};

TEST_F(ImportAbort, SaveAfterAnAbortLeavesTheOldFile) {
  std::string grid = "ncols 41\r\nnrows 41\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";
  for (int32_t r = 0; r < kSamples; ++r) {
    for (int32_t c = 0; c < kSamples; ++c) grid += std::to_string(r + c) + " ";
    grid += "\r\n";
  }
  const std::string grd = file("g.grd", grid);
  const std::string lst = file("p.lst", "0 0 1\r\n8000 8000 2\r\n");
  const std::string hgt = tile("N50E010.hgt"), bil = tile("N50E010.bil");
  const std::string dt1 = dted("N50E010.dt1", 1201), dt2 = dted("N50E010.dt2", 3601);

  struct Case {
    const char* command;
    std::function<void()> answers;
  };
  const Case cases[] = {
      {"Grd-Import", [&] { ui.fileAnswers.push_back(ScriptedPlatform::file(grd)); }},
      {"Listen-Import",
       [&] {
         ui.fileAnswers.push_back(ScriptedPlatform::file(lst));
         ui.boxAnswers.push_back(MsgAnswer::Ok);
         ui.valueAnswers.push_back(accepted({100, 0, 0, 10000}));
       }},
      {"Hgt-Import", [&] { single(hgt); }},
      {"Bil-Import", [&] { single(bil); }},
      {"Dt1-Import", [&] { single(dt1); }},
      {"Dt2-Import", [&] { single(dt2); }},
      {"Hgt-Import/gekachelt", [&] { mosaic(hgt, "$<>#[-].hgt", 1); }},
      {"Bil-Import/gekachelt", [&] { mosaic(bil, "$<>#[-].bil", 1); }},
      {"Dt1-Import/gekachelt", [&] { mosaic(dt1, "$<>#[-].dt1", 30); }},
      {"Dt2-Import/gekachelt", [&] { mosaic(dt2, "$<>#[-].dt2", 60); }},
  };
  const std::string fix = dir.file("old.fix");
  // Error boxes after a stopped import and the save's "no file name" box.
  ui.allowUnexpectedBoxes = true;
  for (const Case& c : cases) {
    for (int poll = 1; poll <= 7; ++poll) {
      SCOPED_TRACE(std::string(c.command) + ", abort at poll " + std::to_string(poll));
      putImage(0, 2, 2, 1, "MONO", 0, 255, [](int32_t x, int32_t y, int32_t) { return float(x * 10 + y); });
      FIXMatWrite(RMHdr[0], RMMatrix(0), fix);
      ASSERT_EQ(FIXErrCode, 0);
      const std::string original = readAll(fix);
      RMFile[0] = fix;
      RMAccChanged = RMAccHdrChanged = 0;
      ui.fileAnswers.clear();
      ui.valueAnswers.clear();
      ui.boxAnswers.clear();
      ui.inputAnswers.clear();
      c.answers();
      ui.pollCount = 0;
      ui.abortOnPoll = poll;
      runCommand(c.command, "NEW");
      // Every import polls at least seven times on the way.
      EXPECT_EQ(FIXErrCode, err::Abort);
      ui.abortOnPoll = 0;
      FIXAbortFlag = 0;
      const FIXMatrix& m = RMMatrix(0);
      if (RMUsed[0] == -1) {
        ASSERT_TRUE(m.hasDims());
        EXPECT_EQ(m.ubound(1), RMHdr[0].ImgXXXX + 16);
        EXPECT_EQ(m.ubound(2), RMHdr[0].ImgYYYY + 16);
      }
      runCommand("Speichern", "SAV");
      EXPECT_EQ(readAll(fix), original);
    }
  }
}

}  // namespace
}  // namespace qlb::test
