// The Filter menu's kernel items: what each writes into the shared kernel and sends, and,
// through the real engine, what the plain FIR items and the gradient items do to constant
// images and ramps.

#include "mainwindow/menu_filter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "filters/kernel.h"
#include "fix/header.h"
#include "mainwindow/menu_table.h"
#include "menu_fixture.h"
#include "numerics/matcommands.h"
#include "numerics/matfile.h"
#include "numerics/matrix_helpers.h"

namespace qlb::test {
namespace {

// Base of the filter tests. The kernel FIRMatrix is shared by all items and outlives a test, so it
// is reset on both sides of each one. Tests fill the accumulator through accumulator() and then
// call a handler.
class FilterMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    resetFIRMatrix();
  }
  void TearDown() override {
    resetFIRMatrix();
    MenuTest::TearDown();
  }
  // RM00: a W x H one-band image, every pixel (frame included) f(x, y).
  template <class F>
  static void accumulator(int32_t W, int32_t H, F f) {
    // The loops run from -15 to size + 16 because filters read beyond the image edge. A 33-wide
    // kernel reaches 16 pixels to each side: from x = 1 down to -15, and from x = 12 up to 28,
    // just the filled range.
    RM00.redimImage(W, H, 1);
    for (int32_t y = -15; y <= H + 16; ++y)
      for (int32_t x = -15; x <= W + 16; ++x) RM00(x, y, 1) = static_cast<float>(f(x, y));
    int32_t cx = W, cy = H;
    uint8_t bands = 1;
    // The header has to agree with the size and the single band given to redimImage, and with its
    // float pixels.
    FIXHdrInit(RMHdr[0], cx, cy, bands, 0, "SINGLE");
    RMUsed[0] = -1;
  }
};

// What one menu item must leave in FIRMatrix and in its command. The test compares both, since the
// command carries only sizes and factors while the weights stay in the shared matrix.
struct KernelItem {
  void (*handler)();
  const char* command;
  // Plain items give width and height in L1 and L2. Cascaded ones give the row length in L1, 0 in
  // L2 and the number of runs in L3: two runs with 17 cells act like one with 17 + 17 - 1 = 33.
  int32_t L1, L2, L3;
  // D1 scales the weighted sum and D2 is added to it. Kernels whose weights cancel out use 127.5,
  // so that rises and falls both stay visible around a middle grey.
  double D1, D2;
  int32_t rows, cols;  // the block of FIRMatrix the item writes
  double gain;         // weight sum times factor (for the cascaded items: row sum squared)
};

const char* const kFir = "FIR-Filter";
const char* const kCascade = "FIR-Filter, kaskadiert";

// A cascaded row works in both directions, so its factor is one over the squared row sum: 17 ones
// give 1/289, a row with sum 256 gives 1/65536. Most cascaded items write row 1 only, but the 9 x
// 9 mean fills its whole block.
const KernelItem kKernelItems[] = {
    {mnuMittel3m3_Click, kFir, 3, 3, 0, 1.0 / 9, 0, 3, 3, 1},
    {mnuMittel5m5_Click, kFir, 5, 5, 0, 1.0 / 25, 0, 5, 5, 1},
    {mnuMittel9m9_Click, kCascade, 9, 0, 1, 1.0 / 81, 0, 9, 9, 1},
    {mnuMittel17m17_Click, kCascade, 17, 0, 1, 1.0 / 289, 0, 1, 17, 1},
    {mnuMittel33m33_Click, kCascade, 33, 0, 1, 1.0 / 1089, 0, 1, 33, 1},
    {mnuGauß1m1_Click, kFir, 3, 3, 0, 1.0 / 32, 0, 3, 3, 1},
    {mnuGauß3m3_Click, kFir, 3, 3, 0, 1.0 / 16, 0, 3, 3, 1},
    {mnuGauß5m5_Click, kFir, 5, 5, 0, 1.0 / 256, 0, 5, 5, 1},
    {mnuGauß9m9_Click, kCascade, 9, 0, 1, 1.0 / 65536, 0, 1, 9, 1},
    {mnuGauß17m17_Click, kCascade, 17, 0, 1, 1.0 / 4294967296.0, 0, 1, 17, 1},
    {mnuGauß33m33_Click, kCascade, 17, 0, 2, 1.0 / 4294967296.0, 0, 1, 17, 1},
    {mnuZamrel5m5_Click, kFir, 5, 5, 0, 1.0 / 64, 0, 5, 5, 1},
    {mnuZamrel9m9_Click, kCascade, 9, 0, 1, 1.0 / 4096, 0, 1, 9, 1},
    {mnuZamrel17m17_Click, kCascade, 17, 0, 1, 1.0 / 16777216, 0, 1, 17, 1},
    {mnuZamrel33m33_Click, kCascade, 17, 0, 2, 1.0 / 16777216, 0, 1, 17, 1},
    {mnuLaplace3m3_Click, kFir, 3, 3, 0, 0.25, 127.5, 3, 3, 0},
    {mnuLaplace5m5_Click, kFir, 5, 5, 0, 1.0 / 16, 127.5, 5, 5, 0},
    {mnuLineargradientNWSO_Click, kFir, 3, 3, 0, 0.25, 127.5, 3, 3, 0},
    {mnuLineargradientNS_Click, kFir, 3, 3, 0, 0.25, 127.5, 3, 3, 0},
    {mnuLineargradientSWNO_Click, kFir, 3, 3, 0, 0.25, 127.5, 3, 3, 0},
    {mnuLineargradientWO_Click, kFir, 3, 3, 0, 0.25, 127.5, 3, 3, 0},
};

