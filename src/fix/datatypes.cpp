/*
 * Converts image rows between memory and the sixteen stored data types. The encoders clamp a grey
 * value to the range of the type, turn NaN into 0 where the type is an integer one, and round half
 * to even; the decoders undo the scaling and packing. fixEncodeRow and fixDecodeRow choose the
 * converter once per row, and two further functions do the same for images held as bytes. The size
 * functions tell how many bytes a row takes, and callers must provide buffers of at least the
 * packed size.
 */
#include "fix/datatypes.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/errors.h"
#include "core/text.h"

namespace qlb {

// put and get copy values with memcpy and SINGLE rows are copied whole, so another byte order
// would need swapping in all these places.
static_assert(std::endian::native == std::endian::little,
              "stored rows are copied as they lie in memory");

namespace {

struct TypeInfo {
  const char* key;
  const char* name;
  FixType type;
};
// The order must follow the numeric values of FixType, because fixTypeName uses the type as an
// index. The three-letter keys must stay distinct, since fixTypeOf takes the first match.
constexpr TypeInfo kTypes[kFixTypeCount] = {
    {"VOI", "VOID", FixType::Void},         {"BIN", "BINARY", FixType::Binary},
    {"NON", "NONARY", FixType::Nonary},     {"BYT", "BYTE", FixType::Byte},
    {"CHA", "CHAR", FixType::Char},         {"SHO", "SHORT", FixType::Short},
    {"REL", "RELIEF", FixType::Relief},     {"TET", "TETRABYT", FixType::Tetrabyt},
    {"INT", "INTEGER", FixType::Integer},   {"FIX", "FIXPOINT", FixType::Fixpoint},
    {"SIN", "SINGLE", FixType::Single},     {"OCT", "OCTABYTE", FixType::Octabyte},
    {"LON", "LONG", FixType::Long},         {"CUR", "CURRENCY", FixType::Currency},
    {"DOU", "DOUBLE", FixType::Double},     {"COM", "COMPLEX", FixType::Complex},
};

// Half-to-even rounding without a library call per value. Adding 1.5 * 2^52 leaves no
// fraction bits, so the hardware's round-to-nearest-even does the work.
inline double rne(double v) {
  // Below 2^51 the sum stays between 2^52 and 2^53, where neighbouring doubles are 1 apart, so 2.5
  // gives 2 and 3.5 gives 4. Larger values and NaN go to nearbyint. The trick needs strict
  // floating point: a compiler allowed to reorder sums would cancel the constant.
  constexpr double kMagic = 6755399441055744.0;
  if (std::fabs(v) < 2251799813685248.0) return (v + kMagic) - kMagic;
  return std::nearbyint(v);
}
// The same for floats of magnitude below 2^22 (the byte range and the NONARY digits).
inline float rneSmall(float v) {
  // This is 1.5 * 2^23, the single-precision counterpart: 126.5 gives 126 and 127.5 gives 128.
  constexpr float kMagic = 12582912.0f;
  return (v + kMagic) - kMagic;
}

// Goes through memcpy because a row buffer of bytes need not be aligned for T. The index i counts
// values, not bytes.
template <class T>
inline void put(uint8_t* dst, int32_t i, T v) {
  std::memcpy(dst + static_cast<size_t>(i) * sizeof(T), &v, sizeof(T));
}
template <class T>
inline T get(const uint8_t* src, int32_t i) {
  T v;
  std::memcpy(&v, src + static_cast<size_t>(i) * sizeof(T), sizeof(T));
  return v;
}

// Limits of the 64-bit types: the decimal numbers the format has always used, not 2^63.
constexpr int64_t kLong64Limit = 9223372036850000000LL;
// Exactly 2^63, the first double too large for int64_t, which is why encodeLong tests it with >=.
// Its negative still fits and is tested with <.
constexpr double kTwo63 = 9223372036854775808.0;
// The doubles nearest to 1.84467440737E+19 and 9.22337203685E+18.
constexpr double kOctaFold = 18446744073699999744.0;
constexpr double kOctaHalf = 9223372036849999872.0;
// The single nearest to 922337203685477, the largest CURRENCY value.
constexpr float kCurrencyMax = 922337180385280.0f;
// The single nearest to 214748.3647, the largest FIXPOINT value.
constexpr float kFixpointMax = 214748.359375f;

// 255 / 8, the distance between the nine grey levels 0 to 8 of a NONARY digit.
constexpr float kNonaryStep = 31.875f;
// Weights of the ten digits in a word. The largest sum is 9^10 - 1 = 3486784400, which fits 32
// bits.
constexpr uint32_t kPow9[10] = {1,      9,       81,       729,       6561,
                                59049,  531441,  4782969,  43046721,  387420489};

inline uint8_t encodeByte(float v) {
  // NaN fails both comparisons and becomes 0.
  float c = v > 255.0f ? 255.0f : (v >= 0.0f ? v : 0.0f);
  return static_cast<uint8_t>(rneSmall(c));
}

// encodeByte over a row. The compiler keeps the comparisons as branches, so the vector form
// is written out: the maximum with 0 gives 0 for NaN as the comparisons do, the rounding is
// rneSmall's.
void encodeByteRow(const float* src, int32_t x, uint8_t* dst) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f), magic = _mm_set1_ps(12582912.0f);
  auto level = [&](const float* p) {
    // The operand order matters: _mm_max_ps returns its second operand when one is NaN, so zero
    // has to stand second.
    const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), zero), top);
    return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(c, magic), magic));
  };
  // Sixteen singles shrink to 16-bit and then to 8-bit values. Both packs saturate, but the values
  // already lie in 0 to 255 and pass unchanged. The last x % 16 values are left to the scalar
  // loop.
  for (; i + 16 <= x; i += 16) {
    const __m128i lo = _mm_packs_epi32(level(src + i), level(src + i + 4));
    const __m128i hi = _mm_packs_epi32(level(src + i + 8), level(src + i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < x; ++i) dst[i] = encodeByte(src[i]);
}

// 100 / 31.875 is about 3.14, so digit 3 is stored and reads back as 95.625. NaN and negative
// values give 0.
inline uint32_t nonaryDigit(float v) {
  float d = v / kNonaryStep;
  d = d > 8.0f ? 8.0f : (d >= 0.0f ? d : 0.0f);
  return static_cast<uint32_t>(rneSmall(d));
}

// Rounded before the limits are tested, so 65535.4 is stored as 65535. The negated comparison also
// catches NaN.
inline uint16_t encodeChar(float v) {
  double n = rne(static_cast<double>(v));
  if (n > 65535.0) return 65535;
  if (!(n >= 0.0)) return 0;
  return static_cast<uint16_t>(n);
}

inline int16_t encodeShort(float v) {
  if (v > 32767.0f) return 32767;
  if (v < -32768.0f) return -32768;
  // NaN passes both limit tests, and casting it to an integer is undefined, so it has to be caught
  // here.
  if (std::isnan(v)) return 0;
  return static_cast<int16_t>(rne(v));
}

inline int16_t encodeRelief(float v) {
  float t = v > 10267.0f ? 10267.0f : (v < -10268.0f ? -10268.0f : v);
  if (std::isnan(t)) return 0;
  if (std::fabs(t) >= 2500.0f) {
    double code = rne(t) + (t > 0 ? 22500.0 : -22500.0);
    return static_cast<int16_t>(code);
  }
  // The product of a single and 10 is exact in double precision.
  return static_cast<int16_t>(rne(static_cast<double>(t) * 10.0));
}

inline uint32_t encodeTetrabyt(float v) {
  // Compared in double because 4294967295 as a single would round up to 2^32, and a value of 2^32
  // would then reach the cast and overflow.
  if (static_cast<double>(v) > 4294967295.0) return 0xFFFFFFFFu;
  if (!(v > 0.0f)) return 0;
  return static_cast<uint32_t>(rne(v));
}

inline int32_t encodeInteger(float v) {
  // Widened for the same reason as in encodeTetrabyt: as a single the upper limit would become
  // 2^31.
  double d = v;
  if (d > 2147483647.0) return 2147483647;
  if (d < -2147483648.0) return INT32_MIN;
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(rne(d));
}

inline int32_t encodeFixpoint(float v) {
  // The limit times 10000 is 2147483593.75, which still fits. The next single, 214748.375, would
  // give 2147483750 and overflow.
  if (v > kFixpointMax) return 2147483647;
  if (v < -kFixpointMax) return INT32_MIN;
  if (std::isnan(v)) return 0;
  // A single times 10000 needs at most 38 bits: the double product is exact.
  return static_cast<int32_t>(rne(static_cast<double>(v) * 10000.0));
}

// Values above kOctaHalf are stored as negative numbers, counted down from kOctaFold, and anything
// above kOctaFold becomes -1. decodeOctabyte adds the fold back. Zero, negative values and NaN
// give 0.
inline int64_t encodeOctabyte(float v) {
  double t = v;
  if (t > kOctaFold) return -1;
  if (t > kOctaHalf) return static_cast<int64_t>(rne(t - kOctaFold));
  if (!(t > 0.0)) return 0;
  return static_cast<int64_t>(rne(t));
}

inline int64_t encodeLong(float v) {
  double d = v;
  if (d >= kTwo63) return kLong64Limit;
  if (d < -kTwo63) return -kLong64Limit;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(rne(d));
}

inline int64_t encodeCurrency(float v) {
  // kCurrencyMax times 10000 is about 9.2233718E+18, just below 2^63, so the cast further down
  // cannot overflow.
  if (v > kCurrencyMax) return kLong64Limit;
  if (v < -kCurrencyMax) return -kLong64Limit;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(rne(static_cast<double>(v) * 10000.0));
}

// The inverse of encodeRelief: 25500 gives 3000 and 123 gives 12.3.
inline float decodeRelief(int16_t s) {
  if (s >= 25000) return static_cast<float>(s - 22500);
  if (s <= -25000) return static_cast<float>(s + 22500);
  return static_cast<float>(s / 10.0);
}

// Takes the unsigned word as signed and adds 2^32 to negatives: the pattern 0x80000000 arrives as
// -2147483648 and gives 2147483648.
inline float decodeTetrabyt(int32_t s) {
  float f = static_cast<float>(s);
  if (f < 0) f = static_cast<float>(static_cast<double>(f) + 4294967296.0);
  return f;
}

// The 64-bit integers are converted directly: a detour through a single-precision quotient
// by 10000 would turn 12345678 into 12345677.
inline float decodeLong(int64_t i) { return static_cast<float>(i); }

inline float decodeOctabyte(int64_t i) {
  if (i >= 0) return static_cast<float>(i);
  return static_cast<float>(static_cast<double>(i) + kOctaFold + 1.0);
}

inline float decodeDouble(double d) {
  // Beyond the single range the largest single of the sign stands in; NaN stays NaN.
  if (d > 3.4028234663852886e38) return 3.4028234663852886e38f;
  // Infinities end up here and in the test above as well.
  if (d < -3.4028234663852886e38) return -3.4028234663852886e38f;
  return static_cast<float>(d);
}

// Splits one NONARY word into its ten digits, lowest first.
inline void nonaryDigits(uint32_t w, uint32_t digits[10]) {
  // The word 12 is 3 + 1 * 9, so the digits are 3, 1 and then zeros.
  for (int k = 0; k < 10; ++k) {
    digits[k] = w % 9;
    w /= 9;
  }
  // What is left above the tenth digit belongs to it (a word of 9^10 or more).
  digits[9] += w * 9;
}

// Clamps and rounds in double so that the value is rounded once: 0.5000000001 gives 1, whereas a
// step through a single would make it 0.5 and then 0.
inline uint8_t clampByteD(double v) {
  double c = v > 255.0 ? 255.0 : (v >= 0.0 ? v : 0.0);
  return static_cast<uint8_t>(rne(c));
}

}  // namespace

