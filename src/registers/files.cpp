/*
 * Creates, opens, saves, closes and deletes register images, and keeps the recent-file list, the
 * shutdown and a small text editor. Opening reads into a LoadedImage and hands it to the register
 * by commitImage at the end; saving goes through writeRegister, and Save as renames the register
 * afterwards. Results travel in FIXErrCode: one step leaves it, the next tests it and the engine
 * reads it last, so a refused save or delete leaves a nonzero code. RMAccReadOnly keeps Save, Save
 * header and Delete away from the accumulator's file.
 */
#include "registers/files.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/textwindow.h"
#include "fix/constants.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "registers/acc_overlay.h"
#include "registers/recent_files.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kFixFilter = "Fiximage files|*.fix";
// Counted in characters, not bytes, with two for the line end of each line already taken.
constexpr size_t kEditorLimit = 65535;

// Guards the indexing of RMHdr, RMFile and RMUsed. The public functions return silently when it
// fails: no message, no status text and FIXErrCode untouched.
bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

// The optional preset is handed on to the platform's message; the delete question is the one
// caller here that gives it, with No.
MsgAnswer box(const std::string& text, const std::string& title,
              MsgButtons buttons = MsgButtons::Ok,
              std::optional<MsgAnswer> preset = std::nullopt) {
  return platform().showMessage(text, title, buttons, MsgIcon::None, preset);
}

void status(const std::string& text) { platform().setStatusText(text); }

// The name a register carries for a file: the accumulator the plain name, the others the
// name in angle brackets (they are not bound to the file).
std::string registerFileName(int32_t n, const std::string& name) {
  return n == 0 ? name : "<" + name + ">";
}

// Reads a Fix file into a header and matrix of their own; the register is replaced only by
// commitImage, after the whole read has succeeded.
struct LoadedImage {
  FIXHeader hdr;
  FIXMatrix mat;
};

// Header read and band check. Returns false (code set) when the file cannot go into a
// register.
bool readHeaderChecked(const std::string& name, LoadedImage& img, bool testCode) {
  // With testCode false a failed header read still returns true, and the caller finds the code
  // after readImage. False then means a refused band count and nothing else, which is why
  // SUBDatOpenName may print the band refusal without looking at the code.
  HPErrSubtextSet("Fiximage file header read error");
  FIXHdrRead(img.hdr, name);
  if (testCode && FIXErrCode != 0) return false;
  // The count is judged only when the read succeeded; otherwise the code of the read error would
  // be replaced by TooManyBands.
  if (FIXErrCode == 0 && !RMBandCountHolds(img.hdr.ImgNofB)) {
    FIXErrCode = err::TooManyBands;
    return false;
  }
  return true;
}

void readImage(int32_t n, const std::string& name, LoadedImage& img) {
  HPErrSubtextSet("Image memory allocation error");
  status("Read file " + registerFileName(n, name) + " in image memory " + std::to_string(n) + " ...");
  HPErrSubtextSet("Fiximage file read error");
  FIXMatRead(img.hdr, img.mat, name, FixUi::StatusAndProgress);
  // The band count is tested again on the header as it stands after the pixel read. A refusal
  // shows up as a nonzero code, so the callers return before commitImage.
  if (FIXErrCode == 0 && !RMBandCountHolds(img.hdr.ImgNofB)) FIXErrCode = err::TooManyBands;
}

// Header and matrix must change together, since the engine takes a register whose header does not
// describe its matrix for a damaged one. Callers come here only with FIXErrCode at 0 and a checked
// register number.
void commitImage(int32_t n, const std::string& name, LoadedImage& img) {
  RMHdr[n] = img.hdr;
  // The register's old matrix moves into img and goes when the caller's LoadedImage does.
  RMMatrix(n).swap(img.mat);
  RMFile[n] = registerFileName(n, name);
  RMUsed[n] = -1;
}

std::string bandRefusal(const std::string& name, int32_t bands) {
  // A count of 0 gives "at least 1 band.", a count of 40 gives "at most 32 bands."
  return "The image " + name + " has " + std::to_string(bands) + " bands. An image register holds " +
         (bands < 1 ? "at least 1 band." : "at most 32 bands.");
}

