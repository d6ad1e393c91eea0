/*
 * Converts a header to one line of blank-separated words and back, where a word's position tells
 * which field it is. FIXHdrToText normalises the header through FIXHdrCheck, then formats the
 * fields so that no text field splits or vanishes and shifts the words after it. FIXHdrFromText
 * starts from a default header, overwrites fields whose words are present and runs the same check
 * last. Both do their conversion inside fixTrap and report through FIXErrCode.
 */
#include "fix/headerline.h"

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"

namespace qlb {

namespace {

template <size_t N>
std::string textWord(const FixText<N>& field) {
  // Yields exactly one word: inner blanks become "~" and an all-blank field becomes ".", so "A B
  // " gives "A~B".
  std::string s = trimBlanks(field.str());
  s = replaceAll(s, " ", "~");
  std::replace(s.begin(), s.end(), '\0', '.');
  return s.empty() ? "." : s;
}

// At least one digit before the point, exactly four after it, "." always.
std::string decimalWord(Fixed4 v) {
  const int64_t raw = v.raw();
  const bool neg = raw < 0;
  // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude has no
  // signed form. The sign is written separately because the whole part would lose it: raw -5000
  // gives "-0.5000". Raw 50 gives frac "50", padded to "0050", and so "0.0050".
  const uint64_t mag = neg ? (~static_cast<uint64_t>(raw) + 1) : static_cast<uint64_t>(raw);
  std::string frac = std::to_string(mag % 10000);
  frac.insert(0, 4 - frac.size(), '0');
  return (neg ? "-" : "") + std::to_string(mag / 10000) + "." + frac;
}

double limited(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

// A little below 2^63 / 10000, about 922337203685477.58, so that a limited value still fits the
// 64-bit count of ten-thousandths in Fixed4.
constexpr double kGeoLimit = 922337203685000.0;

}  // namespace

void FIXHdrToText(FIXHeader& hdr, std::string& text) {
  FIXHdrCheck(hdr);
  // Kept so that the check's code can be set again at the end; a trapped failure returns earlier
  // and leaves text unchanged.
  const uint8_t checkCode = FIXErrCode;
  std::string line;
  if (fixTrap([&] {
        std::vector<std::string> w;
        w.push_back("FIXHEADER");
        w.push_back(".");
        w.push_back(std::to_string(hdr.ImgXXXX));
        w.push_back(std::to_string(hdr.ImgYYYY));
        w.push_back(std::to_string(hdr.ImgNofB));
        w.push_back(std::to_string(hdr.ImgNofL));
        w.push_back(textWord(hdr.ImgDTyp));
        w.push_back(formatFixed(hdr.ImgDefL));
        for (const auto* f : {&hdr.GeoType, &hdr.GeoTyp2, &hdr.GeoNUni, &hdr.GeoMUni})
          w.push_back(textWord(*f));
        for (Fixed4 v : {hdr.GeoSWPX, hdr.GeoSWPY, hdr.GeoNEPX, hdr.GeoNEPY})
          w.push_back(decimalWord(v));
        for (const auto* f : {&hdr.RadMode, &hdr.RadUnit, &hdr.RadType, &hdr.RadTyp2})
          w.push_back(textWord(*f));
        for (Fixed4 v : {hdr.RadBLev, hdr.RadWLev, hdr.GeoScaX, hdr.GeoScaY})
          w.push_back(decimalWord(v));
        const Fixed4 aux[6] = {hdr.AuxPar1, hdr.AuxPar2, hdr.AuxPar3,
                               hdr.AuxPar4, hdr.AuxPar5, hdr.AuxPar6};
        const bool anyAux = std::any_of(aux, aux + 6, [](Fixed4 a) { return a.raw() != 0; });
        // Six zeros are shortened to "0" each; a single value other than zero puts all six in
        // decimal form.
        for (Fixed4 v : aux) w.push_back(anyAux ? decimalWord(v) : "0");
        w.push_back(".");
        w.push_back(".");
        for (size_t i = 0; i < w.size(); ++i) line += (i ? " " : "") + w[i];
      }))
    return;
  text = line;
  FIXErrCode = checkCode;
}

void FIXHdrFromText(FIXHeader& hdr, const std::string& text) {
  if (fixTrap([&] {
        std::string t = replaceAll(text, "\r\n", " ");
        for (char& c : t)
          if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        // Trimmed after the line breaks became blanks, so that a line end or a tab at
        // either end does not turn into an empty word (which would read as 0).
        t = trimBlanks(QLBSpaceCollapse(t));

        int32_t x = 2, y = 2;
        uint8_t nob = 1;
        FIXHdrInit(hdr, x, y, nob, 0, "BYTE");

        // The extra "." in front makes the index equal the word number counted from 1: w[1] is the
        // leading tag and w[3] the column count.
        const std::vector<std::string> w = splitAt(". " + t, ' ');
        auto has = [&](size_t i) { return i < w.size(); };
        auto num = [&](size_t i) { return QLBStrToDbl(w[i]); };
        auto count = [&](size_t i, double hi) {
          // Limiting comes before the cast, so a huge number cannot overflow int32_t: 1e12 bands
          // become 255.
          return static_cast<int32_t>(roundHalfEven(limited(num(i), 1, hi)));
        };
        auto fixed = [&](size_t i, double lo, double hi) {
          return Fixed4::fromDouble(limited(num(i), lo, hi));
        };
        auto word = [&](size_t i) { return textLeft(toUpperText(w[i]), 8); };

        // Words 6, 8 and 18 are not read, so layers, default layer and vertical unit stay as
        // FIXHdrInit left them until the final check.
        if (has(3)) hdr.ImgXXXX = count(3, 262144);
        if (has(4)) hdr.ImgYYYY = count(4, 262144);
        if (has(5)) hdr.ImgNofB = count(5, 255);
        if (has(7)) hdr.ImgDTyp = word(7);
        if (has(9)) hdr.GeoType = word(9);
        if (has(10)) hdr.GeoTyp2 = word(10);
        if (has(11)) hdr.GeoNUni = word(11);
        if (has(12)) hdr.GeoMUni = word(12);
        Fixed4* corners[4] = {&hdr.GeoSWPX, &hdr.GeoSWPY, &hdr.GeoNEPX, &hdr.GeoNEPY};
        for (size_t k = 0; k < 4; ++k)
          if (has(13 + k)) *corners[k] = fixed(13 + k, -kGeoLimit, kGeoLimit);
        if (has(17)) hdr.RadMode = word(17);
        if (has(19)) hdr.RadType = word(19);
        if (has(20)) hdr.RadTyp2 = word(20);
        if (has(21)) hdr.RadBLev = fixed(21, -214748.3648, 214748.3647);
        if (has(22)) hdr.RadWLev = fixed(22, -214748.3648, 214748.3647);
        if (has(23)) hdr.GeoScaX = fixed(23, 0, kGeoLimit);
        if (has(24)) hdr.GeoScaY = fixed(24, 0, kGeoLimit);
        Fixed4* aux[6] = {&hdr.AuxPar1, &hdr.AuxPar2, &hdr.AuxPar3,
                          &hdr.AuxPar4, &hdr.AuxPar5, &hdr.AuxPar6};
        for (size_t k = 0; k < 6; ++k)
          if (has(25 + k)) *aux[k] = fixed(25 + k, -kGeoLimit, kGeoLimit);
      }))
    return;
  FIXHdrCheck(hdr);
}

}  // namespace qlb
