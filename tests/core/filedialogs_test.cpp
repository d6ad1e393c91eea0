/*
 * Checks the four file dialog functions against a scripted platform, which records each request
 * and hands back queued answers. Each answer must be queued before the call that uses it. The
 * outcome reaches the caller as the returned name together with FIXErrCode: 0 for a chosen file,
 * 91 for a cancel or a failing dialog, and 38 for a blank name where the function checks for one.
 */
#include "core/filedialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override { resetErrorGlobals(); }
  void TearDown() override { resetErrorGlobals(); }
};

struct Variant {
  const char* name;
  std::function<std::string(const std::string&, const std::string&)> call;
  bool save;
  const char* allFiles;
  // Tells whether a name of blanks is refused with code 38 or passes with code 0.
  bool emptyCheck;
};

std::vector<Variant> variants() {
  return {
      {"open", SUBDatOpenDialog, false, "|Alle Dateien|*.*|", false},
      {"any name", SUBDatOpenDialogAnyName, false, "|All files|*.*|", true},
      {"save", SUBDatSaveDialog, true, "|All files|*.*|", true},
      {"save multi",
       [](const std::string& t, const std::string& f) {
         // Reduces the list to its first name so that this function fits the common signature; an
         // empty list becomes an empty string.
         auto v = SUBDatSaveDialogMulti(t, f);
         return v.empty() ? std::string() : v.front();
       },
       true, "|All files|*.*|", true},
  };
}

TEST_F(FileDialogs, CancelChosenAndEmptyNames) {
  for (const Variant& v : variants()) {
    SCOPED_TRACE(v.name);
    ScriptedPlatform ui;
    // A leftover code, so that the 91 of the cancel is seen to be written by the call. The 91 in
    // turn must give way to 0 when a file is chosen next.
    FIXErrCode = 7;
    // A default-constructed result stands for a dialog that was cancelled.
    ui.fileAnswers.push_back(FileDialogResult{});
    EXPECT_EQ(v.call("Load things", "Text files|*.txt"), "");
    EXPECT_EQ(FIXErrCode, 91);
    EXPECT_EQ(ui.statusText(), "Load things: Abort during file dialog.");
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    const FileDialogRequest& r = ui.fileDialogs[0];
    EXPECT_EQ(r.save, v.save);
    EXPECT_EQ(r.title, "Load things");
    EXPECT_EQ(r.filter, std::string("Text files|*.txt") + v.allFiles);
    // The extension comes from the caller's filter, not from the all-files entry appended to it.
    EXPECT_EQ(r.defaultExt, "txt");
    EXPECT_EQ(r.fileName, "");
    EXPECT_EQ(r.overwritePrompt, v.save);

    ui.fileAnswers.push_back(ScriptedPlatform::file("/a b/c d.txt"));
    EXPECT_EQ(v.call("Load things", "Text files|*.txt"), "/a b/c d.txt");
    EXPECT_EQ(FIXErrCode, 0);

    ui.fileAnswers.push_back(ScriptedPlatform::file("   "));
    ui.setStatusText("");
    const std::string got = v.call("Load things", "Text files|*.txt");
    if (v.emptyCheck) {
      EXPECT_EQ(got, "");
      EXPECT_EQ(FIXErrCode, 38);
      EXPECT_EQ(ui.statusText(), "Load things: File name empty.");
    } else {
      EXPECT_EQ(FIXErrCode, 0);
    }
  }
}

TEST_F(FileDialogs, OpenDialogReadOnlyBox) {
  ScriptedPlatform ui;
  ui.fileAnswers.push_back(ScriptedPlatform::file("/x.fix", true));
  SUBDatOpenDialog("Open", "Fiximage files|*.fix");
  EXPECT_TRUE(ui.fileDialogs[0].showReadOnly);
  EXPECT_TRUE(ui.fileDialogs[0].readOnlyChecked);
  EXPECT_TRUE(ui.fileDialogs[0].fileMustExist);
  EXPECT_TRUE(SUBDatDialogReadOnly());
  ui.fileAnswers.push_back(ScriptedPlatform::file("/x.fix", false));
  SUBDatOpenDialog("Open", "Fiximage files|*.fix");
  EXPECT_TRUE(ui.fileDialogs[1].readOnlyChecked);  // ticked again at every start
  EXPECT_FALSE(SUBDatDialogReadOnly());
  // The save dialog hides the box, so it never reports read-only.
  ui.fileAnswers.push_back(ScriptedPlatform::file("/y.fix", true));
  SUBDatSaveDialog("Save", "Fiximage files|*.fix");
  EXPECT_FALSE(ui.fileDialogs[2].showReadOnly);
  EXPECT_FALSE(SUBDatDialogReadOnly());
}

TEST_F(FileDialogs, MultiSelectionGivesFullPaths) {
  ScriptedPlatform ui;
  FileDialogResult a;
  a.accepted = true;
  a.files = {"/data/huge one.fix", "/data/two.fix"};
  ui.fileAnswers.push_back(a);
  const auto names = SUBDatSaveDialogMulti("Restore", "Fiximage files|*.fix");
  // Both paths come back whole and in order, including the one with a space in its name.
  EXPECT_EQ(names, a.files);
  EXPECT_TRUE(ui.fileDialogs[0].multiSelect);
}

TEST_F(FileDialogs, DefaultExtension) {
  EXPECT_EQ(SUBDatFilterExtension("Fiximage files|*.fix"), "fix");
  // What follows the last dot counts, so with two filter entries the second one decides. Without a
  // dot the whole text comes back.
  EXPECT_EQ(SUBDatFilterExtension("Control points (*.pas)|*.pas|Text|*.txt"), "txt");
  EXPECT_EQ(SUBDatFilterExtension("no dot here"), "no dot here");
}

// A platform whose dialog fails: every variant ends as a cancel with its own status text.
class FailingDialog : public ScriptedPlatform {
 public:
  FileDialogResult fileDialog(const FileDialogRequest&) override {
    // Raising leaves the function by an exception, so no result is returned.
    raiseFailure(rt::PathFileAccess, "Path/File access error");
  }
};

TEST_F(FileDialogs, FailureInTheDialogIsACancel) {
  FailingDialog ui;
  EXPECT_EQ(SUBDatOpenDialog("T", "A|*.a"), "");
  EXPECT_EQ(FIXErrCode, 91);
  // Unlike a cancel by the user, a failure leaves a status text without the dialog title in front.
  EXPECT_EQ(ui.statusText(), "Abort during file dialog");
  EXPECT_EQ(SUBDatSaveDialog("T", "A|*.a"), "");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Abort during file dialog.");
}

}  // namespace
}  // namespace qlb::test
