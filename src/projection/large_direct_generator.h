#pragma once
// Projection engine EX: the direct generator for the geometry of a Fix file, row by row into
// files, never holding an image. For every pixel (i, j) of the source geometry file the
// program gets its geo position and answers with x', y' (limited to +-1e36) in the geometry
// of the target geometry file; they go into one two-band generator file (band 1 x', band 2
// y', "XY") or, when a second name is given, into two one-band files ("MONO"), each of the
// source geometry's size and geo fields, SINGLE.
//
// Both geometry headers are read before any file is made: an unreadable one ends the engine
// with the header reader's code. Then the files are created, cleared to -9999 row by row
// (CLEAR PASS) and generated (GENERATION PASS); every row written is checked and a failure
// ends the engine with the library's code. The files are built under temporary names: an
// abort publishes them, with their headers, holding the rows written so far and -9999 in the
// others (the status line says so); a failure keeps none, and older files of their names stay
// as they were. A file that names one of the inputs (program, geometry files) is refused
// before anything is read (13). The end text says
// ": Fertig." when the program counted errors, ": Ohne Fehler beendet." otherwise.

#include <string>

namespace qlb {

void SUBRttLargeDirectGenerator(std::string& program, std::string& sourceGeometry, std::string& targetGeometry,
                                std::string& generator, std::string& generatorY);

}  // namespace qlb
