/*
 * Drives Dialog4Model without a window: a test fills one to four rows with limits and a start
 * value, activates the model, sends it the events a window would send, and compares the row views,
 * the current values and the results. DIAval carries the values both ways: it gives the start
 * value at activation and holds the result after continue or abort. The driver tests at the end
 * call the QLBDialog functions against a scripted platform, whose answers must be queued before
 * the call.
 */
#include "core/valuedialog.h"

#include <gtest/gtest.h>

#include "core/textfilter.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

struct RowSpec {
  double min, max, val;
};

// Labels count from 1 while the arrays count from 0, so index 2 is labelled Row 3. The model comes
// back already activated, so what the caller reads first are the limited start values.
Dialog4Model make(bool integer, std::initializer_list<RowSpec> rows) {
  Dialog4Model m(integer);
  int i = 0;
  for (const auto& r : rows) {
    m.label[i] = "Row " + std::to_string(i + 1);
    m.DIAmin[i] = r.min;
    m.DIAmax[i] = r.max;
    m.DIAval[i] = r.val;
    ++i;
  }
  m.activate();
  return m;
}

class Dialog4 : public ::testing::Test {
 protected:
  // The filter keeps its state outside the model, so without this a text left by one test could
  // reach the next.
  void SetUp() override { resetNumTextFilter(); }
};

// With crossed limits the order of limiting shows. For {20, 10, 15} the start value fits raising
// 15 to 20 first and then cutting it to 10; the change handling ends the other way round, at the
// lower limit, so the current value is 20 while the box still shows 10.
TEST_F(Dialog4, ActivationLimitsStartValues) {
  struct Row {
    bool integer;
    RowSpec setup;
    double start;
    double current;
    const char* input;
    const char* actual;
  } rows[] = {
      {true, {10, 20, 5}, 10, 10, "10", "10"},
      {true, {10, 20, 25}, 20, 20, "20", "20"},
      // Crossed limits: the start value ends at the upper limit, the change handling then
      // limits the shown number to the lower one.
      {true, {20, 10, 15}, 10, 20, "10", "20"},
      {true, {20, 10, 5}, 10, 20, "10", "20"},
      // A real box opens with the start value as short as it goes, its actual value in the
      // pattern; both with a decimal comma.
      {false, {0, 1, 2.5}, 1, 1, "1", "1,0"},
      {false, {-1, 1, 0.25}, 0.25, 0.25, "0,25", "0,25"},
      {false, {0, 360, 315}, 315, 315, "315", "315,0"},
      {false, {-10, 10, -2.5}, -2.5, -2.5, "-2,5", "-2,5"},
      {false, {20, 10, 15}, 10, 20, "10", "20,0"},
      {false, {0, 1e30, 1e20}, 1e20, 1e20, "1E+20", "100000000000000000000,0"},
  };
  for (const auto& r : rows) {
    Dialog4Model m = make(r.integer, {r.setup});
    EXPECT_EQ(m.start(0), r.start);
    EXPECT_EQ(m.DIAval[0], r.start);
    EXPECT_EQ(m.current(0), r.current) << r.input;
    EXPECT_EQ(m.row(0).input, r.input);
    EXPECT_EQ(m.row(0).actual, r.actual);
    EXPECT_TRUE(m.focusOnContinue());
  }
}

