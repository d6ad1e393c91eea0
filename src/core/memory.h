#pragma once
// How much memory the machine can still give. Sizes that come from a file or a dialog are
// held against it before anything is allocated: with overcommitting systems an allocation
// far beyond it succeeds at first and the process is killed when the pages are touched.

#include <cstdint>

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

}  // namespace qlb
