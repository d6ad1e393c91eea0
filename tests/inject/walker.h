#pragma once
// The command walker: runs a bound command from a fixed start state once to count its polls
// and its file and memory operations, then again from the same state with an abort raised
// at each poll and with each file open, read, write and memory check made to fail in turn,
// and checks after every run what no command may break:
//   - every register in use has a header that describes its matrix (size, bands, type);
//   - a register bound to a Fix file holds that file's pixels unless its change flag is set;
//   - every file the command was not asked to write is byte-identical, and no temporary
//     file is left behind;
//   - no file appears that the recipe does not name as a target (the work folder's own
//     working files and protocols aside), so a recipe names every file its command may write;
//   - after a failure a target is absent or the older file of that name is intact (after an
//     abort as well, unless the command keeps the rows written so far); a command that writes
//     a sequence of files one by one may keep those it finished, each whole as a plain run
//     writes it;
//   - a failure is not reported as success (the error code is not 0);
//   - no exception escapes the engine.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/fault_hook.h"
#include "registers/engine.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// The scripted platform of the walker: dialogs without a queued answer are answered as a
// user who accepts the offered values would (value dialogs with their presets, input boxes
// with their default text, open dialogs with the sample file of the first matching type,
// save dialogs with "out.<type>", which becomes a target of the run).
class WalkPlatform : public ScriptedPlatform {
 public:
  explicit WalkPlatform(std::string dir) : dir_(std::move(dir)) { allowUnexpectedBoxes = true; }
  ~WalkPlatform() override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  FileDialogResult fileDialog(const FileDialogRequest& request) override;
  ValueDialogResult valueDialog(const ValueDialogRequest& request) override;
  std::vector<std::string> savedTargets;  // files chosen in save dialogs

 private:
  std::string dir_;
};

// One run's start state and request, filled by a family's preparation.
struct WalkRun {
  std::string dir;
  WalkPlatform* ui = nullptr;
  CommandRequest req;
  double CmdParD[4] = {0, 0, 0, 0};
  std::string CmdParT[3];
  std::vector<std::string> targets;  // files the command is asked to write
  std::string file(const std::string& name) const { return dir + "/" + name; }
};

struct WalkFamily {
  const char* name;
  std::vector<std::string> commands;    // command names as the senders give them
  std::function<void(WalkRun&)> prepare;  // start state beyond the common one, answers
  bool abortKeepsRows = false;          // an abort keeps the target with the rows so far
  int16_t plainCode = 0;                // the code of a plain run (a refusal by design)
  int ciPoints = 0;                     // at most this many points of each kind in CI (0: the default)
  // The targets finished before a failure or an abort stay (a sequence of files written one by
  // one): each target left must then be the file a plain run writes, byte for byte.
  bool wholeTargetsStay = false;
};

// Commands that are listed but not walked, with the reason.
struct WalkSkip {
  const char* command;
  const char* reason;
};

const std::vector<WalkFamily>& walkFamilies();
const std::vector<WalkSkip>& walkSkips();

// Sample files of the start state (a Fix image, exports of each format), by file name.
const std::map<std::string, std::string>& walkSamples();

// The common start state: program initialisation, an accumulator, a secondary and a tertiary
// operand of W x H pixels bound to Fix files of their own, the sample files in dir.
inline constexpr int32_t kWalkW = 12, kWalkH = 50;
void walkCommonStart(WalkRun& run);
// Register n holds a W x H image of B bands of this data type and colour model.
void walkPutImage(int32_t n, int32_t B, const std::string& type, const std::string& mode);
// Writes register n into dir/name and binds it to that file.
void walkBind(WalkRun& run, int32_t n, const std::string& name);

// One injection: an abort at a poll, or a failure at the k-th operation of a kind.
struct Injection {
  enum Kind { None, Abort, Fail } kind = None;
  FaultPoint point = FaultPoint::Open;
  int at = 0;  // 1-based
  std::string text() const;
};

struct WalkOutcome {
  int polls = 0;
  int operations[4] = {0, 0, 0, 0};  // opens, reads, writes, memory checks seen
  bool fired = false;                // the injection happened
  int16_t code = 0;
  std::vector<std::string> broken;   // invariants broken, one text each
  std::map<std::string, std::string> targets;  // the targets present after the run, by file name
  std::vector<std::string> statuses;  // the status texts of the run, in order
  std::vector<std::string> boxes;     // the message boxes of the run: title | text | buttons, icon
};

// QUELBA_WALK_TRACE=<file> appends one block per run to the file: the command, the injection,
// the code, every status text and box, and a checksum of each target left. Two traces of the
// same walk, taken before and after a change, show line by line whether anything a user sees
// moved (the run's folder is written as <dir>).
void walkTrace(const std::string& command, const Injection& inj, const WalkOutcome& out);

// Runs the command of a family once with this injection, from a fresh start state. plain is
// the outcome of the run without an injection (needed where whole targets stay).
WalkOutcome walkOnce(const WalkFamily& family, const std::string& command, const Injection& inj,
                     const WalkOutcome* plain = nullptr);

// Points 1 .. n, at most cap of them, spread evenly (first and last included).
std::vector<int> spreadPoints(int n, int cap);

}  // namespace qlb::test