// A real row's bar counts tenths, so its limits are multiplied by ten: 3000 becomes 30000 and fits
// 16 bits, 5000 becomes 50000 and the bar is hidden. 12.34 gives 123.4 tenths, which is rounded to
// 123. In an integer row 32766 still has a bar and 32767 has none.
TEST_F(Dialog4, ScrollBarVisibilityAndScaling) {
  struct Row {
    bool integer;
    RowSpec setup;
    bool visible;
    int32_t smin, smax, sval;
  } rows[] = {
      {true, {0, 32766, 5}, true, 0, 32766, 5},
      {true, {0, 32767, 5}, false, 0, 0, 0},
      {true, {-32767, 0, -5}, false, 0, 0, 0},
      {true, {-100, 100, 7}, true, -100, 100, 7},
      {false, {0, 3000, 12.34}, true, 0, 30000, 123},
      {false, {0, 5000, 1}, false, 0, 0, 0},
      {false, {-1000, 1000, -0.05}, true, -10000, 10000, 0},  // -0.5 tenths, half to even
      {false, {10000, 10010, 10005}, false, 0, 0, 0},  // scaled limits leave 16 bits
  };
  for (const auto& r : rows) {
    Dialog4Model m = make(r.integer, {r.setup});
    const DialogRowView& v = m.row(0);
    EXPECT_EQ(v.scrollVisible, r.visible) << r.setup.max;
    EXPECT_EQ(v.scrollEnabled, r.visible);
    if (!r.visible) continue;
    EXPECT_EQ(v.scrollMin, r.smin);
    EXPECT_EQ(v.scrollMax, r.smax);
    EXPECT_EQ(v.scrollValue, r.sval);
  }
}

// A bar position of 15 means 1.5 in a real row and is shown with a decimal comma; in an integer
// row the position is the value itself.
TEST_F(Dialog4, RealScrollMovesInTenths) {
  Dialog4Model m = make(false, {{0, 3000, 1}});
  m.scrolled(0, 15);
  EXPECT_EQ(m.row(0).input, "1,5");
  EXPECT_EQ(m.current(0), 1.5);
  EXPECT_EQ(m.row(0).scrollValue, 15);
  Dialog4Model i = make(true, {{0, 100, 1}});
  i.scrolled(0, 42);
  EXPECT_EQ(i.row(0).input, "42");
  EXPECT_EQ(i.current(0), 42);
}

// Apart from the first row, a row whose limits are equal is unused and hidden, as 0 to 0 and 3 to
// 3 show. Rows are not moved up to fill the gap, so index 2 keeps its label Row 3.
TEST_F(Dialog4, UnusedRows) {
  Dialog4Model m = make(true, {{0, 10, 1}, {0, 0, 0}, {1, 5, 2}, {3, 3, 3}});
  EXPECT_TRUE(m.row(0).inputVisible);
  EXPECT_FALSE(m.row(1).inputVisible);
  EXPECT_EQ(m.row(1).label, "...");
  EXPECT_TRUE(m.row(2).inputVisible);
  EXPECT_EQ(m.row(2).label, "Row 3");
  EXPECT_FALSE(m.row(3).inputVisible);

  Dialog4Model d = make(false, {{0, 0, 0}, {0, 0, 0}, {1, 5, 2}, {0, 0, 0}});
  EXPECT_TRUE(d.row(0).inputVisible);  // row 1 is always in use
  EXPECT_FALSE(d.row(1).inputVisible);
  EXPECT_FALSE(d.row(1).scrollVisible);
  EXPECT_EQ(d.row(1).label, "");
  EXPECT_TRUE(d.row(2).inputVisible);
}

// Types a key the way the window does: the model sees it first, then the box inserts it.
void typeKey(Dialog4Model& m, int r, char32_t key) {
  // The model may change the key or swallow it by returning 0. The text is read only afterwards,
  // so a change the model makes to the row on the key is kept.
  char32_t k = m.keyPress(r, key);
  if (k == 0) return;
  std::string t = m.row(r).input;
  if (k == 8) {
    if (!t.empty()) t.pop_back();
  } else {
    t += static_cast<char>(k);
  }
  m.inputEdited(r, t, static_cast<int32_t>(t.size()));
}

