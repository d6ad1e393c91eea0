#pragma once
// The undo journal of interactive strokes: the old grey values of every pixel the plotting
// tips change in the accumulator while the journal is open, divided into strokes by stroke
// markers, so that the last stroke can be taken back. A flat table filled from the front.
//
// Entry kinds: a pixel entry holds the column and row written and the old value of each
// band; a stroke marker is three entries: PLTCursor, PLTLastControl, then (-9999, 1).

#include <array>
#include <cstdint>
#include <memory>

#include "fix/matrix.h"

namespace qlb {

// The table: entries 1 .. capacity(), each of fields 1 .. fields() (column, row, then one
// old value per band of the register it was opened on).
class PLTJournalTable {
 public:
  // A table of that many entries and fields; the contents are left as the allocator gives
  // them, since every entry is written before it is read. False (and no table) when the
  // memory is not there.
  bool allocate(int64_t entries, int32_t fields);
  // Back to a single entry of a single field.
  void release();
  int64_t capacity() const { return entries_; }
  int32_t fields() const { return fields_; }
  // Field 1 of entry n (1-based); the fields of an entry follow each other.
  float* entry(int64_t n) { return data_.get() + (n - 1) * fields_; }
  const float* entry(int64_t n) const { return data_.get() + (n - 1) * fields_; }

 private:
  std::unique_ptr<float[]> data_;
  int64_t entries_ = 0;
  int32_t fields_ = 0;
};

inline constexpr float kJournalMarker = -9999.0f;

extern PLTJournalTable PLTJournal;
extern int16_t PLTJournalOn;    // -1 while open
extern int32_t PLTJournalPos;   // last entry in use, 0 = empty
// Capacity in entries of the next opening, chosen by the option OptPunPagLen.
extern int32_t PLTJournalSize;

// The plot cursor: the current point of path drawing and poly input, and the last control
// point of a curve. Every stroke marker keeps them; undo gives them back.
extern std::array<double, 2> PLTCursor;
extern std::array<double, 2> PLTLastControl;

// Opens the journal for the register whose matrix is given (the accumulator): a table of
// PLTJournalSize entries sized for its bands. An open journal keeps everything. When the
// memory is not there the journal stays closed, without a message.
void PLTJournalOpen(const FIXMatrix& M);
// Drops every record and closes; allowed when closed.
void PLTJournalClose();
// Closes the current stroke with a marker, while at least five entries are free.
void PLTJournalMark();
// Takes back the last stroke into the accumulator: the values recorded after the older
// marker are restored newest first, and that marker stays the top entry with its points
// given back. Without an older marker everything recorded is taken back.
void PLTJournalUndo();

// The journal closed and empty, the cursor at (0, 0). PLTJournalSize is the option's.
void resetPlotJournal();

// Number of entries a dab into M may still record: 0 unless the journal is open and M is the
// accumulator (undo restores into the accumulator only); else what is free below both the
// capacity option and the table allocated at the opening.
int64_t PLTJournalRoom(const FIXMatrix& M);

}  // namespace qlb