// Just the first three letters count, in either case, so "Byte" and "BYT" name the same type. BIT
// is accepted as another name of BINARY when withBit is set, and an unknown name gives nullopt.
std::optional<FixType> fixTypeOf(std::string_view name, bool withBit) {
  std::string key = toUpperText(textLeft(name, 3));
  if (withBit && key == "BIT") return FixType::Binary;
  for (const auto& t : kTypes)
    if (key == t.key) return t.type;
  return std::nullopt;
}

const char* fixTypeName(FixType t) { return kTypes[static_cast<int>(t)].name; }

// Bytes of x values without padding. Partly filled units count in full: 10 BINARY pixels take 2
// bytes, and 25 NONARY pixels take 3 words or 12 bytes.
int64_t fixPackedRowBytes(FixType t, int64_t x) {
  switch (t) {
    case FixType::Void: return 0;
    case FixType::Binary: return (x + 7) / 8;
    case FixType::Nonary: return 4 * ((x + 9) / 10);
    case FixType::Byte: return x;
    case FixType::Char:
    case FixType::Short:
    case FixType::Relief: return 2 * x;
    case FixType::Tetrabyt:
    case FixType::Integer:
    case FixType::Fixpoint:
    case FixType::Single: return 4 * x;
    case FixType::Octabyte:
    case FixType::Long:
    case FixType::Currency:
    case FixType::Double:
    case FixType::Complex: return 8 * x;
  }
  return 0;
}

