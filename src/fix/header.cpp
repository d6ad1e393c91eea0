/*
 * Converts a header between FIXHeader and its 512 bytes in the file, and sets up, normalises and
 * checks it. Reading runs from bytes to fields, then through FIXHdrUpgrade and last FIXHdrCheck;
 * writing checks first and opens the file only if that succeeds. Both directions walk the same
 * field table, visitFields, with a Reader or a Writer. Results are reported through the shared
 * FIXErrCode, which the entry points clear at the start.
 */
#include "fix/header.h"

#include <cstring>

#include "core/errors.h"
#include "core/fileio.h"

namespace qlb {

namespace {

// Shifting puts the lowest byte first whatever the byte order of the machine: 512 is stored as 0,
// 2, 0, 0. The unsigned copy keeps the shifts free of sign effects.
void putI32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t getI32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
void putI64(uint8_t* p, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
int64_t getI64(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  return static_cast<int64_t>(u);
}

// Converts before resizing, because N counts stored cp1252 bytes and not UTF-8 bytes. Longer text
// is cut, shorter text filled with blanks, and no terminator is stored: "BYTE" in 8 bytes is
// followed by four blanks.
template <size_t N>
void putText(uint8_t* p, const FixText<N>& t) {
  std::string b = utf8ToCp1252(t.str());
  b.resize(N, ' ');
  std::memcpy(p, b.data(), N);
}

// The layout: every field with its offset, so that writing and reading share one table.
template <class Visitor>
void visitFields(FIXHeader& h, Visitor&& v) {
  v.text(0, h.ImgType);
  v.text(8, h.ImgTyp2);
  // The low half comes first and the Hi half 4 bytes later, so together they form one
  // little-endian 64-bit word.
  v.i32(16, h.ImgXXXX);
  v.i32(20, h.ImgXXXXHi);
  v.i32(24, h.ImgYYYY);
  v.i32(28, h.ImgYYYYHi);
  v.i32(32, h.ImgNofB);
  v.i32(36, h.ImgNofBHi);
  v.i32(40, h.ImgNofL);
  v.i32(44, h.ImgNofLHi);
  v.text(48, h.ImgDTyp);
  v.fixed(56, h.ImgDefL);
  v.text(64, h.GeoType);
  v.text(72, h.GeoTyp2);
  v.text(80, h.GeoNUni);
  v.text(88, h.GeoMUni);
  v.fixed(96, h.GeoSWPX);
  v.fixed(104, h.GeoSWPY);
  v.fixed(112, h.GeoNEPX);
  v.fixed(120, h.GeoNEPY);
  v.text(128, h.RadMode);
  v.text(136, h.RadUnit);
  v.text(144, h.RadType);
  v.text(152, h.RadTyp2);
  v.fixed(160, h.RadBLev);
  v.fixed(168, h.RadWLev);
  v.fixed(176, h.GeoScaX);
  v.fixed(184, h.GeoScaY);
  v.fixed(192, h.AuxPar1);
  v.fixed(200, h.AuxPar2);
  v.fixed(208, h.AuxPar3);
  v.fixed(216, h.AuxPar4);
  v.fixed(224, h.AuxPar5);
  v.fixed(232, h.AuxPar6);
  v.i32(240, h.HdrGene);
  v.i32(244, h.HdrGeneHi);
  v.i32(248, h.HdrLeng);
  v.i32(252, h.HdrLengHi);
  v.text(256, h.ComTitl);
  v.text(320, h.ComNote);
  v.text(384, h.ComDesc);
}

// Does no bounds check: out must have room for the whole header. The parameters are non-const
// references only to fit the visitor shared with Reader.
struct Writer {
  uint8_t* out;
  template <size_t N>
  void text(size_t off, FixText<N>& t) { putText(out + off, t); }
  void i32(size_t off, int32_t& v) { putI32(out + off, v); }
  void fixed(size_t off, Fixed4& v) { putI64(out + off, v.raw()); }
};

// Takes only fields that lie completely within the n bytes and leaves the others as they were.
// With n = 100 the field at 96 needs bytes up to 104 and is skipped.
struct Reader {
  const uint8_t* in;
  size_t n;
  template <size_t N>
  void text(size_t off, FixText<N>& t) {
    if (off + N > n) return;
    t = cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(in + off), N));
  }
  void i32(size_t off, int32_t& v) {
    if (off + 4 <= n) v = getI32(in + off);
  }
  void fixed(size_t off, Fixed4& v) {
    if (off + 8 <= n) v = Fixed4::fromRaw(getI64(in + off));
  }
};

// The bits are a double because of NONARY's 3.2.
struct TypeRow {
  const char* key;
  const char* name;
  double bits;
};
// Each key is the first three letters of its name and must stay unique, as the lookup uses nothing
// else. Names have at most 8 letters to fit the header field, hence TETRABYT.
constexpr TypeRow kTypes[] = {
    {"VOI", "VOID", 0},      {"BIN", "BINARY", 1},    {"NON", "NONARY", 3.2},
    {"BYT", "BYTE", 8},      {"CHA", "CHAR", 16},     {"SHO", "SHORT", 16},
    {"REL", "RELIEF", 16},   {"TET", "TETRABYT", 32}, {"INT", "INTEGER", 32},
    {"FIX", "FIXPOINT", 32}, {"SIN", "SINGLE", 32},   {"OCT", "OCTABYTE", 64},
    {"LON", "LONG", 64},     {"CUR", "CURRENCY", 64}, {"DOU", "DOUBLE", 64},
    {"COM", "COMPLEX", 64},
};

}  // namespace

