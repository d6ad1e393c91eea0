// The huge-image imports write their Fix file row by row: a run that fails part-way leaves
// no file that reads as a finished image, and an older file of that name as it was; an
// abort keeps the rows written under the target's name and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "exchange_fixture.h"
#include "fix/image_io.h"

namespace qlb::test {
namespace {

class BlockedTarget : public ExchangeTest {
 protected:
  // The names in the folder, the import's protocol aside.
  std::set<std::string> folder() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    names.erase("Bmpproto.txt");
    return names;
  }
  // A BMP of 4 x 100 grey values, row r holding r.
  std::string bmp() {
    BmpLayout s{.bits = 8, .width = 4, .height = 100};
    for (int r = 0; r < 100; ++r) s.rows.push_back(std::vector<uint8_t>(4, static_cast<uint8_t>(r + 1)));
    return writeBmp("source.bmp", s);
  }
};

// A run-time failure after row 40: the older target stays byte for byte and no other file
// appears. Before, the full-size target with a valid header stood in its place.
TEST_F(BlockedTarget, FailedImportKeepsTheOlderFile) {
  OptBmpImpNrm = 1;
  const std::string source = bmp(), fix = dir.file("huge.fix");
  writeAll(fix, "an older file");
  const std::set<std::string> before = folder();
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) raiseFailure(rt::Overflow, "Overflow");
  };
  run("BMP zu Riesenbild", "NIL", {source, fix});
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(readAll(fix), "an older file");
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

// An abort after row 40: the target under its name with the rows read so far, the note in
// the status line, no other file.
TEST_F(BlockedTarget, AbortKeepsTheRowsUnderTheTargetsName) {
  OptBmpImpNrm = 1;
  const std::string source = bmp(), fix = dir.file("huge.fix");
  writeAll(fix, "an older file");
  const std::set<std::string> before = folder();
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  run("BMP zu Riesenbild", "NIL", {source, fix});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_NE(std::find_if(ui.statusHistory.begin(), ui.statusHistory.end(),
                         [](const std::string& s) { return s.ends_with(std::string(": Aborted.") + kAbortKeptRowsNote); }),
            ui.statusHistory.end());
  EXPECT_EQ(folder(), before);
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, fix);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgYYYY, 100);
}

}  // namespace
}  // namespace qlb::test
