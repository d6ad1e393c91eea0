#pragma once
// Text helpers shared by all subsystems. Text in memory is UTF-8; fixed-width byte fields
// of binary formats are Windows-1252 and are converted at the file boundary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlb {

std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);

// Upper/lower case of Latin-1 letters too (ä -> Ä), on UTF-8 text.
std::string toUpperText(std::string_view s);

// Decodes UTF-8 into code points; invalid bytes are taken as Windows-1252 characters.
std::vector<char32_t> toCodePoints(std::string_view utf8);
std::string fromCodePoints(const std::vector<char32_t>& cps);
void appendUtf8(std::string& out, char32_t cp);
bool isValidUtf8(std::string_view s);

// Number of code points.
size_t textLength(std::string_view utf8);
// First n code points.
std::string textLeft(std::string_view utf8, size_t n);
// Code points from position start (0-based), at most n.
std::string textMid(std::string_view utf8, size_t start, size_t n = std::string::npos);
// Pads with blanks or cuts to exactly n code points.
std::string textFixed(std::string_view utf8, size_t n);

// Windows-1252 <-> UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D (undefined in the code page)
// map to the C1 controls of the same value, so every byte round-trips.
std::string cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 code become '?'.
std::string utf8ToCp1252(std::string_view utf8);
char32_t cp1252ToCodePoint(uint8_t byte);
// -1 when the character has no Windows-1252 code.
int codePointToCp1252(char32_t cp);

// A text file's content: UTF-8 when valid, else Windows-1252.
std::string decodeTextFile(std::string_view bytes);

// Splits on CR LF, LF or CR.
std::vector<std::string> splitLines(std::string_view text);

std::string trimBlanks(std::string_view s);       // blanks only (VB Trim)
std::string trimRightBlanks(std::string_view s);  // VB RTrim
std::string trimLeftBlanks(std::string_view s);   // VB LTrim

}  // namespace qlb

namespace qlb {

// Replaces every occurrence of `from` (not empty) by `to`, left to right, without
// rescanning what was put in.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Splits at every occurrence of the one-byte separator; an empty text gives no part.
std::vector<std::string> splitAt(std::string_view text, char sep);

}  // namespace qlb
