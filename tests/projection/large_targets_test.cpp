// The targets of the large-image engines (GX, LX, EX, FX, one and two files) through the
// command engine: a full disk or a generator row that cannot be read leaves an older target
// byte for byte and no new or temporary file; a target that names an input is refused before
// anything is written; an abort keeps its rows and says so; FX refuses a target beyond the
// format's 2 GB before making its matrix; a temporary file left by a killed run goes with the
// next run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/fault_hook.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "engine_fixture.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "support/peak_memory.h"

namespace qlb::test {
namespace {

namespace fs = std::filesystem;

// The failure the hook injects: every operation of one kind on the files whose name holds a
// mark, from the k-th such operation on (a disk that fills up in the middle of the run, a
// file that turns unreadable).
struct Fault {
  FaultPoint point = FaultPoint::Write;
  std::string mark;
  int from = 1;
  int seen = 0;
  bool fired = false;
} fault;

int injectFault(FaultPoint point, const std::string& path) {
  if (point != fault.point || path.find(fault.mark) == std::string::npos) return 0;
  if (++fault.seen < fault.from) return 0;
  fault.fired = true;
  return point == FaultPoint::Write ? ENOSPC : EIO;
}

constexpr const char* kStaged = ".tmp-unfinished-";

class LargeTargets : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The 100 ms timer of the engines' wait: one tick on every poll.
    ui.onPoll = [](int) { TimerTicks += 1; };
    ui.allowUnexpectedBoxes = true;
    // A 10 x 50 BYTE source and a 12 x 40 target geometry at pixel coordinates (unit E).
    geoImage(0, 10, 50, 1, [](int32_t x, int32_t y, int32_t) { return (7 * x + 13 * y) % 256; });
    RMHdr[0].ImgDTyp = "BYTE";
    source = save("src.fix");
    geoImage(0, 12, 40, 1, [](int32_t, int32_t, int32_t) { return 0; });
    RMHdr[0].ImgDTyp = "BYTE";
    geometry = save("geo.fix");
    prog = program({"_name Shift", "mov x' x", "add x' 0.4", "mov y' y", "sub y' 0.3", "exit"});
    // The inputs of the translators: generators made by GX (on the target geometry, for LX)
    // and by EX (on the source, for FX), in one file and in two.
    runEngine("GX", {dir.file("lgen.fix")});
    runEngine("GX", {dir.file("lx.fix"), dir.file("ly.fix")});
    runEngine("EX", {dir.file("egen.fix")});
    runEngine("EX", {dir.file("ex.fix"), dir.file("ey.fix")});
    ASSERT_EQ(FIXErrCode, 0);
  }
  void TearDown() override {
    faultHook = nullptr;
    TimerTicks = 0;
    EngineTest::TearDown();
  }

  std::string save(const std::string& name) {
    FIXHeader h = RMHdr[0];
    FIXMatWrite(h, RM00, dir.file(name));
    EXPECT_EQ(FIXErrCode, 0) << name;
    return dir.file(name);
  }

