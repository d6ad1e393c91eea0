// The comment dialog without a window: opening trims and marks the header, the limits of
// the three fields (a line break counting 2), refused text and the caret, characters the
// header cannot hold, Reset, Abort, the close box and the Continue decisions with the file.

#include "registerwindows/comment_params.h"

#include <gtest/gtest.h>

#include "header_dialog_fixture.h"

namespace qlb::test {
namespace {

class CommentDialog : public HeaderDialogTest {
 protected:
  void SetUp() override {
    HeaderDialogTest::SetUp();
    setComments();
  }
  static void setComments() {
    RMHdr[0].ComTitl = "  Sunflowers";
    RMHdr[0].ComNote = "Vincent van Gogh, 1888";
    RMHdr[0].ComDesc = "National Gallery\r\nLondon";
  }
  void typeAt(CommentField f, const std::string& text, int32_t caret) { dlg.fieldEdited(f, text, caret); }
  CommentParamsModel dlg;
};

TEST_F(CommentDialog, OpeningTrimsFillsAndMarksTheHeader) {
  dlg.load();
  EXPECT_EQ(dlg.field(CommentField::Titel).text, "Sunflowers");
  EXPECT_EQ(dlg.field(CommentField::Quelle).text, "Vincent van Gogh, 1888");
  EXPECT_EQ(dlg.field(CommentField::Beschreibung).text, "National Gallery\r\nLondon");
  EXPECT_EQ(dlg.counters, (std::array<std::string, 3>{"54", "42", "104"}));
  EXPECT_EQ(RMHdr[0].ComTitl, std::string_view("Sunflowers"));
  EXPECT_EQ(RMAccHdrChanged, -1);
  dlg.helpClicked();
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Kommentarbereich"});
}

TEST_F(CommentDialog, TextBeyondTheLimitIsRefused) {
  RMHdr[0].ComTitl = "";
  dlg.load();
  // A 70-character paste into the empty title: the field stays empty, the caret at 0.
  typeAt(CommentField::Titel, std::string(70, 'x'), 70);
  EXPECT_EQ(dlg.field(CommentField::Titel).text, "");
  EXPECT_EQ(dlg.field(CommentField::Titel).caret, 0);
  EXPECT_EQ(dlg.counters[0], "64");
  EXPECT_EQ(RMHdr[0].ComTitl, std::string_view(""));

  // 64 characters fit; a 65th typed at position 10 is taken out again, the caret stays
  // behind where it was typed; at the end the caret goes back to the end.
  const std::string full = std::string(10, 'a') + std::string(54, 'b');
  typeAt(CommentField::Titel, full, 64);
  EXPECT_EQ(dlg.counters[0], "0");
  typeAt(CommentField::Titel, std::string(10, 'a') + "Z" + std::string(54, 'b'), 11);
  EXPECT_EQ(dlg.field(CommentField::Titel).text, full);
  EXPECT_EQ(dlg.field(CommentField::Titel).caret, 11);
  typeAt(CommentField::Titel, full + "Z", 65);
  EXPECT_EQ(dlg.field(CommentField::Titel).caret, 64);
  EXPECT_EQ(RMHdr[0].ComTitl, std::string_view(full));
  EXPECT_EQ(dlg.counters[0], "0");

  // A line break counts 2: 127 characters and a break are 129, refused; 126 and a break fit.
  const std::string d127(127, 'd');
  typeAt(CommentField::Beschreibung, d127, 127);
  EXPECT_EQ(dlg.counters[2], "1");
  typeAt(CommentField::Beschreibung, d127 + "\r\n", 129);
  EXPECT_EQ(dlg.field(CommentField::Beschreibung).text, d127);
  EXPECT_EQ(dlg.field(CommentField::Beschreibung).caret, 127);
  EXPECT_EQ(dlg.counters[2], "1");
  const std::string d126 = std::string(126, 'd') + "\r\n";
  typeAt(CommentField::Beschreibung, d126, 128);
  EXPECT_EQ(dlg.counters[2], "0");
  EXPECT_EQ(RMHdr[0].ComDesc.str(), d126);
}

TEST_F(CommentDialog, CharactersTheHeaderCannotHoldAreRefused) {
  dlg.load();
  const struct {
    const char* typed;
    bool taken;
  } rows[] = {
      {"Preis 5 \u20ac", true},       // euro sign: Windows-1252 0x80
      {"Gr\u00fc\u00dfe", true},      // umlauts
      {"\u03a9 Ohm", false},          // Greek capital omega
      {"Zeichen \U0001F600", false},  // outside the basic plane
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    typeAt(CommentField::Quelle, "ok", 2);
    typeAt(CommentField::Quelle, r.typed, static_cast<int32_t>(textLength(r.typed)));
    EXPECT_EQ(dlg.field(CommentField::Quelle).text, r.taken ? r.typed : "ok");
    EXPECT_EQ(RMHdr[0].ComNote.trimmed(), r.taken ? r.typed : "ok");
  }
  EXPECT_TRUE(commentTextFits("\r\n\t", 3));
  EXPECT_FALSE(commentTextFits("\r\n\t", 2));
}

TEST_F(CommentDialog, ResetPutsTheOpeningTextsBack) {
  dlg.load();
  typeAt(CommentField::Titel, "Iris", 4);
  typeAt(CommentField::Beschreibung, "Getty Center", 12);
  RMAccHdrChanged = 0;
  dlg.resetClicked();
  EXPECT_EQ(dlg.field(CommentField::Titel).text, "Sunflowers");
  EXPECT_EQ(dlg.field(CommentField::Beschreibung).text, "National Gallery\r\nLondon");
  EXPECT_EQ(RMHdr[0].ComTitl, std::string_view("Sunflowers"));
  EXPECT_EQ(RMHdr[0].ComDesc, std::string_view("National Gallery\r\nLondon"));
  EXPECT_EQ(dlg.counters[0], "54");
  EXPECT_EQ(RMAccHdrChanged, -1);
}

TEST_F(CommentDialog, AbortAndTheCloseBoxRestoreTextsAndFlag) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Abort");
    for (int16_t flag : {0, -1}) {
      setComments();
      RMAccHdrChanged = flag;
      CommentParamsModel d;
      d.load();
      d.fieldEdited(CommentField::Quelle, "Paul Gauguin", 12);
      if (closeBox)
        d.closeBoxClicked();
      else
        d.abortClicked();
      EXPECT_TRUE(d.closed);
      // The texts as at opening: trimmed of their leading blanks.
      EXPECT_EQ(RMHdr[0].ComTitl, std::string_view("Sunflowers"));
      EXPECT_EQ(RMHdr[0].ComNote, std::string_view("Vincent van Gogh, 1888"));
      EXPECT_EQ(RMAccHdrChanged, flag);
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CommentDialog, ContinueDecisions) {
  std::unique_ptr<CommentParamsModel> d;
  // Written and read back: a description with a line break and a euro sign.
  const std::string desc = "Zeile 1\r\nZeile 2: 5 \u20ac";
  runContinueTable(
      [&] {
        setComments();
        RMHdr[0].ComTitl = "Sunflowers";
        d = std::make_unique<CommentParamsModel>();
        d->load();
      },
      [&] { d->fieldEdited(CommentField::Beschreibung, desc, 10); }, [&] { d->continueClicked(); },
      [&](const FIXHeader& h) { return h.ComDesc.trimmed() == desc; }, -1);
}

}  // namespace
}  // namespace qlb::test
