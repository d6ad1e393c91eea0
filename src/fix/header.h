#pragma once
// The Fix header record and the operations that create, check, read and write it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "core/text.h"
#include "fix/constants.h"

namespace qlb {

// A text field that always holds exactly N characters (padded with blanks or cut).
// In memory UTF-8; in the file Windows-1252 bytes.
template <size_t N>
class FixText {
 public:
  FixText() : s_(N, ' ') {}
  FixText(std::string_view s) : s_(textFixed(s, N)) {}  // NOLINT: assignment from text
  FixText& operator=(std::string_view s) {
    s_ = textFixed(s, N);
    return *this;
  }
  const std::string& str() const { return s_; }
  // The text without trailing blanks.
  std::string trimmed() const { return trimRightBlanks(s_); }
  friend bool operator==(const FixText& a, const FixText& b) { return a.s_ == b.s_; }
  friend bool operator==(const FixText& a, std::string_view b) { return a.s_ == textFixed(b, N); }
  static constexpr size_t width = N;

 private:
  std::string s_;
};

struct FIXHeader {
  FixText<8> ImgType;
  FixText<8> ImgTyp2;
  int32_t ImgXXXX = 0, ImgXXXXHi = 0;
  int32_t ImgYYYY = 0, ImgYYYYHi = 0;
  int32_t ImgNofB = 0, ImgNofBHi = 0;
  int32_t ImgNofL = 0, ImgNofLHi = 0;
  FixText<8> ImgDTyp;
  Fixed4 ImgDefL;
  FixText<8> GeoType;
  FixText<8> GeoTyp2;
  FixText<8> GeoNUni;
  FixText<8> GeoMUni;
  Fixed4 GeoSWPX, GeoSWPY, GeoNEPX, GeoNEPY;
  FixText<8> RadMode;
  FixText<8> RadUnit;
  FixText<8> RadType;
  FixText<8> RadTyp2;
  Fixed4 RadBLev, RadWLev, GeoScaX, GeoScaY;
  Fixed4 AuxPar1, AuxPar2, AuxPar3, AuxPar4, AuxPar5, AuxPar6;
  int32_t HdrGene = 0, HdrGeneHi = 0;
  int32_t HdrLeng = 0, HdrLengHi = 0;
  FixText<64> ComTitl;
  FixText<64> ComNote;
  FixText<128> ComDesc;

  friend bool operator==(const FIXHeader&, const FIXHeader&) = default;
};

// The 512 header bytes of a record, and back. A short buffer leaves the fields it does
// not reach as they are.
void FIXHeaderToBytes(const FIXHeader& h, uint8_t out[kFixHeaderSize]);
void FIXHeaderFromBytes(const uint8_t* bytes, size_t n, FIXHeader& h);

// Full data-type name of a name or its first three letters; empty when unknown.
// ("BIT" is accepted as BINARY only when withBit is set, as the header check does.)
std::string FIXDataTypeName(std::string_view typ, bool withBit);
// Bits per stored value of a full data-type name; -1 when unknown.
double FIXDataTypeBits(std::string_view fullName);
// Colour model of a band count.
std::string FIXRadModeForBands(int32_t bands);

void FIXHdrInit(FIXHeader& hdr, int32_t& x, int32_t& y, uint8_t& nob, uint8_t deb,
                std::string_view typ);
void FIXHdrCheck(FIXHeader& hdr, double& bits, int32_t& x, int32_t& y, int32_t& nofb);
void FIXHdrUpgrade(FIXHeader& hdr);
void FIXHdrRead(FIXHeader& hdr, const std::string& fil);
void FIXHdrWrite(FIXHeader& hdr, const std::string& fil);

// Convenience for callers that only need the check's code.
inline void FIXHdrCheck(FIXHeader& hdr) {
  double bits = 0;
  int32_t x, y, b;
  FIXHdrCheck(hdr, bits, x, y, b);
}

}  // namespace qlb