void FIXHeaderToBytes(const FIXHeader& h, uint8_t out[kFixHeaderSize]) {
  std::memset(out, ' ', kFixHeaderSize);
  // The const_cast is needed for the shared visitor; Writer only reads the fields.
  visitFields(const_cast<FIXHeader&>(h), Writer{out});
}

void FIXHeaderFromBytes(const uint8_t* bytes, size_t n, FIXHeader& h) {
  visitFields(h, Reader{bytes, n});
}

// Only the first three letters count, so "bytes" gives BYTE. Shorter or unknown names give an
// empty string.
std::string FIXDataTypeName(std::string_view typ, bool withBit) {
  std::string key = toUpperText(textLeft(typ, 3));
  if (withBit && key == "BIT") return "BINARY";
  for (const auto& r : kTypes)
    if (key == r.key) return r.name;
  return {};
}

// Needs the exact name as FIXDataTypeName returns it; "TETRABYTE" or lower case gives -1.
double FIXDataTypeBits(std::string_view fullName) {
  for (const auto& r : kTypes)
    if (fullName == r.name) return r.bits;
  return -1;
}

std::string FIXRadModeForBands(int32_t bands) {
  switch (bands) {
    case 1: return "MONO";
    case 2: return "XY";
    case 3: return "RGB";
    case 4: return "CMYK";
    default: return "UNKNOWN";
  }
}

void FIXHdrInit(FIXHeader& hdr, int32_t& x, int32_t& y, uint8_t& nob, uint8_t /*deb*/,
                std::string_view typ) {
  FIXErrCode = 0;
  // x, y and nob are references, so the caller sees the limited values too.
  if (x < 1) x = 1;
  if (x > FIXMAXCOREX) x = FIXMAXCOREX;
  if (y < 1) y = 1;
  if (y > FIXMAXCOREY) y = FIXMAXCOREY;
  if (nob == 0) nob = 1;
  // "BIT" is not accepted here and ends up as FIXPOINT like an unknown name, whereas FIXHdrCheck
  // reads it as BINARY.
  std::string name = FIXDataTypeName(typ, false);
  if (name.empty()) name = "FIXPOINT";
  hdr.ImgType = "FIXIMAGE";
  hdr.ImgTyp2 = FIXLIB_VERSION;
  hdr.ImgXXXX = x;
  hdr.ImgYYYY = y;
  hdr.ImgNofB = nob;
  hdr.ImgNofL = 1;
  hdr.ImgXXXXHi = hdr.ImgYYYYHi = hdr.ImgNofBHi = hdr.ImgNofLHi = 0;
  hdr.ImgDTyp = name;
  hdr.ImgDefL = Fixed4::fromInt(1);
  hdr.GeoType = "NONE";
  hdr.GeoTyp2 = "";
  hdr.GeoNUni = "E";
  hdr.GeoMUni = "MM";
  // Corners (1, 1) and (x, y) are pixel centres, so the pixel size is 1 and geo coordinates equal
  // image coordinates.
  hdr.GeoSWPX = Fixed4::fromInt(1);
  hdr.GeoSWPY = Fixed4::fromInt(1);
  hdr.GeoNEPX = Fixed4::fromInt(x);
  hdr.GeoNEPY = Fixed4::fromInt(y);
  hdr.RadMode = FIXRadModeForBands(nob);
  hdr.RadUnit = "M";
  hdr.RadType = "";
  hdr.RadTyp2 = "";
  hdr.GeoScaX = Fixed4::fromInt(1);
  hdr.GeoScaY = Fixed4::fromInt(1);
  hdr.RadBLev = Fixed4::fromInt(255);
  hdr.RadWLev = Fixed4::fromInt(0);
  hdr.AuxPar1 = hdr.AuxPar2 = hdr.AuxPar3 = hdr.AuxPar4 = hdr.AuxPar5 = hdr.AuxPar6 = Fixed4();
  hdr.HdrGene = FIXLIB_GENERATION;
  hdr.HdrLeng = kFixHeaderSize;
  hdr.ComTitl = "";
  hdr.ComNote = "";
  hdr.ComDesc = "";
}