// The whole-image write replaces the file only when it is complete (header included).
void writeRegister(int32_t n, const std::string& file) {
  // The optional lets the guard exist for the accumulator alone and still last until the write
  // below has ended; a guard declared inside the if would end before it. The outcome is left in
  // FIXErrCode.
  std::optional<AccOverlayAside> aside;
  if (n == 0) aside.emplace();
  HPErrSubtextSet("Fiximage file header write error");
  HPErrSubtextSet("Fiximage file write error");
  FIXMatWrite(RMHdr[n], RMMatrix(n), file, FixUi::StatusAndProgress);
}

}  // namespace

// ---- recent files ---------------------------------------------------------------------------

std::string SUBDatRecentCaption(int k, const std::string& name) {
  const size_t n = textLength(name);
  // Names of up to 40 characters appear whole; of longer ones the end is kept, because it holds
  // the file's own name. The test against 43 stops the unsigned subtraction from wrapping for 41
  // to 43 characters; with 60 the start position is 17.
  const std::string shown = n <= 40 ? name : "..." + textMid(name, n > 43 ? n - 43 : 0);
  return "&" + std::to_string(k) + " " + shown;
}

void SUBDatRecentFileAdd(const std::string& name) {
  // A name already in the list keeps its place: it does not move to the top and RecentFilesChanged
  // is not called.
  for (int k = 1; k <= 8; ++k)
    if (RecentFile[k] == name) return;
  // Runs from the last entry down so that each name is copied before its place is overwritten; the
  // old eighth name drops out. Index 0 is not used.
  for (int k = 8; k >= 2; --k) RecentFile[k] = RecentFile[k - 1];
  RecentFile[1] = name;
  if (RecentFilesChanged) RecentFilesChanged();
}

// ---- new image ---------------------------------------------------------------------------------

void SUBDatNew(FIXMatrix& M, int32_t n, int32_t X, int32_t Y, int32_t B, double& OX, double& OY,
               double& P, double& S, std::string& U, std::string& T, int32_t& G) {
  // X, Y, B, U and T are references and carry the corrected values back to the caller, even when
  // the matrix cannot be built afterwards. M must be the matrix of register n, because the header
  // goes to RMHdr[n] and the pixels to M.
  if (!validRegister(n)) return;
  qlbTrap([&] {
    X = std::max(std::min(X, FIXMAXCOREX), 2);
    Y = std::max(std::min(Y, FIXMAXCOREY), 2);
    // With G at 1 or more the pixels stand on the corners of the cells, so 100 cells need 101
    // pixels. This comes after the limits, so the size may exceed the upper one by 1.
    if (G >= 1) {
      ++X;
      ++Y;
    }
    B = std::max(std::min(B, kMaxBands), 1);

    // The padding gives one-letter units a two-character key: "f" becomes "F~" and yields "F",
    // "inch" becomes "IN" and yields "INCH". An empty or unlisted unit ends as "E".
    const std::string unitKey = textLeft(toUpperText(U + "~~"), 2);
    static const std::pair<const char*, const char*> units[] = {
        {"MY", "MY"}, {"F~", "F"}, {"E~", "E"},   {"MM", "MM"},    {"CM", "CM"},
        {"IN", "INCH"}, {"M~", "M"}, {"KM", "KM"}, {"DE", "DEGREE"}};
    std::string unit = "E";
    for (auto [key, value] : units)
      if (unitKey == key) unit = value;
    U = unit;

    static const char* const types[] = {"VOI", "BIN", "NON", "BYT", "CHA", "SHO", "REL", "TET",
                                        "INT", "FIX", "SIN", "OCT", "LON", "CUR", "DOU", "COM"};
    // Three letters decide, in either case: "single" becomes "SIN". An unlisted type ends as
    // "BYT".
    const std::string typeKey = textLeft(toUpperText(T), 3);
    std::string type = "BYT";
    for (const char* t : types)
      if (typeKey == t) type = t;
    T = type;

    // Header and matrix are built aside: a failure leaves the register as it was.
    LoadedImage img;
    uint8_t bands = static_cast<uint8_t>(B);
    FIXHdrInit(img.hdr, X, Y, bands, 0, T);
    img.hdr.RadMode = B == 1 ? "MONO" : B == 2 ? "XY" : B == 4 ? "CMYK" : "RGB";
    img.hdr.RadBLev = Fixed4::fromInt(255);
    img.hdr.RadWLev = Fixed4::fromInt(0);
    // The header holds the positions of pixel centres. For 100 cells with OX = 10 and P = 2, this
    // branch has X = 101 and gives 10 and 100 * 2 + 10 = 210. The other branch has X = 100 and
    // gives half a pixel inside the edges, 10 + 1 = 11 and 99.5 * 2 + 10 = 209.
    if (G >= 1) {
      img.hdr.GeoSWPX = Fixed4::fromDouble(OX);
      img.hdr.GeoSWPY = Fixed4::fromDouble(OY);
      img.hdr.GeoNEPX = Fixed4::fromDouble((X - 1) * P + OX);
      img.hdr.GeoNEPY = Fixed4::fromDouble((Y - 1) * P + OY);
    } else {
      img.hdr.GeoSWPX = Fixed4::fromDouble(OX + P / 2);
      img.hdr.GeoSWPY = Fixed4::fromDouble(OY + P / 2);
      img.hdr.GeoNEPX = Fixed4::fromDouble((X - 0.5) * P + OX);
      img.hdr.GeoNEPY = Fixed4::fromDouble((Y - 0.5) * P + OY);
    }
    img.hdr.GeoNUni = U;
    img.hdr.GeoScaX = Fixed4::fromDouble(S);
    img.hdr.GeoScaY = Fixed4::fromDouble(S);
    platform().refreshRegisterPanel(RMShown);
    // The matrix gets its size from the header, so the header must be complete first. The fill
    // values start at BandZero[1], as bands are numbered from 1.
    FIXMatClear(img.hdr, img.mat, std::span<const float>(BandZero + 1, kMaxBands),
                FixUi::StatusAndProgress);
    if (FIXErrCode != 0) return;
    RMHdr[n] = img.hdr;
    M.swap(img.mat);
    RMFile[n] = "<New image. Still without file connection.>";
    RMAccReadOnly = 0;
    status("New image: finished.");
  });
}