// Rounds the packed size up to a multiple of 32: 33 BYTE values take a slot of 64, and an empty
// row takes 0.
int64_t fixRowSlotBytes(FixType t, int64_t x) { return (fixPackedRowBytes(t, x) + 31) / 32 * 32; }

// Writes the packed bytes alone; padding up to the row slot is left untouched, and VOID writes
// nothing.
void fixEncodeRow(FixType t, const float* src, int32_t x, uint8_t* dst) {
  switch (t) {
    case FixType::Void: return;
    case FixType::Binary: {
      const int32_t nbytes = (x + 7) / 8;
      for (int32_t i = 0; i < nbytes; ++i) {
        uint8_t byte = 0;
        const int32_t j0 = i * 8;
        const int32_t n = x - j0 < 8 ? x - j0 : 8;
        // Pixel j0 + k goes to bit k, lowest first, and is set from 127.5 upwards. In a partial
        // last byte the unused high bits stay 0.
        for (int32_t k = 0; k < n; ++k)
          if (src[j0 + k] >= 127.5f) byte |= static_cast<uint8_t>(1u << k);
        dst[i] = byte;
      }
      return;
    }
    case FixType::Nonary: {
      const int32_t nwords = (x + 9) / 10;
      for (int32_t i = 0; i < nwords; ++i) {
        uint32_t w = 0;
        const int32_t j0 = i * 10;
        const int32_t n = x - j0 < 10 ? x - j0 : 10;
        // Digit k weighs 9^k, so digits 3 and 1 followed by zeros make the word 12. Places missing
        // in the last word count as 0.
        for (int32_t k = 0; k < n; ++k) w += nonaryDigit(src[j0 + k]) * kPow9[k];
        put<uint32_t>(dst, i, w);
      }
      return;
    }
    case FixType::Byte:
      encodeByteRow(src, x, dst);
      return;
    case FixType::Char:
      for (int32_t i = 0; i < x; ++i) put<uint16_t>(dst, i, encodeChar(src[i]));
      return;
    case FixType::Short:
      for (int32_t i = 0; i < x; ++i) put<int16_t>(dst, i, encodeShort(src[i]));
      return;
    case FixType::Relief:
      for (int32_t i = 0; i < x; ++i) put<int16_t>(dst, i, encodeRelief(src[i]));
      return;
    case FixType::Tetrabyt:
      for (int32_t i = 0; i < x; ++i) put<uint32_t>(dst, i, encodeTetrabyt(src[i]));
      return;
    case FixType::Integer:
      for (int32_t i = 0; i < x; ++i) put<int32_t>(dst, i, encodeInteger(src[i]));
      return;
    case FixType::Fixpoint:
      for (int32_t i = 0; i < x; ++i) put<int32_t>(dst, i, encodeFixpoint(src[i]));
      return;
    case FixType::Single:
      // Copied bit for bit, so NaN and the empty value survive in this type.
      std::memcpy(dst, src, static_cast<size_t>(x) * 4);
      return;
    case FixType::Octabyte:
      for (int32_t i = 0; i < x; ++i) put<int64_t>(dst, i, encodeOctabyte(src[i]));
      return;
    case FixType::Long:
      for (int32_t i = 0; i < x; ++i) put<int64_t>(dst, i, encodeLong(src[i]));
      return;
    case FixType::Currency:
      for (int32_t i = 0; i < x; ++i) put<int64_t>(dst, i, encodeCurrency(src[i]));
      return;
    case FixType::Double:
      for (int32_t i = 0; i < x; ++i) put<double>(dst, i, static_cast<double>(src[i]));
      return;
    case FixType::Complex:
      for (int32_t i = 0; i < x; ++i) {
        put<float>(dst, 2 * i, src[i]);
        // The grey value is the first component of the pair; the second is written as 0 and
        // ignored when decoding.
        put<float>(dst, 2 * i + 1, 0.0f);
      }
      return;
  }
}

