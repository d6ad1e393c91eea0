/*
 * Keeps the accumulator's header texts in step with three edit fields while the user types. Each
 * edit goes through changed(), which keeps the text or puts back the last one that fitted, then
 * updates the counter and writes the header. load() has to run before the other events: it takes
 * the opening texts that Reset and Abort write back and that Continue compares with.
 */
#include "registerwindows/comment_params.h"

#include "core/numhelp.h"
#include "core/platform.h"
#include "registers/registers.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

const std::array<CommentFieldInfo, 3> kCommentFields = {{
    {"Titel", "CTitel", "Label1", "Title ", "Image title, up to 64 chars", 64},
    {"Quelle", "CQuelle", "Label2", "Note", "Image note, up to 64 chars", 64},
    {"Beschreibung", "CBeschreibung", "Label3", "Description", "Image description, up to 128 chars", 128},
}};

bool commentTextFits(const std::string& text, int32_t limit) {
  const std::vector<char32_t> cps = toCodePoints(text);
  if (cps.size() > static_cast<size_t>(limit)) return false;
  for (char32_t c : cps)
    if (codePointToCp1252(c) < 0) return false;
  return true;
}

namespace {

size_t slot(CommentField f) { return static_cast<size_t>(f); }

std::string headerText(CommentField f) {
  const FIXHeader& h = RMHdr[0];
  switch (f) {
    case CommentField::Titel: return h.ComTitl.str();
    case CommentField::Quelle: return h.ComNote.str();
    case CommentField::Beschreibung: return h.ComDesc.str();
  }
  return {};
}

// The header field holds the text padded with blanks, as the same field type pads it.
template <size_t N>
bool sameAsPadded(const FixText<N>& field, const std::string& text) {
  return field == FixText<N>(text);
}

}  // namespace

void CommentParamsModel::writeHeader(CommentField f, const std::string& text) {
  FIXHeader& h = RMHdr[0];
  switch (f) {
    case CommentField::Titel: h.ComTitl = text; break;
    case CommentField::Quelle: h.ComNote = text; break;
    case CommentField::Beschreibung: h.ComDesc = text; break;
  }
}

void CommentParamsModel::changed(CommentField f) {
  TextField& t = field(f);
  const int32_t limit = kCommentFields[slot(f)].limit;
  if (commentTextFits(t.text, limit)) {
    lastValid_[slot(f)] = t.text;
  } else {
    // The last text that fitted comes back, and the caret stays put unless that text is too short
    // for it: with 64 characters held and a 65th typed at the end, it goes from 65 to 64.
    const int32_t caret = t.caret;
    t.text = lastValid_[slot(f)];
    t.caret = QLBVarMin(caret, static_cast<int32_t>(textLength(t.text)));
  }
  counters[slot(f)] = std::to_string(limit - static_cast<int32_t>(textLength(t.text)));
  writeHeader(f, t.text);
  RMAccHdrChanged = -1;
}

void CommentParamsModel::fill(CommentField f, const std::string& text) {
  fillField(field(f), text);
  changed(f);
}

void CommentParamsModel::fieldEdited(CommentField f, const std::string& text, int32_t caret) {
  TextField& t = field(f);
  t.text = text;
  t.caret = caret;
  changed(f);
}

void CommentParamsModel::load() {
  // Taken before the fills below, because changed() sets the flag even when load() only writes the
  // same text back.
  savedChanged_ = RMAccHdrChanged;
  closed = false;
  for (CommentField f : {CommentField::Titel, CommentField::Quelle, CommentField::Beschreibung}) {
    opening_[slot(f)] = trimBlanks(headerText(f));
    lastValid_[slot(f)] = opening_[slot(f)];
  }
  for (CommentField f : {CommentField::Titel, CommentField::Quelle, CommentField::Beschreibung})
    fill(f, opening_[slot(f)]);
}

void CommentParamsModel::restoreOpening() {
  for (CommentField f : {CommentField::Titel, CommentField::Quelle, CommentField::Beschreibung})
    writeHeader(f, opening_[slot(f)]);
}

void CommentParamsModel::resetClicked() {
  restoreOpening();
  for (CommentField f : {CommentField::Titel, CommentField::Quelle, CommentField::Beschreibung})
    fill(f, opening_[slot(f)]);
}

void CommentParamsModel::continueClicked() {
  closed = true;
  const FIXHeader& h = RMHdr[0];
  // Compared as padded header fields, so an edit that was taken back, or one that only added
  // trailing blanks, leads to no save question.
  if (sameAsPadded(h.ComTitl, opening_[0]) && sameAsPadded(h.ComNote, opening_[1]) &&
      sameAsPadded(h.ComDesc, opening_[2]))
    return;
  headerDialogSaveChanges(HeaderSaveScope::HeaderOnly);
}

void CommentParamsModel::abortClicked() {
  restoreOpening();
  // With the opening texts back, the flag returns to its state at load, which may already have
  // been set by earlier work.
  RMAccHdrChanged = savedChanged_;
  closed = true;
}

void CommentParamsModel::closeBoxClicked() { abortClicked(); }

void CommentParamsModel::helpClicked() { platform().showHelp("Kommentarbereich"); }

}  // namespace qlb
