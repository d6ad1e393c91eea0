/*
 * Finds pages, chapters and lists in the help store by running through its lines once per call.
 * scanStore feeds the lines to a visitor, which counts "PAG" and "CHA" lines as it goes; the
 * counts are the page and chapter numbers. A "CHA" line belongs to the page whose "PAG" line came
 * before it, and the chapter takes that page's title. The finders gather their result in a local
 * FoundPage and write the shared HLP globals after the scan, with either the page or a not-found
 * message.
 */
#include "help/help_lookup.h"

#include "core/text.h"
#include "help/help_store.h"

namespace qlb {

// These six values describe one page together. Code that sets the page has to write all of them,
// or the window mixes two pages.
std::string HLPPageName;
int32_t HLPPageNumb = 0;
std::string HLPChapterName;
int32_t HLPChapterNumb = 0;
int16_t HLPMonospaced = 0;
std::string HLPPageText;

namespace {

// Reads the store line by line until "END" or the visitor asks to stop (returns false).
template <typename Visit>
void scanStore(Visit&& visit) {
  // Called on each scan and ahead of the bound, so no caller has to prepare the store first.
  SUBHelpInit();
  const int32_t upper = HLPDeHelpText.ubound();
  for (int32_t i = 1; i <= upper; ++i) {
    const std::string& text = HLPDeHelpText[i];
    const HtxLine line = htxParseLine(text);
    if (line.kind == HtxKind::Comment) continue;
    // Lines after "END" are not visited, even if the store goes on.
    if (line.kind == HtxKind::Instruction && line.key == "END") return;
    if (!visit(line, text)) return;
  }
}

// The finders test this first; a line that is neither content nor "PAG" or "CHA", such as "GLO",
// passes them without effect.
bool isPageContent(const HtxLine& line) {
  return line.kind == HtxKind::Paragraph || line.key == "MON" || line.key == "VAR";
}

struct FoundPage {
  bool found = false;
  std::string title;
  int32_t page = 0;
  std::string chapterTitle;
  int32_t chapter = 0;
  std::string text;
  bool monospaced = false;

  // A paragraph, "MON" or "VAR" line of the found page.
  void take(const HtxLine& line, const std::string& lineText) {
    // A paragraph is added as the whole store line. The font is one flag for the page, so the last
    // "MON" or "VAR" line decides it.
    if (line.kind == HtxKind::Paragraph)
      text += lineText + "\r\n";
    else
      monospaced = (line.key == "MON");
  }

