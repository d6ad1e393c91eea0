#pragma once
// Windows bitmaps (uncompressed, 1, 4, 8 and 24 bits per pixel): the header reader with its
// parser protocol, the import into a register or a huge-image Fix file, and the export of a
// register or a huge-image Fix file as an 8-bit grey or 24-bit RGB bitmap.

#include <array>
#include <cstdint>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

struct BMPState {
  // Colour table as red, green, blue, fourth (the fourth is not taken from the file).
  std::array<std::array<uint8_t, 4>, 256> Palette{};
  FIXHeader Hdr;             // prepared for the import, or the source of the export
  int32_t DataOffset = 1078;  // bfOffBits
  int16_t BitCount = 0;       // biBitCount
  bool Monochrome = false;
  bool WithPalette = false;
  bool PaletteMonochrome = false;
  int32_t Channels = 3;
  // The file stores its top row first (negative biHeight).
  bool TopDown = false;
};
extern BMPState BmpState;

// Start values of the state (a 64 x 64 BYTE header, grey ramp palette).
void EXCBmpReset();

// Reads and checks the header of a BMP file, fills the state, prepares the import's header,
// builds the protocol and writes it to "Bmpproto.txt" in the work folder. Code 0 when the
// file can be imported, else 80..83 (the last failing check), 86 for a trapped failure.
void EXCBmpRead(const std::string& path, std::string& protocol);

// "Bmp-Parser": asks for a file, shows its protocol; the reader's code stays.
void EXCBmpParser();

// Import into register n (mode -1) or, in blocked mode (0), into a huge-image Fix file.
void EXCBmpImport(FIXMatrix& mat, int32_t n, int16_t mode);

// Export of register n (mode -1) or of a huge-image Fix file (mode 0).
void EXCBmpExport(FIXMatrix& mat, int32_t n, int16_t mode);
// Writes the bitmap; source is the Fix file in blocked mode, empty otherwise. Code 0, 65 for
// a colour model that cannot be written, 86 for a trapped failure, 90 after an abort.
void EXCBmpWrite(FIXMatrix& mat, int32_t n, const std::string& target, int16_t mode,
                 const std::string& source);

}  // namespace qlb
