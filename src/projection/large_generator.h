#pragma once
// Projection engine GX: the generator for target geometries beyond the registers. It runs a
// user's RTA program once for every pixel of the target geometry file's image (columns and
// rows 1 .. X, Y; no margin) and writes x', y' row by row into a new generator file (two
// SINGLE bands, "XY"), or into two files of one band each ("MONO": x' and y') when a second
// name is given. Only one row of each file is held.
//
// The source and target geometry come from the headers of two Fix files. The new files are
// built under temporary names and first cleared to -9999 row by row; an abort publishes them
// with the rows done and -9999 after them (the status line says so), a failure keeps none, and
// older files of their names stay as they were until the good end. A generator file that
// names one of the inputs (program, geometry files) is refused before anything is read (13).
// A row that cannot be read or written ends the engine with its code and a file-error text.
// Codes: the header reader's for an unreadable geometry file (nothing written), 37 an empty
// program, 86 a trapped failure, 90/91 an abort, the file library's for a file that cannot be
// made, read or written.

#include <string>

namespace qlb {

void SUBRttLargeGenerator(std::string& program, std::string& sourceGeometry, std::string& targetGeometry,
                          std::string& generatorX, std::string& generatorY);

}  // namespace qlb
