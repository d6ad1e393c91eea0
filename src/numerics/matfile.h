#pragma once
// Matrix text files (".mat", ".fir", ".pas", ".paz", ".coe", ".csc"): a comment line, then
// one stream of fields separated by blanks, commas or line ends: rows, columns, two free
// numbers (USER1, USER2) and the elements row by row. Written with CR LF line ends, read
// with CR LF, LF or CR.

#include <string>

#include "numerics/matlib.h"

namespace qlb {

// Sets MATErrCode to 24 (header) or 30 (elements: too few, not a number, or beyond the
// range of a double) on failure, leaving the reset matrix in m; the comment and user
// numbers read before the failure are kept. Never clears the code.
void MATRead(const std::string& path, std::string& comment, double& user1, double& user2,
             MATMatrix& m);

// Writes through a temporary file; on failure MATErrCode is 25 and an existing file at path
// is left as it was. A matrix or user number that is NaN or infinite is refused (25)
// before anything is written. Never clears the code.
void MATWrite(const MATMatrix& m, const std::string& comment, double user1, double user2,
              const std::string& path);
// The same bytes and failures for a working file that only the program reads back (the
// transformations' pass points, coefficients and equation systems in the work folder): whole
// or not at all, but not flushed to the disk (writeScratchFile).
void MATWriteScratch(const MATMatrix& m, const std::string& comment, double user1, double user2,
                     const std::string& path);

// The documentation text of the format shown by the Help menu (CR LF line ends).
void MATDocumentation(std::string& text);

}  // namespace qlb
