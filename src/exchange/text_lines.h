#pragma once
// Text lines of the list and grid files, read in blocks: a line ends at CR LF, CR or LF, so
// that files from any system read alike. Also the number reader of their tokens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fileio.h"

namespace qlb {

class ExcTextLines {
 public:
  // Opens the file read-only (run-time failures of BinaryFile when it cannot).
  explicit ExcTextLines(const std::string& path);
  // The next line without its end; false at the end of the file. The view lives until the
  // next call.
  bool next(std::string_view& line);
  // Bytes consumed so far.
  int64_t position() const { return filePos_ - static_cast<int64_t>(end_ - begin_); }
  int64_t length() const { return length_; }

 private:
  bool fill();
  BinaryFile file_;
  int64_t length_ = 0;
  int64_t filePos_ = 0;  // file offset just past the buffered bytes
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
};

// QLBStrToDbl of a token, with a quick path for plain decimals ("-12.5") that gives the
// same value.
double excNumber(std::string_view token);

}  // namespace qlb
