/*
 * Runs the fix parser command on small files and compares its protocol with stored golden texts.
 * runAndCompare() queues the answer to the file dialog, starts EXCFixParser() and then checks the
 * window, the protocol file in the work folder, the status line and FIXErrCode. The expected text
 * comes from golden(), which puts the test's own path into the template. Work folder and error
 * globals outlive a test, so setup and teardown reset them.
 */
#include "fix/header_protocol.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/workfolder.h"
#include "fix/header.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

class FixParser : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    setWorkFolder(dir.path());
  }
  void TearDown() override {
    resetErrorGlobals();
    setWorkFolder("");
  }

  std::string golden(const std::string& name, const std::string& file) {
    std::string g = readAll(std::string(QUELBA_TEST_DATA_DIR) + "/fix/" + name);
    const std::string mark = "@FILE@";
    // The first mark alone is replaced, and the template must contain one: without it find() gives
    // npos and replace() throws std::out_of_range.
    g.replace(g.find(mark), mark.size(), file);
    return g;
  }

  // Runs the command on the file and checks window, protocol file, status and code.
  void runAndCompare(const std::string& file, const std::string& goldenName, uint8_t code) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(file));
    EXCFixParser();
    EXPECT_EQ(FIXErrCode, code);
    // Guards the access to element 0. As ui keeps its windows, the count of one also limits the
    // helper to a single run per test.
    ASSERT_EQ(ui.textWindows.size(), 1u);
    const TextWindowRequest& w = ui.textWindows[0];
    const std::string want = golden(goldenName, file);
    EXPECT_EQ(w.text, want);
    EXPECT_EQ(readAll(dir.file("Fixproto.txt")), want);
    EXPECT_EQ(w.title, "Fix parser protocol");
    EXPECT_EQ(w.helpPage, "Das Fix-Dateiformat");
    EXPECT_TRUE(w.monospaced);
    EXPECT_FALSE(w.editable);
    EXPECT_FALSE(w.modal);
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "Fix parser");
    EXPECT_EQ(ui.fileDialogs[0].filter, "Fiximage files|*.fix|Alle Dateien|*.*|");
    ASSERT_GE(ui.statusHistory.size(), 2u);
    EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2],
              "Fix parser: Protocol written in file Fixproto.txt: Finished.");
    EXPECT_EQ(ui.statusText(), "Fix parser: Finished.");
  }

  std::string writeByteHeader(const std::string& name) {
    FIXHeader h;
    int32_t x = 100, y = 50;
    uint8_t b = 1;
    FIXHdrInit(h, x, y, b, 0, "BYTE");
    const std::string path = dir.file(name);
    FIXHdrWrite(h, path);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  TempDir dir;
  ScriptedPlatform ui;
};

TEST_F(FixParser, ValidFile) {
  runAndCompare(writeByteHeader("valid.fix"), "protocol_valid.txt", 0);
}

TEST_F(FixParser, WrongIdentification) {
  const std::string path = writeByteHeader("other.fix");
  std::string bytes = readAll(path);
  // Eight characters replace eight, so the header keeps its length and nothing but the
  // identification is wrong.
  bytes.replace(0, 8, "NOFIXIMG");
  writeAll(path, bytes);
  runAndCompare(path, "protocol_wrong_id.txt", 40);
}

TEST_F(FixParser, EmptyFile) {
  const std::string path = dir.file("empty.fix");
  writeAll(path, "");
  runAndCompare(path, "protocol_empty.txt", 38);
}

TEST_F(FixParser, CancelledDialog) {
  ui.fileAnswers.push_back(FileDialogResult{});
  EXCFixParser();
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Fix parser aborted.");
  EXPECT_TRUE(ui.textWindows.empty());
}

TEST_F(FixParser, SecondProtocolReplacesTheFirst) {
  const std::string longName = writeByteHeader("a-rather-long-file-name-for-the-first-protocol.fix");
  const std::string shortName = writeByteHeader("s.fix");
  std::string first, second;
  ASSERT_TRUE(EXCFixParserProtocol(longName, first));
  ASSERT_TRUE(EXCFixParserProtocol(shortName, second));
  // The path is part of the protocol, so the shorter name gives a shorter text. Without truncation
  // the end of the first protocol would remain in the file and the comparison would fail.
  EXPECT_LT(second.size(), first.size());
  EXPECT_EQ(readAll(dir.file("Fixproto.txt")), second);
}

TEST_F(FixParser, UnwritableProtocolIsTrappedAndShowsNoWindow) {
  const std::string path = writeByteHeader("v.fix");
  // This folder doesn't exist, so writing Fixproto.txt fails although the input file is sound.
  setWorkFolder(dir.file("no/such/folder"));
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  EXCFixParser();
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(FIXSysErrNumber.has_value());
  EXPECT_TRUE(ui.textWindows.empty());
}

}  // namespace
}  // namespace qlb::test
