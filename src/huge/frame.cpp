/*
 * Keeps track of the files of one run and decides what becomes of its targets. A target moves from
 * created_ through open_ to closed_, and its StagedFile moves with it; dropping an entry that
 * still owns one discards the temporary file. A source owns none, which is how end tells the two
 * apart. Failures travel in FIXErrCode, so the code is saved wherever closing another file could
 * replace it.
 */
#include "huge/frame.h"

#include <algorithm>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "fix/rows.h"
#include "registers/registers.h"

namespace qlb::huge {

NameParts hugeSplitName(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const size_t dot = path.rfind('.');
  // In "a.b/img" the last dot is at 1 and the name starts at 4, so the whole path is the stem.
  if (dot == std::string::npos || dot < nameStart) return {path, ""};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

std::string hugeJoinName(const NameParts& parts, const std::string& suffix) {
  return parts.ext.empty() ? parts.stem + suffix : parts.stem + suffix + "." + parts.ext;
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

bool HugeRun::open(int32_t slot, const std::string& path) {
  int16_t no = 0;
  FIXLinOpen(LIHdr[slot], no, path);
  if (FIXErrCode != 0) return false;
  open_.push_back({slot, no, nullptr});
  return true;
}

bool HugeRun::create(int32_t slot, const std::string& path) {
  FIXErrCode = 0;
  std::unique_ptr<StagedFile> staged;
  if (fixTrap([&] { staged = std::make_unique<StagedFile>(path); })) return false;
  FIXFilInit(LIHdr[slot], staged->path(), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return false;
  created_.push_back({slot, 0, std::move(staged)});
  return true;
}

bool HugeRun::openCreated(int32_t slot) {
  auto it = std::find_if(created_.begin(), created_.end(), [&](const Open& o) { return o.slot == slot; });
  if (it == created_.end()) {
    FIXErrCode = err::FixAccess;
    return false;
  }
  // The entry leaves created_ before the open is tried. If that fails, o still owns the temporary
  // file and discards it on return, so a second try needs a new create.
  Open o = std::move(*it);
  created_.erase(it);
  FIXLinOpen(LIHdr[slot], o.file, o.target->path());
  if (FIXErrCode != 0) return false;
  open_.push_back(std::move(o));
  return true;
}

int16_t HugeRun::file(int32_t slot) const {
  for (const Open& o : open_)
    if (o.slot == slot) return o.file;
  return 0;
}

std::vector<HugeRun::Open>::iterator HugeRun::find(int32_t slot) {
  return std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.slot == slot; });
}

// The entry itself stays in open_; the callers remove it. On a failure it also still owns its
// target, which that removal then discards.
bool HugeRun::end(Open& o, bool writeHeader, bool keep) {
  if (o.target && writeHeader && keep) {
    FIXLinClose(LIHdr[o.slot], o.file);
    if (FIXErrCode != 0) {
      // The header did not reach the file: it must not stand as the target.
      const uint8_t code = FIXErrCode;
      FIXLinQuit(LIHdr[o.slot], o.file);
      FIXErrCode = code;
      return false;
    }
  } else {
    FIXLinQuit(LIHdr[o.slot], o.file);
  }
  if (o.target && keep) closed_.push_back(std::move(o.target));
  return true;
}

bool HugeRun::publishClosed() {
  bool published = true;
  for (std::unique_ptr<StagedFile>& t : closed_)
    if (published && fixTrap([&] { t->publish(); })) published = false;
  // Those not published (after a failed rename) go with their temporary names.
  closed_.clear();
  return published;
}

bool HugeRun::close(const std::vector<int32_t>& slots) {
  uint8_t failed = 0;
  for (int32_t slot : slots) {
    auto it = find(slot);
    if (it == open_.end()) continue;
    // After the first failure the later files are quit without a header, and the first code is the
    // one reported.
    if (!end(*it, true, failed == 0) && failed == 0) failed = FIXErrCode;
    open_.erase(it);
  }
  // One target that failed fails the run: none of its targets may stand as finished.
  if (failed != 0) closed_.clear();
  FIXErrCode = failed;
  return failed == 0;
}

bool HugeRun::closeAll() {
  // The slot numbers are copied first because close erases from open_ as it goes.
  std::vector<int32_t> slots;
  for (const Open& o : open_) slots.push_back(o.slot);
  if (!close(slots)) return false;
  if (publishClosed()) return true;
  if (FIXErrCode == 0) FIXErrCode = err::FixAccess;
  return false;
}

void HugeRun::quitAll() {
  for (Open& o : open_) end(o, false, false);
  open_.clear();
  created_.clear();
  closed_.clear();
  FIXErrCode = 0;
}

void HugeRun::abortExit(bool closeNormally) {
  // A target whose header cannot be written does not get into closed_, so clearing open_ discards
  // it while the others are still published.
  for (Open& o : open_) end(o, closeNormally, true);
  open_.clear();
  created_.clear();
  const bool kept = !closed_.empty() && publishClosed();
  FIXErrCode = 0;
  if (kept) DIPAbortKeptRowsNote();
}

// The code is passed by value because quitAll sets FIXErrCode to 0 before it is used. In test mode
// this returns normally, so a caller must leave its own work right after the call.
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
