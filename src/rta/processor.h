#pragma once
// The RT processor: one call runs the assembled program once, from code line 0 until `exit`,
// the end of the code table or an abort. Everything it reads and writes is global: the
// symbol values (kept from run to run, so that the projection engines hand over x, y and
// read back x', y' around each call), the counters of the code lines (accumulated over all
// runs since the last assembly), the run flags, FIXErrCode and FIXAbortFlag.
//
// Result in FIXErrCode: 90 or 91 when the run was aborted; otherwise the last error code of
// the highest-numbered line that has recorded one since the assembly, 0 when none has.
// Errors inside instructions never stop a run: the line records them, mode 1 halts after
// them, and the run goes on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlb {

// The largest magnitude of a result; the result check clips beyond it with error 101.
inline constexpr double kRtaMax = 9.999999999999E99;

void RTAProcessor();

// Decodes the code table into the processor's own operation codes. The processor does it
// by itself at its first run after an assembly; call it after changing the code table by
// other means.
void RTACodeDecode();

// Runs of a program whose effect depends on x alone, for an engine that calls the processor
// once per pixel with nothing but x changed: a straight run of lines from line 0 to `exit`
// (moves, arithmetic and numeric functions only; no jump, comparison, pointer, input-output,
// mode, halt, error-handling or `random` instruction) in which no line reads a symbol that an
// earlier run may have left behind. An image of few grey values then runs the program once
// per value: a run with an x seen before is replayed, not executed, and leaves the symbols,
// the line counters, the run flags and FIXErrCode exactly as the full run leaves them. A run
// that records an error is never replayed. Any other program, and a program whose x values
// hardly repeat, runs in full every time. Make it after the assembly; it checks at every run
// that the program is still the one it examined.
class RTARunMemo {
 public:
  RTARunMemo();
  ~RTARunMemo() { flush(); }
  RTARunMemo(const RTARunMemo&) = delete;
  RTARunMemo& operator=(const RTARunMemo&) = delete;
  // The same as RTAProcessor() for the current x, but for the line counters of replayed runs,
  // which are added at the next full run, at flush() and at the end of the memo.
  void run();
  // Adds the replayed runs to the line counters: call it before anything may look at them
  // (the engine's poll, which lets the debugger window repaint).
  void flush();
  // Whether runs can be replayed (the program qualifies and x values still repeat).
  bool replays() const { return enabled_; }
  // How many runs were replayed.
  uint64_t replayedRuns() const { return hits_; }

 private:
  bool replay(uint64_t key);
  void record(uint64_t key, double errorsBefore);
  double pathErrors() const;

  bool enabled_ = false;
  uint64_t generation_ = 0;
  size_t symbolCount_ = 0;
  int32_t lastLine_ = 0;               // the run executes lines 0 .. lastLine_
  std::vector<int32_t> written_;       // the addresses the run writes
  std::vector<uint64_t> keys_;         // per slot: the bits of x, or kNoKey
  std::vector<double> values_;         // per slot: written_ values, then the run flags
  uint64_t lookups_ = 0, hits_ = 0;
  uint64_t pending_ = 0;  // replayed runs not yet in the line counters
  uint8_t code_ = 0;      // FIXErrCode after the last full run
};

}  // namespace qlb