// ---- open ------------------------------------------------------------------------------------------

void SUBDatOpen(int32_t n, const std::string& title) {
  // The engine also calls this for registers 8 and 9 when an operand is missing, and judges by
  // FIXErrCode whether one was loaded.
  if (!validRegister(n)) return;
  qlbTrap([&] {
    const std::string name = SUBDatOpenDialog(title, kFixFilter);
    if (FIXErrCode == err::Cancelled) {
      status("Open: Aborted");
      return;
    }
    const bool readOnly = SUBDatDialogReadOnly();
    LoadedImage img;
    // Cancelling, a refused header and a failed read all return before commitImage, so the
    // register keeps its former image, name and write protection.
    if (!readHeaderChecked(name, img, true)) {
      if (FIXErrCode == err::TooManyBands) {
        box(bandRefusal(name, img.hdr.ImgNofB), title);
        status("Open: " + bandRefusal(name, img.hdr.ImgNofB));
      } else {
        HPErrMessage("Fiximage file header read error");
      }
      return;
    }
    readImage(n, name, img);
    if (FIXErrCode != 0) {
      HPErrMessage("Fiximage file header read error");
      return;
    }
    commitImage(n, name, img);
    // The protection belongs to the accumulator's file; loading an operand register must not
    // change it.
    if (n == 0) RMAccReadOnly = readOnly ? -1 : 0;
    SUBDatRecentFileAdd(name);
    status("Open: Finished.");
  });
}

void SUBDatOpenName(int32_t n, const std::string& /*title*/, const std::string& name) {
  if (!validRegister(n)) return;
  qlbTrap([&] {
    LoadedImage img;
    if (!readHeaderChecked(name, img, false)) {
      status("Open: " + bandRefusal(name, img.hdr.ImgNofB));
      return;
    }
    readImage(n, name, img);
    if (FIXErrCode != 0) return;
    commitImage(n, name, img);
    // No dialog has asked about write access here, so the file counts as protected: SUBDatSave
    // refuses it, and SUBDatSavePrompt leads to Save as instead.
    if (n == 0) RMAccReadOnly = -1;
    SUBDatRecentFileAdd(name);
    status("Open: Finshed.");
  });
}

