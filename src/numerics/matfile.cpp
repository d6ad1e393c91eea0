#include "numerics/matfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <new>
#include <string_view>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"

namespace qlb {

namespace {

constexpr int32_t kOneLineColumns = 50;  // wider rows go out in lines of 4 elements
constexpr int32_t kElementsPerLine = 4;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A number as the files hold it: optional sign, digits with an optional point (at least one
// digit), optional exponent "E" with optional sign and digits.
bool isNumberText(std::string_view t) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}

// Power of ten of the first significant digit of a number text (0 for a zero mantissa).
int64_t decimalMagnitude(std::string_view t) {
  const size_t e = t.find_first_of("Ee");
  const std::string_view mantissa = t.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const int64_t magnitude = first < point ? static_cast<int64_t>(point - first) - 1
                                          : -static_cast<int64_t>(first - point);
  int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view x = t.substr(e + 1);
    if (!x.empty() && x[0] == '+') x.remove_prefix(1);
    // An exponent of more digits than these lies beyond every double either way.
    if (x.size() > 15) return x[0] == '-' ? -1000000 : 1000000;
    std::from_chars(x.data(), x.data() + x.size(), exponent);
  }
  return magnitude + exponent;
}

// True when a number text lies beyond the range of a double; a value merely too small for
// it is not (it reads as 0 or a tiny number).
bool beyondDoubleRange(std::string_view t) {
  std::string_view u = t;
  if (!u.empty() && u[0] == '+') u.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(u.data(), u.data() + u.size(), v);
  return r.ec == std::errc::result_out_of_range && decimalMagnitude(t) > 0;
}

// The field stream after the comment line. Fields are separated by blanks, a comma or a
// line end (CR LF, LF or CR); a comma followed by a line end is one separator. An empty
// line, or nothing between two commas, is a field with the value 0.
class FieldReader {
 public:
  explicit FieldReader(const std::string& text, size_t pos) : s_(text), pos_(pos) {}

  enum class Result { Ok, End, NotANumber, BeyondRange };

  Result next(double& value) { return advance(&value); }

  // Number of fields still to come, counted up to limit without reading their values.
  size_t countUpTo(size_t limit) const {
    FieldReader r(*this);
    size_t n = 0;
    while (n < limit && r.advance(nullptr) != Result::End) ++n;
    return n;
  }

  // Characters not read yet: every further field takes at least one of them.
  size_t remaining() const { return s_.size() - pos_; }

 private:
  // The next field; its value goes to *value unless value is null.
  Result advance(double* value) {
    skipBlanks();
    if (pos_ >= s_.size()) return Result::End;
    if (isLineEnd(s_[pos_])) {
      skipLineEnd();
      if (value) *value = 0;
      return Result::Ok;
    }
    if (s_[pos_] == ',') {
      ++pos_;
      afterComma();
      if (value) *value = 0;
      return Result::Ok;
    }
    const size_t start = pos_;
    while (pos_ < s_.size() && !isBlank(s_[pos_]) && !isLineEnd(s_[pos_]) && s_[pos_] != ',')
      ++pos_;
    const std::string_view token(s_.data() + start, pos_ - start);
    skipBlanks();
    if (pos_ < s_.size()) {
      if (s_[pos_] == ',') {
        ++pos_;
        afterComma();
      } else if (isLineEnd(s_[pos_])) {
        skipLineEnd();
      }
    }
    if (!value) return Result::Ok;
    if (!isNumberText(token)) return Result::NotANumber;
    if (beyondDoubleRange(token)) return Result::BeyondRange;
    *value = QLBStrToDbl(token);
    return Result::Ok;
  }

