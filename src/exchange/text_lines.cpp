#include "exchange/text_lines.h"

#include <charconv>
#include <cstring>

#include "core/parsers.h"

namespace qlb {

namespace {
constexpr size_t kBlock = size_t{1} << 20;
}

ExcTextLines::ExcTextLines(const std::string& path) : file_(path, BinaryFile::Mode::Read) {
  length_ = file_.length();
  buf_.resize(kBlock);
}

bool ExcTextLines::fill() {
  if (filePos_ >= length_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A line longer than the buffer makes it grow; a file of one line is held whole.
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
  const size_t got = file_.readSomeAt(filePos_, buf_.data() + end_, buf_.size() - end_);
  if (got == 0) {
    filePos_ = length_;
    return false;
  }
  filePos_ += static_cast<int64_t>(got);
  end_ += got;
  return true;
}

bool ExcTextLines::next(std::string_view& line) {
  size_t scan = begin_;
  for (;;) {
    const char* p = buf_.data();
    size_t i = scan;
    while (i < end_ && p[i] != '\r' && p[i] != '\n') ++i;
    if (i < end_) {
      // A CR at the end of the buffer may be the first half of CR LF.
      if (p[i] == '\r' && i + 1 == end_) {
        const size_t offset = i - begin_;
        if (fill()) {
          scan = begin_ + offset;
          continue;
        }
        i = begin_ + offset;
        p = buf_.data();
      }
      line = std::string_view(p + begin_, i - begin_);
      size_t next = i + 1;
      if (p[i] == '\r' && next < end_ && p[next] == '\n') ++next;
      begin_ = next;
      return true;
    }
    const size_t offset = end_ - begin_;
    if (!fill()) {
      if (begin_ == end_) return false;
      line = std::string_view(buf_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    scan = begin_ + offset;
  }
}

double excNumber(std::string_view t) {
  // Sign, digits, at most one point with digits after it: what from_chars reads alike.
  size_t i = 0, n = t.size();
  if (n == 0 || n > 30) return QLBStrToDbl(t);
  if (t[0] == '-') i = 1;
  size_t digits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    size_t frac = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++frac;
    if (frac == 0) return QLBStrToDbl(t);
  }
  if (i != n || digits == 0) return QLBStrToDbl(t);
  double v = 0;
  auto res = std::from_chars(t.data(), t.data() + n, v);
  if (res.ec != std::errc() || res.ptr != t.data() + n) return QLBStrToDbl(t);
  return v == 0 ? 0.0 : v;
}

}  // namespace qlb
