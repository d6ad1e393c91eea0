#pragma once
// The 16 data types of Fix files: how one row of grey values (32-bit floats in memory) is
// packed into stored bytes and back, and how long a stored row and its slot are.
//
// Stored rows are little-endian. A row of X values takes B packed bytes; in a Fix file it
// sits in a slot of L bytes (B rounded up to a multiple of 32), so that every row starts on
// a 32-byte boundary. Row r of band b begins at 512 + ((b - 1) * Y + (r - 1)) * L.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qlb {

enum class FixType : uint8_t {
  Void,
  Binary,
  Nonary,
  Byte,
  Char,
  Short,
  Relief,
  Tetrabyt,
  Integer,
  Fixpoint,
  Single,
  Octabyte,
  Long,
  Currency,
  Double,
  Complex,
};

inline constexpr int kFixTypeCount = 16;

// The type of a data-type name or of its first three letters, any case ("BIT" counts as
// BINARY only with withBit, as the header check takes it). Empty when unknown.
std::optional<FixType> fixTypeOf(std::string_view name, bool withBit = true);
// Canonical name as the header holds it ("TETRABYT", "OCTABYTE", ...).
const char* fixTypeName(FixType t);

// Packed bytes B of a row of x values.
int64_t fixPackedRowBytes(FixType t, int64_t x);
// Slot length L of a row in a Fix file: B rounded up to a multiple of 32.
int64_t fixRowSlotBytes(FixType t, int64_t x);

// Packs x grey values into the B bytes at dst (the bytes of the row are all written;
// unused bits of a last partial BINARY byte or NONARY word are 0). Never fails: values
// beyond a type's range are clipped, integers are rounded half to even; NaN stores 0.
void fixEncodeRow(FixType t, const float* src, int32_t x, uint8_t* dst);
// Unpacks the B bytes at src into x grey values.
void fixDecodeRow(FixType t, const uint8_t* src, int32_t x, float* dst);

// Byte images: unpacks a stored row into bytes (each value decoded as above, then clamped
// to 0..255 and rounded half to even; NaN gives 0, DOUBLE is rounded from the double
// itself). A NONARY word of 9^10 or more, which no writer produces, raises a run-time
// failure.
void fixDecodeRowToBytes(FixType t, const uint8_t* src, int32_t x, uint8_t* dst);
// Packs a row of bytes: each type stores exactly what fixEncodeRow stores for the grey
// value of the byte.
void fixEncodeRowFromBytes(FixType t, const uint8_t* src, int32_t x, uint8_t* dst);

// A grey value as a byte: clamped to 0..255, rounded half to even, NaN 0.
uint8_t fixGreyToByte(float v);

}  // namespace qlb