// ---- save ----------------------------------------------------------------------------------------------

void SUBDatSave(int32_t n, const std::string& /*title*/) {
  if (!validRegister(n)) return;
  qlbTrap([&] {
    // A code left by an earlier step would otherwise look like a failure of this save.
    FIXErrCode = 0;
    if (!RMHasFileName(n)) {
      box("No file name available.\r\nPleas use »Save as«.", "Save image file");
      status("No file name available: Save file failed.");
      DIPAborted = -1;
      FIXErrCode = err::NoFile;
      return;
    }
    if (n == 0 && RMAccReadOnly == -1) {
      box("Actual file write protected. No write access.\r\nPlease clear the write protection.",
          "Save image file");
      status("Write protection: Save file failed.");
      DIPAborted = -1;
      FIXErrCode = err::Miscellaneous;
      return;
    }
    if (n != 0) {
      // Nothing is written; the command must not count as a save.
      box("Writing cancelled. Source image must be accumulator!", "Quelba");
      // Any nonzero code makes the engine end the command before it clears the change flags.
      FIXErrCode = err::Cancelled;
      return;
    }
    status("Write image memory " + RMFile[0] + " in fiximage file " + RMFile[0] + " ...");
    writeRegister(0, RMFile[0]);
    status(RMFile[0] + " Save: Finished.");
  });
}

void SUBDatSaveHeader(int32_t n, const std::string& /*title*/) {
  if (!validRegister(n)) return;
  qlbTrap([&] {
    FIXErrCode = 0;
    if (!RMHasFileName(n)) {
      box("No file name available.\r\nPlease use »Save us« to save image and image header.",
          "Save image header");
      status("No file name available: Save file header failed..");
      FIXErrCode = err::Miscellaneous;
      DIPAborted = -1;
      return;
    }
    if (n == 0 && RMAccReadOnly == -1) {
      box("Actual file write protected. No write access.\r\nPlease clear the write protection.",
          "Save image header");
      status("Write protection: Save image header failed.");
      FIXErrCode = err::Miscellaneous;
      DIPAborted = -1;
      return;
    }
    // A header whose size, band count or data type differ from the file's would make the
    // data unreadable: such a change needs a whole save.
    FIXHeader onFile;
    // Only the header on disk is replaced later while the pixel data stay, so the file's present
    // header is read for comparison. The data types are compared through FIXDataTypeName rather
    // than as raw text.
    FIXHdrRead(onFile, RMFile[n]);
    const FIXHeader& h = RMHdr[n];
    if (FIXErrCode == 0 && (onFile.ImgXXXX != h.ImgXXXX || onFile.ImgYYYY != h.ImgYYYY ||
                            onFile.ImgNofB != h.ImgNofB ||
                            FIXDataTypeName(onFile.ImgDTyp.str(), true) !=
                                FIXDataTypeName(h.ImgDTyp.str(), true))) {
      box("The size, the band count or the data type of the image differ from the file " +
              RMFile[n] + ".\r\nPlease use »Save« to save image and image header.",
          "Save image header");
      status("Save image header refused: header and file data differ.");
      FIXErrCode = err::Miscellaneous;
      DIPAborted = -1;
      return;
    }
    // A failed read of the file's header skips the comparison and ends here with its code, before
    // anything is written.
    if (FIXErrCode != 0) return;
    status("Write image header " + RMFile[n] + " in fiximage file ...");
    HPErrSubtextSet("Fiximage header write error");
    FIXHdrWrite(RMHdr[n], RMFile[n]);
    if (FIXErrCode != 0) return;
    status(RMFile[n] + " Save image header: Finished.");
  });
}

