#pragma once
// The synthetic help source of the help tests and a fixture that loads it into the store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "help/help_lookup.h"
#include "help/help_store.h"
#include "core/globals.h"
#include "support/scripted_platform.h"

namespace qlb::test {

inline std::string helpDataPath(const std::string& name) {
  return std::string(QUELBA_TEST_DATA_DIR) + "/help/" + name;
}
inline std::string helpSourcePath(const std::string& name) {
  return std::string(QUELBA_TEST_DATA_DIR) + "/../../src/help/" + name;
}

inline std::vector<std::string> htxLines(const std::string& path) {
  return htxSourceLines(readAll(path));
}

// Each test starts from the start-up state; FixtureStore then holds the synthetic source,
// RealStore the compiled-in help.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetHelpGlobals();
    resetMainWindowGlobals();
  }
  void TearDown() override {
    resetHelpGlobals();
    resetMainWindowGlobals();
  }
};

class FixtureStore : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    HLPStoreFromHtx(htxLines(helpDataPath("fixture.htx")));
  }
};

class RealStore : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    SUBHelpInit();
  }
};

// The six current-page globals at once.
struct CurrentPage {
  std::string name;
  int32_t number;
  std::string chapterName;
  int32_t chapter;
  int16_t monospaced;
  std::string text;

  static CurrentPage now() {
    return {HLPPageName, HLPPageNumb, HLPChapterName, HLPChapterNumb, HLPMonospaced, HLPPageText};
  }
  bool operator==(const CurrentPage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CurrentPage& p) {
  return os << "{\"" << p.name << "\", " << p.number << ", \"" << p.chapterName << "\", "
            << p.chapter << ", " << p.monospaced << ", \"" << p.text << "\"}";
}

}  // namespace qlb::test
