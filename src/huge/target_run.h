#pragma once
// The course shared by the commands that stream one target file from their sources and
// close every file normally also on an abort (combination, conversion, size change): the
// poll after each row and the normal end.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "fix/rows.h"
#include "huge/frame.h"

namespace qlb::huge {

using RowBuffers = std::initializer_list<FIXLine*>;

// The poll after a row. On an abort every file is closed normally, which leaves code 0,
// the rows are freed and true tells the command to return.
bool hugeRowAborted(HugeRun& run, int32_t row, const char* operation, RowBuffers rows);

// The normal end: every file closed (a target header that cannot be written takes the
// error exit with writeErrorText), the rows freed, the finishing text, code 0 and the
// progress bar back at its minimum.
void hugeRunFinish(HugeRun& run, const std::string& writeErrorText, const std::string& finishText,
                   RowBuffers rows);

}  // namespace qlb::huge