// Fills in defaults even when a test fails. The tests do not stop at the first failure: a later
// one overwrites the code, so an unknown data type outranks the rest. In that case bits keeps the
// caller's value.
void FIXHdrCheck(FIXHeader& hdr, double& bits, int32_t& x, int32_t& y, int32_t& nofb) {
  FIXErrCode = 0;
  if (hdr.ImgNofB == 0) hdr.ImgNofB = 1;
  // Only the returned count is limited. A header with 300 bands yields nofb 255 but keeps 300,
  // which FIXFilLength relies on.
  nofb = hdr.ImgNofB > 255 ? 255 : (hdr.ImgNofB < 1 ? 1 : hdr.ImgNofB);
  if (hdr.ImgNofL == 0) hdr.ImgNofL = 1;
  // A header without a geo reference gets pixel size 1 with the south-west pixel at (1, 1).
  // The sums are computed wide, so that a hostile header cannot overflow them.
  auto complete = [](Fixed4& sw, Fixed4& ne, int32_t n) {
    // Equal corners count as no reference. With both 0 and n = 100, sw becomes 1 and ne 1 + 99 =
    // 100; with both 5, sw stays and ne becomes 104. This runs before the size tests, so n may be
    // zero or negative.
    if (sw == ne) {
      if (sw.raw() == 0) sw = Fixed4::fromInt(1);
      __int128 v = static_cast<__int128>(sw.raw()) + static_cast<__int128>(n - 1LL) * Fixed4::kScale;
      if (v > INT64_MAX) v = INT64_MAX;
      if (v < INT64_MIN) v = INT64_MIN;
      ne = Fixed4::fromRaw(static_cast<int64_t>(v));
    }
  };
  complete(hdr.GeoSWPX, hdr.GeoNEPX, hdr.ImgXXXX);
  complete(hdr.GeoSWPY, hdr.GeoNEPY, hdr.ImgYYYY);
  x = hdr.ImgXXXX;
  y = hdr.ImgYYYY;
  if (y > FIXMAXCOREY) FIXErrCode = err::RowsAbove;
  if (y < 1) FIXErrCode = err::RowsBelow1;
  if (x > FIXMAXCOREX) FIXErrCode = err::ColumnsAbove;
  if (x < 1) FIXErrCode = err::ColumnsBelow1;
  if (!(hdr.ImgType == "FIXIMAGE")) FIXErrCode = err::NotFixImage;
  hdr.ImgDTyp = toUpperText(hdr.ImgDTyp.str());
  std::string name = FIXDataTypeName(hdr.ImgDTyp.str(), true);
  if (!name.empty()) {
    hdr.ImgDTyp = name;
    bits = FIXDataTypeBits(name);
  } else {
    FIXErrCode = err::NoFixFile;
  }
  if (hdr.GeoNUni.trimmed().empty()) hdr.GeoNUni = "E";
  if (hdr.ImgDefL.raw() == 0) hdr.ImgDefL = Fixed4::fromInt(1);
  hdr.GeoMUni = "MM";
  hdr.RadUnit = "M";
  if (hdr.GeoScaX.raw() == 0) hdr.GeoScaX = Fixed4::fromInt(1);
  if (hdr.GeoScaY.raw() == 0) hdr.GeoScaY = Fixed4::fromInt(1);
  hdr.HdrGene = FIXLIB_GENERATION;
  hdr.HdrLeng = kFixHeaderSize;
}

// A non-zero upper half of the band count marks a layout with four 32-bit numbers from byte 32 on:
// 800, 600, 3, 1 there become 800 columns, 600 rows, 3 bands and 1 layer. The order of the
// assignments matters, as each source is read before it is overwritten. Clearing the halves makes
// a second call do nothing.
void FIXHdrUpgrade(FIXHeader& hdr) {
  if (hdr.ImgNofBHi == 0) return;
  hdr.ImgXXXX = hdr.ImgNofB;
  hdr.ImgYYYY = hdr.ImgNofBHi;
  hdr.ImgNofB = hdr.ImgNofL;
  hdr.ImgNofL = hdr.ImgNofLHi;
  hdr.ImgXXXXHi = hdr.ImgYYYYHi = hdr.ImgNofBHi = hdr.ImgNofLHi = 0;
}

void FIXHdrRead(FIXHeader& hdr, const std::string& fil) {
  FIXErrCode = 0;
  fixTrap([&] {
    BinaryFile f(fil, BinaryFile::Mode::Read);
    int64_t len = f.length();
    if (len == 0) {
      FIXErrCode = err::NoFile;
      return;
    }
    uint8_t buf[kFixHeaderSize];
    size_t got = f.readSomeAt(0, buf, sizeof buf);
    f.close();
    // A file too short to hold this field would otherwise keep the caller's old FIXIMAGE and pass
    // the type test.
    hdr.ImgType = "";
    FIXHeaderFromBytes(buf, got, hdr);
    // Must precede the check, which tests the sizes and derives missing corners from them.
    FIXHdrUpgrade(hdr);
    FIXHdrCheck(hdr);
  });
}

// Changes hdr as well: it is normalised, and stamped with the library version once the file is
// open.
void FIXHdrWrite(FIXHeader& hdr, const std::string& fil) {
  FIXErrCode = 0;
  FIXHdrCheck(hdr);
  if (FIXErrCode != 0) return;
  fixTrap([&] {
    BinaryFile f(fil, BinaryFile::Mode::ReadWrite);
    hdr.ImgTyp2 = FIXLIB_VERSION;
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(hdr, buf);
    f.writeAt(0, buf, sizeof buf);
    f.close();
  });
}

}  // namespace qlb
