#pragma once
// How much memory the machine can still give. Sizes that come from a file or a dialog are
// held against it before anything is allocated: with overcommitting systems an allocation
// far beyond it succeeds at first and the process is killed when the pages are touched.

#include <cstdint>
#include <string_view>

namespace qlb {

// Memory available now plus free swap, in bytes (the physical memory where the system does
// not tell).
uint64_t availableMemoryBytes();

// Pretends the machine had this many bytes available; 0 returns to the real figure. Lets
// tests show the refusal without using up the machine.
void setAvailableMemoryOverride(uint64_t bytes);

// Raises std::bad_alloc (the out-of-memory failure, code 50) when a block of this many
// bytes cannot be had.
void requireMemory(uint64_t bytes);

// Bytes the system holds free in blocks smaller than `blockBytes` (a power of two pages) and
// in blocks of at least that size, by the table of free blocks per order that Linux shows in
// /proc/buddyinfo; 0 where it does not. A large image decides by them whether to ask for
// 2 MB pages (see the matrix's allocation).
struct FreeBlocks {
  uint64_t below = 0;
  uint64_t atLeast = 0;
};
FreeBlocks freeBlocks(uint64_t blockBytes);
// The same figures from the text of such a table, for a page of `pageBytes`.
FreeBlocks freeBlocks(std::string_view buddyInfo, uint64_t pageBytes, uint64_t blockBytes);

}  // namespace qlb
