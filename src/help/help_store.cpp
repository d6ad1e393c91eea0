/*
 * Turns help source lines into the indexed text store and keeps its page and chapter counters.
 * htxSourceLines decodes a file into lines, htxStoreImage drops the comment lines and works out
 * the size, and HLPStoreFromHtx copies the result into HLPDeHelpText while counting. The store and
 * counters are globals, so a refill replaces what the help lookup reads.
 */
#include "help/help_store.h"

#include "core/text.h"
#include "help/help_lookup.h"

namespace qlb {

HelpTextArray HLPDeHelpText;
int32_t HLPMaxPageNumb = 0;
int32_t HLPMaxChapterNumb = 0;

void HelpTextArray::redim(int32_t upper) {
  if (upper < 1) upper = 1;
  // One element more than upper, since element 0 exists too: upper 5 gives six empty strings.
  // Earlier contents are discarded.
  lines_.assign(static_cast<size_t>(upper) + 1, std::string());
}

void resetHelpGlobals() {
  HLPDeHelpText.redim(1);
  HLPMaxPageNumb = 0;
  HLPMaxChapterNumb = 0;
  HLPPageName.clear();
  HLPPageNumb = 0;
  HLPChapterName.clear();
  HLPChapterNumb = 0;
  HLPMonospaced = 0;
  HLPPageText.clear();
}

void HLPStoreRefill() {
  HLPDeHelpText.redim(1);
  SUBHelpInit();
}

HtxLine htxParseLine(std::string_view line) {
  HtxLine r;
  if (line.empty()) return r;
  if (line.front() == ';') {
    r.kind = HtxKind::Comment;
  } else if (line.front() == '#') {
    r.kind = HtxKind::Instruction;
    // "#pag Start" gives key "PAG" and argument "Start"; the fifth character belongs to neither.
    r.key = toUpperText(trimBlanks(textMid(line, 1, 3)));
    r.argument = trimBlanks(textMid(line, 5));
  }
  return r;
}

namespace {
bool startsWithUpper(std::string_view line, std::string_view prefix) {
  return toUpperText(textLeft(line, 4)) == prefix;
}
}  // namespace

bool htxCountsAsPage(std::string_view line) { return startsWithUpper(line, "#PAG"); }
bool htxCountsAsChapter(std::string_view line) { return startsWithUpper(line, "#CHA"); }

std::string_view htxWithoutBom(std::string_view line) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (line.substr(0, kBom.size()) == kBom) line.remove_prefix(kBom.size());
  return line;
}

std::vector<std::string> htxSourceLines(std::string_view fileBytes) {
  std::vector<std::string> lines = splitLines(decodeTextFile(fileBytes));
  if (!lines.empty()) lines.front() = std::string(htxWithoutBom(lines.front()));
  return lines;
}

HtxStoreImage htxStoreImage(const std::vector<std::string>& sourceLines) {
  HtxStoreImage image;
  for (size_t i = 0; i < sourceLines.size(); ++i) {
    // The mark must go before the first-character test, or a leading comment line would be stored
    // as text.
    const std::string line(i == 0 ? htxWithoutBom(sourceLines[i]) : sourceLines[i]);
    if (line.empty() || line.front() != ';') {
      image.lines.push_back(trimRightBlanks(line));
      ++image.upperBound;
    } else if (line.compare(0, 3, ";;;") == 0) {
      // Takes room without storing a line: "#CHA A", "; note", ";;;", "text" give two lines and an
      // upper bound of 3, so element 3 stays empty.
      ++image.upperBound;
    }
  }
  return image;
}

void HLPStoreFromHtx(const std::vector<std::string>& sourceLines) {
  const HtxStoreImage image = htxStoreImage(sourceLines);
  // image.lines is never longer than upperBound, so ++k below stays within the array.
  HLPDeHelpText.redim(image.upperBound);
  HLPMaxPageNumb = 0;
  HLPMaxChapterNumb = 0;
  int32_t k = 0;
  for (const std::string& line : image.lines) {
    HLPDeHelpText[++k] = line;
    if (htxCountsAsPage(line)) ++HLPMaxPageNumb;
    if (htxCountsAsChapter(line)) ++HLPMaxChapterNumb;
  }
}

}  // namespace qlb
