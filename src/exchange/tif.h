#pragma once
// TIFF 6.0 files in Intel byte order: the module state shared by reader, import and writer,
// the facsimile records of the tags the reader does not interpret (so that an export can
// write them again), and the header reader with its parser protocol.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "fix/header.h"

namespace qlb {

// One tag the reader does not interpret, as it stood in the file.
struct TIFFacsimile {
  uint16_t Tag = 0;
  int16_t DataType = 0;
  int32_t Count = 0;
  std::string Text;            // data type 2
  std::vector<double> Values;  // every other data type; Values[i - 1] is item i
  bool Cut = false;            // fewer items kept than the entry claimed
};

struct TIFState {
  int16_t ByteOrder = 0;
  int16_t Version = 0;
  int32_t ImageWidth = 1;
  int32_t ImageLength = 1;
  int32_t BitsPerSample = 8;
  int32_t Compression = 1;
  int32_t Photometric = 1;
  std::string Title;
  std::string Description;
  std::vector<int32_t> StripOffsets{0};
  int32_t Orientation = 1;
  int32_t SamplesPerPixel = 1;
  int32_t RowsPerStrip = 1;
  std::vector<int32_t> StripByteCounts{0};
  double XResolution = 254;
  double YResolution = 254;
  int32_t PlanarConfiguration = 1;
  // Tag 339 when every sample of a pixel has the same: 1 unsigned, 2 signed whole numbers, 3
  // floating point, 4 undefined; 0 when the samples differ.
  int32_t SampleFormat = 1;
  double XStart = 0;
  double YStart = 0;
  int32_t ResolutionUnit = 2;
  std::string GenerationProgram;
  std::string GenerationDate;
  std::string Source;
  // Tag 320 reduced to 8-bit values; element j (1-based) is ColorMap[j - 1]. Empty when the
  // file read last has none.
  std::vector<int32_t> ColorMap;
  int32_t ColorMapItems = 0;  // item count of the tag the map came from

  // Palette[c - 1][i]: channel c (1 red, 2 green, 3 blue), entry i.
  std::array<std::array<float, 256>, 3> Palette{};
  bool PaletteValid = false;
  int32_t Channels = 1;
  bool Monochrome = true;
  Fixed4 MaxGrey = Fixed4::fromInt(255);
  FIXHeader Hdr;
  std::string IfdProtocol;
  std::string FailureProtocol;
  std::string FacsimileText;
  int32_t FacsCount = 0;
  std::vector<TIFFacsimile> Facs;  // record i is Facs[i - 1]

  // The reader's position in the IFD chain.
  int32_t IfdNumber = 0;
  int32_t NextIfd = 0;
  int16_t IfdTagCount = 0;
  uint16_t TagNumber = 0;
  int16_t TagType = 0;
};
extern TIFState TifState;

// Start values of the state (the facsimile records, colour map, palette flag, grey maximum
// and protocol texts stay).
void EXCTifReset();
// No facsimile records.
void EXCTifFacsimileClear();
// The readable listing of the facsimile records.
void EXCTifFacsimileText(std::string& text);
// "Tiff-Facs-Anzeigen": shows the listing in the text window.
void EXCTifFacsimileShow();

// Reads the header and the IFD chain of a TIFF file into the state, prepares the import's
// header and builds the parser protocol. facsimileMode -1 replaces the facsimile records by
// the file's uninterpreted tags. Code 0, 60 (not a TIFF file), 61 (Motorola byte order) or
// 86 (trapped failure); what the import cannot handle is only reported.
void EXCTifRead(const std::string& path, std::string& protocol, int16_t facsimileMode);

// "Tiff-Parser" (0) and "Tiff-Parser/Facsimile" (-1): asks for a file and shows its
// protocol; the reader's code stays for the engine's report.
void EXCTifParser(int16_t facsimileMode);

}  // namespace qlb
