#pragma once
// TIFF files for the tests, built byte by byte in Intel order: a header, a chain of IFDs
// right after it and the items that do not fit into a value field behind the IFDs.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qlb::test {

struct TifEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::string items;                  // the items' bytes
  std::optional<uint32_t> valueField;  // stored as it stands instead of the items or their offset
};

inline std::string le(uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline TifEntry shorts(uint16_t tag, const std::vector<uint32_t>& v) {
  TifEntry e{tag, 3, static_cast<uint32_t>(v.size()), {}, {}};
  for (uint32_t x : v) e.items += le(x, 2);
  return e;
}
inline TifEntry longs(uint16_t tag, const std::vector<uint32_t>& v) {
  TifEntry e{tag, 4, static_cast<uint32_t>(v.size()), {}, {}};
  for (uint32_t x : v) e.items += le(x, 4);
  return e;
}
inline TifEntry bytesOf(uint16_t tag, uint16_t type, const std::string& b) {
  return {tag, type, static_cast<uint32_t>(b.size()), b, {}};
}
inline TifEntry ascii(uint16_t tag, const std::string& text) {
  return {tag, 2, static_cast<uint32_t>(text.size() + 1), text + '\0', {}};
}
inline TifEntry rational(uint16_t tag, int32_t num, int32_t den) {
  return {tag, 5, 1, le(static_cast<uint32_t>(num), 4) + le(static_cast<uint32_t>(den), 4), {}};
}

// header "II", version, the IFDs in a chain starting at byte 8, then the items; tail is
// appended at the end (pixel data or padding).
inline std::string tifFile(const std::vector<std::vector<TifEntry>>& ifds, const std::string& tail = "",
                           uint16_t version = 42) {
  std::string f = "II" + le(version, 2) + le(ifds.empty() ? 0 : 8, 4);
  size_t dataAt = 8;
  for (const auto& ifd : ifds) dataAt += 2 + 12 * ifd.size() + 4;
  std::string data;
  size_t at = 8;
  for (size_t k = 0; k < ifds.size(); ++k) {
    const auto& ifd = ifds[k];
    f += le(ifd.size(), 2);
    for (const TifEntry& e : ifd) {
      f += le(e.tag, 2) + le(e.type, 2) + le(e.count, 4);
      if (e.valueField) {
        f += le(*e.valueField, 4);
      } else if (e.items.size() <= 4) {
        std::string v = e.items;
        v.resize(4, '\0');
        f += v;
      } else {
        f += le(dataAt + data.size(), 4);
        data += e.items;
        if (data.size() % 2) data += '\0';
      }
    }
    at += 2 + 12 * ifd.size() + 4;
    f += le(k + 1 < ifds.size() ? at : 0, 4);
  }
  return f + data + tail;
}

}  // namespace qlb::test
