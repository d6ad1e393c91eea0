#pragma once
// Shared set-up of the header dialog tests: an accumulator with a header of known geometry
// and comments, optionally bound to a Fix file on disk, and the table of Continue decisions
// the geometry and comment dialogs share.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/textfilter.h"
#include "fix/image_io.h"
#include "registers/register_fixture.h"

namespace qlb::test {

class HeaderDialogTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    freshAccumulator();
  }

  void freshAccumulator() {
    resetNumTextFilter();
    putImage(0, 4, 3, 1);
    FIXHeader& h = RMHdr[0];
    h.GeoSWPX = Fixed4::fromDouble(1000);
    h.GeoSWPY = Fixed4::fromDouble(2000);
    h.GeoNEPX = Fixed4::fromDouble(1006);
    h.GeoNEPY = Fixed4::fromDouble(2004);
    h.GeoNUni = "M";
    h.GeoScaX = Fixed4::fromDouble(25000);
    h.GeoScaY = Fixed4::fromDouble(50000);
    RMAccHdrChanged = 0;
    RMAccReadOnly = 0;
  }

  // The accumulator bound to a Fix file written from it.
  std::string bindToFile(const std::string& name = "acc.fix") {
    const std::string path = dir.file(name);
    FIXHeader h = RMHdr[0];
    FIXMatWrite(h, RM00, path);
    EXPECT_EQ(FIXErrCode, 0);
    RMFile[0] = path;
    return path;
  }

  // Runs the Continue table: for each row a fresh accumulator, the dialog opened, changed
  // or not, and continued; then the box asked, the header flag, and the file on disk: after
  // Yes only its header differs (the header shows the change), else it is as it was.
  void runContinueTable(const std::function<void()>& open, const std::function<void()>& change,
                        const std::function<void()>& cont, const std::function<bool(const FIXHeader&)>& showsChange,
                        int16_t unchangedFlag);

  TempDir dir;
};

// One row of the Continue decision: the accumulator's file, whether the dialog changed
// anything, the answers given, and what the header flag and the file show afterwards.
struct ContinueCase {
  const char* name;
  const char* file;  // "" none, "<...>" a name of no file, "file" a Fix file, "missing" a lost folder
  int16_t readOnly;
  bool change;
  std::vector<MsgAnswer> answers;
  int16_t changedAfter;  // RMAccHdrChanged; 2: as the dialog left it when nothing changed
  bool written;
};

inline const std::vector<ContinueCase>& continueCases() {
  static const std::vector<ContinueCase> cases = {
      {"unchanged", "file", 0, false, {}, 2, false},
      {"no file", "", 0, true, {}, -1, false},
      {"name of no file", "<RM00>", 0, true, {}, -1, false},
      {"read-only", "file", -1, true, {}, -1, false},
      {"yes", "file", 0, true, {MsgAnswer::Yes}, 0, true},
      {"no", "file", 0, true, {MsgAnswer::No}, -1, false},
      {"failed write", "missing", 0, true, {MsgAnswer::Yes}, -1, false},
  };
  return cases;
}

inline void HeaderDialogTest::runContinueTable(const std::function<void()>& open, const std::function<void()>& change,
                                               const std::function<void()>& cont,
                                               const std::function<bool(const FIXHeader&)>& showsChange,
                                               int16_t unchangedFlag) {
  int n = 0;
  for (const ContinueCase& c : continueCases()) {
    SCOPED_TRACE(c.name);
    freshAccumulator();
    const std::string file = c.file;
    std::string path, before;
    if (file == "file") {
      path = bindToFile("acc" + std::to_string(++n) + ".fix");
      before = readAll(path);
    } else if (file == "missing") {
      RMFile[0] = dir.file("gone/acc.fix");
    } else {
      RMFile[0] = file;
    }
    RMAccReadOnly = c.readOnly;
    ui.boxes.clear();
    ui.boxAnswers.assign(c.answers.begin(), c.answers.end());
    open();
    if (c.change) change();
    const int16_t flagBefore = RMAccHdrChanged;
    cont();
    ASSERT_EQ(ui.boxes.size(), c.answers.size());
    if (!ui.boxes.empty()) {
      EXPECT_EQ(ui.boxes[0].text, "Save the changed fiximage header?");
      EXPECT_EQ(ui.boxes[0].title, "Quelba");
      EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    }
    EXPECT_EQ(RMAccHdrChanged, c.changedAfter == 2 ? unchangedFlag : c.changedAfter);
    if (c.changedAfter == 2) {
      EXPECT_EQ(RMAccHdrChanged, flagBefore);
    }
    if (file == "file") {
      const std::string after = readAll(path);
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after.substr(512), before.substr(512));
      EXPECT_EQ(after.substr(0, 512) != before.substr(0, 512), c.written);
      FIXHeader onDisk;
      FIXHdrRead(onDisk, path);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(showsChange(onDisk), c.written);
    }
    if (file == "missing") {
      EXPECT_NE(ui.statusText(), "");
    }
  }
}

}  // namespace qlb::test
