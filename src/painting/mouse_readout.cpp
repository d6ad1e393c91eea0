/*
 * Builds the status line from positions and grey values the caller supplies, formatting each
 * number with a fixed pattern.
 */
#include "painting/mouse_readout.h"

#include "core/numbers.h"

namespace qlb {

std::string SUBHfmPositionText(const std::string& unit, const PLTPt& G, const PLTPt& M, const PLTPt& P,
                               std::span<const float> values) {
  std::string text = formatPattern(G[0], "0.0000") + "," + formatPattern(G[1], "0.0000") + " " + unit + " (" +
                     formatPattern(M[0], "0.00") + "," + formatPattern(M[1], "0.00") + " mm) " +
                     formatPattern(P[0], "0") + "," + formatPattern(P[1], "0") + ":  Grey value";
  // Neighbouring values are two blanks apart; an empty span leaves the text ending at "Grey
  // value".
  for (float v : values) text += " " + formatPattern(v, "000.00") + " ";
  return text;
}

}  // namespace qlb