TEST_F(Dialog4, IntegerTyping) {
  Dialog4Model m = make(true, {{-100, 100, 0}, {0, 50, 12}});
  typeKey(m, 0, '7');
  EXPECT_EQ(m.row(0).input, "7");  // the shown zero is replaced
  // A minus typed at the end of 12 moves to the front. The text -12 stays in the box although it
  // is below the limit of 0; only the actual and the current value are limited.
  typeKey(m, 1, '-');
  EXPECT_EQ(m.row(1).input, "-12");
  EXPECT_EQ(m.row(1).actual, "0");  // limited by the lower limit
  EXPECT_EQ(m.current(1), 0);
  typeKey(m, 0, '9');
  typeKey(m, 0, '9');  // 799: above the limit
  EXPECT_EQ(m.row(0).input, "799");
  EXPECT_EQ(m.row(0).actual, "100");
  typeKey(m, 0, 'x');
  typeKey(m, 0, '.');
  EXPECT_EQ(m.row(0).input, "799");
  typeKey(m, 0, 27);  // Esc puts the start value back
  EXPECT_EQ(m.row(0).input, "0");
  EXPECT_EQ(m.current(0), 0);
  typeKey(m, 1, 8);
  m.continueClicked();
  EXPECT_EQ(m.DIAabortflag, 0);
  EXPECT_EQ(m.DIAval[0], 0);
  EXPECT_TRUE(m.closed());
}

TEST_F(Dialog4, TypedValueAboveLimitIsWhatContinueReturns) {
  Dialog4Model m = make(true, {{0, 255, 3}});
  m.inputEdited(0, "4711", 4);
  EXPECT_EQ(m.row(0).input, "4711");
  EXPECT_EQ(m.row(0).actual, "255");
  m.continueClicked();
  EXPECT_EQ(m.DIAval[0], 255);
}

TEST_F(Dialog4, RealTypingGoesThroughTheFilter) {
  Dialog4Model m = make(false, {{-10, 10, 2}});
  m.inputFocused(0);
  // keyPress turns the point into a comma, and the test appends that key to the text itself, as
  // the box would. The unfinished number "2," must be let through, or no decimals could be typed.
  m.inputEdited(0, "2" + std::string(1, static_cast<char>(m.keyPress(0, '.'))), 2);
  EXPECT_EQ(m.row(0).input, "2,");
  m.inputEdited(0, "2,5", 3);
  EXPECT_EQ(m.current(0), 2.5);
  EXPECT_EQ(m.row(0).actual, "2,5");
  m.inputEdited(0, "2,5-", 4);
  EXPECT_EQ(m.row(0).input, "-2,5");
  EXPECT_EQ(m.current(0), -2.5);
  m.inputEdited(0, "-2,5q", 5);  // not a number: the last valid text comes back
  EXPECT_EQ(m.row(0).input, "-2,5");
  m.inputEdited(0, "99", 2);
  EXPECT_EQ(m.row(0).actual, "10,0");
  m.continueClicked();
  EXPECT_EQ(m.DIAval[0], 10);
}

// Integer results are rounded half to even, so half of 5 is 2 and half of 3 is 2. The result is
// then limited: twice 7 gives 10, and -7 gives 0 where the minimum is 0. Twice 1.5e9 is cut to 2e9
// in the second row, while the third row keeps 1.5e9 on Double in both modes.
TEST_F(Dialog4, RowButtons) {
  struct Row {
    bool integer;
    RowSpec setup;
    int row;
    DialogRowButton button;
    const char* input;
    double current;
  } rows[] = {
      {true, {-10, 10, 5}, 0, DialogRowButton::Half, "2", 2},
      {false, {-10, 10, 5}, 0, DialogRowButton::Half, "2,5", 2.5},
      {true, {-10, 10, 3}, 0, DialogRowButton::Half, "2", 2},  // 1.5 shows as 2
      {true, {0, 10, 7}, 0, DialogRowButton::Double, "10", 10},
      {false, {0, 10, 7.5}, 0, DialogRowButton::Double, "10,0", 10},
      {true, {0, 10, 7}, 0, DialogRowButton::Sign, "0", 0},
      {true, {-10, 10, 7}, 0, DialogRowButton::Sign, "-7", -7},
      {false, {-10, 10, 1.25}, 0, DialogRowButton::Sign, "-1,25", -1.25},
      {true, {-10, 10, 7}, 0, DialogRowButton::Minimum, "-10", -10},
      {true, {-10, 10, 7}, 0, DialogRowButton::Maximum, "10", 10},
      {false, {-10, 10, 7}, 0, DialogRowButton::Maximum, "10,0", 10},
      {true, {-10, 10, 7}, 0, DialogRowButton::Clear, "0", 0},
      {false, {-10, 10, 7}, 0, DialogRowButton::Clear, "0,0", 0},
      {true, {-2e9, 2e9, 1.5e9}, 2, DialogRowButton::Double, "1500000000", 1.5e9},  // row 3
      {true, {-2e9, 2e9, 1.5e9}, 1, DialogRowButton::Double, "2000000000", 2e9},
      {false, {-2e9, 2e9, 1.5e9}, 2, DialogRowButton::Double, "1500000000", 1.5e9},
  };
  for (const auto& r : rows) {
    Dialog4Model m = make(r.integer, {r.setup, r.setup, r.setup});
    m.rowButton(r.row, r.button);
    EXPECT_EQ(m.row(r.row).input, r.input) << static_cast<int>(r.button) << " " << r.setup.val;
    EXPECT_EQ(m.current(r.row), r.current) << static_cast<int>(r.button);
  }
}

