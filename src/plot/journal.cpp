/*
 * Keeps old accumulator pixels in one flat table and writes them back a stroke at a time.
 * PLTJournalOpen allocates the table, PLTJournalRoom tells how many entries still fit, and
 * PLTJournalMark ends a stroke. PLTJournalUndo walks down from PLTJournalPos, the top entry shared
 * by them all, until it meets the previous marker.
 */
#include "plot/journal.h"

#include <cmath>
#include <new>

#include "registers/registers.h"

namespace qlb {

PLTJournalTable PLTJournal;
int16_t PLTJournalOn = 0;
int32_t PLTJournalPos = 0;
int32_t PLTJournalSize = 4000000;
std::array<double, 2> PLTCursor = {0, 0};
std::array<double, 2> PLTLastControl = {0, 0};

bool PLTJournalTable::allocate(int64_t entries, int32_t fields) {
  release();
  if (entries < 0 || fields < 1) return false;
  const uint64_t count = static_cast<uint64_t>(entries) * static_cast<uint64_t>(fields);
  // Keeps the byte size within size_t. With 4000000 entries and 5 fields (three bands) the table
  // takes 20000000 floats, 80 MB.
  if (count > SIZE_MAX / sizeof(float)) return false;
  // new[] of float leaves the values as they come: no pass over gigabytes of zeros.
  float* data = new (std::nothrow) float[count == 0 ? 1 : count];
  if (data == nullptr) return false;
  data_.reset(data);
  entries_ = entries;
  fields_ = fields;
  return true;
}

void PLTJournalTable::release() {
  data_.reset(new float[1]{0});
  entries_ = 1;
  fields_ = 1;
}

void PLTJournalOpen(const FIXMatrix& M) {
  if (PLTJournalOn == -1) return;
  // A matrix without dimensions counts as 0 bands; the two fields left still hold a marker.
  const int32_t bands = M.hasDims() && M.ubound(3) >= 1 ? M.ubound(3) : 0;
  const int64_t entries = PLTJournalSize > 0 ? PLTJournalSize : 0;
  if (!PLTJournal.allocate(entries, bands + 2)) {
    PLTJournal.release();
    return;
  }
  PLTJournalPos = 0;
  PLTJournalOn = -1;
}

void PLTJournalClose() {
  PLTJournal.release();
  PLTJournalPos = 0;
  PLTJournalOn = 0;
}

int64_t PLTJournalRoom(const FIXMatrix& M) {
  if (PLTJournalOn == 0 || &M != &RM00) return 0;
  const int64_t limit = PLTJournalSize < PLTJournal.capacity() ? PLTJournalSize : PLTJournal.capacity();
  return limit > PLTJournalPos ? limit - PLTJournalPos : 0;
}

void PLTJournalMark() {
  if (PLTJournalOn == 0) return;
  const int64_t limit = PLTJournalSize < PLTJournal.capacity() ? PLTJournalSize : PLTJournal.capacity();
  // A marker skipped here joins its stroke to the next one, and one undo then takes back both.
  if (limit - PLTJournalPos < 5) return;
  float* e = PLTJournal.entry(++PLTJournalPos);
  e[0] = static_cast<float>(PLTCursor[0]);
  e[1] = static_cast<float>(PLTCursor[1]);
  e = PLTJournal.entry(++PLTJournalPos);
  e[0] = static_cast<float>(PLTLastControl[0]);
  e[1] = static_cast<float>(PLTLastControl[1]);
  e = PLTJournal.entry(++PLTJournalPos);
  e[0] = kJournalMarker;
  e[1] = 1;
}

namespace {

// A marker is known by its last entry; p >= 3 keeps the two point entries below it inside the
// table.
bool isMarker(int64_t p) { return p >= 3 && PLTJournal.entry(p)[0] == kJournalMarker; }

// Writes the recorded values of a pixel entry back into the accumulator. An entry whose
// place lies outside the accumulator (a smaller image loaded since) is passed over, as are
// bands the table has no field for.
void restore(const float* e) {
  const double x = std::nearbyint(e[0]);
  const double y = std::nearbyint(e[1]);
  if (!RM00.hasDims()) return;
  // Tested as doubles before the casts to int, and negated so that a NaN is passed over too.
  if (!(x >= RM00.lbound(1) && x <= RM00.ubound(1) && y >= RM00.lbound(2) && y <= RM00.ubound(2)))
    return;
  const int32_t lastBand = RM00.ubound(3) < PLTJournal.fields() - 2 ? RM00.ubound(3)
                                                                    : PLTJournal.fields() - 2;
  const int firstBand = RM00.lbound(3) > 1 ? RM00.lbound(3) : 1;
  for (int32_t b = firstBand; b <= lastBand; ++b)
    RM00(static_cast<int>(x), static_cast<int>(y), b) = e[1 + b];
  RMAccChanged = -1;
}

}  // namespace

void PLTJournalUndo() {
  if (PLTJournalOn == 0 || PLTJournalPos < 1) return;
  int64_t p = PLTJournalPos;
  // The top marker only ends the stroke to be undone. With markers at 1-3 and 9-11 and pixels at
  // 4-8, p goes from 11 to 8, entries 8 to 4 are restored, and the marker at 3 stops the walk.
  if (isMarker(p)) p -= 3;
  while (p >= 1) {
    if (isMarker(p)) {
      const float* control = PLTJournal.entry(p - 1);
      const float* cursor = PLTJournal.entry(p - 2);
      PLTLastControl = {control[0], control[1]};
      PLTCursor = {cursor[0], cursor[1]};
      PLTJournalPos = static_cast<int32_t>(p);
      return;
    }
    // Going downwards, a pixel recorded twice in the stroke ends with its oldest value.
    restore(PLTJournal.entry(p));
    --p;
  }
  PLTJournalPos = 0;
}

void resetPlotJournal() {
  PLTJournalClose();
  PLTCursor = {0, 0};
  PLTLastControl = {0, 0};
}

}  // namespace qlb