void fixDecodeRow(FixType t, const uint8_t* src, int32_t x, float* dst) {
  switch (t) {
    case FixType::Void:
      for (int32_t i = 0; i < x; ++i) dst[i] = 0.0f;
      return;
    case FixType::Binary:
      for (int32_t i = 0; i < x; ++i) dst[i] = ((src[i >> 3] >> (i & 7)) & 1) ? 255.0f : 0.0f;
      return;
    case FixType::Nonary: {
      uint32_t digits[10];
      for (int32_t j0 = 0; j0 < x; j0 += 10) {
        nonaryDigits(get<uint32_t>(src, j0 / 10), digits);
        const int32_t n = x - j0 < 10 ? x - j0 : 10;
        // The tenth digit of a word of 9^10 or more can be 9 to 11, which gives a grey value above
        // 255 here.
        for (int32_t k = 0; k < n; ++k) dst[j0 + k] = static_cast<float>(digits[k]) * kNonaryStep;
      }
      return;
    }
    case FixType::Byte:
      for (int32_t i = 0; i < x; ++i) dst[i] = src[i];
      return;
    case FixType::Char:
      for (int32_t i = 0; i < x; ++i) dst[i] = get<uint16_t>(src, i);
      return;
    case FixType::Short:
      for (int32_t i = 0; i < x; ++i) dst[i] = get<int16_t>(src, i);
      return;
    case FixType::Relief:
      for (int32_t i = 0; i < x; ++i) dst[i] = decodeRelief(get<int16_t>(src, i));
      return;
    case FixType::Tetrabyt:
      for (int32_t i = 0; i < x; ++i) dst[i] = decodeTetrabyt(get<int32_t>(src, i));
      return;
    case FixType::Integer:
      for (int32_t i = 0; i < x; ++i) dst[i] = static_cast<float>(get<int32_t>(src, i));
      return;
    case FixType::Fixpoint:
      // Divided in double precision: a detour through a single would lose the last digit
      // of values above 1677.7216.
      for (int32_t i = 0; i < x; ++i)
        dst[i] = static_cast<float>(static_cast<double>(get<int32_t>(src, i)) / 10000.0);
      return;
    case FixType::Single:
      std::memcpy(dst, src, static_cast<size_t>(x) * 4);
      return;
    case FixType::Octabyte:
      for (int32_t i = 0; i < x; ++i) dst[i] = decodeOctabyte(get<int64_t>(src, i));
      return;
    case FixType::Long:
      for (int32_t i = 0; i < x; ++i) dst[i] = decodeLong(get<int64_t>(src, i));
      return;
    case FixType::Currency:
      for (int32_t i = 0; i < x; ++i)
        dst[i] = static_cast<float>(static_cast<double>(get<int64_t>(src, i)) / 10000.0);
      return;
    case FixType::Double:
      for (int32_t i = 0; i < x; ++i) dst[i] = decodeDouble(get<double>(src, i));
      return;
    case FixType::Complex:
      for (int32_t i = 0; i < x; ++i) dst[i] = get<float>(src, 2 * i);
      return;
  }
}

