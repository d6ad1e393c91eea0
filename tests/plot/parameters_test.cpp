// Plot parameters by name, the library's initialisation and its start-up state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/parameters.h"
#include "plot/tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::PlotTest;

// Gives its tests the library as PLTInit leaves it, with both regenerate flags lowered. A flag
// found at -1 later was therefore raised by the test's own PLTSet calls and not by the
// initialisation.
class ParameterTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTInit();  // every parameter at its default
    PLTPenRegen = 0;
    PLTBrushRegen = 0;
  }
};

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0. Limiting moves a value
// to the nearest bound, so STRAIN 10 becomes 20 and 95 becomes 80. Names match in either case, and
// a tilde at their end does not count.
TEST_F(ParameterTest, SingleValuesAreRoundedAndLimited) {
  struct Case {
    const char* name;
    double value;
    int32_t* parameter;
    int32_t want;
  };
  // 7 letters and 25 tildes make 32 characters, so the X is the 33rd. The name is still accepted
  // as PENSIZE, which shows that only the first 32 characters are looked at.
  const std::string cut = "PENSIZE" + std::string(25, '~') + "X";  // 33 characters
  const Case cases[] = {
      {"pensize", 7, &PENSIZE, 7},          {"PenSize", 2.5, &PENSIZE, 2},
      {"PENSIZE", 3.5, &PENSIZE, 4},        {"PENSIZE~", 9, &PENSIZE, 9},
      {cut.c_str(), 11, &PENSIZE, 11},      {"PENSIZE", -3, &PENSIZE, 0},
      {"BRUSHSIZE", 70, &BRUSHSIZE, 50},    {"BRUSHOPACITY", 0, &BRUSHOPACITY, 1},
      {"BRUSHSTRENGTH", 0, &BRUSHSTRENGTH, 0}, {"BRUSHSTRENGTH", 101, &BRUSHSTRENGTH, 100},
      {"BRUSHMODE", 0.5, &BRUSHMODE, 0},    {"BRUSHMODE", 7, &BRUSHMODE, 1},
      {"STRAIN", 10, &STRAIN, 20},          {"STRAIN", 95, &STRAIN, 80},
      {"TEXTSIZE", 0, &TEXTSIZE, 1},        {"TEXTSIZE", 12, &TEXTSIZE, 10},
      {"COORDMODE", -1, &COORDMODE, 0},     {"COORDMODE", 2.5, &COORDMODE, 2},
      {"TEXTMODE", 3, &TEXTMODE, 1},
  };
  // The cases run in order on shared globals, so each one starts from what the case before it
  // left.
  for (const Case& c : cases) {
    PLTSet(c.name, c.value);
    EXPECT_EQ(*c.parameter, c.want) << c.name << " " << c.value;
  }
  // A text that denotes a number, with either decimal sign.
  PLTSet("PENSIZE", std::string_view(" 6,5 "));
  // 6.5 lies between 6 and 7 and goes to the even 6; 33.5 below goes to 34 by the same rule.
  EXPECT_EQ(PENSIZE, 6);
  PLTSet("STRAIN", std::string_view("33.5"));
  EXPECT_EQ(STRAIN, 34);
  // A vector: its first element counts.
  const double vec[3] = {12.5, 99, 99};
  PLTSet("PENSIZE", vec);
  EXPECT_EQ(PENSIZE, 12);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ParameterTest, RegenerateFlagsFollowTheUnlimitedValue) {
  struct Case {
    const char* name;
    double before, value;
    int16_t* flag;
    int16_t wantFlag;
  };
  const Case cases[] = {
      {"PENSIZE", 1, 1, &PLTPenRegen, 0},           {"PENSIZE", 1, 1.4, &PLTPenRegen, 0},
      {"PENSIZE", 1, 3, &PLTPenRegen, -1},          {"PENSIZE", 50, 70, &PLTPenRegen, -1},
      {"BRUSHSIZE", 50, 70, &PLTBrushRegen, -1},    {"BRUSHSIZE", 50, 50, &PLTBrushRegen, 0},
      {"BRUSHMODE", 1, 1, &PLTBrushRegen, 0},       {"BRUSHMODE", 1, 0, &PLTBrushRegen, -1},
      {"BRUSHOPACITY", 1, 0, &PLTBrushRegen, -1},   {"BRUSHSTRENGTH", 100, 20, &PLTBrushRegen, -1},
      {"COORDMODE", 1, 0, &PLTPenRegen, 0},         {"TEXTSIZE", 1, 5, &PLTBrushRegen, 0},
  };
  for (const Case& c : cases) {
    PLTSet(c.name, c.before);
    // Setting the starting value can raise a flag itself, so both are lowered before the call
    // under test.
    PLTPenRegen = PLTBrushRegen = 0;
    PLTSet(c.name, c.value);
    EXPECT_EQ(*c.flag, c.wantFlag) << c.name << " " << c.before << " -> " << c.value;
  }
  PLTSet("BRUSHSIZE", 50);
  PLTSet("BRUSHSIZE", 70);
  EXPECT_EQ(BRUSHSIZE, 50);
  // The pen's flag belongs to the pen alone.
  PLTPenRegen = PLTBrushRegen = 0;
  PLTSet("PENSIZE", 9);
  EXPECT_EQ(PLTBrushRegen, 0);
}

