#pragma once
// Headerless raw grids: one band in any of the 16 Fix data types, after a leader of bytes
// that the import skips; the size, leader and type come from the user.

#include <cstdint>

namespace qlb {

// The import dialog's values while the program runs.
struct RawImpSettingsRec {
  int32_t Columns = 0;
  int32_t Lines = 0;
  int32_t HeaderBytes = 0;
  int32_t TypeNumber = 0;
  int16_t Initialised = 0;
};
extern RawImpSettingsRec RawImpSettings;
void resetRawGlobals();

// "Rohdaten-Import": file, then columns, lines, header bytes and type.
void EXCRawImport();
// "Rohdaten-Export": band 1 of the accumulator in its own data type, no header bytes.
void EXCRawExport();

}  // namespace qlb
