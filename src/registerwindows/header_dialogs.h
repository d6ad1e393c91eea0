#pragma once
// What the main window needs of the image-header dialogs: their form names and captions,
// and the public members of the radiometry dialog, which the caller fills before it shows
// the dialog modally and reads after the dialog closed. The dialogs themselves are shown
// through the platform by their form names.

#include <cstdint>
#include <string>

namespace qlb {

inline constexpr const char* kFormImageMainParameters = "QFDIAISC";
inline constexpr const char* kFormGeometryParameters = "QFDIAGSC";
inline constexpr const char* kFormRadiometryParameters = "QFDIARSC";
inline constexpr const char* kFormCommentParameters = "QFDIACSC";

inline constexpr const char* kCaptionImageMainParameters = "Fixbildkennsatz: Hauptparameter";
inline constexpr const char* kCaptionGeometryParameters = "Fiximage header: geometry parameters";
inline constexpr const char* kCaptionRadiometryParameters = "Fiximage header: radiometry parameters";
inline constexpr const char* kCaptionCommentParameters = "Fiximage header: comment";

// The radiometry dialog's public members.
struct RadiometryDialogMembers {
  double DIAval1 = 0;  // white level
  double DIAval2 = 0;  // black level
  std::string DIAMode;  // colour model
  std::string DIAType;  // radiometry type
  std::string DIATyp2;  // radiometry subtype
  int16_t DIAabortflag = 0;  // -1 after Abort or the close box
  // The colour-model option the caller selected before showing (at most one is true).
  bool FRRgb = false;
  bool FRCmyk = false;
  bool FRMono = false;
};
extern RadiometryDialogMembers QFDIARSC;

// The Continue rule the header dialogs share, for a dialog whose values differ from those
// found at opening: when the accumulator has a file of its own that was not opened
// read-only, asks (Yes, No) whether to save, the whole file after a change of data type or
// band count, only the header after a change of geometry or comments. Yes writes and marks
// the accumulator's image (header) as changed only when the write failed; No, or no file to
// write, marks it as changed. A failed write puts its error text into the status field.
enum class HeaderSaveScope { WholeFile, HeaderOnly };
void headerDialogSaveChanges(HeaderSaveScope scope);

// The title of boxes that name no title of their own.
inline constexpr const char* kApplicationTitle = "Quelba";

}  // namespace qlb
