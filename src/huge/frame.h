#pragma once
// The course every huge-image command shares: a Fix file too large for a register is read
// one row at a time from its header slot and written into target files created at full
// size. Sources are only read and are closed without touching them; targets get their
// header on a normal close. The margin value is set for the run and restored at its end.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/fileio.h"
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

// One run of a huge-image command: the files it has open and the margin value it found.
//
// A target is built under a temporary name in its folder and takes its own name only when
// the run ends normally or is aborted (then with the rows written so far). A run that fails
// leaves no target that could pass for a finished image: the temporary file goes, and an
// older file of the target's name stays as it was.
class HugeRun {
 public:
  HugeRun();
  ~HugeRun();
  HugeRun(const HugeRun&) = delete;
  HugeRun& operator=(const HugeRun&) = delete;

  // FIXDefaultValue for the rest of the run (restored by the destructor).
  void setMargin(float v);

  // Opens an existing source file for row access into LIHdr[slot]; false with the code
  // kept. Sources are closed without rewriting their header.
  bool open(int32_t slot, const std::string& path);
  // Creates the target path at full size for LIHdr[slot]'s header, under its temporary
  // name; false with the creation's code.
  bool create(int32_t slot, const std::string& path);
  // Opens the target created for slot for writing rows; false with the code kept.
  bool openCreated(int32_t slot);
  // The file number of the file open in slot.
  int16_t file(int32_t slot) const;

  // Normal close of the files open in slots: targets with their header, sources untouched.
  // The targets keep their temporary names until closeAll (or an abort): a run that fails
  // after a part of its targets is closed leaves none of them. False with the code of a
  // failing header write kept (every target of the run is discarded, the remaining files of
  // slots are quit).
  bool close(const std::vector<int32_t>& slots);
  // Closes every open file as close does, then gives every target of the run its own name;
  // false with the code of a failure (no target is published after a failed header, and
  // those after a failed rename are discarded).
  bool closeAll();
  // The failure's way out: every file closed without writing, every target not yet
  // closed normally discarded (leaves FIXErrCode 0).
  void quitAll();

  // The abort exit: every file closed (targets with their header when closeNormally), each
  // target of the run, closed ones included, under its own name with the rows written so
  // far; the status line says so after the poll's abort text. Code 0.
  void abortExit(bool closeNormally = false);
  // The error exit: status text, every file quit and every unfinished target discarded,
  // then, unless TestFlag is -1, the run-time failure `number` (8000 + code when 0) for the
  // command's trap; in test mode the code stays. code is the failure's code as it was
  // before the files were quit.
  void errorExit(const std::string& statusText, uint8_t code, int32_t number = 0);

 private:
  struct Open {
    int32_t slot;
    int16_t file;
    std::unique_ptr<StagedFile> target;  // empty for a source
  };
  std::vector<Open>::iterator find(int32_t slot);
  // Ends one file: a target closed with its header (or quit) and kept for publishing when
  // keep is set, otherwise quit and discarded. False with the code of a failure.
  bool end(Open& o, bool writeHeader, bool keep);
  // Renames the closed targets over their names; false (the rest discarded) when one fails.
  bool publishClosed();
  std::vector<Open> open_;
  std::vector<Open> created_;  // targets created but not opened yet
  std::vector<std::unique_ptr<StagedFile>> closed_;  // targets closed, not yet published
  float savedMargin_;
};

}  // namespace qlb::huge
