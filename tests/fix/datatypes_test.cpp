/*
 * Checks how rows of float grey values turn into stored bytes for the FixType formats, and what
 * those bytes read back as. The tests go through encode(), which sizes and fills a row buffer, and
 * decode(), which makes floats of such bytes; hex() turns the bytes into comparable text. Expected
 * bytes are written out literally, so an encoder and decoder wrong in the same way would still be
 * caught. Other tests cover row lengths, type names and values that no integer can hold.
 */
#include "fix/datatypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace qlb {
namespace {

// Two lowercase digits per byte in memory order, high half first, so a little-endian word shows
// its low byte first: 40000 is 0x9c40 and comes out as 409c.
std::string hex(const std::vector<uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

std::vector<uint8_t> encode(FixType t, const std::vector<float>& v) {
  // The 0xAA fill makes a byte that the encoder leaves out show up as aa, where a zeroed buffer
  // would pass for a stored zero. The length is the packed one, without slot padding.
  std::vector<uint8_t> out(static_cast<size_t>(fixPackedRowBytes(t, static_cast<int64_t>(v.size()))), 0xAA);
  fixEncodeRow(t, v.data(), static_cast<int32_t>(v.size()), out.data());
  return out;
}

// The column count comes from the caller because the bytes don't fix it: two BINARY bytes may hold
// 9 to 16 columns. The fill of -1 is no expected result in these tests, so a column left unwritten
// fails.
std::vector<float> decode(FixType t, const std::vector<uint8_t>& b, int32_t x) {
  std::vector<float> out(static_cast<size_t>(x), -1.0f);
  fixDecodeRow(t, b.data(), x, out.data());
  return out;
}

// One grey value through one stored unit: the stored bytes (little-endian, as in the file)
// and the grey value it reads back as.
struct Case {
  FixType type;
  float value;
  const char* stored;
  float back;
};

// OCTABYTE at 1e19 stores 0x8ac723000091c000, while the float itself is 0x8ac7230000000000. The
// surplus of 9551872 comes from a fold point slightly below 2^63, and it vanishes on reading
// because floats of that size are 2^40 apart.
TEST(DataTypes, StoredBytesAndValuesReadBack) {
  // RELIEF runs on without a gap where its two scales meet: 2499.94 gives 24999 tenths, 0x61a7,
  // and 2500 gives 2500 + 22500 = 25000, 0x61a8. The top code 32767 therefore means 32767 - 22500
  // = 10267. The LONG limit 0x7fffffffffb72080 is 9223372036850000000, a little under 2^63;
  // CURRENCY stops at the same word, which divided by 10000 reads back as 922337203685000.
  const Case cases[] = {
      // BINARY: one bit, set from 127.5 up; column 1 is the lowest bit.
      {FixType::Binary, 127.4f, "00", 0},
      {FixType::Binary, 127.5f, "01", 255},
      // NONARY: digit = v / 31.875 rounded half to even and kept within 0..8.
      {FixType::Nonary, 15.9375f, "00000000", 0},
      {FixType::Nonary, 47.8125f, "02000000", 63.75f},
      {FixType::Nonary, 300.0f, "08000000", 255},
      {FixType::Nonary, -9999.0f, "00000000", 0},
      // BYTE
      {FixType::Byte, 254.5f, "fe", 254},
      {FixType::Byte, 255.4f, "ff", 255},
      {FixType::Byte, -3.0f, "00", 0},
      {FixType::Byte, 0.5f, "00", 0},
      {FixType::Byte, 1.5f, "02", 2},
      {FixType::Byte, 2.5f, "02", 2},
      {FixType::Byte, -9999.0f, "00", 0},
      // CHAR: unsigned 16 bit.
      {FixType::Char, 70000.0f, "ffff", 65535},
      {FixType::Char, 5e9f, "ffff", 65535},
      {FixType::Char, -1.0f, "0000", 0},
      {FixType::Char, -5e9f, "0000", 0},
      {FixType::Char, 40000.0f, "409c", 40000},
      {FixType::Char, 2.5f, "0200", 2},
      // SHORT
      {FixType::Short, 40000.0f, "ff7f", 32767},
      {FixType::Short, -40000.0f, "0080", -32768},
      {FixType::Short, -9999.0f, "f1d8", -9999},
      {FixType::Short, 1.5f, "0200", 2},
      {FixType::Short, -0.5f, "0000", 0},
      {FixType::Short, -1.5f, "feff", -2},
      // RELIEF: tenths below 2500, shifted integers above.
      {FixType::Relief, 2499.94f, "a761", 2499.9f},
      {FixType::Relief, 2500.0f, "a861", 2500},
      {FixType::Relief, -2501.0f, "579e", -2501},
      {FixType::Relief, -9999.0f, "0d81", -9999},
      {FixType::Relief, 10267.0f, "ff7f", 10267},
      {FixType::Relief, 20000.0f, "ff7f", 10267},
      {FixType::Relief, -20000.0f, "0080", -10268},
      {FixType::Relief, 0.05f, "0100", 0.1f},
      // TETRABYT: unsigned 32 bit.
      {FixType::Tetrabyt, 3e9f, "005ed0b2", 3e9f},
      {FixType::Tetrabyt, -5.0f, "00000000", 0},
      {FixType::Tetrabyt, 4294967296.0f, "ffffffff", 4294967296.0f},
      {FixType::Tetrabyt, 2.5f, "02000000", 2},
      // INTEGER
      {FixType::Integer, 2147483648.0f, "ffffff7f", 2147483648.0f},
      {FixType::Integer, -2147483648.0f, "00000080", -2147483648.0f},
      {FixType::Integer, 0.5f, "00000000", 0},
      {FixType::Integer, 1.5f, "02000000", 2},
      // FIXPOINT: ten-thousandths in 32 bit.
      {FixType::Fixpoint, 12.34567f, "41e20100", 12.3457f},
      {FixType::Fixpoint, 300000.0f, "ffffff7f", 214748.3647f},
      {FixType::Fixpoint, -300000.0f, "00000080", -214748.3648f},
      {FixType::Fixpoint, -9999.0f, "10460afa", -9999},
      {FixType::Fixpoint, 0.25f, "c4090000", 0.25f},
      {FixType::Fixpoint, 3638.0586f, "aa1f2b02", 3638.0586f},
      // SINGLE, DOUBLE, COMPLEX keep every value; COMPLEX stores a zero imaginary part.
      {FixType::Single, -9999.0f, "003c1cc6", -9999},
      {FixType::Double, -9999.0f, "000000008087c3c0", -9999},
      {FixType::Complex, 1.5f, "0000c03f00000000", 1.5f},
      // OCTABYTE: unsigned 64 bit folded at 9.22337203685E+18.
      {FixType::Octabyte, -5.0f, "0000000000000000", 0},
      {FixType::Octabyte, 1e19f, "00c091000023c78a", 1e19f},
      {FixType::Octabyte, 3e19f, "ffffffffffffffff", 18446744073709551616.0f},
      // LONG: the rounded value; 2^63 and beyond store the format's limit.
      {FixType::Long, 12345678.0f, "4e61bc0000000000", 12345678.0f},
      {FixType::Long, 9223372036854775808.0f, "8020b7ffffffff7f", 9223372036854775808.0f},
      {FixType::Long, -1e19f, "80df480000000080", -9223372036854775808.0f},
      {FixType::Long, 2.5f, "0200000000000000", 2},
      // CURRENCY: ten-thousandths in 64 bit.
      {FixType::Currency, -9999.0f, "10460afaffffffff", -9999},
      {FixType::Currency, 1e15f, "8020b7ffffffff7f", 922337203685000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fixTypeName(c.type)) + " " + std::to_string(c.value));
    std::vector<uint8_t> b = encode(c.type, {c.value});
    EXPECT_EQ(hex(b), c.stored);
    EXPECT_EQ(decode(c.type, b, 1)[0], c.back);
  }
}

TEST(DataTypes, RowLengthsAndSlots) {
  struct Row {
    FixType t;
    int64_t x, packed, slot;
  } rows[] = {
      {FixType::Void, 1000, 0, 0},         {FixType::Binary, 260, 33, 64},
      {FixType::Binary, 12, 2, 32},        {FixType::Nonary, 81, 36, 64},
      {FixType::Nonary, 10, 4, 32},        {FixType::Byte, 100, 100, 128},
      {FixType::Short, 1000, 2000, 2016},  {FixType::Relief, 1201, 2402, 2432},
      {FixType::Single, 8, 32, 32},        {FixType::Complex, 3, 24, 32},
      {FixType::Double, 5, 40, 64},        {FixType::Octabyte, 262144, 2097152, 2097152},
  };
  // Packed lengths round up to whole bytes or words: 260 BINARY columns need 33 bytes, 81 NONARY
  // columns nine words or 36 bytes. Slots round up to a multiple of 32, so 33 becomes 64 and 2000
  // becomes 2016, while a row of 32 bytes gets no extra block.
  for (const auto& r : rows) {
    EXPECT_EQ(fixPackedRowBytes(r.t, r.x), r.packed) << fixTypeName(r.t) << " " << r.x;
    EXPECT_EQ(fixRowSlotBytes(r.t, r.x), r.slot) << fixTypeName(r.t) << " " << r.x;
  }
}

TEST(DataTypes, NamesAndKeys) {
  EXPECT_EQ(fixTypeOf("bit"), FixType::Binary);
  EXPECT_EQ(fixTypeOf("BIT", false), std::nullopt);
  EXPECT_EQ(fixTypeOf("tetrabyte"), FixType::Tetrabyt);
  EXPECT_EQ(fixTypeOf("Sin"), FixType::Single);
  EXPECT_EQ(fixTypeOf("123"), std::nullopt);
  EXPECT_EQ(fixTypeOf(""), std::nullopt);
  // Relies on the enumerators running from 0 to kFixTypeCount - 1 without gaps. The round trip
  // also shows that no two types share a name, since each name must lead back to its own type.
  for (int i = 0; i < kFixTypeCount; ++i) {
    auto t = static_cast<FixType>(i);
    EXPECT_EQ(fixTypeOf(fixTypeName(t)), t);
  }
}

TEST(DataTypes, BinaryPacksEightColumnsPerByteLowestFirst) {
  std::vector<float> row(12, 0.0f);
  row[0] = 255;   // byte 1 bit 0
  row[7] = 200;   // byte 1 bit 7
  row[9] = 128;   // byte 2 bit 1
  row[11] = 127;  // clear
  std::vector<uint8_t> b = encode(FixType::Binary, row);
  EXPECT_EQ(hex(b), "8102");
  // Reading back gives 0 or 255 and nothing between: 200 and 128 lay above the threshold of 127.5
  // and return as 255, 127 returns as 0.
  std::vector<float> back = decode(FixType::Binary, b, 12);
  EXPECT_EQ(back[0], 255);
  EXPECT_EQ(back[7], 255);
  EXPECT_EQ(back[9], 255);
  EXPECT_EQ(back[11], 0);
  EXPECT_EQ(back[1], 0);
}

TEST(DataTypes, NonaryWordsTenColumnsLowestDigitFirst) {
  // Digits 1, 0, ..., 0, 8: the word 1 + 8 * 9^9 = 3099363913, stored as -1195603383.
  std::vector<float> row(10, 0.0f);
  row[0] = 31.875f;
  row[9] = 255;
  std::vector<uint8_t> b = encode(FixType::Nonary, row);
  EXPECT_EQ(hex(b), "498abcb8");
  // The same four bytes seen as a signed word: 3099363913 - 2^32 = -1195603383. memcpy takes them
  // in the host's byte order, so this check expects a little-endian machine.
  int32_t signedWord;
  std::memcpy(&signedWord, b.data(), 4);
  EXPECT_EQ(signedWord, -1195603383);
  std::vector<float> back = decode(FixType::Nonary, b, 10);
  EXPECT_EQ(back[0], 31.875f);
  EXPECT_EQ(back[9], 255);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(back[i], 0) << i;

  // A partial last word keeps its unused digits 0.
  std::vector<float> eleven(11, 255.0f);
  std::vector<uint8_t> b2 = encode(FixType::Nonary, eleven);
  EXPECT_EQ(hex(b2).substr(8), "08000000");
}

// Ten columns of 255 make the largest word, 9^10 - 1 = 3486784400, which lies above the
// signed range; every digit must still come back as 8.
TEST(DataTypes, NonaryGroupOfTenWhitesReadsBackWhite) {
  std::vector<float> row(10, 255.0f);
  std::vector<uint8_t> b = encode(FixType::Nonary, row);
  uint32_t w;
  std::memcpy(&w, b.data(), 4);
  EXPECT_EQ(w, 3486784400u);
  for (float v : decode(FixType::Nonary, b, 10)) EXPECT_EQ(v, 255.0f);
}

TEST(DataTypes, ComplexIgnoresTheImaginaryPart) {
  std::vector<uint8_t> b = encode(FixType::Complex, {7.0f, -2.0f});
  float imag = 3.0f;
  // Each column takes 8 bytes, real part first, so offset 4 is the imaginary part of column 1. The
  // encoder wrote 0 there; a 3 must not change the value read.
  std::memcpy(b.data() + 4, &imag, 4);
  std::vector<float> back = decode(FixType::Complex, b, 2);
  EXPECT_EQ(back[0], 7.0f);
  EXPECT_EQ(back[1], -2.0f);
}

TEST(DataTypes, NanStoresZeroInIntegerTypes) {
  const float nan = std::nanf("");
  // Converting NaN to an integer is undefined in C++, so the encoder has to settle it before the
  // cast.
  for (FixType t : {FixType::Byte, FixType::Char, FixType::Short, FixType::Relief,
                    FixType::Tetrabyt, FixType::Integer, FixType::Fixpoint, FixType::Octabyte,
                    FixType::Long, FixType::Currency, FixType::Nonary}) {
    std::vector<uint8_t> b = encode(t, {nan});
    for (uint8_t c : b) EXPECT_EQ(c, 0) << fixTypeName(t);
  }
}

TEST(DataTypes, ByteRowsRoundHalfToEvenAndClampAtEveryPosition) {
  // Rows of every length up to 40, so that each value falls on every place of a vector block
  // and of the tail after it; each byte is the rounded, clamped value.
  struct Case {
    float v;
    uint8_t byte;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{0.5f, 0},       {1.5f, 2},     {2.5f, 2},     {254.5f, 254}, {255.5f, 255}, {254.49f, 254},
                        {-0.5f, 0},      {-0.0f, 0},    {300, 255},    {-1e30f, 0},   {1e30f, 255},  {inf, 255},
                        {-inf, 0},       {std::nanf(""), 0}, {127.5f, 128}, {3.4999f, 3}, {100, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(fixGreyToByte(c.v), c.byte) << c.v;
    for (int32_t n = 1; n <= 40; ++n)
      for (int32_t at = 0; at < n; ++at) {
        std::vector<float> row(static_cast<size_t>(n), 7.0f);
        row[static_cast<size_t>(at)] = c.v;
        // 99 is neither the neighbour value 7 nor one of the expected bytes, so a byte left
        // unwritten fails. The neighbours show whether a special value disturbs other columns of
        // its block.
        std::vector<uint8_t> bytes(static_cast<size_t>(n), 99);
        fixEncodeRow(FixType::Byte, row.data(), n, bytes.data());
        for (int32_t i = 0; i < n; ++i)
          ASSERT_EQ(bytes[static_cast<size_t>(i)], i == at ? c.byte : 7) << c.v << " at " << at << " of " << n;
      }
  }
}

TEST(DataTypes, DoubleBeyondSingleRangeReadsAsLargestSingle) {
  // Converting a double outside float's range is undefined in C++, so the decoder must limit it
  // first. The expected values are the largest finite floats, not infinity.
  double big[2] = {1e300, -1e300};
  std::vector<uint8_t> b(16);
  std::memcpy(b.data(), big, 16);
  std::vector<float> back = decode(FixType::Double, b, 2);
  EXPECT_EQ(back[0], 3.4028234663852886e38f);
  EXPECT_EQ(back[1], -3.4028234663852886e38f);
}

}  // namespace
}  // namespace qlb
