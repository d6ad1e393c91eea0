/*
 * Moves a fixed set of header fields from a file into an image register and from a register back
 * into files, with hugeCopyHeaderFields doing the copying both ways. Observing builds a fresh
 * small header and lays the file's fields over it; restoring reads each file's own header, lays
 * the register's fields over that and writes it back. What the set leaves out, such as the image
 * size, does not travel.
 */
#include "huge/header_keep.h"

#include "core/errors.h"
#include "core/platform.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

MsgAnswer box(const std::string& title, const std::string& text, MsgButtons buttons) {
  return platform().showMessage(text, title, buttons);
}

// An empty list gives one empty name, and a null character at the end adds an empty last name.
std::vector<std::string> splitAtNull(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return names;
    start = end + 1;
  }
}

}  // namespace

// A field missing from this list is lost on the way into the register and keeps the file's own
// value on the way back, so a further field that should be editable has to be added here.
void hugeCopyHeaderFields(const FIXHeader& from, FIXHeader& to, bool withRadType) {
  to.GeoType = from.GeoType;
  to.GeoTyp2 = from.GeoTyp2;
  to.GeoNUni = from.GeoNUni;
  to.GeoMUni = from.GeoMUni;
  to.GeoSWPX = from.GeoSWPX;
  to.GeoSWPY = from.GeoSWPY;
  to.GeoNEPX = from.GeoNEPX;
  to.GeoNEPY = from.GeoNEPY;
  to.RadMode = from.RadMode;
  to.RadUnit = from.RadUnit;
  if (withRadType) to.RadType = from.RadType;
  to.RadTyp2 = from.RadTyp2;
  to.RadBLev = from.RadBLev;
  to.RadWLev = from.RadWLev;
  to.GeoScaX = from.GeoScaX;
  to.GeoScaY = from.GeoScaY;
  to.AuxPar1 = from.AuxPar1;
  to.AuxPar2 = from.AuxPar2;
  to.AuxPar3 = from.AuxPar3;
  to.AuxPar4 = from.AuxPar4;
  to.AuxPar5 = from.AuxPar5;
  to.AuxPar6 = from.AuxPar6;
}

void SUBTilHeaderObserve(FIXMatrix& mat, int32_t n, std::string& fil) {
  Platform& p = platform();
  FIXErrCode = 0;
  qlbTrap([&] {
    FIXHeader file;
    FIXHdrRead(file, fil);
    if (FIXErrCode != 0) {
      const std::string text = "Observate huge-image header: Source image header read error";
      p.setStatusText(text);
      HPErrSubtextSet(text);
      // Saved so that the code of the failed read survives whatever the message does to it.
      const uint8_t code = FIXErrCode;
      HPErrMessage();
      FIXErrCode = code;
      return;
    }
    FIXHeader hdr;
    int32_t x = 100, y = 100;
    uint8_t bands = 1;
    // This comes before the copying, since initializing afterwards could overwrite the fields
    // taken from the file.
    FIXHdrInit(hdr, x, y, bands, 1, "Byte");
    hugeCopyHeaderFields(file, hdr, true);
    FIXMatClear(hdr, mat, std::span<const float>(BandZero + 1, kMaxBands));
    if (FIXErrCode != 0) return;
    // The register's header, use flag and file name change only after the clearing has succeeded;
    // the earlier returns leave these three as they were.
    RMHdr[n] = hdr;
    RMUsed[n] = -1;
    // The small image is not the accumulator's file: saving it there would replace that
    // file's image by it.
    RMFile[n] = "<New image. Still without file connection.>";
    if (n == 0) RMAccReadOnly = 0;
    p.setStatusText("Huge-image " + fil + " observated: Header written to image memory " +
                    std::to_string(n) + ".");
  });
}

void SUBTilHeaderRestore(FIXMatrix& /*mat*/, int32_t n, std::string& files) {
  Platform& p = platform();
  FIXErrCode = 0;
  qlbTrap([&] {
    for (const std::string& name : splitAtNull(files)) {
      FIXHeader file;
      FIXHdrRead(file, name);
      // A read failure offers only Ok, so the list goes on with the next name.
      if (FIXErrCode != 0) {
        p.setStatusText("Restore image header into huge-image: Target image header read error");
        box("Error message", "Restore image header into huge-image " + name + ": Read error.", MsgButtons::Ok);
      } else {
        // The size and data type stay those just read from the file, because they must keep
        // describing the rows stored in it.
        hugeCopyHeaderFields(RMHdr[n], file, false);
        FIXHdrWrite(file, name);
        if (FIXErrCode == 0) {
          p.setStatusText("Huge-image " + name + ": Header written.");
          // The file is already written when the box appears. Cancel spares only the names after
          // it; this file and those before it keep their new header.
          if (box("Restore image header ...", "Restore image header into huge-image" + name + ": Written.",
                  MsgButtons::OkCancel) == MsgAnswer::Cancel) {
            p.setStatusText("Restore image header into huge-image: aborted.");
            FIXErrCode = err::Abort;
            return;
          }
        } else {
          p.setStatusText("Huge-image " + name + ": Header write error.");
          if (box("Error message", "Restore image header into huge-image " + name + ": Write error.",
                  MsgButtons::OkCancel) == MsgAnswer::Cancel) {
            p.setStatusText("Restore image header into huge-image: abborted.");
            FIXErrCode = err::Abort;
            return;
          }
        }
      }
      const uint8_t code = FIXErrCode;
      p.setStatusText("Restore image header into huge-image " + name + ": Finished.");
      FIXErrCode = code;
    }
  });
}

}  // namespace qlb::huge
