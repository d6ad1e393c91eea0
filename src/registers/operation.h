#pragma once
// The frame an operation on registers runs in, so that its own code is only its work:
//   - the error globals it starts from (the trapped failure of an earlier command cleared,
//     the abort flag of the last poll cleared) and its error subtext;
//   - the check of its register numbers (outside 0 .. 31: "Subscript out of range");
//   - the trap around its body and what a trapped failure becomes (stored for the engine's
//     report, or shown at once in the central report under the operation's text);
//   - the target register prepared from a source (header, in-use flag, matrix, progress);
//   - the test whether it has stopped (the user's abort or a code set), and the status text
//     it ends on when it ran through.
//
// An operation is written as
//   runOperation({.title = "Gradient filter", .trap = OpTrap::Always, .registers = {sn, tn},
//                 .finished = "Gradient filter: Finished."},
//                [&](OperationRun& run) {
//                  TargetMatrix target(S, T);
//                  const int32_t B = run.prepareTarget(S, sn, target.get(), tn);
//                  for (...) if (DIPProgress(y, "...") != 0) return false;
//                  return true;
//                });

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "fix/matrix.h"

namespace qlb {

// How the frame meets a run-time failure of the body.
enum class OpTrap {
  // Armed unless TestFlag is -1; the failure is stored (code 86, 50 for lack of memory) and
  // left for the engine's report.
  Store,
  // As Store, but armed whatever TestFlag says.
  StoreAlways,
  // As Store, and the central error report is shown at once under the operation's title.
  Report,
  // Armed whatever TestFlag says; the failure goes to the central report under the title,
  // which sets code 93 where none is set yet (lack of memory sets 50 first).
  Always,
};

struct Operation {
  const char* title = "";           // the operation's name, the report text of a failure
  const char* subtext = nullptr;    // the error subtext it starts with (its memory text)
  OpTrap trap = OpTrap::Store;
  bool freshErrors = false;         // the last trapped failure's number and text cleared first
  bool freshAbort = false;          // the abort flag of the last poll cleared first
  std::vector<int32_t> registers = {};  // register numbers that must lie in 0 .. 31
  const char* finished = nullptr;   // the status text when the body ran through
};

// Target register tn gets source register sn's header and is marked in use; out (the matrix
// its values go into) takes S's bounds with bands 1 .. B, all 0, and the progress bar's
// maximum becomes S's upper row bound / 20. A register number outside 0 .. 31 raises
// "Subscript out of range". Returns B, the source's upper band.
int32_t prepareTargetRegister(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn);
// The same without a matrix, for an operation whose values go elsewhere.
int32_t prepareTargetHeader(const FIXMatrix& S, int32_t sn, int32_t tn);

// What the body gets from the frame.
class OperationRun {
 public:
  int32_t prepareTarget(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn) {
    return prepareTargetRegister(S, sn, out, tn);
  }
  int32_t prepareHeader(const FIXMatrix& S, int32_t sn, int32_t tn) { return prepareTargetHeader(S, sn, tn); }
  // Progress bar from its minimum to rows / 20.
  void progressRows(int32_t rows);
  // The user aborted at a poll, or a code is set: the body ends here.
  static bool stopped();
};

namespace detail {
void operationStart(const Operation& op);
bool operationTrap(const Operation& op, const std::function<bool()>& body);
void operationFinish(const Operation& op);
}  // namespace detail

namespace detail {
// Calls body with the run where it takes one.
template <class Body>
decltype(auto) callBody(Body& body, OperationRun& run) {
  if constexpr (std::is_invocable_v<Body&, OperationRun&>)
    return body(run);
  else
    return body();
}
}  // namespace detail

// Runs body in the frame of op. The body takes an OperationRun& (or nothing) and returns true
// when it ran through (or nothing: then it ran through unless it stopped). Returns true when
// it ran through; false after a trapped failure, an abort or a code set.
template <class Body>
bool runOperation(const Operation& op, Body&& body) {
  detail::operationStart(op);
  OperationRun run;
  const bool ranThrough = detail::operationTrap(op, [&]() -> bool {
    if constexpr (std::is_void_v<decltype(detail::callBody(body, run))>) {
      detail::callBody(body, run);
      return !OperationRun::stopped();
    } else {
      return static_cast<bool>(detail::callBody(body, run));
    }
  });
  if (ranThrough) detail::operationFinish(op);
  return ranThrough;
}

}  // namespace qlb