// TEXTSHIFT needs two elements: a vector of one or a single number leaves both at their default 5,
// and a third element is ignored. Both arrays are read here from index 1.
TEST_F(ParameterTest, TextShiftAndTextValueTakeVectors) {
  const double one[1] = {7};
  PLTSet("TEXTSHIFT", one);
  PLTSet("TEXTSHIFT", 8.0);
  EXPECT_EQ(TEXTSHIFT[1], 5);
  EXPECT_EQ(TEXTSHIFT[2], 5);
  const double three[3] = {3, -4.5, 9};
  PLTSet("textshift", three);
  EXPECT_EQ(TEXTSHIFT[1], 3);
  // -4.5 rounds to the even -4, as for the single values.
  EXPECT_EQ(TEXTSHIFT[2], -4);

  const double values[3] = {1.5, 2, 3};
  PLTSet("TEXTVALUE", values);
  EXPECT_EQ(TEXTVALUE[1], 1.5f);
  EXPECT_EQ(TEXTVALUE[3], 3.0f);
  // A short vector replaces only as many entries as it has; the rest keep their old values.
  EXPECT_EQ(TEXTVALUE[4], 255.0f);
  EXPECT_EQ(TEXTVALUE[32], 255.0f);
  std::vector<double> forty(40);
  for (size_t i = 0; i < forty.size(); ++i) forty[i] = 100 + static_cast<double>(i);
  PLTSet("TEXTVALUE", forty);
  EXPECT_EQ(TEXTVALUE[1], 100.0f);
  // Element 31 of the vector, 100 + 31, lands in entry 32, the last one. The other eight elements
  // are dropped.
  EXPECT_EQ(TEXTVALUE[32], 131.0f);
  PLTSet("TEXTVALUE", -9999.0);
  EXPECT_EQ(TEXTVALUE[1], -9999.0f);
  // A single number replaces entry 1 alone, so entry 2 still holds 101 from the vector before.
  EXPECT_EQ(TEXTVALUE[2], 101.0f);
}

