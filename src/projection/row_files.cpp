/*
 * Turns the error code of the file calls and the results of the huge-image run into true or false
 * plus a status text. The steps are joined with ||, so fail runs only after a step has failed, and
 * it reads FIXErrCode at once, while that step's code is still set.
 */
#include "projection/row_files.h"

#include "core/errors.h"
#include "core/platform.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"

namespace qlb {

bool RttRowFiles::fail(const std::string& text) const {
  platform().setStatusText(words_ == RttCodeWords::CodeAndText ? RttCodeAndText(text)
                                                               : text + std::to_string(FIXErrCode));
  return false;
}

bool RttRowFiles::open(int32_t slot, const std::string& path, const char* failure) {
  return run_.open(slot, path) || fail(failure);
}

bool RttRowFiles::create(int32_t slot, const std::string& path, const char* initFailure, const char* mountFailure) {
  if (!run_.create(slot, path)) return fail(initFailure);
  return run_.openCreated(slot) || fail(mountFailure);
}

bool RttRowFiles::read(int32_t slot, FIXLine& row, int32_t j, const char* failure) {
  // The library gets local copies of row and file number, so whatever the call does with them, the
  // caller's j stays as it was.
  int32_t r = j;
  int16_t no = run_.file(slot);
  FIXLinRead(LIHdr[slot], row, no, r);
  return FIXErrCode == 0 || fail(failure);
}

bool RttRowFiles::write(int32_t slot, const FIXLine& row, int32_t j, const char* failure) {
  int32_t r = j;
  int16_t no = run_.file(slot);
  FIXLinWrite(LIHdr[slot], row, no, r);
  return FIXErrCode == 0 || fail(failure);
}

void RttRowFiles::keepIfAborted() {
  if (!rttAborted()) return;
  // The abort's code is what the command reports, not the 0 the kept targets leave.
  const uint8_t code = FIXErrCode;
  run_.abortExit(true);
  FIXErrCode = code;
}

bool RttRowFiles::closeAll(const char* failure) { return run_.closeAll() || fail(failure); }

}  // namespace qlb