TEST_F(Dialog4, ResetRestoresStartValues) {
  Dialog4Model m = make(false, {{0, 100, 12.5}, {0, 100, 3}});
  m.inputEdited(0, "50", 2);
  m.rowButton(1, DialogRowButton::Double);
  m.rowButton(0, DialogRowButton::Reset);
  EXPECT_EQ(m.row(0).input, "12,5");
  EXPECT_EQ(m.current(1), 6);
  m.resetAll();
  EXPECT_EQ(m.current(0), 12.5);
  EXPECT_EQ(m.current(1), 3);
  EXPECT_EQ(m.row(1).input, "3,0");
}

// The box shows six decimals at most; the row keeps the caller's value behind the rounded
// text until the user types, so opening (or resetting) and confirming changes nothing.
TEST_F(Dialog4, StartValueKeepsItsDecimalsBehindTheRoundedText) {
  const double pixel = 1.0 / 1200;  // 3 arc seconds in degrees
  Dialog4Model m = make(false, {{0, 1, pixel}, {0, 1, 0.1}});
  EXPECT_EQ(m.row(0).input, "0,000833333333333333");
  EXPECT_EQ(m.row(0).actual, "0,000833");
  EXPECT_EQ(m.current(0), pixel);
  m.inputEdited(0, "0,5", 3);
  // After the reset the box has only six decimals, yet the current value is the exact 1/1200 and
  // not 0.000833.
  m.rowButton(0, DialogRowButton::Reset);
  EXPECT_EQ(m.row(0).input, "0,000833");
  EXPECT_EQ(m.current(0), pixel);
  m.inputEdited(0, "0,25", 4);
  m.rowButton(1, DialogRowButton::Clear);
  EXPECT_EQ(m.row(1).input, "0,0");
  m.resetAll();
  m.continueClicked();
  EXPECT_EQ(m.DIAval[0], pixel);
  EXPECT_EQ(m.DIAval[1], 0.1);

  // What the user types is what counts.
  m.DIAval[0] = pixel;
  m.activate();
  m.inputEdited(0, "0,000833", 8);
  m.continueClicked();
  EXPECT_EQ(m.DIAval[0], 0.000833);
}

// The abort button and the close box are tried in turn and must act alike: the typed 9 is dropped
// and DIAval has the start value 4 again.
TEST_F(Dialog4, AbortAndCloseBoxGiveMinusOneAndRearm) {
  for (int how = 0; how < 2; ++how) {
    Dialog4Model m = make(true, {{0, 10, 4}});
    m.inputEdited(0, "9", 1);
    if (how == 0)
      m.abortClicked();
    else
      m.closeBox();
    EXPECT_EQ(m.DIAabortflag, -1);
    EXPECT_EQ(m.DIAval[0], 4);
    // The next showing starts again at activation step 1.
    m.DIAval[0] = 6;
    m.activate();
    EXPECT_EQ(m.row(0).input, "6");
  }
}

