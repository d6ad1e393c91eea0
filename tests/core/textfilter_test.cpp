#include "core/textfilter.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace qlb {
namespace {

// A text box that behaves like the dialog's: every text change fires the filter.
class FakeBox : public QLBTextBox {
 public:
  std::string text() const override { return text_; }
  void setText(const std::string& t) override {
    text_ = t;
    ++changes;
    QLBNumTextFilter(*this, "");
  }
  int32_t selStart() const override { return caret_; }
  void setSelStart(int32_t pos) override { caret_ = pos; }
  void setSelLength(int32_t len) override { selLen = len; }

  // The user types one character at the caret.
  void type(const std::string& c) {
    std::string t = textLeft(text_, caret_) + c + textMid(text_, caret_);
    caret_ += static_cast<int32_t>(textLength(c));
    setText(t);
  }
  void focus() { QLBNumTextFilter(*this, text_); }
  void init(const std::string& t) {
    text_ = t;
    caret_ = static_cast<int32_t>(t.size());
  }
  int changes = 0;
  int32_t selLen = -1;

 private:
  std::string text_;
  int32_t caret_ = 0;
};

class TextFilter : public ::testing::Test {
 protected:
  void SetUp() override { resetNumTextFilter(); }
  void TearDown() override { resetNumTextFilter(); }
};

TEST_F(TextFilter, TypingSequences) {
  struct Row {
    const char* start;
    std::vector<const char*> keys;
    const char* result;
  } rows[] = {
      {"", {"5", "-"}, "-5"},
      {"", {"5", "-", "+"}, "5"},
      {"", {"1", ".", "5"}, "1,5"},
      {"0", {"5"}, "5"},            // "05" becomes "5"
      {"12", {"x"}, "12"},          // a letter restores the last valid text
      {"1,5", {"-"}, "-1,5"},
      {"", {"-"}, "0"},             // a lone "-" is -0, shown as 0
      {"-0", {"7"}, "-7"},          // "-07" becomes "-7"
      {"0", {"0"}, "0"},
      {"2", {"e", "3"}, "23"},      // "2e" is not a number yet
      // The sign of an exponent is not the sign of the number.
      {"1,5E-3", {"0"}, "1,5E-30"},
      {"-1E+20", {"0"}, "-1E+200"},
      {"1E-5", {"-"}, "-1E-05"},
  };
  for (const auto& r : rows) {
    resetNumTextFilter();
    FakeBox box;
    box.init(r.start);
    box.focus();
    for (const char* k : r.keys) box.type(k);
    EXPECT_EQ(box.text(), r.result) << r.start;
    EXPECT_EQ(numTextFilterState().busy, 0);
  }
}

TEST_F(TextFilter, DeletingEverythingGivesZero) {
  FakeBox box;
  box.init("7");
  box.focus();
  box.setSelStart(0);
  box.setText("");
  EXPECT_EQ(box.text(), "0");
  EXPECT_EQ(box.selStart(), 1);
}

TEST_F(TextFilter, CaretPosition) {
  FakeBox box;
  box.init("12");
  box.focus();
  box.setSelStart(1);
  box.type("3");  // "132", caret after the 3
  EXPECT_EQ(box.text(), "132");
  EXPECT_EQ(box.selStart(), 2);
  EXPECT_EQ(box.selLen, 0);
  box.setSelStart(0);
  box.type("0");  // "0132": not one of the two-digit cases, caret stays
  EXPECT_EQ(box.text(), "0132");
  EXPECT_EQ(box.selStart(), 1);

  FakeBox b2;
  b2.init("0");
  b2.focus();
  b2.setSelStart(0);
  b2.type("5");  // "50"
  EXPECT_EQ(b2.text(), "50");
  EXPECT_EQ(b2.selStart(), 1);
  FakeBox b3;
  b3.init("0");
  b3.focus();
  b3.type("5");  // "05" -> "5", caret at the end
  EXPECT_EQ(b3.selStart(), 1);
}

TEST_F(TextFilter, SeedIsRememberedAcrossBoxes) {
  FakeBox a;
  a.init("3,25");
  a.focus();
  FakeBox b;
  b.init("9");
  b.type("q");  // b was never seeded: the last valid text is a's
  EXPECT_EQ(b.text(), "3,25");
}

TEST_F(TextFilter, NumberTest) {
  for (const char* ok : {"1", "-1", "+1", "1,", ",5", "1,5E3", "1,5E-3", " 2 ", "1D2", "-1E+20"})
    EXPECT_TRUE(isDialogNumber(ok)) << ok;
  for (const char* bad : {"", "-", ",", "1,2,3", "1.5", "1E", "a", "1 2", "--1", "1-"})
    EXPECT_FALSE(isDialogNumber(bad)) << bad;
  EXPECT_EQ(dialogNumberText(-2.5), "-2,5");
  EXPECT_EQ(dialogNumberText(1e20), "1E+20");
}

TEST(DialogRealText, OnePatternWithADecimalComma) {
  struct {
    double v;
    const char* text;
  } cases[] = {
      {315, "315,0"},         {0, "0,0"},
      {-0.0, "0,0"},          {-2.5, "-2,5"},
      {1.0 / 3, "0,333333"},  {2.0 / 3, "0,666667"},
      {0.0000004, "0,0"},     {9.9999996, "10,0"},
      {123456.7, "123456,7"}, {1e20, "100000000000000000000,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogRealText(c.v), c.text) << c.v;
}

}  // namespace
}  // namespace qlb
