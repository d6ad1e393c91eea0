#pragma once
// The file dialogs every command asks its files with: the caller gives a title and a
// filter ("Fiximage files|*.fix"), the dialog adds an entry for all files and takes the
// default extension from the filter. A cancel gives code 91, an empty name code 38, each
// with a status text, so that callers only test FIXErrCode.

#include <string>
#include <vector>

namespace qlb {

// Existing file to read; shows the read-only box, ticked at every start.
std::string SUBDatOpenDialog(const std::string& title, const std::string& filter);
// The same, starting in the given folder.
std::string SUBDatOpenDialogIn(const std::string& folder, const std::string& title, const std::string& filter);
// A file name that need not exist yet.
std::string SUBDatOpenDialogAnyName(const std::string& title, const std::string& filter);
// A file to write; the dialog asks before an existing file is replaced.
std::string SUBDatSaveDialog(const std::string& title, const std::string& filter);
// Several files to write; full paths, one element each (names may hold blanks).
std::vector<std::string> SUBDatSaveDialogMulti(const std::string& title, const std::string& filter);

// Final state of the read-only box of the last dialog (false for the dialogs that hide it).
bool SUBDatDialogReadOnly();

// The default extension of a filter: the text after its last ".".
std::string SUBDatFilterExtension(const std::string& filter);

}  // namespace qlb
