#pragma once
// Program-wide result code, run-time failures and the central error report.
//
// Procedures report failure through FIXErrCode rather than return values. A run-time
// failure (what the original runtime would have raised) is a QlbFailure exception that
// carries a run-time number and a description; numbers 8000..8255 carry a result code
// (8000 + code) raised on purpose so that a caller's trap takes over.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace qlb {

// ---- globals ---------------------------------------------------------------------
extern uint8_t FIXErrCode;
extern std::optional<int32_t> FIXSysErrNumber;  // empty or the last trapped number
extern std::optional<std::string> FIXSysErrText;  // empty or the last trapped description
extern int16_t TestFlag;                         // -1 test mode (no traps), else 0
extern std::string ErrSubtext;
extern std::string ErrOpName;
extern std::string ErrText;

// Restores the start-up values of the globals above.
void resetErrorGlobals();

// ---- well-known codes --------------------------------------------------------------
namespace err {
constexpr uint8_t None = 0;
constexpr uint8_t NoFile = 38;
constexpr uint8_t IllegalParameter = 13;
constexpr uint8_t FileOpen = 39;
constexpr uint8_t NotFixImage = 40;
constexpr uint8_t ColumnsBelow1 = 41;
constexpr uint8_t ColumnsAbove = 42;
constexpr uint8_t RowsBelow1 = 43;
constexpr uint8_t RowsAbove = 44;
constexpr uint8_t NoFixFile = 46;
constexpr uint8_t OutOfMemory = 50;
constexpr uint8_t FileTooLong = 51;
constexpr uint8_t PastEndOfFile = 52;
constexpr uint8_t RowBelow1 = 55;
constexpr uint8_t RowAbove = 56;
constexpr uint8_t FixAccess = 59;
constexpr uint8_t Trapped = 86;
constexpr uint8_t Abort = 90;      // 'Z'
constexpr uint8_t Cancelled = 91;  // '['
constexpr uint8_t OsError = 93;
}  // namespace err

// Run-time numbers used where the original runtime raised a failure.
namespace rt {
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t BadFileName = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t InputPastEnd = 62;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccess = 75;
constexpr int32_t PathNotFound = 76;
constexpr int32_t CodeBase = 8000;
}  // namespace rt

// ---- run-time failures ---------------------------------------------------------------
class QlbFailure : public std::exception {
 public:
  QlbFailure(int32_t number, std::string description)
      : number_(number), description_(std::move(description)) {}
  int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  int32_t number_;
  std::string description_;
};

[[noreturn]] void raiseFailure(int32_t number, const std::string& description);
// Raises 8000 + FIXErrCode so that the caller's trap takes over (the caller checks
// TestFlag first: in test mode a procedure simply returns with the code set).
[[noreturn]] void raiseCode(uint8_t code);

// The run-time error now being handled, as the failure trap delivers it to the report.
struct PendingError {
  int32_t number = 0;
  std::string description;
  int32_t lastOsError = 0;  // errno of the last failed system call
};
PendingError& pendingError();

// Keeps the pending error set while a failure handler runs.
class PendingErrorScope {
 public:
  explicit PendingErrorScope(const PendingError& e);
  ~PendingErrorScope();
  PendingErrorScope(const PendingErrorScope&) = delete;
  PendingErrorScope& operator=(const PendingErrorScope&) = delete;

 private:
  PendingError saved_;
};

// Turns any exception caught by a trap into (number, description).
PendingError describeCurrentException();

// Stores a trapped failure: FIXErrCode := code (86 by default; out-of-memory gives 50),
// FIXSysErrNumber/Text := the failure's number and description.
void storeTrappedFailure(const PendingError& e, uint8_t code = err::Trapped);

// The failure convention of an operation procedure: with TestFlag 0 the trap is armed;
// a trapped failure is stored (code 86, or 50 for out of memory) and onFailure runs with
// the pending error set (for example to call HPErrMessage). With TestFlag -1 nothing is
// trapped. Returns true when a failure was trapped.
template <class Body, class OnFailure>
bool qlbTrap(Body&& body, OnFailure&& onFailure) {
  if (TestFlag == -1) {
    body();
    return false;
  }
  PendingError e;
  try {
    body();
    return false;
  } catch (...) {
    e = describeCurrentException();
  }
  storeTrappedFailure(e, e.number == rt::OutOfMemory ? err::OutOfMemory : err::Trapped);
  PendingErrorScope scope(e);
  onFailure();
  return true;
}
template <class Body>
bool qlbTrap(Body&& body) {
  return qlbTrap(std::forward<Body>(body), [] {});
}

// The Fix library's convention: always armed, whatever TestFlag says; a trapped failure
// becomes code 59 with the failure's number and description stored (lack of memory
// becomes outOfMemoryCode where a routine tells it apart).
template <class Body>
bool fixTrap(Body&& body, uint8_t outOfMemoryCode = err::FixAccess) {
  PendingError e;
  try {
    body();
    return false;
  } catch (...) {
    e = describeCurrentException();
  }
  storeTrappedFailure(e, e.number == rt::OutOfMemory ? outOfMemoryCode : err::FixAccess);
  return true;
}

// ---- texts and report --------------------------------------------------------------------
// Message text of a result code.
void FIXDescErrorText(uint8_t errcode, std::string& errtext);
std::string FIXDescErrorText(uint8_t errcode);

// Sets ErrSubtext (no argument: leaves it).
void HPErrSubtextSet();
void HPErrSubtextSet(const std::string& text);
void HPErrSubtextSet(const char* text);
void HPErrSubtextSet(long long value);
void HPErrSubtextSet(double value);

// The central error report. Returns 3 for a user's abort raised as 8091 (status only),
// otherwise 1 after the message box was acknowledged.
int16_t HPErrMessage();
int16_t HPErrMessage(const std::string& operation);

// The message text the report shows (exposed so that it can be checked exactly).
std::string HPErrMessageText(const std::string& operationText);

constexpr const char* kErrorBoxTitle = "QUELBA - Error message";

}  // namespace qlb
