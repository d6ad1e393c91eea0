/*
 * Builds a file dialog request for one of four kinds of question, has the platform show it, and
 * turns the answer into file names. The public functions are thin wrappers that pick the kind;
 * runDialog does the work and reports through FIXErrCode and the status text. Each run first
 * clears the error code and the read-only state, so both must be looked at before the next dialog.
 */
#include "core/filedialogs.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/text.h"

namespace qlb {

namespace {

// Set only after an accepted dialog, so a cancelled one leaves it false.
bool lastReadOnly = false;

enum class Kind { Open, OpenAnyName, Save, SaveMulti };

std::vector<std::string> runDialog(Kind kind, const std::string& title, const std::string& filter,
                                   const std::string& folder = "") {
  FIXErrCode = 0;
  lastReadOnly = false;
  const bool open = kind == Kind::Open || kind == Kind::OpenAnyName;
  try {
    FileDialogRequest r;
    r.save = !open;
    r.title = title;
    // Taken from the caller's filter, before the entry for all files is added: its "*.*|" would
    // otherwise supply the last dot.
    r.defaultExt = SUBDatFilterExtension(filter);
    r.filter = filter + (kind == Kind::Open ? "|Alle Dateien|*.*|" : "|All files|*.*|");
    r.initialDir = folder;
    r.fileName = "";
    switch (kind) {
      case Kind::Open:
        r.pathMustExist = r.fileMustExist = true;
        r.showReadOnly = r.readOnlyChecked = true;
        break;
      case Kind::OpenAnyName:
        break;
      case Kind::Save:
        r.overwritePrompt = r.pathMustExist = true;
        break;
      case Kind::SaveMulti:
        r.overwritePrompt = r.pathMustExist = true;
        r.multiSelect = true;
        break;
    }
    FileDialogResult a = platform().fileDialog(r);
    if (!a.accepted) {
      FIXErrCode = err::Cancelled;
      platform().setStatusText(title + ": Abort during file dialog.");
      return {};
    }
    // The box counts only where it was shown, whatever the platform returns for the other kinds.
    lastReadOnly = r.showReadOnly && a.readOnly;
    if (kind == Kind::Open) return {a.files.empty() ? std::string() : a.files.front()};
    std::vector<std::string> names;
    for (const std::string& f : a.files)
      if (!trimBlanks(f).empty()) names.push_back(f);
    // The emptiness test comes first, so front() always has an element. Several files may include
    // blank entries, which are dropped; a single name must itself be non-blank.
    if (names.empty() || (kind != Kind::SaveMulti && trimBlanks(a.files.front()).empty())) {
      FIXErrCode = err::NoFile;
      platform().setStatusText(title + ": File name empty.");
      return {};
    }
    if (kind != Kind::SaveMulti) names.resize(1);
    return names;
  } catch (...) {
    // An exception ends like a cancel, with the same code and an empty list.
    FIXErrCode = err::Cancelled;
    platform().setStatusText(kind == Kind::Open ? "Abort during file dialog"
                                                : "Abort during file dialog.");
    return {};
  }
}

// An aborted dialog's empty list becomes an empty string.
std::string single(std::vector<std::string> v) { return v.empty() ? std::string() : v.front(); }

}  // namespace

std::string SUBDatFilterExtension(const std::string& filter) {
  // "Fiximage files|*.fix" gives "fix"; a filter without a dot comes back whole.
  const size_t dot = filter.rfind('.');
  return dot == std::string::npos ? filter : filter.substr(dot + 1);
}

std::string SUBDatOpenDialog(const std::string& title, const std::string& filter) {
  return single(runDialog(Kind::Open, title, filter));
}

std::string SUBDatOpenDialogIn(const std::string& folder, const std::string& title, const std::string& filter) {
  return single(runDialog(Kind::Open, title, filter, folder));
}

std::string SUBDatOpenDialogAnyName(const std::string& title, const std::string& filter) {
  return single(runDialog(Kind::OpenAnyName, title, filter));
}

std::string SUBDatSaveDialog(const std::string& title, const std::string& filter) {
  return single(runDialog(Kind::Save, title, filter));
}

std::vector<std::string> SUBDatSaveDialogMulti(const std::string& title, const std::string& filter) {
  return runDialog(Kind::SaveMulti, title, filter);
}

bool SUBDatDialogReadOnly() { return lastReadOnly; }

}  // namespace qlb
