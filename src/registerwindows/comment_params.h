#pragma once
// The comment dialog QFDIACSC: edits title, note and description of the accumulator's
// header as the user types, refuses text beyond a field's length (or that the header's code
// page cannot hold), and on Continue offers to write the changed header into the
// accumulator's Fix file.

#include <array>
#include <cstdint>
#include <string>

#include "registerwindows/text_field.h"

namespace qlb {

enum class CommentField { Titel, Quelle, Beschreibung };

struct CommentFieldInfo {
  const char* name;     // control name of the edit field
  const char* counter;  // control name of its counter
  const char* label;    // control name and caption of its label
  const char* caption;
  const char* tooltip;
  int32_t limit;  // characters; a line break counts 2 (it is held as CR LF)
};
extern const std::array<CommentFieldInfo, 3> kCommentFields;

class CommentParamsModel {
 public:
  // ---- events ----
  void load();
  // The user changed a field's text (line breaks as CR LF; caret after the change, in
  // characters of that text).
  void fieldEdited(CommentField f, const std::string& text, int32_t caret);
  void resetClicked();
  void continueClicked();
  void abortClicked();
  // The window's close box: the same restoring as Abort.
  void closeBoxClicked();
  void helpClicked();

  // ---- what the window shows ----
  std::array<TextField, 3> fields;
  std::array<std::string, 3> counters;  // characters still available
  bool closed = false;

  TextField& field(CommentField f) { return fields[static_cast<size_t>(f)]; }

 private:
  void fill(CommentField f, const std::string& text);
  void changed(CommentField f);
  void writeHeader(CommentField f, const std::string& text);
  void restoreOpening();

  std::array<std::string, 3> opening_;
  std::array<std::string, 3> lastValid_;
  int16_t savedChanged_ = 0;
};

// True when the text fits a field of that limit: not longer, and every character one the
// header's code page (Windows-1252) holds.
bool commentTextFits(const std::string& text, int32_t limit);

}  // namespace qlb
