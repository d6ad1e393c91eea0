#pragma once
// Fix files as a whole: create an empty file for a header, zero its image data, delete it.

#include <cstdint>
#include <string>

#include "fix/header.h"
#include "fix/progress.h"

namespace qlb {

// The length of the file for hdr (checked and normalised as FIXFilInit does), or 0 with the
// code of a header that makes none: 40..46, and 51 beyond 2 GB. Nothing is touched.
int64_t FIXFilLength(FIXHeader& hdr);

// Creates the file anew for hdr (checked and normalised, library version set): the header,
// then zero bytes up to the full length 512 + ImgNofB * Y * L. The file is built under a
// temporary name and replaces an old one only when complete. Codes: 40..46 and 51 (beyond
// 2 GB; nothing touched), 59. Status texts when ui shows the status field.
void FIXFilInit(FIXHeader& hdr, const std::string& fil, FixUi ui = FixUi::None);

// Overwrites every row slot of every band of an existing file with zero bytes, in place.
// With the progress bar the user can abort every 16th row: the rows before stay cleared,
// the rest as they were (code 90). A missing file is not created (code 59).
void FIXFilClear(FIXHeader& hdr, const std::string& fil, FixUi ui = FixUi::None);

// Deletes the file; an empty name or a file that does not exist is no failure.
void FIXFilKill(FIXHeader& hdr, const std::string& fil);

}  // namespace qlb
