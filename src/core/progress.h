#pragma once
// The per-row progress and abort poll of long operations.

#include <cstdint>
#include <string>

namespace qlb {

extern int16_t FIXAbortFlag;  // -1: the user asked for an abort
extern int16_t DIPAborted;    // -1: the last operation was ended by an abort

void resetProgressGlobals();

// Called once per row; acts on every 20th row (progress bar, status "<name>: Address <row>",
// pending events, abort). Returns -1 when the operation must stop now (FIXErrCode 90).
int16_t DIPProgress(int32_t row, const std::string& operation);

// After an abort of a run that writes its target file row by row, which keeps that file
// with the rows written so far, the status line says so behind the abort text.
extern const char* const kAbortKeptRowsNote;
void DIPAbortKeptRowsNote();

}  // namespace qlb
