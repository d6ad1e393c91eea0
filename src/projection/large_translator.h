#pragma once
// Projection engine LX: the translator for images beyond the registers. It reads the source
// file whole as bytes (one per value), streams the generator file (two bands x', y') or the
// two generator files (x' and y') row by row, and writes the target file row by row as BYTE:
// the generator's size and geometry with the source's bands and radiometry. Target pixels
// whose position lies outside the source stay 0. Modes and the longitude shift as engine L's
// (mode 4 is named "bicibic Hermite" here).
//
// The generators are only read: they are closed untouched. Generators of different sizes, or
// one file of fewer than 2 bands, are refused with a box and code 54 before the target is
// made. A row that cannot be read or written ends the engine with its code and a file-error
// text. Every file opened is closed once on every way out. The target is built under a
// temporary name: an abort publishes it with the rows done (the status line says so), a
// failure keeps none, and an older file of its name stays as it was until the good end. A
// target that names one of the inputs is refused before anything is read (13).

#include <cstdint>
#include <string>

namespace qlb {

void SUBRttLargeTranslator(std::string& source, std::string& generatorX, std::string& target, int32_t& mode,
                           double& shift, std::string& generatorY);

}  // namespace qlb
