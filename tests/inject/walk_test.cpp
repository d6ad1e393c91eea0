// Walks the whole command table: every bound command with a recipe runs once plainly, then
// with an abort at each poll and with each file operation and memory check failing in turn
// (spread over at most a few dozen points each; QUELBA_INJECT_ALL=1 tries every one), and
// the walker's invariants are checked after each run; the plain run must end on the command's
// final text, not on one it shows on the way. A bound command without a recipe fails the walk;
// the few that need a person are skipped with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "inject/walker.h"
#include "mainwindow/all_commands.h"
#include "registers/command_table.h"

namespace qlb::test {
namespace {

bool injectAll() {
  const char* v = std::getenv("QUELBA_INJECT_ALL");
  return v && std::string(v) == "1";
}

struct Entry {
  std::string key;
  const WalkFamily* family = nullptr;
  std::string command = {};  // the family's name of it
  const char* skip = nullptr;
};

std::vector<Entry> entries() {
  std::vector<Entry> list;
  for (const auto& [key, op] : commandBindings()) {
    Entry e{key};
    for (const WalkFamily& f : walkFamilies())
      for (const std::string& c : f.commands)
        if (!e.family && commandKey(c) == key) {
          e.family = &f;
          e.command = c;
        }
    for (const WalkSkip& s : walkSkips())
      if (commandKey(s.command) == key) e.skip = s.reason;
    list.push_back(e);
  }
  return list;
}

std::string printable(std::string key) {
  while (!key.empty() && key.back() == '-') key.pop_back();
  return key;
}

// The name of a case in gtest's lines, in place of the parameter's bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << printable(e.key); }

struct Totals {
  int covered = 0, skipped = 0, noRecipe = 0, runs = 0, aborts = 0, failures = 0, broken = 0;
} totals;

class CommandWalk : public ::testing::TestWithParam<Entry> {};

// The run of a command without an injection, made once for both tests of its entry.
const WalkOutcome& plainRun(const Entry& e) {
  static std::map<std::string, WalkOutcome> runs;
  auto it = runs.find(e.key);
  if (it == runs.end()) it = runs.emplace(e.key, walkOnce(*e.family, e.command, Injection{})).first;
  return it->second;
}

// Commands whose operation writes no status text of its own, so that the engine's announcement
// stays on the status line: the levels are set in the header alone, the dump window opens beside
// the main window, the menu item writes "Facsimile records deleted." after the command, and the
// matrix commands other than multiplication and inversion work without a text.
const char* const kSilentCommands[] = {"SWPegelSetzen", "Dump",     "Tiff-Facs-Löschen", "MatAdd",  "MatRead",
                                       "MatWrite",      "MatDump", "MatFromRM",         "MatToRM"};

// Final texts in the operation's own wording that trail off like a running one.
const std::pair<const char*, const char*> kTrailingFinalTexts[] = {
    {"Tiff-Facs-Anzeigen", "Facsimile record output ..."},
};

// Why a run's last status text is one a command shows while it is still at work, so that a
// user cannot tell that it has ended (empty when it is not): the progress poll's
// "<pass>: Address <row>", the bare name of a pass that polled, a text that trails off or asks
// to wait, or the engine's announcement of the command.
std::string runningText(const std::string& command, const std::vector<std::string>& statuses) {
  if (statuses.empty()) return "no status text at all";
  const std::string& last = statuses.back();
  const std::string address = ": Address ";
  const size_t at = last.rfind(address);
  if (at != std::string::npos) {
    const std::string row = last.substr(at + address.size());
    if (!row.empty() && row.find_first_not_of("-0123456789") == std::string::npos) return "a progress text";
  }
  for (const std::string& s : statuses) {
    const size_t p = s.rfind(address);
    if (p != std::string::npos && s.compare(0, p, last) == 0)
      return "the name of a pass that polled progress";
  }
  if (last.starts_with("Wait")) return "a text that asks to wait";
  if (last.ends_with("...") || last.ends_with("…")) {
    for (const auto& [c, text] : kTrailingFinalTexts)
      if (command == c && last == text) return "";
    return "a text that trails off";
  }
  if (last == "Operation »" + command + "« angewiesen.") {
    for (const char* c : kSilentCommands)
      if (command == c) return "";
    return "the engine's announcement: the operation wrote no text of its own";
  }
  return "";
}

TEST_P(CommandWalk, AbortsAndFailuresKeepTheInvariants) {
  const Entry& e = GetParam();
  const std::string name = printable(e.key);
  if (e.skip) {
    ++totals.skipped;
    std::printf("[walk] %-28s skipped: %s\n", name.c_str(), e.skip);
    GTEST_SKIP() << e.skip;
  }
  // A command nobody walks could break every invariant unseen: it needs a recipe, or a place
  // in the short list of commands that need a person.
  if (!e.family) {
    ++totals.noRecipe;
    std::printf("[walk] %-28s no recipe\n", name.c_str());
    FAIL() << name << " is bound but has no recipe and is not among the commands that need a person";
  }
  ++totals.covered;
  const bool all = injectAll();
  int runs = 0, aborts = 0, failures = 0, broken = 0;
  auto record = [&](const Injection& inj, const WalkOutcome& out) {
    ++runs;
    walkTrace(e.command, inj, out);
    for (const std::string& b : out.broken) {
      ++broken;
      ADD_FAILURE() << e.command << ", " << inj.text() << ": " << b;
    }
  };
  const WalkOutcome& plain = plainRun(e);
  record(Injection{}, plain);
  EXPECT_EQ(plain.code, e.family->plainCode) << e.command << ": the recipe does not run through";
  const int abortCap = e.family->ciPoints ? e.family->ciPoints : 60;
  const int failureCap = e.family->ciPoints ? e.family->ciPoints : 12;
  for (int k : spreadPoints(plain.polls, all ? plain.polls : abortCap)) {
    const Injection inj{Injection::Abort, FaultPoint::Open, k};
    record(inj, walkOnce(*e.family, e.command, inj, &plain));
    ++aborts;
  }
  for (FaultPoint p : {FaultPoint::Open, FaultPoint::Read, FaultPoint::Write, FaultPoint::Memory}) {
    const int n = plain.operations[static_cast<int>(p)];
    for (int k : spreadPoints(n, all ? n : failureCap)) {
      const Injection inj{Injection::Fail, p, k};
      record(inj, walkOnce(*e.family, e.command, inj, &plain));
      ++failures;
    }
  }
  totals.runs += runs;
  totals.aborts += aborts;
  totals.failures += failures;
  totals.broken += broken;
  std::printf("[walk] %-28s runs %4d  aborts %3d  failures %3d  broken %d\n", name.c_str(), runs, aborts, failures,
              broken);
}

// The last status after a plain run is the command's final text ("...: Finished." or its own
// wording), never one of the texts it shows on the way.
TEST_P(CommandWalk, PlainRunEndsOnAFinalText) {
  const Entry& e = GetParam();
  if (e.skip || !e.family) GTEST_SKIP() << "not walked";
  const WalkOutcome& plain = plainRun(e);
  if (plain.code != e.family->plainCode) GTEST_SKIP() << "the recipe does not run through; the walk reports it";
  const std::string why = runningText(e.command, plain.statuses);
  EXPECT_EQ(why, "") << e.command << " ends on \"" << (plain.statuses.empty() ? "" : plain.statuses.back())
                     << "\", " << why;
}

std::string testName(const ::testing::TestParamInfo<Entry>& info) {
  std::string s;
  for (unsigned char c : info.param.key)
    s += std::isalnum(c) ? static_cast<char>(c) : '_';
  return s + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandWalk, ::testing::ValuesIn(entries()), testName);

// A recipe or a skip that names no bound command (a typing slip, a command renamed) walks
// nothing while it seems to cover the command; a skipped command that has a recipe is walked
// after all, so its place in the list is stale.
TEST(CommandWalkTable, RecipesAndSkipsNameBoundCommands) {
  const CommandBindings bound = commandBindings();
  auto isBound = [&](const std::string& command) { return bound.count(commandKey(command)) != 0; };
  std::vector<std::string> recipes;
  for (const WalkFamily& f : walkFamilies())
    for (const std::string& c : f.commands) {
      EXPECT_TRUE(isBound(c)) << "the recipe \"" << f.name << "\" names " << c << ", which is not bound";
      EXPECT_EQ(std::count(recipes.begin(), recipes.end(), commandKey(c)), 0) << c << " has two recipes";
      recipes.push_back(commandKey(c));
    }
  for (const WalkSkip& s : walkSkips()) {
    EXPECT_TRUE(isBound(s.command)) << "the skipped " << s.command << " is not bound";
    EXPECT_EQ(std::count(recipes.begin(), recipes.end(), commandKey(s.command)), 0)
        << s.command << " is skipped but has a recipe";
  }
}

// The check of the last status tells the texts a command shows on the way from its final texts.
TEST(CommandWalkTable, RunningTextsAreToldFromFinalTexts) {
  const std::string poll = "Z factorisation, pass 1/2 (differentiation)";
  const struct {
    const char* command;
    std::vector<std::string> statuses;
    bool running;
  } cases[] = {
      {"Add", {"Arithmetic image operation (Add), image coordinates, band I: Address 60"}, true},
      {"Add", {"Arithmetic image operation (Add), image coordinates: Finished."}, false},
      {"ZFaktorierung", {poll, poll + ": Address 0"}, true},
      {"ZFaktorierung", {poll + ": Address 0", poll}, true},
      {"ZFaktorierung", {poll + ": Address 0", "Z factorisation: Finished."}, false},
      {"VPAAssembler", {"Vector plot from file ..."}, true},
      {"Neues Bild", {"Wait ..."}, true},
      {"Grauwertbereich beschneiden", {"Clip grey-values into range 2 ... 100: Finished."}, false},
      {"Tiff-Facs-Anzeigen", {"Facsimile record output ..."}, false},
      {"Tiff-Parser", {"Facsimile record output ..."}, true},
      {"Add", {"Operation »Add« angewiesen."}, true},
      {"SWPegelSetzen", {"Operation »SWPegelSetzen« angewiesen."}, false},
      {"Add", {}, true},
  };
  for (const auto& c : cases) {
    const std::string why = runningText(c.command, c.statuses);
    EXPECT_EQ(!why.empty(), c.running) << c.command << ": " << (c.statuses.empty() ? "" : c.statuses.back());
  }
  EXPECT_EQ(runningText("ZFaktorierung", {poll, poll + ": Address 0"}), "a progress text");
}

// The faults the walk found, each as the run that showed it; they must stay mended even where
// the spread of the injection points passes them by.
struct Regression {
  const char* command;
  Injection injection;
  const char* fault;
};
const Regression kRegressions[] = {
    {"Add", {Injection::Abort, FaultPoint::Open, 1},
     "an abort left the accumulator half done without the change flag, so it seemed to hold its file"},
    {"Hardy", {Injection::Abort, FaultPoint::Open, 3}, "the same for a resampling into the accumulator"},
    {"Add", {Injection::Fail, FaultPoint::Memory, 1},
     "a refused undo copy left register 4 with the accumulator's header over its old matrix"},
    {"RegisterKopie", {Injection::Fail, FaultPoint::Memory, 1},
     "a refused register copy left the target's header over its old matrix"},
    {"Freistellen/Pro", {Injection::Fail, FaultPoint::Memory, 1},
     "a refused work register kept a header over its old matrix"},
    {"GeoDeleteSOP", {Injection::Abort, FaultPoint::Open, 1},
     "an abort left the secondary operand with its old header and file over a remade matrix"},
    {"Riesenbild kombinieren", {Injection::Fail, FaultPoint::Read, 1}, "a read failure ended with code 0"},
    {"Riesenbild kombinieren", {Injection::Fail, FaultPoint::Write, 1}, "a write failure ended with code 0"},
    {"Riesenbild/Add", {Injection::Fail, FaultPoint::Open, 2}, "an unreadable second source ended with code 0"},
    {"Hardy/Groß", {Injection::Fail, FaultPoint::Write, 1}, "a failed target ended with code 0"},
    {"Höhenlinien2Äq", {Injection::Fail, FaultPoint::Memory, 2},
     "a run refused its memory, the join went on and left the accumulator's header over no matrix"},
    {"Höhenlinien4Äq", {Injection::Fail, FaultPoint::Memory, 10},
     "the same for a join that refused its memory"},
    {"Riesenbild kacheln", {Injection::Fail, FaultPoint::Read, 40},
     "a failure in the second zone left the first zone's tiles finished-looking"},
    {"Riesenbild separieren", {Injection::Fail, FaultPoint::Write, 156},
     "a failed header of the last band left the first bands finished-looking"},
    {"RTA-Generator/Zweibild/Groß", {Injection::Fail, FaultPoint::Write, 204},
     "a failed header of the second generator file left the first one replacing the older file"},
};

TEST(CommandWalkRegressions, MendedFaultsStayMended) {
  for (const Regression& r : kRegressions) {
    SCOPED_TRACE(std::string(r.command) + ", " + r.injection.text() + ": " + r.fault);
    const WalkFamily* family = nullptr;
    for (const WalkFamily& f : walkFamilies())
      for (const std::string& c : f.commands)
        if (c == r.command) family = &f;
    ASSERT_NE(family, nullptr);
    const WalkOutcome out = walkOnce(*family, r.command, r.injection);
    EXPECT_TRUE(out.fired);
    for (const std::string& b : out.broken) ADD_FAILURE() << b;
  }
}

class Summary : public ::testing::Environment {
 public:
  void TearDown() override {
    std::printf("[walk] commands covered %d, skipped %d, without recipe %d; runs %d, aborts %d, failures %d, "
                "invariants broken %d\n",
                totals.covered, totals.skipped, totals.noRecipe, totals.runs, totals.aborts, totals.failures,
                totals.broken);
  }
};

}  // namespace
}  // namespace qlb::test

int main(int argc, char** argv) {
  // The table is walked as the program fills it; the list of tests comes from it.
  qlb::registerEveryCommand();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new qlb::test::Summary);
  return RUN_ALL_TESTS();
}
