/*
 * Keeps the state of a small dialog and, on start, builds four weight tables and renders them as
 * fixed-width text. The scroll and option events set the step count and mode that the start event
 * later reads, so load has to run first to take both from the controls. Building the tables may
 * clamp both values, and the text is then made from the clamped ones.
 */
#include "geometry/kernel_test.h"

#include <algorithm>
#include <string_view>

#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

namespace {

constexpr const char* kEnd = "\r\n";
constexpr std::string_view kDoubleRule = "================================================================ ";
constexpr std::string_view kHeader[] = {
    " In-   Point    Given sampling points at                  Sum   ",
    " dex   X(i) at  X(-1)      X(0)       X(1)       X(2)     Q...T ",
    "       position Interpolation coefficients                (Must ",
    " n     i        Q          R          S          T        be 1) ",
    "----------------------------------------------------------------",
};
constexpr size_t kLineWidth = 65;

// The explanation below the table; each line is padded to the width of the table's rule.
constexpr std::string_view kExplanation[] = {
    "Enlarging an image needs new grey values between the existing",
    "pixels. Each one is computed from the four sampling points X(-1),",
    "X(0), X(1) and X(2) around its position i, weighed by the four",
    "coefficients of the table:",
    "",
    "   X(i) = Q(i)*X(-1) + R(i)*X(0) + S(i)*X(1) + T(i)*X(2)",
    "",
    "Positions i from 0 to 1 interpolate between X(0) and X(1);",
    "positions below 0 or above 1 extrapolate.",
    "",
    "A correct table has R(0) = 1, S(1) = 1 and Q + R + S + T = 1 in",
    "every row.",
    "",
    "There are four models:",
    "- Next neighbour: no interpolation, the next sampling point.",
    "- Linear interpolation: a straight line between two points.",
    "- Cubic (4 points): a cubic parabola through the four points.",
    "- Cubic (splines): a cubic parabola between two points from their",
    "  values and their first derivatives.",
    "",
    "The coefficients are computed with Lagrange polynomials.",
};

// The value formatted and right-aligned in width characters: the rightmost characters of
// eight blanks followed by it.
std::string field(double v, std::string_view pattern, size_t width) {
  // The eight blanks guarantee enough characters to cut from: -4 at width 5 becomes three blanks
  // and "-4". Text longer than the width loses its leading characters.
  const std::string s = "        " + formatPattern(v, pattern);
  return s.substr(s.size() - std::min(width, s.size()));
}

// The protocol of the tables of a mode for n steps.
std::string protocol(int32_t mode, int32_t n, const KernelTables& tables) {
  std::string p = "Model: " + std::to_string(mode) + kEnd + kEnd;
  p += kDoubleRule;
  p += kEnd;
  for (std::string_view line : kHeader) {
    p += line;
    p += kEnd;
  }
  for (int32_t k = -2 * n; k <= 3 * n; ++k) {
    // Above 100 steps only multiples of 100 are printed, negative ones included: n = 1000 gives 51
    // rows, from -2000 to 3000.
    if (n > 100 && k % 100 != 0) continue;
    const double q = tables.Q[k], r = tables.R[k], s = tables.S[k], t = tables.T[k];
    // The cast avoids integer division: k = 1 with n = 2 is position 0.5, not 0. The sum is taken
    // from the unrounded weights, not from the printed digits.
    p += field(k, "####0", 5) + field(static_cast<double>(k) / n, "#0.0000", 8) + field(q, "##0.000000", 11) +
         field(r, "##0.000000", 11) + field(s, "##0.000000", 11) + field(t, "##0.000000", 11) +
         field(q + r + s + t, "       0.00", 5) + kEnd;
  }
  p += kDoubleRule;
  p += kEnd;
  // A line of blanks parts the table from the explanation.
  p += std::string(kLineWidth, ' ') + kEnd;
  for (std::string_view line : kExplanation) {
    std::string padded(line);
    padded.resize(kLineWidth, ' ');
    p += padded + kEnd;
  }
  return p;
}

}  // namespace

// With no option set the mode stays 1; with several set the highest index wins.
void KernelTestModel::load() {
  n = HScroll1;
  Vergr = std::to_string(n);
  mode = 1;
  for (int32_t i = 0; i < 4; ++i)
    if (Option[i]) mode = i + 1;
}

void KernelTestModel::hScroll1Change(int32_t value) {
  HScroll1 = std::clamp(value, kScrollMin, kScrollMax);
  n = HScroll1;
  Vergr = std::to_string(n);
}

void KernelTestModel::vergrChange() { hScroll1Change(HScroll1); }

void KernelTestModel::optionClick(int32_t index) {
  // An index outside the four buttons leaves selection and mode as they were.
  if (index < 0 || index > 3) return;
  for (int32_t i = 0; i < 4; ++i) Option[i] = i == index;
  mode = index + 1;
}

void KernelTestModel::hilfeClick() { platform().showHelp(kHelpPage); }

void KernelTestModel::command1Click() {
  // A copy, because the table builder writes the clamped count back; n itself stays unchanged,
  // while mode is clamped in place.
  int32_t steps = n;
  SUBGeoKernelTables(steps, mode, tables_.Q, tables_.R, tables_.S, tables_.T);
  Text1.clear();
  // The indexes counted up while the rows are set, as the long tables of old took a while.
  for (int32_t k = -2 * steps; k <= 3 * steps; ++k) {
    Text1 = formatPattern(k, "000000") + kEnd;
    // Calling an empty std::function would throw, so the display step is optional.
    if (Refresh) Refresh();
  }
  // The row loop must use the clamped count, since the tables' bounds follow it and their indexing
  // is unchecked.
  Text1 = protocol(mode, steps, tables_);
  if (Refresh) Refresh();
}

}  // namespace qlb
