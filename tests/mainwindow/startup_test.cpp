#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/layout.h"
#include "mainwindow/startup.h"
#include "registers/user_action.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

TEST(StartupCommandLine, OneOrTwoPairsOfQuotesAreStripped) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"", ""},
      {"/data/relief.fix", "/data/relief.fix"},
      {"\"/data/my relief.fix\"", "/data/my relief.fix"},
      {"\"\"/data/relief.fix\"\"", "/data/relief.fix"},
      {"\"\"\"/data/relief.fix\"\"\"", "\"/data/relief.fix\""},
      {"\"", "\""},                   // one character: left alone
      {"\"\"", ""},
      {"\"\"\"", "\""},               // the second test finds one character
      {"\"/data/relief.fix", "/data/relief.fi"},  // the last character goes all the same
      {"/data/\"q\".fix", "/data/\"q\".fix"},
  };
  for (const auto& c : cases) EXPECT_EQ(HFCommandLineFileName(c.text), c.name) << c.text;
}

TEST(StartupCommandLine, StartupText) {
  const ProgramVersionInfo& v = programVersionInfo();
  const std::string tv = v.title + " " + std::to_string(v.major) + "." + std::to_string(v.minor) +
                         "." + std::to_string(v.revision);
  EXPECT_EQ(HFStartupText(""), tv + " initialization ... ");
  EXPECT_EQ(HFStartupText("/data/a b.fix"), tv + ": file load /data/a b.fix ... ");
}

// Records what the start-up asks of the windows.
class RecordingWindow : public StartupWindow {
 public:
  std::vector<std::string> calls;
  double splashShownAt = -1, splashClosedAt = -1;
  void prepareRegisterButtons() override {
    calls.push_back("buttons");
    RMUsed[5] = -1;  // the initialisation must come after this step
  }
  void showSplash(const std::string& text) override {
    calls.push_back("splash " + text);
    splashShownAt = TimerTicks;
  }
  void closeSplash() override {
    calls.push_back("close");
    splashClosedAt = TimerTicks;
  }
  void preparePicture(const std::string& zoomText) override { calls.push_back("picture " + zoomText); }
  void maximise() override { calls.push_back("maximise"); }
};

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    TestFlag = 0;
    DSPZoom = 4;
    DSPMaxWidth = DSPMaxHeight = 10;
    RMFile[0].clear();
    // The tick timer runs while the start-up waits.
    platform_.onPoll = [](int) { TimerTicks += 1; };
  }
  void TearDown() override {
    TestFlag = 0;
    HFStartupLoadError.clear();
  }

  // Writes a 7 x 5 image of 2 bands of distinct BYTE values.
  std::string writeImage(const std::string& name) {
    const std::string path = dir_.file(name);
    FIXHeader h;
    int32_t x = 7, y = 5;
    uint8_t b = 2;
    FIXHdrInit(h, x, y, b, 0, "BYTE");
    FIXMatrix m;
    m.redimImage(7, 5, 2);
    for (int band = 1; band <= 2; ++band)
      for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 7; ++c) m(c, r, band) = static_cast<float>(band * 50 + r * 10 + c);
    FIXMatWrite(h, m, path);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // Header and pixel matrix of the accumulator describe the same image.
  static void expectAccumulatorConsistent() {
    ASSERT_TRUE(RM00.hasDims());
    EXPECT_EQ(RM00.ubound(1), RMHdr[0].ImgXXXX + 16);
    EXPECT_EQ(RM00.ubound(2), RMHdr[0].ImgYYYY + 16);
    EXPECT_EQ(RM00.ubound(3), RMHdr[0].ImgNofB);
  }

  static void expectBlankDefault(float value) {
    EXPECT_EQ(RMHdr[0].ImgXXXX, 800);
    EXPECT_EQ(RMHdr[0].ImgYYYY, 600);
    EXPECT_EQ(RMHdr[0].ImgNofB, 3);
    EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "RGB");
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "FIXPOINT");
    expectAccumulatorConsistent();
    EXPECT_EQ(RM00(1, 1, 1), value);
    EXPECT_EQ(RM00(800, 600, 3), value);
    EXPECT_EQ(RM00(400, 300, 2), value);
    EXPECT_EQ(RM00(0, 1, 1), 0);  // the frame holds FIXDefaultValue
    EXPECT_EQ(RM00(801, 600, 3), 0);
    EXPECT_EQ(RMUsed[0], -1);
  }

  test::ScriptedPlatform platform_;
  test::TempDir dir_;
  RecordingWindow window_;
};

