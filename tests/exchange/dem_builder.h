#pragma once
// USGS DEM files built field by field for the tests: the A record, then per profile its
// header and elevations in 1024-byte records (146 values behind the header, 170 in each
// further record), every field at its 1-based position.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace qlb::test {

struct DemLayout {
  std::string name = "synthetic test model";
  int32_t planimetricCode = 0;
  int32_t planimetricUnit = 3;
  int32_t elevationUnit = 2;
  // SW x, SW y, NW x, NW y, NE x, NE y, SE x, SE y in arc-seconds.
  std::array<double, 8> quad = {25200, 165600, 25200, 169200, 28800, 169200, 28800, 165600};
  double minElevation = 100, maxElevation = 900;
  std::array<double, 3> resolution = {3, 3, 1};
  int32_t columns = 3;  // A record element 16(2)
  int32_t lines = 4;    // elevations per profile, B record element 2(1)
  double baseElevation = 0;
  // Text of a real field instead of the number: element index (0-based) of the quadrangle.
  std::array<std::string, 8> quadText{};
  // Profiles written; -1: all columns.
  int32_t profilesWritten = -1;
  // The field text of elevation row r (from 1, south) of profile c (from 1).
  std::function<std::string(int32_t c, int32_t r)> value = [](int32_t c, int32_t r) {
    return std::to_string(100 * c + r);
  };

  static void put(std::string& rec, int pos, const std::string& text) { rec.replace(pos - 1, text.size(), text); }
  static std::string right(const std::string& text, size_t width) {
    return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
  }
  static void putInt(std::string& rec, int pos, int width, int64_t v) { put(rec, pos, right(std::to_string(v), width)); }
  // The standard's form: a mantissa below 1 and a "D" exponent.
  static std::string realText(double v, int digits = 15) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits, v);
    std::string s = buf;
    s[s.find('E')] = 'D';
    return s;
  }
  static void putReal(std::string& rec, int pos, int width, double v, int digits = 15) {
    put(rec, pos, right(realText(v, digits), static_cast<size_t>(width)));
  }

  std::string aRecord() const {
    std::string a(1024, ' ');
    put(a, 1, name.substr(0, 140));
    putInt(a, 145, 6, 1);
    putInt(a, 151, 6, 1);
    putInt(a, 157, 6, planimetricCode);
    putInt(a, 163, 6, 0);
    for (int k = 0; k < 15; ++k) putReal(a, 169 + 24 * k, 24, 0);
    putInt(a, 529, 6, planimetricUnit);
    putInt(a, 535, 6, elevationUnit);
    putInt(a, 541, 6, 4);
    for (int k = 0; k < 8; ++k) {
      if (quadText[k].empty())
        putReal(a, 547 + 24 * k, 24, quad[k]);
      else
        put(a, 547 + 24 * k, right(quadText[k], 24));
    }
    putReal(a, 739, 24, minElevation);
    putReal(a, 763, 24, maxElevation);
    putReal(a, 787, 24, 0);
    putInt(a, 811, 6, 0);
    putReal(a, 817, 12, resolution[0], 6);
    putReal(a, 829, 12, resolution[1], 6);
    putReal(a, 841, 12, resolution[2], 6);
    putInt(a, 853, 6, 1);
    putInt(a, 859, 6, columns);
    return a;
  }

  // The records of profile c.
  std::string profile(int32_t c) const {
    std::string rec(1024, ' ');
    putInt(rec, 1, 6, 1);
    putInt(rec, 7, 6, c);
    putInt(rec, 13, 6, lines);
    putInt(rec, 19, 6, 1);
    putReal(rec, 25, 24, quad[0] + 3 * (c - 1));
    putReal(rec, 49, 24, quad[1]);
    putReal(rec, 73, 24, baseElevation);
    putReal(rec, 97, 24, minElevation);
    putReal(rec, 121, 24, maxElevation);
    std::string out;
    int pos = 145;
    for (int32_t r = 1; r <= lines; ++r) {
      if (pos > 1020) {
        out += rec;
        rec.assign(1024, ' ');
        pos = 1;
      }
      put(rec, pos, right(value(c, r), 6));
      pos += 6;
    }
    return out + rec;
  }

  std::string bytes() const {
    std::string s = aRecord();
    const int32_t n = profilesWritten < 0 ? columns : profilesWritten;
    for (int32_t c = 1; c <= n; ++c) s += profile(c);
    return s;
  }
};

}  // namespace qlb::test
