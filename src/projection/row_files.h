#pragma once
// The row files of a large-image engine (GX, EX, LX, FX) and the status texts of their
// failures. The files belong to one huge-image run: a target is built under a temporary name
// and takes its own name at a good end or an abort (with the rows written so far); a failure
// keeps none, and the code of the failure stays for the command's report. The engines name
// their failures in two ways, the generators with the code's text, the translators without.

#include <cstdint>
#include <string>

#include "fix/rows.h"
#include "huge/frame.h"

namespace qlb {

// How a failure of an engine's files reads in the status field.
enum class RttCodeWords {
  Code,         // "<text><code>"
  CodeAndText,  // "<text><code> (<the code's text>)"
};

class RttRowFiles {
 public:
  explicit RttRowFiles(RttCodeWords words) : words_(words) {}

  int16_t file(int32_t slot) const { return run_.file(slot); }

  // The failure's text with the code now set in the status field; the code stays. Always
  // false, so that a step can end with it.
  bool fail(const std::string& text) const;

  // Opens the existing file path for row access into LIHdr[slot]; it is closed untouched.
  bool open(int32_t slot, const std::string& path, const char* failure);
  // Creates target path at full size for LIHdr[slot] and opens it for writing: a failure of
  // the creation shows initFailure, one of the opening mountFailure.
  bool create(int32_t slot, const std::string& path, const char* initFailure, const char* mountFailure);
  // Row j of the file in slot into row, or from row into it.
  bool read(int32_t slot, FIXLine& row, int32_t j, const char* failure);
  bool write(int32_t slot, const FIXLine& row, int32_t j, const char* failure);

  // After a pass that did not run through: an abort closes every target with its header and
  // publishes it with the rows written so far (the status line says so), the abort's code
  // kept; after a failure nothing happens here, and the targets go with the owner.
  void keepIfAborted();
  // The good end: every file closed, every target under its own name. False with failure's
  // text and the code of the close.
  bool closeAll(const char* failure);
  // A refusal before the pass: every file closed untouched, no target kept (code 0).
  void quitAll() { run_.quitAll(); }

 private:
  huge::HugeRun run_;
  RttCodeWords words_;
};

}  // namespace qlb
