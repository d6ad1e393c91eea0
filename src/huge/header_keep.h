#pragma once
// Editing the header of a huge image through the accumulator: the geo, radiometric, scale
// and auxiliary fields of a file's header go into a small new image, are edited there with
// the header dialogs and are written back into one or more files. No image row is read or
// written.

#include <cstdint>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb::huge {

// The fields that travel; the restore leaves out RadType, the file keeps its own.
void hugeCopyHeaderFields(const FIXHeader& from, FIXHeader& to, bool withRadType);

// "Riesenbild observieren": register n becomes a 100 x 100 one-band BYTE image of zeros
// carrying the header fields of the file fil.
void SUBTilHeaderObserve(FIXMatrix& mat, int32_t n, std::string& fil);
// "Riesenbild kompromittieren": writes the header fields of register n into every file of
// files (names separated by the null character), each after a box that can stop the list.
void SUBTilHeaderRestore(FIXMatrix& mat, int32_t n, std::string& files);

}  // namespace qlb::huge
