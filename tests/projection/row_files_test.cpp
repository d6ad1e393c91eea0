// The row files of the large-image engines: a failure's status text in the generators' words
// (with the code's text) and in the translators' (the code alone), the code kept; and what an
// abort, a failure, a good end and a failing close leave of a target: an abort publishes it
// with the rows written so far and keeps its code, a failure leaves nothing, a good end
// publishes it, a close that cannot write the header leaves nothing and keeps its code.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/fault_hook.h"
#include "core/progress.h"
#include "engine_fixture.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "projection/row_files.h"

namespace qlb::test {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kSlot = 3;

class RowFiles : public EngineTest {
 protected:
  void TearDown() override {
    faultHook = nullptr;
    EngineTest::TearDown();
  }

  // A 4 x 3 SINGLE target in slot 3, created and opened under its temporary name.
  std::string createTarget(RttRowFiles& files) {
    int32_t x = 4, y = 3;
    uint8_t b = 1;
    FIXHdrInit(LIHdr[kSlot], x, y, b, 0, "SINGLE");
    const std::string path = dir.file("t.fix");
    EXPECT_TRUE(files.create(kSlot, path, "init ", "mount "));
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_FALSE(fs::exists(path));
    return path;
  }

  // Row 1 of the target as 1 2 3 4.
  static void writeFirstRow(RttRowFiles& files) {
    FIXLine row;
    row.redim(4, 1);
    for (int32_t i = 1; i <= 4; ++i) row(i, 1) = static_cast<float>(i);
    EXPECT_TRUE(files.write(kSlot, row, 1, "write "));
  }

  // Every file in the test folder, temporary ones included.
  size_t filesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
  }
};

TEST_F(RowFiles, FailureTextsNameTheCodeInTheEnginesWords) {
  const struct {
    RttCodeWords words;
    const char* text;
  } cases[] = {
      {RttCodeWords::Code, "Row access error, error code 55"},
      {RttCodeWords::CodeAndText, "Row access error, error code 55 (Zeilennummer kleiner als 1)"},
  };
  geoImage(0, 4, 3, 1, [](int32_t x, int32_t y, int32_t) { return x + 10 * y; });
  FIXMatWrite(RMHdr[0], RM00, dir.file("s.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RttRowFiles files(c.words);
    ASSERT_TRUE(files.open(1, dir.file("s.fix"), "open "));
    FIXLine row;
    EXPECT_FALSE(files.read(1, row, 0, "Row access error, error code "));
    EXPECT_EQ(ui.statusText(), c.text);
    EXPECT_EQ(FIXErrCode, 55);
  }
  // A missing file: the opening's code, the status in the engine's words.
  RttRowFiles files(RttCodeWords::Code);
  EXPECT_FALSE(files.open(1, dir.file("none.fix"), "mount error, code "));
  EXPECT_EQ(ui.statusText(), "mount error, code 38");
  EXPECT_EQ(FIXErrCode, 38);
}

TEST_F(RowFiles, AnAbortPublishesTheRowsWrittenAndKeepsItsCode) {
  std::string path;
  {
    RttRowFiles files(RttCodeWords::CodeAndText);
    path = createTarget(files);
    writeFirstRow(files);
    FIXErrCode = err::Abort;
    files.keepIfAborted();
    EXPECT_EQ(FIXErrCode, err::Abort);
  }
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_TRUE(ui.statusText().ends_with(kAbortKeptRowsNote)) << ui.statusText();
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgYYYY, 3);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(m(i, 1, 1), static_cast<float>(i));
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(RowFiles, AFailureLeavesNoTargetAndKeepsItsCode) {
  {
    RttRowFiles files(RttCodeWords::CodeAndText);
    createTarget(files);
    writeFirstRow(files);
    FIXErrCode = err::FixAccess;
    files.keepIfAborted();
    EXPECT_EQ(FIXErrCode, err::FixAccess);
  }
  EXPECT_EQ(FIXErrCode, err::FixAccess);
  EXPECT_EQ(filesInFolder(), 0u);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

TEST_F(RowFiles, AGoodEndPublishesTheTarget) {
  RttRowFiles files(RttCodeWords::Code);
  const std::string path = createTarget(files);
  writeFirstRow(files);
  EXPECT_TRUE(files.closeAll("close "));
  EXPECT_EQ(FIXErrCode, 0);
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(4, 1, 1), 4.0f);
  EXPECT_EQ(filesInFolder(), 1u);
}

// The header cannot be written at the close: the close's code and text, and no target.
TEST_F(RowFiles, AFailingCloseLeavesNoTargetAndKeepsItsCode) {
  {
    RttRowFiles files(RttCodeWords::Code);
    createTarget(files);
    writeFirstRow(files);
    faultHook = [](FaultPoint point, const std::string&) { return point == FaultPoint::Write ? ENOSPC : 0; };
    EXPECT_FALSE(files.closeAll("Target file write error, error code "));
    faultHook = nullptr;
    EXPECT_EQ(FIXErrCode, err::FixAccess);
    EXPECT_EQ(ui.statusText(), "Target file write error, error code 59");
  }
  EXPECT_EQ(FIXErrCode, err::FixAccess);
  EXPECT_EQ(filesInFolder(), 0u);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

}  // namespace
}  // namespace qlb::test
