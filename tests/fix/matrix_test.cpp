#include "fix/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <new>
#include <utility>

#include "core/errors.h"
#include "core/memory.h"

namespace qlb {
namespace {

// Re-dimensioning to the same element count reuses the buffer; it must still come back
// all zero with the new bounds.
TEST(Matrix, RedimToTheSameCountClearsAndTakesTheNewBounds) {
  FIXMatrix m;
  m.redimImage(4, 6, 2);
  m.fill(7.0f);
  m.redim(1, 36, 1, 22, 1, 2);  // 36 * 22 * 2 = (4 + 32) * (6 + 32) * 2 is not equal: new buffer
  EXPECT_EQ(m(36, 22, 2), 0.0f);
  m.fill(5.0f);
  m.redim(0, 35, -1, 20, 3, 4);  // same count, other bounds
  EXPECT_EQ(m.lbound(1), 0);
  EXPECT_EQ(m.ubound(2), 20);
  EXPECT_EQ(m.lbound(3), 3);
  for (size_t i = 0; i < m.count(); ++i) ASSERT_EQ(m.data()[i], 0.0f) << i;
  EXPECT_EQ(m(35, 20, 4), 0.0f);
}


// A 3 x 2 x 2 image with distinct values.
FIXMatrix numbered() {
  FIXMatrix m;
  m.redimImage(3, 2, 2);
  for (size_t i = 0; i < m.count(); ++i) m.data()[i] = static_cast<float>(i);
  return m;
}

bool holdsNumbers(const FIXMatrix& m) {
  for (size_t i = 0; i < m.count(); ++i)
    if (m.data()[i] != static_cast<float>(i)) return false;
  return m.count() > 0;
}

// A shared buffer stays with the matrix that is not written: every way of writing one of
// the two must leave the other's pixels as they were, whichever of the two is written.
TEST(Matrix, SharedPixelsChangeOnlyInTheMatrixWritten) {
  const std::pair<const char*, std::function<void(FIXMatrix&)>> writes[] = {
      {"element", [](FIXMatrix& m) { m(1, 1, 1) = -1; }},
      {"checked element", [](FIXMatrix& m) { m.at(3, 2, 2) = -1; }},
      {"row", [](FIXMatrix& m) { m.row(1, 2)[20] = -1; }},
      {"pointer", [](FIXMatrix& m) { *m.ptr(2, 1, 1) = -1; }},
      {"data", [](FIXMatrix& m) { m.data()[0] = -1; }},
      {"fill", [](FIXMatrix& m) { m.fill(-1); }},
      {"redim to the same count", [](FIXMatrix& m) { m.redimImage(3, 2, 2); }},
      {"redim to another count", [](FIXMatrix& m) { m.redimImage(5, 2, 2); }},
      {"erase", [](FIXMatrix& m) { m.erase(); }},
      {"copy over", [](FIXMatrix& m) { m = FIXMatrix(1, 3, 1, 3, 1, 1); }},
  };
  for (const auto& [name, write] : writes) {
    for (bool writeTheCopy : {false, true}) {
      SCOPED_TRACE(std::string(name) + (writeTheCopy ? ", copy written" : ", original written"));
      FIXMatrix original = numbered();
      FIXMatrix copy;
      copy.redim(0, 1, 0, 1, 0, 1);
      copy.share(original);
      EXPECT_TRUE(copy.sharesBufferWith(original));
      EXPECT_TRUE(copy == original);
      EXPECT_EQ(copy.ubound(1), 19);
      FIXMatrix& written = writeTheCopy ? copy : original;
      const FIXMatrix& kept = writeTheCopy ? original : copy;
      write(written);
      EXPECT_FALSE(written.sharesBufferWith(kept));
      EXPECT_TRUE(holdsNumbers(kept));
      EXPECT_EQ(kept.ubound(1), 19);
      if (std::string(name) == "redim to the same count") {
        for (size_t i = 0; i < written.count(); ++i) ASSERT_EQ(std::as_const(written).data()[i], 0.0f) << i;
      }
    }
  }
}

// A band shared out of an image holds that band's pixels and the image's bounds; whichever
// of the two is written, or dropped, the other keeps its pixels.
TEST(Matrix, ASharedBandAndItsImageChangeOnlyInTheMatrixWritten) {
  // Band 2 of numbered() holds the numbers from one band's count on.
  const auto holdsBand2 = [](const FIXMatrix& m) {
    for (size_t i = 0; i < m.count(); ++i)
      if (m.data()[i] != static_cast<float>(m.count() + i)) return false;
    return m.count() > 0;
  };
  const std::pair<const char*, std::function<void(FIXMatrix&)>> writes[] = {
      {"element", [](FIXMatrix& m) { m(1, 1, 1) = -1; }},
      {"fill", [](FIXMatrix& m) { m.fill(-1); }},
      {"redim to the same count", [](FIXMatrix& m) { m.redimImage(3, 2, 1); }},
      {"redim to another count", [](FIXMatrix& m) { m.redimImage(5, 2, 2); }},
      {"erase", [](FIXMatrix& m) { m.erase(); }},
      {"shared with another", [](FIXMatrix& m) { m.share(FIXMatrix(1, 3, 1, 3, 1, 1)); }},
  };
  for (const auto& [name, write] : writes) {
    for (bool writeTheBand : {false, true}) {
      SCOPED_TRACE(std::string(name) + (writeTheBand ? ", band written" : ", image written"));
      FIXMatrix image = numbered();
      FIXMatrix band = numbered();
      band.shareBand(image, 2);
      EXPECT_TRUE(band.sharesBufferWith(image));
      const std::array<int, 6> bounds{band.lbound(1), band.ubound(1), band.lbound(2),
                                      band.ubound(2), band.lbound(3), band.ubound(3)};
      EXPECT_EQ(bounds, (std::array<int, 6>{-15, 19, -15, 18, 1, 1}));
      EXPECT_EQ(band.count(), image.bandStride());
      EXPECT_TRUE(holdsBand2(band));
      EXPECT_EQ(band(3, 2, 1), image(3, 2, 2));
      band.shareBand(image, 2);  // sharing again what is shared changes nothing
      write(writeTheBand ? band : image);
      EXPECT_FALSE(band.sharesBufferWith(image));
      if (writeTheBand) {
        EXPECT_TRUE(holdsNumbers(image));
      } else {
        EXPECT_TRUE(holdsBand2(band));
        // The last holder of the image's buffer writes it in place, band and all.
        band(1, 1, 1) = 5;
        EXPECT_EQ(band(1, 1, 1), 5.0f);
      }
    }
  }
  // Passed on: a share of the band, a copy and a move hold the band too, also once the image
  // is gone; a band beyond the image's bands is refused.
  FIXMatrix image = numbered();
  FIXMatrix band, copy, moved;
  band.shareBand(image, 1);
  copy.share(band);
  image.erase();
  EXPECT_TRUE(copy.sharesBufferWith(band));
  FIXMatrix deep = copy;
  moved = std::move(band);
  EXPECT_TRUE(holdsNumbers(copy));
  EXPECT_TRUE(holdsNumbers(deep));
  EXPECT_TRUE(holdsNumbers(moved));
  EXPECT_TRUE(copy == moved);
  FIXMatrix own = numbered();
  own.shareBand(own, 2);  // a matrix's own band
  EXPECT_TRUE(holdsBand2(own));
  EXPECT_EQ(own.ubound(3), 1);
  EXPECT_THROW(band.shareBand(copy, 2), QlbFailure);
  EXPECT_THROW(band.shareBand(FIXMatrix(), 1), QlbFailure);
  EXPECT_FALSE(band.hasDims());
}

// Reading through a const matrix keeps the buffer shared, and a pointer read from the
// matrix that is then written elsewhere still shows the old pixels.
TEST(Matrix, ReadingKeepsTheBufferShared) {
  FIXMatrix a = numbered();
  FIXMatrix b;
  b.share(a);
  const FIXMatrix& view = a;
  const float* before = view.row(1, 1);
  EXPECT_EQ(view.at(3, 2, 2), std::as_const(b).at(3, 2, 2));
  EXPECT_EQ(std::as_const(b)(2, 2, 1), view(2, 2, 1));
  EXPECT_TRUE(a.sharesBufferWith(b));
  const float old = before[16];
  a.row(1, 1)[16] = 1e6f;
  EXPECT_EQ(before[16], old);
  EXPECT_EQ(b(1, 1, 1), old);
  EXPECT_EQ(a(1, 1, 1), 1e6f);
  EXPECT_FALSE(a == b);
}

// Deep copies, moves and swaps of a shared matrix: each matrix holds its own pixels after.
TEST(Matrix, CopiesMovesAndSwapsOfASharedMatrix) {
  FIXMatrix a = numbered();
  FIXMatrix b;
  b.share(a);
  FIXMatrix deep = b;
  EXPECT_FALSE(deep.sharesBufferWith(b));
  deep.fill(0);
  EXPECT_TRUE(holdsNumbers(a));

  FIXMatrix moved = std::move(b);
  EXPECT_TRUE(moved.sharesBufferWith(a));
  FIXMatrix other(1, 4, 1, 4, 1, 1);
  other.swap(moved);
  EXPECT_TRUE(other.sharesBufferWith(a));
  EXPECT_EQ(moved.count(), 16u);
  other.fill(9);
  EXPECT_TRUE(holdsNumbers(a));
  EXPECT_EQ(other(1, 1, 1), 9.0f);

  // Sharing three ways, then each one written or dropped in turn.
  FIXMatrix c, d;
  c.share(a);
  d.share(c);
  EXPECT_TRUE(d.sharesBufferWith(a));
  a(1, 1, 1) = -5;
  EXPECT_TRUE(holdsNumbers(c));
  EXPECT_TRUE(c.sharesBufferWith(d));
  c.erase();
  EXPECT_TRUE(holdsNumbers(d));
  d(1, 1, 1) = -6;  // the last holder writes its buffer in place
  EXPECT_EQ(d(1, 1, 1), -6.0f);
  EXPECT_EQ(a(1, 1, 1), -5.0f);

  // Sharing with itself or an empty matrix.
  a.share(a);
  EXPECT_EQ(a(1, 1, 1), -5.0f);
  FIXMatrix empty;
  a.share(empty);
  EXPECT_FALSE(a.hasDims());
}

// The buffer a matrix gives up for a shared one goes to the next buffer of its size,
// cleared where a clear one is asked for; a share that the memory check refuses leaves the
// matrix as it was.
TEST(Matrix, ShareHandsItsOldBufferOnAndIsRefusedWithoutMemory) {
  FIXMatrix a = numbered();
  FIXMatrix undo = numbered();
  undo.fill(3);
  const float* old = std::as_const(undo).data();
  undo.share(a);
  FIXMatrix target;
  target.redimImage(3, 2, 2);
  EXPECT_EQ(std::as_const(target).data(), old);
  for (size_t i = 0; i < target.count(); ++i) ASSERT_EQ(target.data()[i], 0.0f) << i;
  a(1, 1, 1) = 8;  // the write needs a buffer of its own
  EXPECT_TRUE(holdsNumbers(undo));
  FIXMatrix::dropSpareBuffer();

  FIXMatrix big;
  big.redimImage(2100, 2100, 1);  // above the 16 MB from which memory is looked at
  FIXMatrix small;
  small.redimImage(1, 1, 1);
  small.fill(4);
  setAvailableMemoryOverride(1 << 20);
  EXPECT_THROW(small.share(big), std::bad_alloc);
  setAvailableMemoryOverride(0);
  EXPECT_EQ(small.ubound(1), 17);
  EXPECT_EQ(small(1, 1, 1), 4.0f);
  FIXMatrix sameSize;
  sameSize.redimImage(2100, 2100, 1);
  setAvailableMemoryOverride(1 << 20);
  sameSize.share(big);  // its own buffer has the size already: nothing more is asked for
  setAvailableMemoryOverride(0);
  EXPECT_TRUE(sameSize.sharesBufferWith(big));
  FIXMatrix::dropSpareBuffer();
}

// Large buffers get their pages when they are made: a new image of that size must still
// come back all zero, whether its buffer is new or the one a share gave up, and writing
// it must not reach a neighbour.
// Blocks of the asked size or larger on one side, smaller ones on the other: here orders 9
// and 10 of 4 KB pages against orders 0 to 8.
TEST(Matrix, FreeBlocksAreCountedFromTheSystemTable) {
  const char* table =
      "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
      "Node 0, zone    DMA32   3916   1790    642    289    242    197    154    118    104    112    616 \n"
      "Node 0, zone   Normal  40101  42980  18329   8654   2967   2526   3937   1830    825    166   1334 \n";
  constexpr uint64_t kKB = 1024, kMB = kKB * kKB;
  const uint64_t small = (3916 + 40101) * 4 * kKB + (1790 + 42980) * 8 * kKB + (642 + 18329) * 16 * kKB +
                         (289 + 8654) * 32 * kKB + (242 + 2967) * 64 * kKB + (197 + 2526) * 128 * kKB +
                         (154 + 3937) * 256 * kKB + (118 + 1830) * 512 * kKB + (1 + 104 + 825) * kMB;
  const uint64_t large = (1 + 112 + 166) * 2 * kMB + (3 + 616 + 1334) * 4 * kMB;
  const struct {
    uint64_t block, below, atLeast;
  } cases[] = {
      {2 * kMB, small, large},
      {4 * kMB, small + (1 + 112 + 166) * 2 * kMB, (3 + 616 + 1334) * 4 * kMB},
      {8 * kMB, small + large, 0},
      {4 * kKB, 0, small + large},
  };
  for (const auto& c : cases) {
    const FreeBlocks f = freeBlocks(table, 4096, c.block);
    EXPECT_EQ(f.below, c.below) << c.block;
    EXPECT_EQ(f.atLeast, c.atLeast) << c.block;
  }
  EXPECT_EQ(freeBlocks("", 4096, 2 * kMB).atLeast, 0u);
  EXPECT_EQ(freeBlocks("", 4096, 2 * kMB).below, 0u);
  const FreeBlocks cut = freeBlocks("Node 0, zone Normal 5 x 7\n", 4096, 8192);
  EXPECT_EQ(cut.below, 5u * 4096);
  EXPECT_EQ(cut.atLeast, 0u);
}

TEST(Matrix, LargeNewImagesComeBackZero) {
  FIXMatrix a, b;
  a.redimImage(2100, 2100, 1);  // above 16 MB
  b.redimImage(2101, 2100, 1);
  for (const FIXMatrix* m : {&a, &b})
    for (size_t i = 0; i < m->count(); ++i) ASSERT_EQ(m->data()[i], 0.0f) << i;
  a.fill(1.0f);
  b.fill(2.0f);
  FIXMatrix undo;
  undo.redimImage(2100, 2100, 1);
  undo.fill(3.0f);
  undo.share(a);  // its buffer of 3s goes to the next image of the size
  FIXMatrix c;
  c.redimImage(2100, 2100, 1);
  for (size_t i = 0; i < c.count(); ++i) ASSERT_EQ(std::as_const(c).data()[i], 0.0f) << i;
  EXPECT_EQ(a(2116, 2116, 1), 1.0f);
  EXPECT_EQ(b(-15, -15, 1), 2.0f);
  EXPECT_EQ(undo(1, 1, 1), 1.0f);
  FIXMatrix::dropSpareBuffer();
}

}  // namespace
}  // namespace qlb
