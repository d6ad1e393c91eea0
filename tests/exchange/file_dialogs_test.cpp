// The file dialogs a conversion command starts with: which dialogs are shown and in what
// order, what a cancel and a target that names the source leave, and that the command's body
// runs in its operation frame only once the files are chosen.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "exchange/frame.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

class FileDialogs : public ExchangeTest {
 protected:
  const ExcFileDialog source_ = {"Source title", "Bitmap files|*.bmp", "Source cancelled."};
  const ExcFileDialog target_ = {"Target title", "Fiximage files|*.fix", "Target cancelled."};
};

TEST_F(FileDialogs, AsksTheGivenDialogsInTurnAndStopsAtACancel) {
  const std::string a = dir.file("a.bmp"), b = dir.file("b.fix");
  writeAll(a, "a");
  struct Case {
    const char* name;
    bool source, target;
    std::vector<std::optional<std::string>> answers;  // nullopt: cancelled
    std::vector<bool> saveDialogs;                    // the dialogs shown, save or open
    std::optional<ExcFiles> want;
    const char* status;  // the last status text; nullptr: none
  };
  const std::vector<Case> cases = {
      {"source only", true, false, {a}, {false}, ExcFiles{a, ""}, nullptr},
      {"target only", false, true, {b}, {true}, ExcFiles{"", b}, nullptr},
      {"both", true, true, {a, b}, {false, true}, ExcFiles{a, b}, nullptr},
      // No target is asked once the source is cancelled.
      {"source cancelled", true, true, {std::nullopt}, {false}, std::nullopt, "Source cancelled."},
      {"target cancelled", true, true, {a, std::nullopt}, {false, true}, std::nullopt, "Target cancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.fileDialogs.clear();
    ui.statusHistory.clear();
    for (const auto& answer : c.answers)
      ui.fileAnswers.push_back(answer ? ScriptedPlatform::file(*answer) : FileDialogResult{});
    const std::optional<ExcFiles> got =
        excAskFiles(c.source ? source_ : ExcFileDialog{}, c.target ? target_ : ExcFileDialog{}, "Same title");
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->source, c.want->source);
      EXPECT_EQ(got->target, c.want->target);
      EXPECT_EQ(FIXErrCode, 0);
    } else {
      EXPECT_EQ(FIXErrCode, err::Cancelled);
    }
    ASSERT_EQ(ui.fileDialogs.size(), c.saveDialogs.size());
    for (size_t k = 0; k < c.saveDialogs.size(); ++k) {
      EXPECT_EQ(ui.fileDialogs[k].save, c.saveDialogs[k]);
      EXPECT_EQ(ui.fileDialogs[k].title, c.saveDialogs[k] ? target_.title : source_.title);
    }
    if (c.status) {
      ASSERT_FALSE(ui.statusHistory.empty());
      EXPECT_EQ(ui.statusHistory.back(), c.status);
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// A target that names the source ends the command as a cancel, with a box.
TEST_F(FileDialogs, ATargetThatNamesTheSourceIsRefused) {
  const std::string a = dir.file("a.bmp");
  writeAll(a, "a");
  ui.fileAnswers.push_back(ScriptedPlatform::file(a));
  ui.fileAnswers.push_back(ScriptedPlatform::file(a));
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  EXPECT_FALSE(excAskFiles(source_, target_, "Same title"));
  EXPECT_EQ(FIXErrCode, err::Cancelled);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Same title");
  EXPECT_EQ(ui.statusHistory.back(), "Same title: Source and target are the same file.");
}

// The body runs in the frame: the last failure's number and text cleared first, a failure
// it raises stored (code 86); after a cancel it does not run at all.
TEST_F(FileDialogs, TheBodyRunsInTheFrameOnceTheFileIsChosen) {
  const std::string a = dir.file("a.bmp");
  writeAll(a, "a");
  FIXSysErrNumber = 53;
  FIXSysErrText = "File not found";
  ui.fileAnswers.push_back(ScriptedPlatform::file(a));
  std::vector<std::string> seen;
  excRunOnSource({.freshErrors = true}, source_, [&](const std::string& path) {
    seen.push_back(path);
    EXPECT_FALSE(FIXSysErrNumber.has_value());
    raiseFailure(rt::Overflow, "Overflow");
  });
  EXPECT_EQ(seen, std::vector<std::string>{a});
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), rt::Overflow);

  ui.fileAnswers.push_back(FileDialogResult{});
  excRunOnTarget({}, target_, [&](const std::string& path) { seen.push_back(path); });
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(FIXErrCode, err::Cancelled);
}

}  // namespace
}  // namespace qlb::test
