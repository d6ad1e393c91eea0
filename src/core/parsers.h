#pragma once
// Text helpers every reader of user input and foreign text files shares: the robust number
// reader, the comma-list splitters, the one-line escape notation ("~" blank, "\" line
// break, "<n>" the character of code n) and the keyword lookup of header files.
//
// Arrays of the legacy interface start at index 1; here element 1 is [0]. None of these
// routines touches FIXErrCode.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlb {

// The number a text denotes: "," is the decimal point, E/e/D/d the exponent letter,
// blanks anywhere are skipped, "&H"/"&O" give hexadecimal/octal integers, reading stops at
// the first character that does not fit. Empty texts and texts of more than 200 characters
// give 0; exponents that would overflow give +-9.9999E306. Never fails.
double QLBStrToDbl(std::string_view text);

// Splits at "," and converts each element; an empty text gives no element.
void QLBListToDbl(std::string_view text, std::vector<double>& values);
// Element 1 := the first list element, element 2 := the second when there is one.
// An empty text has no first element: run-time failure 9.
void QLBPairToDbl(std::string_view text, std::array<double, 2>& values);
// At least 32 elements (0 where the list has none); the lone text "." is the empty value
// -9999 in element 1.
void QLBListToSng32(std::string_view text, std::vector<float>& values);

// Strips one pair of enclosing double quotes from `text` (in place, only when it is longer
// than 2 characters), then result := QLBTextUnescape(text).
void QLBUnquote(std::string& text, std::string& result);

std::string QLBTextEscape(std::string_view text);
// Reverses the escape notation by a fixed sequence of whole-text replacements, each over the
// result of the one before.
std::string QLBTextUnescape(std::string_view text);

// Tabs become blanks, runs of blanks one blank; in place, and returned.
std::string& QLBSpaceCollapse(std::string& text);

// Finds the first line whose first word equals key (both in upper case) and gives its
// second word as an integer (limited, rounded half to even), a real and a text. Missing:
// -9999, -99999999 and "". The lines are normalised in place (tabs and runs of blanks).
void QLBKeywordLookup(std::vector<std::string>& lines, std::string_view key, int32_t& longValue,
                      double& realValue, std::string& textValue);

}  // namespace qlb
