/*
 * Draws SVG path text by turning it into words and running them as commands. PLTPath cleans and
 * splits the text, looks up each command word, lets PLTPathNumbers collect the numbers behind it,
 * and hands them to PathRun in groups. PathRun calls the line, curve and arc primitives and moves
 * the global cursor, so each command starts where the one before ended. Errors gather in
 * PLTPathErrors while drawing goes on, and set FIXErrCode at the end.
 */
#include "plot/path.h"

#include <cstdio>

#include "core/errors.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/jitter.h"
#include "plot/curves.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/journal.h"

namespace qlb {

PLTPt PLTFigureStart = {0, 0};
PLTPt PLTStartControl = {0, 0};
std::string PLTPathErrors;

void resetPlotPath() {
  PLTFigureStart = {0, 0};
  PLTStartControl = {0, 0};
  PLTPathErrors.clear();
}

namespace {

constexpr char kStatusPrefix[] = "Vector plot: ";
// "Illegal data attribute syntax in SVG path element".

// Every non-overlapping occurrence of `from`, left to right, in one pass.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  for (size_t hit; (hit = s.find(from, start)) != std::string::npos; start = hit + from.size()) {
    out.append(s, start, hit - start);
    out.append(to);
  }
  // A hit always moves start past 0, as `from` is not empty, so 0 means nothing was found and s
  // can stay as it is. An empty `from` would loop forever.
  if (start == 0) return;
  out.append(s, start, std::string::npos);
  s = std::move(out);
}

// The length in bytes of the UTF-8 character starting at s[i]; a stray byte counts alone.
size_t charLength(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t k = 1;
  while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
  // At least 1, which keeps the loop in cleanPath moving; a character cut off by the end of the
  // text gives just the bytes present.
  return k;
}

