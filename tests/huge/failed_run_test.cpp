// A huge-image run that fails part-way leaves no target that reads as a finished image: an
// older file of the target's name stays byte for byte, and no temporary file is left
// behind. An abort keeps the target under its own name with the rows written so far, and
// the status line says so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "huge/bands.h"
#include "huge/combine.h"
#include "huge/convert.h"
#include "huge/enlarge.h"
#include "huge/reduce.h"
#include "huge/resize.h"
#include "huge/tiles.h"
#include "huge_fixture.h"

namespace qlb {
namespace {

using namespace huge;

constexpr const char* kOld = "an older file of the target's name";

class FailedRunTest : public test::HugeTest {
 protected:
  // The names in the folder.
  std::set<std::string> folder() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    return names;
  }
  // Cuts a file down to its header, so that the next row read fails.
  static void cutToHeader(const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 512), 0); }
};

// The files of one case, by name in the test's folder.
struct In {
  std::string dir;
  std::string operator()(const std::string& name) const { return dir + "/" + name; }
};

// One command with its sources, its targets and the source that fails under it.
struct Command {
  const char* name;
  // Prepares further sources from src.fix; returns the file to cut at the first poll
  // (empty: the run fails by itself).
  std::function<std::string(const In&)> prepare;
  std::vector<std::string> targets;
  std::function<void(const In&)> run;
  uint8_t failureCode;  // after the failure
};

std::vector<Command> commands() {
  auto src = [](const In& in) { return in("src.fix"); };
  return {
      {"split", src, {"src_%a001.fix", "src_%a002.fix"},
       [=](const In& in) {
         std::string s = src(in);
         int32_t nx = 2, ny = 1;
         SUBTilSplit(s, nx, ny);
       },
       86},
      {"separate", src, {"src_#0001.fix", "src_#0002.fix"},
       [=](const In& in) {
         std::string s = src(in);
         SUBTilBandSeparate(s);
       },
       86},
      {"enlarge", src, {"out.fix"},
       [=](const In& in) {
         std::string s = src(in), o = in("out.fix");
         int32_t f = 2;
         SUBTilEnlarge(s, o, f);
       },
       86},
      {"reduce", src, {"out.fix"},
       [=](const In& in) {
         std::string s = src(in), o = in("out.fix");
         int32_t f = 2, m = 1;
         SUBTilReduce(s, o, f, m);
       },
       86},
      {"combine 2", src, {"out.fix"},
       [=](const In& in) {
         std::string s = src(in), s2 = in("second.fix"), o = in("out.fix"), op = "ADD";
         SUBTilCombine2(s2, s, o, op);
       },
       86},
      {"convert", src, {"out.fix"},
       [=](const In& in) {
         std::string s = src(in), o = in("out.fix"), type = "BYTE";
         double a = 0, Q = 0, b = 0;
         SUBTilConvert(s, o, a, Q, b, type);
       },
       86},
      {"resize", src, {"out.fix"},
       [=](const In& in) {
         std::string s = src(in), o = in("out.fix");
         int32_t l1 = 1, l2 = 1, l3 = 1, l4 = 1;
         SUBTilResize(s, o, l1, l2, l3, l4);
       },
       86},
      // The tiles of the middle zone are missing: the rebuild stops there with 8071.
      {"rebuild",
       [](const In& in) {
         std::string s = in("src.fix");
         int32_t nx = 1, ny = 3;
         SUBTilSplit(s, nx, ny);
         EXPECT_EQ(FIXErrCode, 0);
         deleteFile(in("src_%b001.fix"));
         return std::string();
       },
       {"src_renew.fix"},
       [](const In& in) {
         std::string tile = in("src_%c001.fix");
         SUBTilRebuild(tile);
       },
       86},
      {"combine bands",
       [](const In& in) {
         std::string s = in("src.fix");
         SUBTilBandSeparate(s);
         EXPECT_EQ(FIXErrCode, 0);
         return in("src_#0002.fix");
       },
       {"src_combi.fix"},
       [](const In& in) {
         std::string last = in("src_#0002.fix");
         SUBTilBandCombine(last);
       },
       59},
  };
}

// Every command, failing after its first poll: the older target is untouched, no other file
// appears. Before, the target was created at once under its own name and stood as a full
// image with a valid header after the failure.
TEST_F(FailedRunTest, FailureKeepsAnOlderTargetAndLeavesNoFile) {
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    source("src.fix", 8, 45, 2);
    source("second.fix", 8, 45, 2);
    const std::string cut = c.prepare(In{dir.path()});
    for (const std::string& t : c.targets) test::writeAll(dir.file(t), kOld);
    const std::set<std::string> before = folder();
    int polls = 0;
    ui.onPoll = [&](int) {
      if (++polls == 1 && !cut.empty()) cutToHeader(cut);
    };
    c.run(In{dir.path()});
    ui.onPoll = nullptr;
    EXPECT_EQ(FIXErrCode, c.failureCode) << ui.statusText();
    for (const std::string& t : c.targets) EXPECT_TRUE(test::readAll(dir.file(t)) == kOld) << t;
    EXPECT_EQ(folder(), before);
    fixCloseAllRowFiles();
    resetErrorGlobals();
  }
}

// An abort at the first poll: each target under its own name at full size, with a valid
// header, no temporary file, code 0, and the status line tells what the target holds.
TEST_F(FailedRunTest, AbortKeepsTheRowsWrittenUnderTheTargetsName) {
  for (const Command& c : commands()) {
    if (std::string(c.name) == "rebuild") continue;  // fails before its first poll
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    source("src.fix", 8, 45, 2);
    source("second.fix", 8, 45, 2);
    c.prepare(In{dir.path()});
    for (const std::string& t : c.targets) test::writeAll(dir.file(t), kOld);
    std::set<std::string> expected = folder();
    ui.abortOnPoll = ui.pollCount + 1;
    c.run(In{dir.path()});
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(DIPAborted, -1);
    EXPECT_TRUE(ui.statusText().ends_with(std::string("borted.") + kAbortKeptRowsNote)) << ui.statusText();
    EXPECT_EQ(folder(), expected);
    // The opening checks the header and the full length.
    for (const std::string& t : c.targets) {
      FIXHeader h;
      int16_t no = 0;
      FIXLinOpen(h, no, dir.file(t));
      EXPECT_EQ(FIXErrCode, 0) << t;
      FIXLinQuit(h, no);
    }
    ui.abortOnPoll = 0;
    DIPAborted = 0;
    fixCloseAllRowFiles();
    resetErrorGlobals();
  }
}

}  // namespace
}  // namespace qlb