  void skipBlanks() {
    while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
  }
  void skipLineEnd() {
    if (s_[pos_] == '\r') {
      ++pos_;
      if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  void afterComma() {
    skipBlanks();
    if (pos_ < s_.size() && isLineEnd(s_[pos_])) skipLineEnd();
  }

  const std::string& s_;
  size_t pos_;
};

// Rows or columns: rounded half to even, at least 1 and within 32 bits.
bool dimensionFrom(double v, int32_t& out) {
  const double r = roundHalfEven(v);
  if (!(r >= 1) || r > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// The comment must stay on the first line, or the file could not be read back.
std::string oneLine(const std::string& comment) {
  std::string r;
  r.reserve(comment.size());
  for (size_t i = 0; i < comment.size(); ++i) {
    const char c = comment[i];
    if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') continue;
    r += isLineEnd(c) ? ' ' : c;
  }
  return r;
}

void readFailed(uint8_t code, MATMatrix& m) {
  MATErrCode = code;
  m.reset();
}

}  // namespace

void MATRead(const std::string& path, std::string& comment, double& user1, double& user2,
             MATMatrix& m) {
  // ---- header phase ----
  std::string text;
  try {
    text = decodeTextFile(readFileBytes(path));
  } catch (const std::exception&) {
    readFailed(err::MatrixFileRead, m);
    return;
  }
  if (text.empty()) {
    readFailed(err::MatrixFileRead, m);
    return;
  }
  size_t eol = 0;
  while (eol < text.size() && !isLineEnd(text[eol])) ++eol;
  comment = text.substr(0, eol);
  size_t pos = eol;
  if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

  FieldReader fields(text, pos);
  double header[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    if (fields.next(header[i]) != FieldReader::Result::Ok) {
      readFailed(err::MatrixFileRead, m);
      return;
    }
    if (i == 2) user1 = header[i];
    if (i == 3) user2 = header[i];
  }
  int32_t rows = 0;
  int32_t cols = 0;
  if (!dimensionFrom(header[0], rows) || !dimensionFrom(header[1], cols)) {
    readFailed(err::MatrixFileRead, m);
    return;
  }
  // Refuse sizes the file cannot hold before allocating for them.
  const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols);
  if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
      count > fields.remaining()) {
    readFailed(err::MatrixFileRead, m);
    return;
  }
  // Blanks pass the length test without being numbers: count the fields themselves.
  if (fields.countUpTo(static_cast<size_t>(count)) < count) {
    readFailed(err::MatrixElementRead, m);
    return;
  }
  try {
    m.redim(rows, cols);
  } catch (const std::bad_alloc&) {
    readFailed(err::MatrixFileRead, m);
    return;
  }

  // ---- element phase ----
  for (int32_t r = 1; r <= rows; ++r) {
    double* row = m.row(r);
    for (int32_t c = 0; c < cols; ++c) {
      if (fields.next(row[c]) != FieldReader::Result::Ok) {
        readFailed(err::MatrixElementRead, m);
        return;
      }
    }
  }
}

namespace {

void writeMatrix(const MATMatrix& m, const std::string& comment, double user1, double user2, const std::string& path,
                 void (*write)(const std::string& path, const std::string& bytes)) {
  // A value without a number text would make a file that no reader takes back.
  const double* data = m.data();
  const size_t n = static_cast<size_t>(m.rows()) * static_cast<size_t>(m.cols());
  if (!std::isfinite(user1) || !std::isfinite(user2) ||
      !std::all_of(data, data + n, [](double v) { return std::isfinite(v); })) {
    MATErrCode = err::MatrixFileWrite;
    return;
  }
  std::string out;
  try {
    out += oneLine(comment);
    out += "\r\n";
    out += MATNumToText(m.rows());
    out += MATNumToText(m.cols());
    out += MATNumToText(user1);
    out += MATNumToText(user2);
    out += "\r\n";
    const int32_t cols = m.cols();
    for (int32_t r = 1; r <= m.rows(); ++r) {
      const double* row = m.row(r);
      for (int32_t c = 0; c < cols; ++c) {
        out += MATNumToText(row[c]);
        const bool lineFull = cols <= kOneLineColumns ? c + 1 == cols
                                                      : ((c + 1) % kElementsPerLine == 0 || c + 1 == cols);
        if (lineFull) out += "\r\n";
      }
    }
    write(path, out);
  } catch (const std::exception&) {
    MATErrCode = err::MatrixFileWrite;
  }
}

}  // namespace

void MATWrite(const MATMatrix& m, const std::string& comment, double user1, double user2,
              const std::string& path) {
  writeMatrix(m, comment, user1, user2, path, writeFileAtomic);
}

void MATWriteScratch(const MATMatrix& m, const std::string& comment, double user1, double user2,
                     const std::string& path) {
  writeMatrix(m, comment, user1, user2, path, writeScratchFile);
}

void MATDocumentation(std::string& text) {
  static const char* const kLines[] = {
      "",
      "MATLIB DOCUMENTATION",
      "====================",
      "",
      "The Matlib supports reading, writing, addition, multiplication and as kernel inversion",
      "of math matrices.",
      "",
      "Matrices were stored in matrix or .mat files. That are common text files.",
      "Here their internal structure:",
      "",
      " - 1st line:      Arbitrary comment (\u00BBUSERCOM\u00AB).",
      " - 2nd line:      4 numbers - line number i, column number j, 2 arbitrary numbers k and l",
      " - 3rd ff. lines: The i * j matrixel ements.",
      "",
      "The arbitrary numbers also are named \u00BBUSER1\u00AB und \u00BBUSER2\u00AB and can contain "
      "additional",
      "informations, e. g. filter divisor and filter offset in case of filter matrices.",
      "",
      "Decimal separator is the point not the comma. ",
      "matrix element separator ist the comma or the line separator. ",
      "",
      "The line structure of the file can be the matrix structure, but it is not necessary.",
      "In case of a small matrix it can be favourable.",
      "In case of larger matrices often it is better to write only (as example) 4 elements in a "
      "line.",
      "",
      "Note: Empty lines are forbiddden. This are two following line separators - they would "
      "readen",
      "as al element with value zero.",
      "",
      "Example:",
      "",
      "     That is the first line -- comment.",
      "     3 8 0 0",
      "     1.1  2.1  3.1  4.1  5.1  6.1  7.1  8.1",
      "     1.2  2.2  3.2  4.2  5.2 -6.2  7E2 -8.2E307",
      "     1.3  2.3  3.3  4.3  5.3  6.3  7.3  8.3",
      "",
      "A matrix has in each case 2 dimensions, also a vector case. Don't store a vector  ",
      "in v(1), v(2), v(3) - the correct form is v(1,1), v(1,2), v(1,3) - line vector - or",
      "v(1,1), v(2,1), v(3,1) - column vector.",
      "",
      "",
      "Quelba uses matrix files for many purposes: as filter matrices (.fir), as control point "
      "files (.pas), ",
      "as color scale files (.csc) , as coefficient files (.coe) and others. ",
      "",
      "In general it is possible to write an image into a matrix file, but a fiximage is better.",
      "A matrix has a other coordinate definition, in each case only 1 band, its precision is "
      "always double and the",
      "text format needs many storage. But it is interesting for testing purposes. ",
      "",
  };
  text.clear();
  for (const char* line : kLines) {
    text += line;
    text += "\r\n";
  }
  text += "[End of dokumentation matlib / matrices]";
  text += std::string(47, ' ');
  text += "\r\n";
}

}  // namespace qlb
