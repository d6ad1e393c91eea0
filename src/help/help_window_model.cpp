/*
 * Holds what the help window displays and reacts to its buttons, lists and resizing. A navigation
 * handler sets the status text, has the lookup move the shared HLP page variables, then calls
 * show(), which copies them into the members the window reads. load() builds the two lists before
 * the first show(). The sort key functions serve the order of the glossary.
 */
#include "help/help_window_model.h"

#include <algorithm>

#include "core/platform.h"
#include "core/text.h"
#include "help/help_lookup.h"
#include "help/help_store.h"
#include "core/globals.h"

namespace qlb {

namespace {

// Sort key of one character: class (0 sign, 1 digit, 2 letter) and the folded letter(s).
void appendSortKey(std::u32string& key, char32_t c) {
  // Indexed by c - 0xC0: é (0xE9) takes entry 41, an E. The entries "*" and "/" mark characters
  // that keep their own code and so stay signs.
  static const char* latin1 =  // base letters of U+00C0 .. U+00FF
      "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  if (c >= 0xC0 && c <= 0xFF) {
    if (c == 0xDF) {  // ß
      // Two pairs of class 2 and S, the same key that "ss" produces.
      key += U"\x02S\x02S";
      return;
    }
    const char base = latin1[c - 0xC0];
    if (base != '*' && base != '/') c = static_cast<char32_t>(base);
  }
  char32_t cls = 0;
  if (c >= '0' && c <= '9')
    cls = 1;
  else if ((c >= 'A' && c <= 'Z') || c >= 0x100)
    cls = 2;
  // The class goes in front of the character, so it decides first: "{" has a higher code than "A"
  // but sorts ahead of it.
  key += cls;
  key += c;
}

std::u32string sortKey(const std::string& s) {
  std::u32string key;
  for (char32_t c : toCodePoints(s)) appendSortKey(key, c);
  return key;
}

}  // namespace

bool helpListLess(const std::string& a, const std::string& b) {
  const std::u32string ka = sortKey(a), kb = sortKey(b);
  // Texts that differ just in case or accents have equal keys; comparing the bytes keeps the order
  // definite, with "Apfel" before "apfel".
  if (ka != kb) return ka < kb;
  return a < b;
}

void HelpWindowModel::load() {
  std::vector<std::string> list;
  SUBHelpContentsList(list);
  // Element 0 of the list is skipped, so the list must hold at least that element.
  contents_.assign(list.begin() + 1, list.end());
  contents_.push_back(kCancelEntry);

  SUBHelpGlossaryList(list);
  glossary_.assign(list.begin() + 1, list.end());
  glossary_.push_back(kCancelEntry);
  // The cancel entry is sorted along with the others; its brace is a sign, which puts it ahead of
  // entries that begin with a digit or letter.
  std::stable_sort(glossary_.begin(), glossary_.end(), helpListLess);

  show();
}

void HelpWindowModel::show() {
  monospaced_ = (HLPMonospaced == -1);
  fontName_ = monospaced_ ? FontMonospaced : FontVariable;
  fontPoints_ = monospaced_ ? 8 : 10;
  // The first page of a chapter carries the chapter's title: the caption names it once.
  if (HLPChapterName == HLPPageName) HLPPageName.clear();
  text_ = HLPPageText;
  pageNumber_ = std::to_string(HLPPageNumb);
  caption_ = HLPPageName.empty() ? HLPChapterName : HLPChapterName + " - " + HLPPageName;
}

namespace {
// The sum arrives in 64 bits, so adding 1 cannot overflow. On page 1 "previous" asks for 0 and
// gets 1; on page 12 of 12 "next" asks for 13 and gets 12.
int32_t clampTo(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::max(lo, std::min(v, hi)));
}
}  // namespace

void HelpWindowModel::firstPage() {
  platform().setStatusText("First help site ...");
  SUBHelpFindPageByNumber(1);
  show();
}

void HelpWindowModel::previousPage() {
  platform().setStatusText("Previous help site ...");
  SUBHelpFindPageByNumber(clampTo(int64_t{HLPPageNumb} - 1, 1, INT32_MAX));
  show();
}

void HelpWindowModel::nextPage() {
  platform().setStatusText("Next help site ...");
  SUBHelpFindPageByNumber(clampTo(int64_t{HLPPageNumb} + 1, INT32_MIN, HLPMaxPageNumb));
  show();
}

void HelpWindowModel::previousChapter() {
  platform().setStatusText("previous help chapter ...");
  SUBHelpFindChapterByNumber(clampTo(int64_t{HLPChapterNumb} - 1, 1, INT32_MAX));
  show();
}

void HelpWindowModel::nextChapter() {
  platform().setStatusText("Next help chapter ...");
  SUBHelpFindChapterByNumber(clampTo(int64_t{HLPChapterNumb} + 1, INT32_MIN, HLPMaxChapterNumb));
  show();
}

bool HelpWindowModel::contentsChosen(const std::string& entry) {
  // Leaves before the status text and the lookup, so the current page stays as it is.
  if (entry == kCancelEntry || entry == " ") return false;
  platform().setStatusText("Help site \xC2\xBB" + entry + "\xC2\xAB from index ...");
  SUBHelpFindPageByName(entry);
  show();
  return true;
}

bool HelpWindowModel::glossaryChosen(const std::string& entry) {
  if (entry == kCancelEntry) return false;
  platform().setStatusText("Help site from \xC2\xBB" + entry + "\xC2\xAB  glossar ...");
  SUBHelpFindPageByName(entry);
  show();
  return true;
}

void HelpWindowModel::resize(int widthTwips, int heightTwips) {
  const int margin = (OptPicDesTy2 < 5) ? 120 : 0;
  // A window at or below the limit keeps the last height or width, so neither becomes negative.
  // With the margin, a width of 9405 gives 9405 - 300 - 120 = 8985.
  if (heightTwips > 1320) textPlace_.height = heightTwips - 900 - margin;
  if (widthTwips > 420) textPlace_.width = widthTwips - 300 - margin;
}

}  // namespace qlb