// The path text as words: separators become blanks, a blank follows every character from
// code 65 on (letters, and a few signs with them) but none is put in front of one, so a
// letter written straight behind a number stays part of that word. Blank runs shrink the
// way a fixed number of replacement passes shrinks them; what still stays of a long run
// gives empty words, which the interpreter skips.
std::string cleanPath(std::string_view path) {
  std::string s = QLBTextUnescape(path);
  using namespace std::string_view_literals;
  // CR LF goes first so that the pair becomes one blank instead of two. The sv suffix gives the
  // zero byte its length of 1; as a plain C string it would be an empty search text.
  for (std::string_view sep : {"\r\n"sv, "\n"sv, "\r"sv, "\t"sv, "\0"sv, ","sv, "~"sv}) replaceAll(s, sep, " ");
  std::string spaced;
  spaced.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size();) {
    const size_t n = charLength(s, i);
    spaced.append(s, i, n);
    // The lead byte of a multi-byte character is above 65 as well, so the blank goes behind the
    // whole character, not into it. "M10,20L30 40" becomes "M 10 20L 30 40".
    if (static_cast<unsigned char>(s[i]) >= 65) spaced.push_back(' ');
    i += n;
  }
  for (int pass = 0; pass < 10; ++pass) replaceAll(spaced, "    ", " ");
  for (int pass = 0; pass < 10; ++pass) replaceAll(spaced, "  ", " ");
  const size_t first = spaced.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return spaced.substr(first, spaced.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> splitWords(const std::string& text) {
  // The empty entry 0 makes word positions count from 1, as the error list shows them: "M 10 20"
  // gives "", "M", "10", "20".
  std::vector<std::string> words{""};
  size_t start = 0;
  for (size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
    words.push_back(text.substr(start, blank - start));
  words.push_back(text.substr(start));
  return words;
}

// A plain decimal number: an optional sign, digits with at most one point, at least one digit.
bool isPlainNumber(std::string_view t) {
  // "+3", ".5" and "5." pass; "-", "." and "1e5" do not, nor does "10-20", since a sign counts at
  // the front only.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

struct PathCommand {
  char upper;
  int group;               // numbers per group; 0 for Z
  const char* status;      // behind "Vector plot: Pfadkommando "
};
// The upper-case letter stands for both forms; findCommand derives the lower-case one, which means
// relative coordinates.
constexpr PathCommand kCommands[] = {
    {'M', 2, "Moveto"},
    {'Z', 0, "CloZepath"},
    {'L', 2, "Lineto"},
    {'H', 1, "Horizontal Lineto"},
    {'V', 1, "Vertical Lineto"},
    {'C', 6, "B\xC3\xA9zier Curveto"},
    {'S', 4, "Smooth B\xC3\xA9zier Curveto"},
    {'Q', 4, "Quadratic B\xC3\xA9zier Curveto"},
    {'T', 2, "SmooTh Quadratic B\xC3\xA9zier Curveto"},
    {'A', 7, "Arcto"},
};

// The command a word names, compared case-sensitively and as a whole; nullptr when none.
const PathCommand* findCommand(const std::string& word, bool& relative) {
  if (word.size() != 1) return nullptr;
  for (const PathCommand& c : kCommands) {
    if (word[0] == c.upper || word[0] == c.upper - 'A' + 'a') {
      relative = word[0] != c.upper;
      return &c;
    }
  }
  return nullptr;
}

// Carries out the commands of one PLTPath call. The cursor is global and outlives the object,
// while figure_ starts false for each path.
class PathRun {
 public:
  PathRun(FIXMatrix& M, int32_t reg, std::span<const float> z) : M_(M), reg_(reg), grey_(z) {}

  void error(int32_t position, const std::string& text) {
    char pos[16];
    // The text passed in brings the rest of the bracket: position 3 with "-E.UNK]: ..." gives
    // "[POS003-E.UNK]: ...". The buffer holds any int32_t.
    std::snprintf(pos, sizeof pos, "%03d", position);
    PLTPathErrors += "  [POS" + std::string(pos) + text + "\r\n";
  }

  // One group a of the command.
  void run(char c, bool rel, const double* a) {
    PLTPt& cur = PLTCursor;
    PLTPt& last = PLTLastControl;
    // A copy, not a reference: all points of a relative group count from the cursor as it was
    // before the group.
    const PLTPt base = rel ? cur : PLTPt{0, 0};
    auto at = [&](int k) { return PLTPt{base[0] + a[k], base[1] + a[k + 1]}; };
    const double* J = GEOJitter;
    // Set by any command with a full group, not just M, so Z after a path that begins with L
    // closes to the figure start left by an earlier path.
    figure_ = true;
    switch (c) {
      case 'M':
        cur = at(0);
        PLTFigureStart = PLTStartControl = last = cur;
        break;
      case 'L':
        // Line ends get offsets from GEOJitter, with separate entries for the relative and
        // absolute forms; for H and V the coordinate that is kept gets one too.
        lineTo(rel ? PLTPt{cur[0] + a[0] + J[3], cur[1] + a[1] + J[4]} : PLTPt{a[0] + J[1], a[1] + J[2]});
        break;
      case 'H':
        lineTo(rel ? PLTPt{cur[0] + a[0] + J[7], cur[1] + J[8]} : PLTPt{a[0] + J[5], cur[1] + J[6]});
        break;
      case 'V':
        lineTo(rel ? PLTPt{cur[0] + J[11], cur[1] + a[0] + J[12]} : PLTPt{cur[0] + J[9], a[0] + J[10]});
        break;
      case 'C': {
        const PLTPt p1 = at(0), p2 = at(2), p3 = at(4);
        PLTBezier(M_, reg_, cur, p1, p2, p3, grey_.span());
        last = p2;
        cur = p3;
        break;
      }
      case 'S': {
        // The first control point is the last one mirrored at the cursor: cursor (10, 10) and last
        // (8, 6) give (12, 14). After a line, move or arc both are equal, so it falls on the
        // cursor.
        const PLTPt p1{2 * cur[0] - last[0], 2 * cur[1] - last[1]}, p2 = at(0), p3 = at(2);
        PLTBezier(M_, reg_, cur, p1, p2, p3, grey_.span());
        last = p2;
        cur = p3;
        break;
      }
      case 'Q': {
        const PLTPt p1 = at(0), p2 = at(2);
        PLTQBezier(M_, reg_, cur, p1, p2, grey_.span());
        last = p1;
        cur = p2;
        break;
      }
      case 'T': {
        const PLTPt p1{2 * cur[0] - last[0], 2 * cur[1] - last[1]}, p2 = at(0);
        PLTQBezier(M_, reg_, cur, p1, p2, grey_.span());
        // Storing the mirrored point lets a chain of T go on swinging: cursor (10, 0) with last
        // (5, 5) gives (15, -5), and after an end at (20, 0) the next is (25, 5).
        last = p1;
        cur = p2;
        break;
      }
      case 'A': {
        // Only the end point, numbers 6 and 7 of the group, follows the relative base; the five
        // before it are passed on as given.
        const PLTPt e = at(5);
        PLTArc(M_, reg_, cur, a[0], a[1], a[2], a[3], a[4], e, grey_.span());
        last = cur = e;
        break;
      }
      default:
        break;
    }
  }

  // Z: back to the figure start; the cursor stays where it is.
  bool close() {
    if (!figure_) return false;
    PLTLine(M_, reg_, PLTCursor, PLTFigureStart, grey_.span(), false);
    return true;
  }

 private:
  void lineTo(const PLTPt& t) {
    PLTLine(M_, reg_, PLTCursor, t, grey_.span(), false);
    PLTCursor = PLTLastControl = t;
  }

  FIXMatrix& M_;
  int32_t reg_;
  PLTGrey32 grey_;
  bool figure_ = false;
};

}  // namespace

void PLTPathNumbers(const std::vector<std::string>& tokens, int32_t& position, std::vector<double>& numbers) {
  // Signed arithmetic makes this -1 for an empty list, which then takes the branch below instead
  // of wrapping round.
  const auto last = static_cast<int64_t>(tokens.size()) - 1;
  if (position < 0 || position >= last) {
    numbers.assign(1, -1);
    return;
  }
  // Entry 0 stays 0 even when no number follows, so the caller can tell missing arguments from the
  // end of the path. A number -1 in the path lands at index 1 or later and is not mistaken for the
  // end marker.
  numbers.assign(1, 0);
  while (position < last && isPlainNumber(tokens[static_cast<size_t>(position) + 1])) {
    ++position;
    numbers.push_back(QLBStrToDbl(tokens[static_cast<size_t>(position)]));
  }
}

void PLTPath(FIXMatrix& M, int32_t reg, std::string_view path, std::span<const float> z) {
  // Has to come before the pen test, because PLTInit itself sets PENSIZE to 1.
  if (PLTInitDone == 0) PLTInit();
  if (PENSIZE == 0) return;
  Platform& ui = platform();
  PLTPathErrors.clear();
  ui.setStatusText(std::string(kStatusPrefix) + "path interpretation " + std::string(path) + " ...");
  PathRun run(M, reg, z);

  const std::string text = cleanPath(path);
  // Also reached by a path of nothing but blanks and separators.
  if (text.empty()) {
    PLTPathErrors = "  [POS000-E.NUL]: String empty\r\n";
  } else {
    const std::vector<std::string> tokens = splitWords(text);
    std::vector<double> numbers;
    const auto n = static_cast<int32_t>(tokens.size()) - 1;
    for (int32_t i = 1; i <= n; ++i) {
      const std::string& word = tokens[static_cast<size_t>(i)];
      if (word.empty()) continue;
      bool rel = false;
      const PathCommand* cmd = findCommand(word, rel);
      if (!cmd) {
        run.error(i, "-E.UNK]: Unknown command \xC2\xBB" + word + "\xC2\xAB");
        // Only this word is dropped, so numbers behind an unknown command are listed one by one as
        // unknown commands too.
        continue;
      }
      ui.setStatusText(std::string(kStatusPrefix) + "Pfadkommando " + cmd->status);
      if (cmd->group == 0) {
        if (!run.close()) run.error(i, "-E.INZ]: Z-command without initialization");
        continue;
      }
      const std::string name = std::string(1, cmd->upper) + "(" + static_cast<char>(cmd->upper - 'A' + 'a') + ")";
      const int32_t commandAt = i;
      // Moves i on to the last number read, so the loop continues with the word behind it. In "M
      // 10 20L 30 40" it stops at position 2 with one number: E.ARG is listed for 2, then E.UNK
      // for 3, 4 and 5.
      PLTPathNumbers(tokens, i, numbers);
      if (numbers[0] == -1) {
        run.error(commandAt, "-E.EOS]: " + name + "-command - " + (cmd->upper == 'M' ? "EOF" : "EOL") + " detected");
        // The command was the last word, so there is nothing left to interpret.
        break;
      }
      const size_t count = numbers.size() - 1;
      if (count < static_cast<size_t>(cmd->group)) {
        run.error(i, "-E.ARG]: " + name + "-command - missing argument(s)");
        continue;
      }
      // Repeats the command for each full group, skipping the marker in entry 0. "L 1 2 3 4 5"
      // draws to (1, 2) and (3, 4), jitter aside; the spare 5 is dropped without an error.
      for (size_t g = 0; g + cmd->group <= count; g += cmd->group) run.run(cmd->upper, rel, numbers.data() + 1 + g);
    }
  }

  if (!PLTPathErrors.empty()) {
    // Set after all drawing, so it replaces a code that a primitive may have left; what was drawn
    // stays.
    FIXErrCode = err::SyntaxFault;
    ui.setStatusText(std::string(kStatusPrefix) + "Path interpretation exit. Invalid command(s) detected.");
  } else {
    ui.setStatusText(std::string(kStatusPrefix) + "Path interpretation complete.");
  }
}

}  // namespace qlb