void SUBDatSaveAs(int32_t n, const std::string& title) {
  if (!validRegister(n)) return;
  qlbTrap([&] {
    const std::string name = SUBDatSaveDialog(title, kFixFilter);
    // A cancelled dialog ends here without a status text; the code alone tells the caller, and
    // SUBDatSavePrompt relies on it to keep the change flags.
    if (FIXErrCode != 0) return;
    const bool readOnly = SUBDatDialogReadOnly();
    status("Write fiximage file " + name + " ...");
    writeRegister(n, name);
    if (FIXErrCode != 0) {
      status("Save as: Error " + std::to_string(FIXErrCode));
      return;
    }
    // Bound to the new file only once it holds the image: after a failure the register
    // keeps its old name, so that a later save cannot go to a file that was never written.
    RMFile[n] = registerFileName(n, name);
    // The new file's protection replaces the old one, so a protected image can be saved again
    // under the new name. Other registers leave the accumulator's setting alone.
    if (n == 0) RMAccReadOnly = readOnly ? -1 : 0;
    SUBDatRecentFileAdd(name);
    status("Save as: Finished.");
  });
}

void SUBDatSavePrompt(const std::string& title) {
  // FIXErrCode answers the caller: 0 means go on, Cancelled means the user stopped at the question
  // or in the save dialog, and another code means the save failed.
  qlbTrap([&] {
    const MsgAnswer a = box("The accumulator has been changed. Save the accumulator image?", title,
                            MsgButtons::YesNoCancel);
    if (a == MsgAnswer::Cancel) {
      FIXErrCode = err::Cancelled;
      return;
    }
    FIXErrCode = 0;
    if (a == MsgAnswer::Yes) {
      // A plain save would be refused in both these cases, so the user is asked for a new name.
      if (RMAccReadOnly == -1 || !RMHasFileName(0))
        SUBDatSaveAs(0, title);
      else
        SUBDatSave(0, "Save ... ");
      if (FIXErrCode != 0 && FIXErrCode != err::Cancelled) {
        box("File save error. Function aborted.", "New image");
        status("File save error. Fuction aborted.");
        return;
      }
    }
    // Reached after a finished save, after No and after a cancelled save dialog. No also clears
    // the flags: the user has given up the changes and is not asked again. A cancelled dialog
    // keeps them.
    if (FIXErrCode != err::Cancelled) {
      RMAccChanged = 0;
      RMAccHdrChanged = 0;
    }
  });
}

// ---- close, delete, exit -------------------------------------------------------------------------

void SUBDatClose() {
  qlbTrap([&] {
    FIXErrCode = 0;
    // A changed image is offered for saving whether it has a file or not (the question
    // leads to the save dialog when it has none).
    if (RMAccChanged == -1 || RMAccHdrChanged == -1) {
      SUBDatSavePrompt("Close: Save changed image as ...");
      // The answer No leaves 0 here, so closing goes on and drops the changes; Cancel or a failed
      // save keeps the image.
      if (FIXErrCode != 0) {
        status("Fiximage file write error. Close rejection.");
        DIPAborted = -1;
        return;
      }
    }
    status("Close: finished.");
    RMFile[0] = "<Empty image>";
    // The accumulator is not left without a matrix: a cleared image of 2 by 2 pixels and one band
    // takes the place of the old one, and the register stays marked as used.
    int32_t x = 2, y = 2;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
    FIXMatClear(RMHdr[0], RM00, std::span<const float>(BandZero + 1, kMaxBands));
    RMHdr[0].RadBLev = Fixed4::fromInt(255);
    RMHdr[0].RadWLev = Fixed4::fromInt(0);
    platform().showRegister(0);
    RMUsed[0] = -1;
  });
}

void SUBDatDelete() {
  // Both refusals below and the answer No end with Cancelled, which the engine reports as an abort
  // before execution and for which its failure guard leaves the registers untouched.
  FIXErrCode = 0;
  if (RMAccReadOnly == -1) {
    box("File " + RMFile[0] + " is write protected.\r\nNo delete access.", "Delete file");
    status("Write protection: Delete file failed.");
    DIPAborted = -1;
    FIXErrCode = err::Cancelled;
    return;
  }
  if (!RMHasFileName(0)) {
    box("No file name available.\r\n Please clear the write protection.", "Delete file");
    status("No file name available. Delete file failed.");
    DIPAborted = -1;
    FIXErrCode = err::Cancelled;
    return;
  }
  const std::string name = RMFile[0];
  if (box("Delete file " + name + "?", "Are you sure?", MsgButtons::YesNo, MsgAnswer::No) ==
      MsgAnswer::Yes) {
    deleteFile(name);
    status("Delete file " + name + " Finished.");
    // Before a save kind clears the change flags, the engine asks whether the accumulator still
    // has a file name. The name must therefore be gone by then, or the change mark set next would
    // be lost.
    RMFile[0] = "<Delelted>";
    // The image now exists in memory only.
    RMAccChanged = -1;
  } else {
    status("Delete file: Rejected.");
    FIXErrCode = err::Cancelled;
  }
}