// Blanks are not trimmed or skipped and a longer name does not match by its beginning. The message
// repeats the name as it was passed.
TEST_F(ParameterTest, UnknownNameGivesTheMessageAndChangesNothing) {
  for (const char* name : {" PENSIZE", "PEN SIZE", "PENSIZEX", "", "TEXTVALUES"}) {
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    PLTSet(name, 9.0);
    ASSERT_EQ(ui.boxes.size(), 1u) << name;
    EXPECT_EQ(ui.boxes[0].text, std::string("Vector plot: Illegal SET identifier.") + name);
    EXPECT_EQ(ui.boxes[0].title, "Plotlib");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  }
  EXPECT_EQ(PENSIZE, 1);
  EXPECT_EQ(PLTPenRegen, 0);
  // A text is read only by a parameter that takes it: here the message and no failure.
  ui.boxes.clear();
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  PLTSet("NOSUCH", std::string_view("abc"));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(ParameterTest, ValuesThatAreNoNumbersFailToTheCaller) {
  // Returns the number of the failure thrown, or 0 if the call returns normally.
  auto failure = [](auto&& call) {
    try {
      call();
    } catch (const QlbFailure& f) {
      return f.number();
    }
    return 0;
  };
  EXPECT_EQ(failure([] { PLTSet("PENSIZE", std::string_view("abc")); }), rt::TypeMismatch);
  EXPECT_EQ(failure([] { PLTSet("PENSIZE", std::string_view("")); }), rt::TypeMismatch);
  EXPECT_EQ(failure([] { PLTSet("PENSIZE", 3e9); }), rt::Overflow);
  EXPECT_EQ(failure([] { PLTSet("TEXTVALUE", 1e300); }), rt::Overflow);
  EXPECT_EQ(failure([] { PLTSet("PENSIZE", std::span<const double>()); }), rt::SubscriptOutOfRange);
  // Each failing call leaves the parameter as it was.
  EXPECT_EQ(PENSIZE, 1);
  // Nothing to read: no failure.
  PLTSet("TEXTSHIFT", std::span<const double>());
  PLTSet("TEXTVALUE", std::span<const double>());
  EXPECT_EQ(TEXTVALUE[1], 255.0f);
}

TEST_F(ParameterTest, InitialisationSetsTheDefaultsAndRestartsTheJournal) {
  const double shift[2] = {1, 2};
  PLTSet("TEXTSHIFT", shift);
  PLTSet("COORDMODE", 0);
  PLTSet("TEXTVALUE", 3.0);
  PLTJournalMark();
  // On an empty journal a marker takes three entries: the two saved points and the marker itself.
  ASSERT_EQ(PLTJournalPos, 3);

  // Every parameter already at its default but three plain ones: no regenerate flag.
  PLTInit();
  // The pen and brush parameters already hold their defaults, so setting them again finds no
  // difference to flag.
  EXPECT_EQ(PLTPenRegen, 0);
  EXPECT_EQ(PLTBrushRegen, 0);
  EXPECT_EQ(PLTInitDone, -1);
  EXPECT_EQ(PLTJournalOn, -1);
  EXPECT_EQ(PLTJournalPos, 0);
  const int32_t want[] = {1, 1, 100, 100, 1, 1, 50, 0, 1, 5, 5};
  const int32_t got[] = {BRUSHMODE, BRUSHSIZE, BRUSHSTRENGTH, BRUSHOPACITY, COORDMODE, PENSIZE,
                         STRAIN,    TEXTMODE,  TEXTSIZE,      TEXTSHIFT[1], TEXTSHIFT[2]};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(got[i], want[i]) << i;
  for (int b = 1; b <= kPlotBands; ++b) EXPECT_EQ(TEXTVALUE[b], 255.0f) << b;
  EXPECT_FALSE(PLTDocText.empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(ui.statusHistory.empty());
}

// Runs on the base fixture because ParameterTest would already have called PLTInit, and the state
// wanted here is the one before it.
TEST_F(PlotTest, StartUpStateOfTheLibrary) {
  makeImage(0, 5, 4, 3);
  // Values unlike the start-up ones, so that the checks below fail if the reset skips them.
  PLTBrushDabBusy = PLTBrushGenBusy = -1;
  PLTCursor = {4, 5};
  resetPlotLibrary();
  EXPECT_EQ(PLTInitDone, 0);
  EXPECT_EQ(PLTPenRegen, -1);  // the first pen dab builds the pen
  EXPECT_EQ(PLTBrushRegen, 0);
  EXPECT_EQ(PLTBrushDabBusy, 0);
  EXPECT_EQ(PLTBrushGenBusy, 0);
  EXPECT_EQ(PENSIZE, 1);
  EXPECT_EQ(PLTPenDisc, std::vector<PLTPenOffset>({{0, 0}}));
  EXPECT_EQ(PLTPenRim, std::vector<PLTPenOffset>({{0, 0}}));
  EXPECT_EQ(PLTBrushTable, std::vector<PLTBrushPoint>({{0, 0, 100}}));
  EXPECT_EQ(PLTCursor, (std::array<double, 2>{0, 0}));
  EXPECT_EQ(PLTLastControl, (std::array<double, 2>{0, 0}));
  // The journal is open on the accumulator as it was, with a field per band.
  EXPECT_EQ(PLTJournalOn, -1);
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(PLTJournal.capacity(), 1000);
  // Three bands plus the column and row of the pixel.
  EXPECT_EQ(PLTJournal.fields(), 5);

  // The first drawing call initialises again and finds the defaults: no flag rises.
  PLTBrushRegen = 0;
  PLTTipThinLine(RM00, 1, 1, 1, 1, test::grey7());
  EXPECT_EQ(PLTInitDone, -1);
  EXPECT_EQ(PLTBrushRegen, 0);
  // PLTInit sets the position back to 0, so two entries remain only because the initialisation
  // comes before the drawing.
  EXPECT_EQ(PLTJournalPos, 2);
}

}  // namespace
}  // namespace qlb