  // Runs an engine with its usual inputs into one target, or two for the two-file forms of
  // the generators.
  void runEngine(const std::string& engine, const std::vector<std::string>& targets) {
    const bool two = targets.size() == 2;
    const std::string second = two ? targets[1] : "";
    CommandRequest r;
    if (engine == "GX" || engine == "EX") {
      const bool gx = engine == "GX";
      r = CommandRequest{gx ? (two ? "RTA-Generator/Zweibild/Gro\u00df" : "RTA-Generator/Gro\u00df")
                            : (two ? "RTA-DirGenera/Zweibild/Gro\u00df" : "RTA-DirGenera/Gro\u00df"),
                         "NIL", 0, 0, 0, 0, 0, 0, prog, source};
      CmdParT1 = geometry;
      CmdParT2 = targets[0];
      CmdParT3 = second;
    } else if (engine == "LX" || engine == "LX2") {
      const bool twoGen = engine == "LX2";
      r = CommandRequest{twoGen ? "RTA-Translato/Zweibild/Gro\u00df" : "RTA-Translato/Gro\u00df", "NIL", 1, 0, 0, 0,
                         0, 0, source, twoGen ? dir.file("lx.fix") : dir.file("lgen.fix")};
      CmdParT1 = targets[0];
      CmdParT2 = twoGen ? dir.file("ly.fix") : "";
    } else {
      const bool twoGen = engine == "FX2";
      r = CommandRequest{twoGen ? "RTA-DirTransl/Zweibild/Gro\u00df" : "RTA-DirTransl/Gro\u00df", "NIL", 1, 0, 0, 0,
                         0, 0, source, geometry};
      CmdParT1 = twoGen ? dir.file("ex.fix") : dir.file("egen.fix");
      CmdParT2 = twoGen ? dir.file("ey.fix") : targets[0];
      CmdParT3 = twoGen ? targets[0] : "";
    }
    squeeze(r);
  }

  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir.path())) m[e.path().filename().string()] = readAll(e.path());
    return m;
  }

  // The names of the files that came, went or changed since before; empty when none did.
  std::string changesSince(const std::map<std::string, std::string>& before) const {
    const auto after = files();
    std::string changed;
    for (const auto& [name, bytes] : before) {
      auto it = after.find(name);
      if (it == after.end()) changed += " -" + name;
      else if (it->second != bytes) changed += " ~" + name;
    }
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) changed += " +" + name;
    return changed;
  }
  bool statusHas(const std::string& part) const {
    for (const std::string& s : ui.statusHistory)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }

  std::string source, geometry, prog;
};

struct EngineCase {
  const char* engine;
  int targets;
  const char* generatorFile;  // the file whose rows the engine reads (a mark of its name)
  int firstFailingWrite;      // FX writes its small target at the end in one piece
};
const EngineCase kEngines[] = {
    {"GX", 1, kStaged, 3},     {"GX", 2, kStaged, 3},     {"EX", 1, kStaged, 3},     {"EX", 2, kStaged, 3},
    {"LX", 1, "lgen.fix", 3}, {"LX2", 1, "ly.fix", 3}, {"FX", 1, "egen.fix", 1}, {"FX2", 1, "ey.fix", 1},
};

std::vector<std::string> targetNames(const EngineCase& e) {
  return e.targets == 2 ? std::vector<std::string>{"old.fix", "old2.fix"} : std::vector<std::string>{"old.fix"};
}

// A full disk in the middle of the run and a generator row that cannot be read: the run fails
// with a code, never "Finished", and the folder holds exactly what it held before.
TEST_F(LargeTargets, FailuresKeepTheOlderTargetsByteForByte) {
  writeAll(dir.file("old.fix"), "an older target");
  writeAll(dir.file("old2.fix"), "an older second target");
  const struct {
    const char* name;
    FaultPoint point;
    bool generatorRow;
  } faults[] = {{"full disk", FaultPoint::Write, false}, {"unreadable generator row", FaultPoint::Read, true}};
  for (const EngineCase& e : kEngines)
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(e.engine) + " into " + std::to_string(e.targets) + " file(s), " + f.name);
      const auto before = files();
      fault = Fault{f.point, f.generatorRow ? e.generatorFile : kStaged, f.generatorRow ? 3 : e.firstFailingWrite};
      faultHook = injectFault;
      std::vector<std::string> targets;
      for (const std::string& n : targetNames(e)) targets.push_back(dir.file(n));
      runEngine(e.engine, targets);
      faultHook = nullptr;
      EXPECT_TRUE(fault.fired);
      EXPECT_NE(FIXErrCode, 0);
      for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Finished."), std::string::npos) << s;
      ui.statusHistory.clear();
      EXPECT_EQ(changesSince(before), "");
      EXPECT_EQ(fixOpenRowFileCount(), 0);
    }
}