// Returning false keeps the program running. Without a function installed, the shutdown goes on
// unasked.
std::function<bool()> DatExitSaveDecision;
// Called after the main window has been told to close, and not when the decision was against
// leaving.
std::function<void()> DatExitSaveDecisionDone;

// After the decision, each used register from 1 up shrinks to a matrix with bounds 0 to 1 in its
// three dimensions, so its image cannot be recovered; nothing that may still refuse the exit
// belongs after that point.
void SUBDatExit() {
  Platform& p = platform();
  // The save decision comes first, while every register still holds its image: a user who
  // keeps the program running keeps all of them.
  if (DatExitSaveDecision && !DatExitSaveDecision()) return;
  p.setStatusText("Quelba shutdown ...");
  p.setStatusText("Quelba shutdown: Unload image memories ...");
  // The accumulator keeps its matrix: the picture still shows it until the window is gone.
  for (int32_t n = 1; n < kRegisterCount; ++n)
    if (RMUsed[n] != 0) RMMatrix(n).redim(0, 1, 0, 1, 0, 1);
  p.setStatusText("Quelba shutdown ...");
  p.closeMainWindow();
  if (DatExitSaveDecisionDone) DatExitSaveDecisionDone();
}

// ---- edit text file ------------------------------------------------------------------------------

void SUBDatEditTextFile() {
  qlbTrap([&] {
    status("Edit text file ...");
    const std::string filter =
        "Text files (*.txt)|*.txt"
        "|Coefficient files (*.coe)|*.coe"
        "|Color scale files (*.csc)|*.csc"
        "|Data files (*.dat)|*.dat"
        "|Filter matrices (*.fir)|*.fir"
        "|Matrices (*.mat)|*.mat"
        "|Control point files (*.pas)|*.pas"
        "|Ground point files (*.paz)|*.paz"
        "|Contour number position files (*.pos)|*.pos"
        "|RTA files|*.rta"
        "|SVG files|*.svg"
        "|VPA files|*.vpa"
        "|Text files|*.txt";
    const std::string name = SUBDatOpenDialogAnyName("Edit text file ...", filter);
    if (FIXErrCode == err::Cancelled) {
      status("Edit text file: Aborted.");
      return;
    }
    if (FIXErrCode != 0) return;
    std::string text;
    std::string caption;
    // An existing file of length 0 is treated like a new one: empty text and the caption for new
    // files.
    if (fileLength(name) > 0) {
      size_t length = 0;
      for (const std::string& line : splitLines(decodeTextFile(readFileBytes(name)))) {
        const size_t n = textLength(line);
        // The line's own end is not yet counted: at a length of 65530 a line of 5 characters still
        // fits and one of 6 is refused. Returning here opens no editor and leaves the file as it
        // is.
        if (length + n > kEditorLimit) {
          box("Sorry, I'm only a small editor and not able to execute strings longer than 65536 chars.",
              "Quelba editor");
          return;
        }
        // Line ends become "\r\n" whatever the file used, and the last line gets one too. The
        // comparison after editing uses this text, so the changed line ends alone do not cause a
        // rewrite.
        text += line + "\r\n";
        length += n + 2;
      }
      caption = "Text file " + name;
    } else {
      caption = "New text file " + name;
    }
    TextWindowRequest w;
    w.title = caption;
    w.text = text;
    w.fileName = name;
    w.helpPage = "Texteditor";
    w.monospaced = true;
    w.editable = true;
    w.modal = true;
    // EditorFileName and EditorText are shared with the text window: the name is set before it
    // opens, and the edited text is taken from EditorText after it closes.
    EditorFileName = name;
    const TextWindowResult r = QLBTextWindowShow(w);
    // Only a confirmed change is written, through a temporary file.
    if (r.changed && EditorText != text) writeFileAtomic(name, EditorText);
    status("Edit text file " + name + ": Finished.");
  });
}

}  // namespace qlb