  void publish() const {
    HLPPageName = title;
    HLPPageNumb = page;
    HLPChapterName = chapterTitle;
    HLPChapterNumb = chapter;
    HLPMonospaced = monospaced ? -1 : 0;
    HLPPageText = text;
  }
};

// The lookups by number and by title: the page whose "PAG" line satisfies matches(count,
// title) is taken, with its own text and font, up to the next "PAG" line.
template <typename Matches>
FoundPage findPage(Matches&& matches) {
  FoundPage f;
  int32_t pages = 0;
  int32_t chapters = 0;
  std::string lastPageTitle;
  std::string lastChapterTitle;
  bool inPage = false;
  scanStore([&](const HtxLine& line, const std::string& text) {
    if (isPageContent(line)) {
      if (inPage) f.take(line, text);
    } else if (line.key == "PAG") {
      ++pages;
      lastPageTitle = line.argument;
      // The "PAG" line after the match ends the scan. If two pages match, the first in text order
      // is therefore the one returned.
      if (f.found) return false;
      inPage = false;
      if (matches(pages, line.argument)) {
        f.found = true;
        f.title = line.argument;
        f.page = pages;
        // This is the chapter in force before the page; a "CHA" line further down in the page
        // corrects it.
        f.chapterTitle = lastChapterTitle;
        f.chapter = chapters;
        f.text.clear();
        f.monospaced = false;
        inPage = true;
      }
    } else if (line.key == "CHA") {
      ++chapters;
      lastChapterTitle = lastPageTitle;
      // Say the page was matched with two chapters counted: it holds chapter 2 until its own "CHA"
      // line raises that to 3 and makes the page title the chapter title.
      if (inPage) {  // the found page opens this chapter
        ++f.chapter;
        f.chapterTitle = lastChapterTitle;
      }
    }
    return true;
  });
  return f;
}

void publishNotFound(int32_t page, const std::string& name, int32_t chapter,
                     const std::string& text) {
  HLPPageNumb = page;
  HLPPageName = name;
  HLPChapterNumb = chapter;
  HLPChapterName = "Chapter <unknown>";
  HLPMonospaced = 0;
  HLPPageText = text;
}

}  // namespace

void SUBHelpFindPageByNumber(int32_t n) {
  // Counting starts at 1, so zero or a negative n matches nothing and ends in the not-found page.
  const FoundPage f = findPage([n](int32_t count, const std::string&) { return count == n; });
  if (f.found) {
    f.publish();
  } else {
    const std::string num = std::to_string(n);
    publishNotFound(n, "Seite " + num, 0, "Page " + num + " not found in the help text. ");
  }
}

void SUBHelpFindPageByName(const std::string& title) {
  const std::string wanted = toUpperText(title);
  const FoundPage f = findPage(
      [&wanted](int32_t, const std::string& argument) { return toUpperText(argument) == wanted; });
  if (f.found) {
    f.publish();
  } else {
    // The escapes are the UTF-8 bytes of the angle quotes. A hex escape runs on as long as hex
    // digits follow, so the blank after \xAB also ends it.
    publishNotFound(0, "Page " + title, 0,
                    "Page \xC2\xBB" + title + "\xC2\xAB not found in the Help text. ");
  }
}

void SUBHelpFindChapterByNumber(int32_t n) {
  FoundPage f;
  int32_t pages = 0;
  int32_t chapters = 0;
  std::string lastPageTitle;
  bool inPage = false;
  scanStore([&](const HtxLine& line, const std::string& text) {
    if (isPageContent(line)) {
      if (inPage) f.take(line, text);
    } else if (line.key == "PAG") {
      ++pages;
      lastPageTitle = line.argument;
      // A further page of the same chapter ends the collecting but not the scan, which runs on to
      // the next "CHA" line or the end.
      inPage = false;
    } else if (line.key == "CHA") {
      ++chapters;
      if (f.found) return false;
      inPage = false;
      // The chapter is known only at its "CHA" line, so the text starts there and not at the "PAG"
      // line. The page number and title are those of the "PAG" line last read.
      if (chapters == n) {
        f.found = true;
        f.title = lastPageTitle;
        f.page = pages;
        f.chapterTitle = lastPageTitle;
        f.chapter = chapters;
        f.text.clear();
        inPage = true;
      }
    }
    return true;
  });
  if (f.found) {
    f.publish();
  } else {
    publishNotFound(0, "Page <non existing>", n,
                    "Chapter " + std::to_string(n) + " not found in the Help text. ");
  }
}

void SUBHelpContentsList(std::vector<std::string>& list) {
  list.assign(1, std::string());
  std::string lastPageTitle;
  bool pageSeen = false;
  scanStore([&](const HtxLine& line, const std::string&) {
    if (line.kind != HtxKind::Instruction) return true;
    if (line.key == "PAG") {
      lastPageTitle = line.argument;
      list.push_back(line.argument);
      // Until a page has been listed, the last entry is the empty one at index 0, which must stay;
      // a "CHA" line that early is passed over.
      pageSeen = true;
    } else if (line.key == "CHA" && pageSeen) {
      // A blank entry separates the chapters; the first chapter opens at page 1.
      if (list.size() - 1 > 1) {
        // The page's title is already the last entry, so it is overwritten by the blank and
        // written again behind it. With pages A, B and C, and chapters opening at A and C, the
        // list goes from "", A, B, C to "", A, B, " ", C.
        list.back() = " ";
        list.emplace_back();
      }
      list.back() = lastPageTitle;
    }
    return true;
  });
}

void SUBHelpGlossaryList(std::vector<std::string>& list) {
  list.assign(1, std::string());
  std::string lastPageTitle;
  scanStore([&](const HtxLine& line, const std::string&) {
    if (line.kind != HtxKind::Instruction) return true;
    if (line.key == "PAG")
      lastPageTitle = line.argument;
    else if (line.key == "GLO")
      list.push_back(lastPageTitle);
    return true;
  });
}

}  // namespace qlb