TEST_F(FilterMenu, KernelItemsWriteOnlyTheirCellsAndSendTheirCommand) {
  int index = 0;
  for (const KernelItem& k : kKernelItems) {
    SCOPED_TRACE(index++);
    // Marks all cells, so that a handler clearing or overwriting more than its own block is
    // caught. A stray 7 would go unnoticed.
    FIRMatrix.fill(7);
    requests.clear();
    k.handler();
    ASSERT_EQ(requests.size(), 1u);
    const CommandRequest& r = requests[0];
    EXPECT_EQ(r.Command, k.command);
    EXPECT_EQ(r.Kind, "UNI");
    EXPECT_EQ(r.L1, k.L1);
    EXPECT_EQ(r.L2, k.L2);
    EXPECT_EQ(r.L3, k.L3);
    EXPECT_EQ(r.D1, k.D1);
    EXPECT_EQ(r.D2, k.D2);
    // Everything outside the item's block keeps what was there.
    int outside = 0;
    // The matrix counts from 1 to 33 in both directions. A cell is outside as soon as either index
    // leaves the block.
    for (int32_t a = 1; a <= 33; ++a)
      for (int32_t b = 1; b <= 33; ++b)
        if ((a > k.rows || b > k.cols) && FIRMatrix(a, b) != 7) ++outside;
    EXPECT_EQ(outside, 0);
    // The kernel keeps the mean grey value (low passes) or maps it to the offset.
    double sum = 0;
    if (std::string(k.command) == kFir) {
      for (int32_t a = 1; a <= k.L2; ++a)
        for (int32_t b = 1; b <= k.L1; ++b) sum += FIRMatrix(a, b);
      // The comparison is exact. It holds for the divisors used here, but a new one may miss it by
      // rounding: 49 * (1.0 / 49) is not 1 in double.
      EXPECT_EQ(sum * k.D1, k.gain);
    } else {
      for (int32_t b = 1; b <= k.L1; ++b) sum += FIRMatrix(1, b);
      // Row 1 is applied along rows and along columns, so its sum counts twice: 256 * 256 / 65536
      // = 1. This is the gain of one run, and L3 does not enter.
      EXPECT_EQ(sum * sum * k.D1, k.gain);
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FilterMenu, KernelCellsOfTheTables) {
  // Reads the first n cells of row a. It has to be called right after the item's click, because
  // the next item writes into the same matrix.
  auto row = [](int32_t a, int32_t n) {
    std::vector<float> r;
    for (int32_t b = 1; b <= n; ++b) r.push_back(FIRMatrix(a, b));
    return r;
  };
  using V = std::vector<float>;
  mnuZamrel5m5_Click();
  EXPECT_EQ(row(3, 5), (V{-6, 12, 36, 12, -6}));
  mnuGauß1m1_Click();
  EXPECT_EQ(row(2, 3), (V{2, 20, 2}));
  mnuLaplace5m5_Click();
  EXPECT_EQ(row(2, 5), (V{-3, 0, 6, 0, -3}));
  mnuZamrel17m17_Click();
  // The row adds up to 4096, and 4096 squared is 16777216, the divisor in the item's command.
  // Changing a weight here means checking that factor too.
  EXPECT_EQ(row(1, 17), (V{1, -8, 0, 104, -4, -648, -512, 1576, 3078, 1576, -512, -648, -4, 104, 0, -8, 1}));
  mnuGauß9m9_Click();
  EXPECT_EQ(row(1, 9), (V{1, 8, 28, 56, 70, 56, 28, 8, 1}));
  // Row 1 is the southern row: the positive weights of N-S lie there.
  mnuLineargradientNS_Click();
  EXPECT_EQ(row(1, 3), (V{1, 2, 1}));
  EXPECT_EQ(row(3, 3), (V{-1, -2, -1}));
}

// Runs the items through to the pixels. These tests judge the image and FIXErrCode instead of
// recorded requests.
class FilterMenuEngine : public FilterMenu {
 protected:
  void SetUp() override {
    FilterMenu::SetUp();
    // Has to follow the base set-up, or that could install its own sender again.
    setMenuCommandSender({});  // the real engine
  }
};

TEST_F(FilterMenuEngine, PlainFirItemsOnAConstantImage) {
  struct Case {
    void (*handler)();
    // Expected grey everywhere: low passes have gain 1 and give the 50 back, while weights that
    // cancel out leave only the offset, 0 * 50 + 127.5.
    float want;
  };
  const Case cases[] = {
      {mnuMittel3m3_Click, 50},
      {mnuMittel5m5_Click, 50},
      {mnuGauß1m1_Click, 50},
      {mnuGauß3m3_Click, 50},
      {mnuGauß5m5_Click, 50},
      {mnuZamrel5m5_Click, 50},
      {mnuLaplace3m3_Click, 127.5},
      {mnuLaplace5m5_Click, 127.5},
      {mnuLineargradientNWSO_Click, 127.5},
      {mnuLineargradientNS_Click, 127.5},
      {mnuLineargradientSWNO_Click, 127.5},
      {mnuLineargradientWO_Click, 127.5},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    // The handler overwrites the accumulator with its result, so each case needs a fresh image.
    accumulator(12, 9, [](int32_t, int32_t) { return 50; });
    c.handler();
    ASSERT_EQ(FIXErrCode, 0);
    // Pixels are compared with a small tolerance, because factors such as 1/9 and 1/25 have no
    // exact binary form.
    int wrong = 0;
    for (int32_t y = 1; y <= 9; ++y)
      for (int32_t x = 1; x <= 12; ++x)
        if (std::fabs(RM00(x, y, 1) - c.want) > 1e-4f) ++wrong;
    EXPECT_EQ(wrong, 0) << RM00(5, 5, 1);
  }
}

TEST_F(FilterMenuEngine, CascadedItemsGiveAConstantImageBack) {
  // The 33-wide items reach the first and last image rows too: nothing darkens them.
  void (*const items[])() = {mnuMittel9m9_Click,  mnuMittel17m17_Click, mnuMittel33m33_Click,
                             mnuGauß9m9_Click,    mnuGauß17m17_Click,   mnuGauß33m33_Click,
                             mnuZamrel9m9_Click,  mnuZamrel17m17_Click, mnuZamrel33m33_Click};
  int index = 0;
  for (auto handler : items) {
    SCOPED_TRACE(index++);
    // The image is smaller than the widest kernels, so its pixels depend heavily on the frame.
    // That is why the frame has to hold 50 as well.
    accumulator(12, 9, [](int32_t, int32_t) { return 50; });
    handler();
    ASSERT_EQ(FIXErrCode, 0);
    // The tolerance is ten times that of the plain items, as rounding adds up over several passes.
    int wrong = 0;
    for (int32_t y = 1; y <= 9; ++y)
      for (int32_t x = 1; x <= 12; ++x)
        if (std::fabs(RM00(x, y, 1) - 50.0f) > 1e-3f) ++wrong;
    EXPECT_EQ(wrong, 0) << RM00(1, 1, 1);
  }
}

TEST_F(FilterMenuEngine, LinearGradientsOnRamps) {
  struct Case {
    void (*handler)();
    float east, north;  // results on a ramp rising by 1 per column eastwards / per row northwards
  };
  // On the eastward ramp the first item weighs +4 one column east and -4 one column west: 8 * 0.25
  // + 127.5 = 129.5. The second has its positive weights in the south, so a northward ramp gives
  // -8 * 0.25 + 127.5 = 125.5. The diagonal items reach a sum of 6, hence 1.5 above or below the
  // offset.
  const Case cases[] = {
      {mnuLineargradientWO_Click, 129.5, 127.5},
      {mnuLineargradientNS_Click, 127.5, 125.5},
      {mnuLineargradientNWSO_Click, 129, 126},
      {mnuLineargradientSWNO_Click, 129, 129},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    for (bool east : {true, false}) {
      accumulator(10, 8, [east](int32_t x, int32_t y) { return east ? x : y; });
      c.handler();
      ASSERT_EQ(FIXErrCode, 0);
      int wrong = 0;
      // Checks the frame too, but one pixel short of the filled range: a 3 x 3 kernel needs a
      // neighbour on each side. Whole weights and the factor 0.25 give exact floats, so no
      // tolerance is needed.
      for (int32_t y = -14; y <= 8 + 15; ++y)
        for (int32_t x = -14; x <= 10 + 15; ++x)
          if (RM00(x, y, 1) != (east ? c.east : c.north)) ++wrong;
      EXPECT_EQ(wrong, 0) << (east ? "eastward ramp" : "northward ramp");
    }
  }
}

TEST_F(FilterMenuEngine, NonLinearGradientItemsSendTheGradientFilter) {
  for (const char* control : {"mnuHangneigungPunktweise", "mnuHangneigungPrewitt", "mnuHangneigungSobel"}) {
    SCOPED_TRACE(control);
    accumulator(6, 5, [](int32_t x, int32_t y) { return x + y; });
    // Goes through the menu table by control name, so the link from item to handler is tested
    // along with the filter.
    menuItemClick(*findMenuItem(control));
    ASSERT_EQ(FIXErrCode, 0);
    // Searches the whole history, since the message need not be the last one.
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "Gradient filter: Finished."),
              ui.statusHistory.end());
    // The image rises by 1 per pixel in both directions, so the difference across two pixels is 2
    // each way: sqrt(2*2 + 2*2) = sqrt(8). No offset is added.
    EXPECT_FLOAT_EQ(RM00(3, 3, 1), static_cast<float>(std::sqrt(8.0)));
  }
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

// The arbitrary FIR filter through the real engine, on kernels read from ".fir" files.
class FreeFilterMenu : public FilterMenuEngine {
 protected:
  void SetUp() override {
    FilterMenuEngine::SetUp();
    // The matrix read from a file stays in MATReg1 after the click, so it is cleared here and
    // again in TearDown.
    resetMatCommandGlobals();
    RMAccChanged = 0;
  }
  void TearDown() override {
    resetMatCommandGlobals();
    FilterMenuEngine::TearDown();
  }
  // A kernel file, chosen in the next file dialog.
  void kernelFile(const MATMatrix& m, double user1, double user2) {
    // Each call overwrites the same file, so the handler has to run before the next kernel is
    // written.
    const std::string path = dir.file("kernel.fir");
    MATWrite(m, "kernel", user1, user2, path);
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  }
  // Gives each pixel of the 12-column image its own value, such as 203 at (3, 2), so a shift in a
  // wrong direction cannot go unnoticed.
  static float ramp(int32_t x, int32_t y) { return static_cast<float>(x + 100 * y); }
  // Pixels of the 12 x 9 image that differ from want(x, y).
  template <class F>
  static int wrongPixels(F want) {
    // Compares exactly, which suits kernels that only copy pixels or yield a constant.
    int wrong = 0;
    for (int32_t y = 1; y <= 9; ++y)
      for (int32_t x = 1; x <= 12; ++x)
        if (RM00(x, y, 1) != want(x, y)) ++wrong;
    return wrong;
  }
  TempDir dir;
};

TEST_F(FreeFilterMenu, KernelsAsTheFileListsThem) {
  // At (5, 5) the ramp is 505. A weight in the third column fetches x - 1, giving 504, and one in
  // the first row fetches y - 1, giving 405. With USER1 = 0 the weights vanish and USER2 = 7
  // remains as the offset.
  const struct {
    const char* name;
    MATMatrix kernel;
    double user1, user2;
    float (*want)(int32_t, int32_t);
  } cases[] = {
      {"1 x 3 moves the image east", make(1, 3, {0, 0, 1}), 1, 0, [](int32_t x, int32_t y) { return ramp(x - 1, y); }},
      {"3 x 1 takes the southern neighbour", make(3, 1, {1, 0, 0}), 1, 0,
       [](int32_t x, int32_t y) { return ramp(x, y - 1); }},
      {"USER1 is a factor", make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 0, 7, [](int32_t, int32_t) { return 7.0f; }},
      // The even kernel reaches one row and column beyond the file; what the 3 x 3 mean left
      // there must weigh nothing.
      {"2 x 2 after a 3 x 3 kernel", make(2, 2, {0, 0, 0, 1}), 1, 0, [](int32_t x, int32_t y) { return ramp(x - 1, y); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    accumulator(12, 9, [](int32_t, int32_t) { return 1; });
    // Run only to leave nonzero weights in the shared 3 x 3 block. A smaller kernel that failed to
    // clear them would then produce wrong pixels.
    mnuMittel3m3_Click();
    // The mean has just replaced the accumulator, so the ramp goes in after it.
    accumulator(12, 9, ramp);
    kernelFile(c.kernel, c.user1, c.user2);
    mnuFreieFilter_Click();
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(wrongPixels(c.want), 0) << RM00(5, 5, 1);
    EXPECT_EQ(ui.fileDialogs.back().title, "Arbitrary FIR filter");
    // rfind with position 0 is a test for the beginning of the string. The rest of the filter list
    // may vary.
    EXPECT_EQ(ui.fileDialogs.back().filter.rfind("Filter matrix files|*.fir|", 0), 0u);
  }
}

TEST_F(FreeFilterMenu, RefusalsLeaveTheAccumulator) {
  // Filled once for all three refusals, so the comparison at the end shows that none of them
  // changed a pixel.
  accumulator(12, 9, ramp);
  // Counts engine runs relative to this start: a refused kernel adds one for reading, a cancelled
  // dialog none, an unreadable file one more. A filter run would add to that and show.
  const uint64_t runs = squeezeRuns();

  // One row more than the limit of 33. The 3 columns are allowed, so the rows alone must cause the
  // refusal.
  kernelFile(MATMatrix(34, 3), 1, 0);
  mnuFreieFilter_Click();
  EXPECT_EQ(ui.statusText(), "Arbitrary FIR filter aborted: Impulse response larger than 33*33.");
  EXPECT_EQ(squeezeRuns(), runs + 1);  // the matrix read only
  EXPECT_EQ(MATReg1.rows(), 34);       // kept, refused or not

  ui.fileAnswers.push_back(FileDialogResult{});  // cancelled
  mnuFreieFilter_Click();
  EXPECT_EQ(squeezeRuns(), runs + 1);

  // The second line announces 3 x 3 values but only two follow, so reading fails and the filter
  // must not start.
  writeAll(dir.file("bad.fir"), "kernel\r\n3 3 1 0\r\n1 2\r\n");
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("bad.fir")));
  mnuFreieFilter_Click();
  EXPECT_NE(FIXErrCode, 0);  // the reader's code, reported by the engine
  EXPECT_NE(ui.statusText().find("MatRead"), std::string::npos) << ui.statusText();
  EXPECT_EQ(squeezeRuns(), runs + 2);
  EXPECT_EQ(wrongPixels(ramp), 0);
}

}  // namespace
}  // namespace qlb::test
