#include "huge/frame.h"

#include <algorithm>
#include <filesystem>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "fix/rows.h"
#include "registers/registers.h"

namespace qlb::huge {

NameParts hugeSplitName(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return {path, ""};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

std::string hugeJoinName(const NameParts& parts, const std::string& suffix) {
  return parts.ext.empty() ? parts.stem + suffix : parts.stem + suffix + "." + parts.ext;
}

bool hugeSameFile(const std::string& source, const std::string& target) {
  std::error_code ec;
  return std::filesystem::equivalent(source, target, ec) && !ec;
}

HugeRun::HugeRun() : savedMargin_(FIXDefaultValue) {}

HugeRun::~HugeRun() {
  // Files still open here belong to a run ended by a failure; its code stands.
  const uint8_t code = FIXErrCode;
  quitAll();
  FIXErrCode = code;
  FIXDefaultValue = savedMargin_;
}

void HugeRun::setMargin(float v) { FIXDefaultValue = v; }

bool HugeRun::open(int32_t slot, const std::string& path, bool written) {
  int16_t no = 0;
  FIXLinOpen(LIHdr[slot], no, path);
  if (FIXErrCode != 0) return false;
  open_.push_back({slot, no, written});
  return true;
}

bool HugeRun::create(int32_t slot, const std::string& path) {
  FIXFilInit(LIHdr[slot], path, FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return false;
  return open(slot, path, true);
}

int16_t HugeRun::file(int32_t slot) const {
  for (const Open& o : open_)
    if (o.slot == slot) return o.file;
  return 0;
}

bool HugeRun::close(const std::vector<int32_t>& slots) {
  uint8_t failed = 0;
  for (int32_t slot : slots) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.slot == slot; });
    if (it == open_.end()) continue;
    int16_t no = it->file;
    if (it->written && failed == 0) {
      FIXLinClose(LIHdr[slot], no);
      failed = FIXErrCode;
    } else {
      FIXLinQuit(LIHdr[slot], no);
    }
    open_.erase(it);
  }
  FIXErrCode = failed;
  return failed == 0;
}

bool HugeRun::closeAll() {
  std::vector<int32_t> slots;
  for (const Open& o : open_) slots.push_back(o.slot);
  return close(slots);
}

void HugeRun::quitAll() {
  for (Open& o : open_) FIXLinQuit(LIHdr[o.slot], o.file);
  open_.clear();
  FIXErrCode = 0;
}

void HugeRun::abortExit() { quitAll(); }

void HugeRun::errorExit(const std::string& statusText, uint8_t code, int32_t number) {
  platform().setStatusText(statusText);
  quitAll();
  if (code == 0) code = err::FixAccess;
  if (TestFlag == -1) {
    FIXErrCode = code;
    return;
  }
  if (number == 0) raiseCode(code);
  raiseFailure(number, FIXDescErrorText(code));
}

}  // namespace qlb::huge