uint8_t fixGreyToByte(float v) { return encodeByte(v); }

// Integer types are clamped in their own type, without a detour through a single. Types with
// fractions are rounded half to even after clamping.
void fixDecodeRowToBytes(FixType t, const uint8_t* src, int32_t x, uint8_t* dst) {
  switch (t) {
    case FixType::Void:
      std::memset(dst, 0, static_cast<size_t>(x));
      return;
    case FixType::Binary:
      for (int32_t i = 0; i < x; ++i) dst[i] = ((src[i >> 3] >> (i & 7)) & 1) ? 255 : 0;
      return;
    case FixType::Nonary: {
      // The multiples of 31.875 rounded half to even, for instance 4 * 31.875 = 127.5 gives 128
      // and 5 * 31.875 = 159.375 gives 159.
      static constexpr uint8_t kLevel[9] = {0, 32, 64, 96, 128, 159, 191, 223, 255};
      uint32_t digits[10];
      for (int32_t j0 = 0; j0 < x; j0 += 10) {
        nonaryDigits(get<uint32_t>(src, j0 / 10), digits);
        const int32_t n = x - j0 < 10 ? x - j0 : 10;
        for (int32_t k = 0; k < n; ++k) {
          // The table has nine entries, and the tenth digit of a word of 9^10 or more exceeds 8,
          // so such a word raises an error instead of reading past the end.
          if (digits[k] > 8) raiseSubscriptOutOfRange();
          dst[j0 + k] = kLevel[digits[k]];
        }
      }
      return;
    }
    case FixType::Byte:
      std::memcpy(dst, src, static_cast<size_t>(x));
      return;
    case FixType::Char:
      for (int32_t i = 0; i < x; ++i) {
        uint16_t s = get<uint16_t>(src, i);
        dst[i] = s > 255 ? 255 : static_cast<uint8_t>(s);
      }
      return;
    case FixType::Tetrabyt:
      for (int32_t i = 0; i < x; ++i) {
        uint32_t s = get<uint32_t>(src, i);
        dst[i] = s > 255 ? 255 : static_cast<uint8_t>(s);
      }
      return;
    case FixType::Octabyte:
      for (int32_t i = 0; i < x; ++i) {
        // Read as unsigned, so the patterns fixDecodeRow sees as negative are large here and
        // become 255.
        uint64_t s = get<uint64_t>(src, i);
        dst[i] = s > 255 ? 255 : static_cast<uint8_t>(s);
      }
      return;
    case FixType::Short:
      for (int32_t i = 0; i < x; ++i) {
        int16_t s = get<int16_t>(src, i);
        dst[i] = s > 255 ? 255 : (s < 0 ? 0 : static_cast<uint8_t>(s));
      }
      return;
    case FixType::Integer:
      for (int32_t i = 0; i < x; ++i) {
        int32_t s = get<int32_t>(src, i);
        dst[i] = s > 255 ? 255 : (s < 0 ? 0 : static_cast<uint8_t>(s));
      }
      return;
    case FixType::Long:
      for (int32_t i = 0; i < x; ++i) {
        int64_t s = get<int64_t>(src, i);
        dst[i] = s > 255 ? 255 : (s < 0 ? 0 : static_cast<uint8_t>(s));
      }
      return;
    case FixType::Relief:
      for (int32_t i = 0; i < x; ++i) {
        int16_t s = get<int16_t>(src, i);
        // 2550 tenths are 255, and the codes from 25000 on, which hold whole values, lie above
        // this cap. They need no decoding of their own.
        int c = s > 2550 ? 2550 : (s < 0 ? 0 : s);
        dst[i] = static_cast<uint8_t>(rne(c / 10.0));
      }
      return;
    case FixType::Fixpoint:
      for (int32_t i = 0; i < x; ++i) {
        int32_t s = get<int32_t>(src, i);
        // 255 in steps of 1 / 10000. Clamping first keeps the quotient within a byte.
        int32_t c = s > 2550000 ? 2550000 : (s < 0 ? 0 : s);
        dst[i] = static_cast<uint8_t>(rne(c / 10000.0));
      }
      return;
    case FixType::Currency:
      for (int32_t i = 0; i < x; ++i)
        dst[i] = encodeByte(static_cast<float>(static_cast<double>(get<int64_t>(src, i)) / 10000.0));
      return;
    case FixType::Single:
      for (int32_t i = 0; i < x; ++i) dst[i] = encodeByte(get<float>(src, i));
      return;
    case FixType::Double:
      for (int32_t i = 0; i < x; ++i) dst[i] = clampByteD(get<double>(src, i));
      return;
    case FixType::Complex:
      for (int32_t i = 0; i < x; ++i) dst[i] = encodeByte(get<float>(src, 2 * i));
      return;
  }
}

void fixEncodeRowFromBytes(FixType t, const uint8_t* src, int32_t x, uint8_t* dst) {
  // Converted in blocks whose length is a multiple of 8 and of 10, so that BINARY bytes
  // and NONARY words never straddle two blocks.
  constexpr int32_t kBlock = 1040;
  // One block of greys on the stack, so a row of any length needs no allocation.
  float grey[kBlock];
  for (int32_t j0 = 0; j0 < x; j0 += kBlock) {
    const int32_t n = x - j0 < kBlock ? x - j0 : kBlock;
    for (int32_t k = 0; k < n; ++k) grey[k] = src[j0 + k];
    // Since j0 is a multiple of 8 and 10, the packed size of the pixels before it is exactly the
    // offset of this block: at j0 = 1040 that is 130 bytes for BINARY and 416 for NONARY.
    fixEncodeRow(t, grey, n, dst + fixPackedRowBytes(t, j0));
  }
}

}  // namespace qlb
