#pragma once
// The course every huge-image command shares: a Fix file too large for a register is read
// one row at a time from its header slot and written into target files created at full
// size. Sources are only read and are closed without touching them; targets get their
// header on a normal close. The margin value is set for the run and restored at its end.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fix/header.h"

namespace qlb::huge {

// File name split at the last "." of its last path component (a dot in a folder name
// does not count). Without a dot the extension is empty and has no dot.
struct NameParts {
  std::string stem;
  std::string ext;  // without its dot
};
NameParts hugeSplitName(const std::string& path);
// stem + suffix + "." + ext (no dot without an extension).
std::string hugeJoinName(const NameParts& parts, const std::string& suffix);
// True when target names the existing file source (also through another path or a link):
// creating the target would destroy the source before it is read.
bool hugeSameFile(const std::string& source, const std::string& target);

// One run of a huge-image command: the files it has open and the margin value it found.
class HugeRun {
 public:
  HugeRun();
  ~HugeRun();
  HugeRun(const HugeRun&) = delete;
  HugeRun& operator=(const HugeRun&) = delete;

  // FIXDefaultValue for the rest of the run (restored by the destructor).
  void setMargin(float v);

  // Opens an existing file for row access into LIHdr[slot]; false with the code kept.
  // A source (written = false) is closed without rewriting its header.
  bool open(int32_t slot, const std::string& path, bool written);
  // Creates the file at full size for LIHdr[slot]'s header and opens it for writing.
  bool create(int32_t slot, const std::string& path);
  // The file number of the file open in slot.
  int16_t file(int32_t slot) const;

  // Normal close of the files open in slots: targets with their header, sources untouched.
  // False with the code of a failing header write kept (the remaining files are quit).
  bool close(const std::vector<int32_t>& slots);
  bool closeAll();
  // Closes every open file without writing (leaves FIXErrCode 0).
  void quitAll();

  // The abort exit: every file quit, code 0.
  void abortExit();
  // The error exit: status text, every file quit, then, unless TestFlag is -1, the run-time
  // failure `number` (8000 + code when 0) for the command's trap; in test mode the code
  // stays. code is the failure's code as it was before the files were quit.
  void errorExit(const std::string& statusText, uint8_t code, int32_t number = 0);

 private:
  struct Open {
    int32_t slot;
    int16_t file;
    bool written;
  };
  std::vector<Open> open_;
  float savedMargin_;
};

}  // namespace qlb::huge
