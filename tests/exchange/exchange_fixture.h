#pragma once
// Common ground of the foreign-format tests: start-up state of the registers and globals, a
// scripted platform, a temporary folder that is also the work folder, a builder of BMP files
// byte by byte, and the commands run through the engine with their file dialogs answered.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// A BMP file as stored: the header fields, the colour table and the data bytes of each
// stored row (the padding to 4 bytes is added).
struct BmpLayout {
  int bits = 8;
  int32_t width = 1, height = 1;
  std::vector<std::array<uint8_t, 4>> table{};  // blue, green, red, reserved
  int64_t offset = -1;                        // -1: 54 + the table
  uint32_t compression = 0;
  int32_t xpm = 0, ypm = 0;
  uint16_t type = 19778;
  std::vector<std::vector<uint8_t>> rows{};

  std::string bytes() const {
    const uint32_t off = offset < 0 ? static_cast<uint32_t>(54 + 4 * table.size()) : static_cast<uint32_t>(offset);
    // A width no image has gives rows as they are listed.
    const size_t stride = (static_cast<size_t>(std::max(width, 0)) * bits + 31) / 32 * 4;
    std::string s(54, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(0, type, 2);
    put(10, off, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    put(30, compression, 4);
    put(38, static_cast<uint32_t>(xpm), 4);
    put(42, static_cast<uint32_t>(ypm), 4);
    for (const auto& e : table) s.append(reinterpret_cast<const char*>(e.data()), 4);
    s.resize(off, '\0');
    for (const auto& r : rows) {
      std::string row(r.begin(), r.end());
      if (width > 0) row.resize(stride, '\0');
      s += row;
    }
    put(2, static_cast<uint32_t>(s.size()), 4);
    return s;
  }
};

// A grey colour table of n entries.
inline std::vector<std::array<uint8_t, 4>> greyTable(int n) {
  std::vector<std::array<uint8_t, 4>> t;
  for (int i = 0; i < n; ++i) {
    const auto g = static_cast<uint8_t>(n == 256 ? i : i * 255 / (n - 1));
    t.push_back({g, g, g, 0});
  }
  return t;
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAll();
    setWorkFolder(dir.path());
  }
  void TearDown() override {
    fixCloseAllRowFiles();
    resetAll();
  }

  std::string writeBmp(const std::string& name, const BmpLayout& layout) {
    const std::string path = dir.file(name);
    writeAll(path, layout.bytes());
    return path;
  }

  // Runs a command whose dialogs are answered with the given files in turn.
  void run(const std::string& command, const std::string& kind, const std::vector<std::string>& files) {
    for (const std::string& f : files) ui.fileAnswers.push_back(ScriptedPlatform::file(f));
    runCommand(command, kind);
  }
  // Runs a command whose first dialog is cancelled.
  void runCancelled(const std::string& command, const std::string& kind) {
    ui.fileAnswers.push_back(FileDialogResult{});
    runCommand(command, kind);
  }

  // A value dialog answered with OK and these values.
  static ValueDialogResult accepted(std::initializer_list<double> values) {
    ValueDialogResult r;
    r.accepted = true;
    int i = 0;
    for (double v : values) r.value[i++] = v;
    return r;
  }

  // Register n holds an X x Y image of B bands, value(c, r, b) inside, with these levels.
  static void putImage(int32_t n, int32_t X, int32_t Y, int32_t B, const std::string& mode,
                       double black, double white, float (*value)(int32_t, int32_t, int32_t)) {
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[n], x, y, nob, 0, "BYTE");
    RMHdr[n].RadMode = mode;
    RMHdr[n].RadBLev = Fixed4::fromDouble(black);
    RMHdr[n].RadWLev = Fixed4::fromDouble(white);
    FIXMatrix& m = RMMatrix(n);
    m.redimImage(X, Y, B);
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t r = 1; r <= Y; ++r)
        for (int32_t c = 1; c <= X; ++c) m(c, r, b) = value(c, r, b);
    RMUsed[n] = -1;
    RMFile[n] = "/nowhere/source.fix";
  }

  // want[band][row from the south][column] equals register n, bands, rows and columns.
  using Rows = std::vector<std::vector<std::vector<float>>>;
  static void expectRegister(int32_t n, const Rows& want) {
    const int32_t bands = static_cast<int32_t>(want.size());
    const int32_t rows = static_cast<int32_t>(want[0].size());
    const int32_t cols = static_cast<int32_t>(want[0][0].size());
    ASSERT_EQ(RMHdr[n].ImgNofB, bands);
    ASSERT_EQ(RMHdr[n].ImgYYYY, rows);
    ASSERT_EQ(RMHdr[n].ImgXXXX, cols);
    for (int32_t b = 1; b <= bands; ++b)
      for (int32_t r = 1; r <= rows; ++r)
        for (int32_t x = 1; x <= cols; ++x)
          EXPECT_EQ(RMMatrix(n)(x, r, b), want[b - 1][r - 1][x - 1]) << "c " << x << " r " << r << " b " << b;
  }

  // The huge-image export command leaves its source Fix file (RM00 saved as fix) as it
  // was: when the source is named as the target, after an abort at row 40 (an older target
  // stays too), with equal levels and with a refused colour model (65, no file).
  void expectHugeExportLeavesItsSource(const std::string& command, const std::string& ext,
                                       const std::string& fix, const std::string& abortedText) {
    const std::string original = readAll(fix);
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    run(command, "NIL", {fix, fix});
    EXPECT_EQ(FIXErrCode, 91);
    EXPECT_EQ(readAll(fix), original);

    writeAll(dir.file("old" + ext), "older file");
    ui.onPoll = [&](int) {
      if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
    };
    run(command, "NIL", {fix, dir.file("old" + ext)});
    ui.onPoll = nullptr;
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(DIPAborted, -1);
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), abortedText), ui.statusHistory.end());
    EXPECT_EQ(readAll(fix), original);
    EXPECT_EQ(readAll(dir.file("old" + ext)), "older file");
    EXPECT_EQ(fixOpenRowFileCount(), 0);

    RMHdr[0].RadBLev = RMHdr[0].RadWLev = Fixed4::fromInt(7);
    FIXMatWrite(RMHdr[0], RMMatrix(0), fix);
    const std::string equalLevels = readAll(fix);
    run(command, "NIL", {fix, dir.file("eq" + ext)});
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(readAll(fix), equalLevels);
    RMHdr[0].RadMode = "XY";
    FIXMatWrite(RMHdr[0], RMMatrix(0), fix);
    const std::string refused = readAll(fix);
    run(command, "NIL", {fix, dir.file("xy" + ext)});
    EXPECT_EQ(FIXErrCode, 65);
    EXPECT_EQ(readAll(fix), refused);
    EXPECT_FALSE(fileExists(dir.file("xy" + ext)));
  }

  ScriptedPlatform ui;
  TempDir dir;

 private:
  static void resetAll() {
    resetErrorGlobals();
    resetProgressGlobals();
    resetFixGlobals();
    resetRegisters();
    resetSlotTables();
    resetEngine();
    resetMainWindowGlobals();
  }
};

}  // namespace qlb::test