TEST_F(Startup, WithoutArgumentTheBlankDefaultImage) {
  platform_.setStatusText("before");
  HFFormLoad("", window_);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"buttons", "splash " + HFStartupText(""),
                                                     "close", "picture 100.00%", "maximise"}));
  EXPECT_GE(window_.splashClosedAt - window_.splashShownAt, 25);
  EXPECT_EQ(RMUsed[5], 0);  // initialised after the buttons
  expectBlankDefault(0);
  EXPECT_EQ(RMFile[0], "");
  EXPECT_EQ(RMShown, 0);
  EXPECT_EQ(DSPZoom, 1);
  EXPECT_EQ(DSPMaxWidth, 2048);
  EXPECT_EQ(DSPMaxHeight, 1536);
  // The wait showed "Wait ..." and then gave back the earlier text.
  EXPECT_NE(std::find(platform_.statusHistory.begin(), platform_.statusHistory.end(), "Wait ..."),
            platform_.statusHistory.end());
  EXPECT_EQ(platform_.statusText(), "before");
}

TEST_F(Startup, TestGenerationClearsTheDefaultImageToTen) {
  TestFlag = -1;
  HFFormLoad("", window_);
  expectBlankDefault(10);
}

TEST_F(Startup, QuotedAndUnquotedFixFile) {
  const std::string path = writeImage("my relief.fix");
  for (const std::string& arg : {path, "\"" + path + "\""}) {
    SCOPED_TRACE(arg);
    HFFormLoad(arg, window_);
    EXPECT_EQ(window_.calls[1], "splash " + HFStartupText(path));
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(platform_.statusText(), "File " + path + " read: Finished.");
    EXPECT_EQ(RMFile[0], path);
    EXPECT_EQ(RMUsed[0], -1);
    EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
    EXPECT_EQ(RMHdr[0].ImgYYYY, 5);
    EXPECT_EQ(RMHdr[0].ImgNofB, 2);
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "BYTE");
    expectAccumulatorConsistent();
    EXPECT_EQ(RM00(1, 1, 1), 61);
    EXPECT_EQ(RM00(7, 5, 2), 157);
    EXPECT_EQ(RM00(3, 4, 2), 143);
    EXPECT_EQ(RM00(8, 5, 2), 0);
    // The reader's progress went to the status field.
    EXPECT_NE(std::find(platform_.statusHistory.begin(), platform_.statusHistory.end(),
                        "Read image matrix."),
              platform_.statusHistory.end());
    window_.calls.clear();
  }
}

