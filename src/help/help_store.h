#pragma once
// The help text store: every line of the help source (Htx format), instruction lines
// included, in source order. Pages, chapters, contents and glossary are found at run time
// by scanning these lines. The store is filled by SUBHelpInit, program text written by the
// Htx compiler from the help source.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlb {

// A dynamic array of texts with indices 1 .. ubound(); element 0 exists but is unused.
class HelpTextArray {
 public:
  HelpTextArray() : lines_(2) {}
  int32_t ubound() const { return static_cast<int32_t>(lines_.size()) - 1; }
  // Indices 1 .. upper, all empty (upper below 1 counts as 1).
  void redim(int32_t upper);
  // Raises std::out_of_range outside 0 .. ubound().
  std::string& operator[](int32_t i) { return lines_.at(static_cast<size_t>(i)); }
  const std::string& operator[](int32_t i) const { return lines_.at(static_cast<size_t>(i)); }

 private:
  std::vector<std::string> lines_;
};

// The German help text; the store counts as empty while its upper bound is 1 or less.
extern HelpTextArray HLPDeHelpText;
extern int32_t HLPMaxPageNumb;     // lines whose key is "PAG"
extern int32_t HLPMaxChapterNumb;  // lines whose key is "CHA"

// Fills the store when it is empty; returns at once otherwise. Generated program text.
void SUBHelpInit();

// Sets the store back to one empty line, so that the next SUBHelpInit refills it, and the
// current help page to its start values.
void resetHelpGlobals();
// The program initialisation's step: the store set back to one empty line and filled anew.
void HLPStoreRefill();

// The index of a generated assignment, written with six digits and leading zeros:
// HLP_LINE(000010) is line ten. The digits are read as a decimal text, never as an octal
// literal.
consteval int32_t hlpLineIndex(const char* digits) {
  int32_t v = 0;
  for (const char* p = digits; *p; ++p) v = v * 10 + (*p - '0');
  return v;
}
#define HLP_LINE(digits) ::qlb::hlpLineIndex(#digits)

// ---- The Htx line format ----

enum class HtxKind { Instruction, Comment, Paragraph };

struct HtxLine {
  HtxKind kind = HtxKind::Paragraph;
  std::string key;       // instruction: characters 2 to 4, trimmed, upper case
  std::string argument;  // instruction: character 6 to the end, trimmed
};

// Decides the kind of a line by its first character ("#", ";" or anything else).
HtxLine htxParseLine(std::string_view line);

// What the store receives from a help source: the lines that are not comment lines, in
// order, and the upper bound N the store is dimensioned to, which also counts the ";;;"
// lines (each leaves an empty element at the end).
struct HtxStoreImage {
  std::vector<std::string> lines;  // stored lines, trailing blanks removed
  int32_t upperBound = 0;
};
HtxStoreImage htxStoreImage(const std::vector<std::string>& sourceLines);

// The help source lines of a file's bytes (UTF-8 or Windows-1252, any line ends). A UTF-8
// byte-order mark before the first line is not part of that line: left there, it would hide
// the first page's instruction.
std::vector<std::string> htxSourceLines(std::string_view fileBytes);
// The line as the store and the compiler take it: a byte-order mark at the start dropped.
std::string_view htxWithoutBom(std::string_view line);

// Whether a source line counts as a page ("#PAG") or chapter ("#CHA") line for the counters:
// its first four characters in upper case.
bool htxCountsAsPage(std::string_view line);
bool htxCountsAsChapter(std::string_view line);

// Fills the store from help source lines exactly as the compiled SUBHelpInit fills it from
// the same source (the store is refilled whatever it held).
void HLPStoreFromHtx(const std::vector<std::string>& sourceLines);

}  // namespace qlb
