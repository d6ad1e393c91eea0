#pragma once
// Setting the plot library's drawing parameters by name.

#include <span>
#include <string_view>

namespace qlb {

// Sets the parameter of that name (case-insensitive; blanks count). The value is a number,
// a text that denotes a number, or a vector whose elements all count. A single-valued
// parameter takes the first value rounded half to even and limited to its range; a changed
// size, mode, strength or opacity of pen or brush raises its regenerate flag. TEXTSHIFT
// takes two values, TEXTVALUE up to 32. An unknown name shows "Vector plot: Illegal SET
// identifier." with the name in a box titled "Plotlib" and changes nothing.
//
// Run-time failures reach the caller: a text or element that is no number (13), a value
// beyond the integer or float range (6), a single-valued parameter given an empty vector (9).
// Vector elements are converted before the name is looked at.
void PLTSet(std::string_view name, double value);
void PLTSet(std::string_view name, std::string_view text);
void PLTSet(std::string_view name, std::span<const double> values);

}  // namespace qlb