// A file that cannot be read: its error text in the status field, the accumulator in use,
// the blank image with a header that agrees with its pixels, and no file name: the blank
// image is not bound to a file it was not read from.
TEST_F(Startup, MissingOrCorruptFile) {
  const std::string good = writeImage("good.fix");
  const std::string missing = dir_.file("missing.fix");
  const std::string empty = dir_.file("empty.fix");
  test::writeAll(empty, "");
  const std::string notFix = dir_.file("text.fix");
  test::writeAll(notFix, std::string(600, 'x'));
  // A sound header that claims more data than the file holds.
  const std::string truncated = dir_.file("truncated.fix");
  test::writeAll(truncated, test::readAll(good).substr(0, 600));
  // Headers that claim 400 MB and far beyond the format's 2 GB in a file of 1.5 KB: refused
  // before anything is allocated.
  auto headerOnly = [&](const std::string& name, int32_t x, int32_t y, uint8_t b,
                        const char* type) {
    FIXHeader h;
    FIXHdrInit(h, x, y, b, 0, type);
    uint8_t bytes[kFixHeaderSize];
    FIXHeaderToBytes(h, bytes);
    const std::string path = dir_.file(name);
    test::writeAll(path, std::string(reinterpret_cast<const char*>(bytes), kFixHeaderSize) +
                             std::string(1000, '\0'));
    return path;
  };
  const std::string large = headerOnly("large.fix", 10000, 10000, 1, "SINGLE");
  const std::string huge = headerOnly("huge.fix", 262144, 262144, 32, "DOUBLE");
  // Band counts a register cannot hold: 33, and -1 at offset 32 of a sound file.
  const std::string manyBands = headerOnly("many.fix", 2, 2, 33, "BYTE");
  const std::string noBands = dir_.file("nobands.fix");
  std::string bytes = test::readAll(good);
  bytes.replace(32, 4, "\xFF\xFF\xFF\xFF");
  test::writeAll(noBands, bytes);
  const struct {
    std::string path;
    uint8_t code;  // 0: any code but 0
  } cases[] = {
      {missing, 0}, {empty, err::NoFile}, {notFix, 0},
      {truncated, err::PastEndOfFile}, {large, err::PastEndOfFile}, {huge, err::PastEndOfFile},
      {manyBands, err::TooManyBands}, {noBands, err::TooManyBands},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HFFormLoad(c.path, window_);
    if (c.code)
      EXPECT_EQ(FIXErrCode, c.code);
    else
      EXPECT_NE(FIXErrCode, 0);
    EXPECT_EQ(platform_.statusText(), FIXDescErrorText(FIXErrCode));
    EXPECT_FALSE(RMHasFileName(0)) << RMFile[0];
    EXPECT_EQ(RMUsed[0], -1);
    expectBlankDefault(0);
  }
  EXPECT_EQ(FIXDescErrorText(err::PastEndOfFile),
            "Dateiformatfehler -- Drohender Zugriff hinter Dateiende");
}

// The error of the start-up load stays in the status field through the resizes of the
// start-up (the maximised window is resized at least once) until the user does something.
TEST_F(Startup, LoadErrorOutlastsTheResizesUntilTheFirstUserAction) {
  const std::string missing = dir_.file("missing.fix");
  HFFormLoad(missing, window_);
  const std::string error = FIXDescErrorText(FIXErrCode);
  ASSERT_NE(FIXErrCode, 0);
  Form_Resize(1280, 1024, HFWindowState::Maximised, 15, 15);
  Form_Resize(1000, 800, HFWindowState::Normal, 15, 15);
  EXPECT_EQ(platform_.statusText(), error);
  HFUserAction("Options", [] {});
  Form_Resize(1280, 1024, HFWindowState::Maximised, 15, 15);
  EXPECT_EQ(platform_.statusText(), "New window size: 1280 x 1024 (15 x 15 Twips per Pixel)");

  // A good file after a bad one: the resize text is back at once.
  HFFormLoad(writeImage("good.fix"), window_);
  Form_Resize(1280, 1024, HFWindowState::Maximised, 15, 15);
  EXPECT_EQ(platform_.statusText(), "New window size: 1280 x 1024 (15 x 15 Twips per Pixel)");
}

// A file that is no Fix image given at start and then "Speichern": the save finds no file
// name and asks for "Save as"; the file stays as it was.
TEST_F(Startup, SaveAfterAFailedStartupLoadLeavesTheFileAlone) {
  const std::string png = dir_.file("photo.png");
  const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(700, '\x42');
  test::writeAll(png, bytes);
  HFFormLoad(png, window_);
  ASSERT_NE(FIXErrCode, 0);
  platform_.boxAnswers.push_back(MsgAnswer::Ok);
  CommandRequest save;
  save.Command = "Speichern";
  save.Kind = "SAV";
  squeeze(save);
  EXPECT_EQ(platform_.boxes.size(), 1u);
  EXPECT_EQ(FIXErrCode, err::NoFile);
  EXPECT_TRUE(test::readAll(png) == bytes) << "the PNG was overwritten";
}

}  // namespace
}  // namespace qlb