// The text goes in through inputEdited, because keyPress would refuse the point. 2.5 lies halfway
// between 2 and 3 and goes to the even 2.
TEST_F(Dialog4, IntegerContinueRoundsHalfToEven) {
  Dialog4Model m = make(true, {{0, 10, 0}});
  m.inputEdited(0, "2.5", 3);  // a pasted fraction
  m.continueClicked();
  EXPECT_EQ(m.DIAval[0], 2);
}

TEST_F(Dialog4, UpDownStepsWithinItsRange) {
  Dialog4Model m = make(true, {{0, 3, 2}});
  EXPECT_EQ(m.row(0).upDownMin, 0);
  EXPECT_EQ(m.row(0).upDownMax, 3);
  m.upDown(0, 1);
  m.upDown(0, 1);
  EXPECT_EQ(m.row(0).input, "3");
}

TEST(Dialog4Driver, IntegerDriverCopiesValuesAndAbortFlag) {
  test::ScriptedPlatform pf;
  ValueDialogResult ok;
  ok.accepted = true;
  ok.value[0] = 2.5;
  ok.value[1] = 3.5;
  ok.value[2] = -7;
  pf.valueAnswers.push_back(ok);
  int32_t a = 1, b = 2, c = 3, d = 0;
  int16_t abortFlag = 5;
  QLBDialogInt4("Caption", "Text", "A", 0, 10, a, "B", 0, 10, b, "C", -10, 10, c, "", 0, 0, d,
                abortFlag);
  EXPECT_EQ(abortFlag, 0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, -7);
  ASSERT_EQ(pf.valueDialogs.size(), 1u);
  const ValueDialogRequest& q = pf.valueDialogs[0];
  EXPECT_TRUE(q.integer);
  EXPECT_EQ(q.title, "Caption");
  EXPECT_EQ(q.text, "Text");
  EXPECT_EQ(q.caption[2], "C");
  EXPECT_EQ(q.minimum[2], -10);

  // After an abort the values are the start values as the dialog limited them.
  pf.valueAnswers.push_back(ValueDialogResult{});
  // 50 is cut to 10 and -3 raised to 0; for C, with its limits crossed, 20 ends at the upper limit
  // 10. The values are written back although the dialog was aborted.
  a = 50, b = -3, c = 20;
  QLBDialogInt4("Caption", "Text", "A", 0, 10, a, "B", 0, 10, b, "C", 20, 10, c, "", 0, 0, d,
                abortFlag);
  EXPECT_EQ(abortFlag, -1);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 10);
}

TEST(Dialog4Driver, RealDriverReturnsUnroundedValues) {
  test::ScriptedPlatform pf;
  ValueDialogResult ok;
  ok.accepted = true;
  ok.value[0] = 2.25;
  pf.valueAnswers.push_back(ok);
  double a = 1, b = 0, c = 0, d = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Real", "", "A", 0, 10, a, "", 0, 0, b, "", 0, 0, c, "", 0, 0, d, abortFlag);
  EXPECT_EQ(a, 2.25);
  EXPECT_FALSE(pf.valueDialogs[0].integer);
}

// The order is fill, activate, continue, read the result. The start value 9 is limited to 5, so
// the result shows that the request's maximum reached the model.
TEST(Dialog4Driver, RequestFillsTheModel) {
  ValueDialogRequest q;
  q.integer = false;
  q.title = "T";
  q.text = "";
  q.caption[0] = "x";
  q.maximum[0] = 5;
  q.value[0] = 9;
  Dialog4Model m(false);
  dialog4FromRequest(m, q);
  m.activate();
  EXPECT_EQ(m.caption, "T");
  EXPECT_EQ(m.dialogText, "");
  m.continueClicked();
  ValueDialogResult r = dialog4Result(m);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.value[0], 5);
}

}  // namespace
}  // namespace qlb
