/*
 * Holds the program's error state and turns failures into texts and the central message. The raise
 * functions throw; a trap from the header has describeCurrentException() reduce the exception to a
 * number and a text, stores them in the globals and makes them the pending error while its handler
 * runs. report() reads both, so for a trapped failure it belongs inside that handler, before
 * PendingErrorScope puts the earlier error back. This state exists once per process, not per
 * thread.
 */
#include "core/errors.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

uint8_t FIXErrCode = 0;
std::optional<int32_t> FIXSysErrNumber;
std::optional<std::string> FIXSysErrText;
int16_t TestFlag = 0;
std::string ErrSubtext;
std::string ErrOpName;
std::string ErrText;

void resetErrorGlobals() {
  FIXErrCode = 0;
  FIXSysErrNumber.reset();
  FIXSysErrText.reset();
  TestFlag = 0;
  ErrSubtext.clear();
  ErrOpName.clear();
  ErrText.clear();
  pendingError() = PendingError{};
}

void raiseFailure(int32_t number, const std::string& description) {
  throw QlbFailure(number, description);
}

void raiseSubscriptOutOfRange() { raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range"); }

// Code 90 is raised as number 8090. For 59 and 86 the text also carries FIXSysErrText as it stands
// at this moment.
void raiseCode(uint8_t code) {
  throw QlbFailure(rt::CodeBase + code, FIXDescErrorText(code));
}

PendingError& pendingError() {
  static PendingError e;
  return e;
}

// saved_ is filled before the body overwrites the pending error, so a nested trap gives the outer
// handler its own error back.
PendingErrorScope::PendingErrorScope(const PendingError& e) : saved_(pendingError()) {
  pendingError() = e;
}
PendingErrorScope::~PendingErrorScope() { pendingError() = saved_; }

PendingError describeCurrentException() {
  PendingError e;
  // Read first, since later library calls may change errno. Success does not reset it, so it may
  // stem from an earlier call than the one that failed.
  e.lastOsError = errno;
  try {
    // Rethrows the exception being handled to sort it by type, so call this only while one is
    // being handled; otherwise the bare throw ends the program. The special types stand before
    // std::exception, their base, which would otherwise take them.
    throw;
  } catch (const QlbFailure& f) {
    e.number = f.number();
    e.description = f.description();
  } catch (const std::bad_alloc&) {
    e.number = rt::OutOfMemory;
    e.description = "Out of memory";
  } catch (const std::system_error& s) {
    e.number = rt::PathFileAccess;
    e.description = s.what();
  } catch (const std::exception& x) {
    e.number = 51;  // internal error
    e.description = x.what();
  } catch (...) {
    e.number = 51;
    e.description = "Internal error";
  }
  return e;
}

void storeTrappedFailure(const PendingError& e, uint8_t code) {
  FIXErrCode = code;
  FIXSysErrNumber = e.number;
  FIXSysErrText = e.description;
}

namespace {
const char* tableText(uint8_t code) {
  switch (code) {
#define QLB_CODE_CASE(name, number, text) \
  case number:                            \
    return text;
    // One case per table row, so a number used twice does not compile. Reserved codes return an
    // empty text, not null, and so do not become "Unknown error".
    QLB_RESULT_CODES(QLB_CODE_CASE)
#undef QLB_CODE_CASE
    default: return nullptr;
  }
}
}  // namespace

void FIXDescErrorText(uint8_t code, std::string& text) {
  const char* t = tableText(code);
  if (!t) {
    text = "Unknown error";
    if (!pendingError().description.empty()) text += "/" + pendingError().description;
    return;
  }
  text = t;
  if (code == 42 || code == 44) text += "262144";
  // Code 86 after a trapped index failure reads "System error in data processing: Subscript out of
  // range".
  if ((code == 59 || code == 86) && FIXSysErrText && !FIXSysErrText->empty())
    text += ": " + *FIXSysErrText;
}

std::string FIXDescErrorText(uint8_t code) {
  std::string t;
  FIXDescErrorText(code, t);
  return t;
}

void HPErrSubtextSet() {}
void HPErrSubtextSet(const std::string& text) { ErrSubtext = text; }
void HPErrSubtextSet(const char* text) { ErrSubtext = text; }
void HPErrSubtextSet(long long value) { ErrSubtext = std::to_string(value); }
void HPErrSubtextSet(double value) { ErrSubtext = formatGeneral(value); }

namespace {
std::string labelled(const char* label, const std::string& value) {
  std::string l(label);
  if (l.size() < 30) l.append(30 - l.size(), ' ');
  return l + "\t" + value + "\r\n";
}
}  // namespace

std::string HPErrMessageText(const std::string& opText) {
  const PendingError& pe = pendingError();
  std::string m;
  m += labelled("QUELBA error text:", opText);
  m += labelled("Error subtext:", ErrSubtext);
  m += "\r\n";
  m += labelled("FIXLIB error code:", std::to_string(FIXErrCode));
  m += labelled("FIXLIB error text:", FIXDescErrorText(FIXErrCode));
  m += "\r\n";
  m += labelled("System error code:", std::to_string(pe.number));
  m += labelled("Last system error code:",
                FIXSysErrNumber ? std::to_string(*FIXSysErrNumber) : std::string());
  m += labelled("System error text:", pe.description);
  m += "\r\n";
  m += labelled("Last API error message:", std::to_string(pe.lastOsError));
  m += "\r\n\r\n";
  m += "(Note: Please wait here 2 seconds.)\r\n";
  return m;
}

namespace {
int16_t report() {
  const PendingError& pe = pendingError();
  // Tests the pending number, not FIXErrCode, which qlbTrap has set to 86 by now for a raised
  // 8091.
  if (pe.number == rt::CodeBase + err::Cancelled) {
    platform().setStatusText("Function aborted.");
    return 3;
  }
  // Otherwise the box would show "No error" beside a real failure.
  if (pe.number != 0 && FIXErrCode == 0) FIXErrCode = err::OsError;
  const std::string opText = !ErrText.empty() ? ErrText : ErrOpName;
  platform().showMessage(HPErrMessageText(opText), kErrorBoxTitle, MsgButtons::Ok, MsgIcon::Critical);
  // The status line names the failure: the raised code's text for a raised code,
  // otherwise the run-time description.
  std::string detail;
  // raiseCode(50) caught by qlbTrap arrives as 8050 with FIXErrCode 86, so the text comes from 50
  // and the bracket shows 86. The upper bound keeps the cast within uint8_t.
  if (pe.number >= rt::CodeBase && pe.number <= rt::CodeBase + 255) {
    detail = FIXDescErrorText(static_cast<uint8_t>(pe.number - rt::CodeBase)) +
             " (FIXLIB error code " + std::to_string(FIXErrCode) + ")";
  } else if (!pe.description.empty()) {
    detail = pe.description;
  } else {
    detail = FIXDescErrorText(FIXErrCode);
  }
  platform().setStatusText(opText + " (" + ErrSubtext + ": " + detail + ")");
  return 1;
}
}  // namespace

int16_t HPErrMessage() { return report(); }

int16_t HPErrMessage(const std::string& operation) {
  // Shown as the heading only while ErrText is empty.
  ErrOpName = operation;
  return report();
}

}  // namespace qlb