// One wrong pick in a save dialog must not destroy an input: every input named as a target
// is refused with 13 before anything is written, and every file stays as it was.
TEST_F(LargeTargets, AnInputAsTargetIsRefused) {
  const struct {
    const char* engine;
    std::string target;
  } cases[] = {
      {"LX", source},
      {"LX", dir.file("lgen.fix")},
      {"LX2", dir.file("ly.fix")},
      {"GX", geometry},
      {"GX", source},
      {"GX", prog},
      {"EX", geometry},
      {"FX", source},
      {"FX", geometry},
      {"FX", dir.file("egen.fix")},
      {"FX2", dir.file("ey.fix")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.engine) + " into " + fs::path(c.target).filename().string());
    const auto before = files();
    ui.statusHistory.clear();
    runEngine(c.engine, {c.target});
    EXPECT_EQ(FIXErrCode, 13);
    EXPECT_TRUE(statusHas(": Target image " + c.target + " is also a source image - abort."))
        << ui.statusText();
    EXPECT_EQ(changesSince(before), "");
  }
  // The second file of a two-file generator too, also under another name through a link.
  fs::create_symlink(geometry, dir.file("link.fix"));
  const auto before = files();
  runEngine("GX", {dir.file("new.fix"), dir.file("link.fix")});
  EXPECT_EQ(FIXErrCode, 13);
  EXPECT_EQ(changesSince(before), "");
}

// An abort keeps the target with the rows written so far, under its own name, and the status
// line says so; an older file of that name is replaced only then.
TEST_F(LargeTargets, AnAbortKeepsTheRowsAndSaysSo) {
  for (const char* engine : {"GX", "LX", "EX"}) {
    SCOPED_TRACE(engine);
    writeAll(dir.file("old.fix"), "an older target");
    ui.onPoll = [this](int) {
      TimerTicks += 1;
      if (ui.statusHistory.back().ends_with(": Address 20")) FIXAbortFlag = -1;
    };
    runEngine(engine, {dir.file("old.fix")});
    ui.onPoll = [](int) { TimerTicks += 1; };
    EXPECT_EQ(FIXErrCode, 90);
    FIXAbortFlag = 0;
    EXPECT_TRUE(statusHas(kAbortKeptRowsNote)) << ui.statusText();
    FIXHeader h;
    FIXMatrix m;
    FIXMatRead(h, m, dir.file("old.fix"));
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_GE(h.ImgYYYY, 21);
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(kStaged), std::string::npos) << e.path();
  }
}

// A 47000 x 47000 target is beyond 2 GB: FX says so with 51 before it makes the 2.2 GB matrix
// or runs its pass.
TEST_F(LargeTargets, OversizedDirectTranslationIsRefusedAtOnce) {
  int32_t x = 47000, y = 47000;
  uint8_t bands = 1;
  FIXHeader hdr;
  FIXHdrInit(hdr, x, y, bands, 0, "BYTE");
  // Only its header is read: the file need not hold the pixels.
  uint8_t bytes[kFixHeaderSize];
  FIXHeaderToBytes(hdr, bytes);
  writeAll(dir.file("huge.fix"), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  geometry = dir.file("huge.fix");
  const auto before = files();
  const int64_t growth = peakGrowth([&] { runEngine("FX", {dir.file("out.fix")}); });
  EXPECT_EQ(FIXErrCode, 51);
  EXPECT_TRUE(statusSeen("Target image initialization error, error code 51"));
  EXPECT_FALSE(statusSeen("Projection engine FX: Address 20"));
  EXPECT_EQ(changesSince(before), "");
  if (kPeakMemoryMeasurable && growth >= 0) {
    EXPECT_LT(growth, int64_t{200} << 20);
  }
}

// The temporary file of a run that was killed stays until the next run of the same target.
TEST_F(LargeTargets, TheNextRunRemovesAKilledRunsTemporaryFile) {
  const std::string stale = dir.file("out.fix") + kStaged + std::to_string(deadProcessId()) + "-4711";
  writeAll(stale, std::string(4096, 'x'));
  runEngine("LX", {dir.file("out.fix")});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(fileExists(stale));
  EXPECT_TRUE(fileExists(dir.file("out.fix")));
}

}  // namespace
}  // namespace qlb::test
