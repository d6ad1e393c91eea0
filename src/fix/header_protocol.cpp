/*
 * Turns the header of a Fix file into a readable report, saves it in the work folder and can show
 * it in a text window. EXCFixParser asks for a file and hands it to EXCFixParserProtocol, which
 * reads the header into the shared parserHeader, builds the text and writes it out. The field
 * lines come from FIXHeaderProtocolFields, which depends only on its arguments. The outcome of the
 * read travels in the global FIXErrCode, which both commands save and put back after further work.
 */
#include "fix/header_protocol.h"

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/fileio.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/textwindow.h"
#include "core/workfolder.h"
#include "fix/header.h"

namespace qlb {

namespace {

constexpr const char* kProtocolFile = "Fixproto.txt";

// The module's own header record: what a file whose header cannot be read shows.
FIXHeader parserHeader;

// The sizes and the band count are local variables because FIXHdrInit takes them by reference.
// Running this before each read keeps the fields of the previously parsed file out of a protocol
// whose read fails early.
void resetParserHeader() {
  int32_t x = 64, y = 64;
  uint8_t bands = 1;
  FIXHdrInit(parserHeader, x, y, bands, 0, "BYTE");
}

std::string buildProtocol(const std::string& file, uint8_t code, const FIXHeader& h) {
  std::string p;
  auto line = [&](const std::string& s) { p += s + "\r\n"; };

  line("");
  line("QUELBA -- FIX-PARSER: FIXIMAGE FILE HEADER INPUT PROTOCOL");
  line("=========================================================");
  line("");
  line("Filename:               " + file);
  line("");
  line("SECTION A -- ERROR MESSAGEES");
  line("----------------------------");
  line("");
  line("Error code:         " + std::to_string(code));
  line("Error text:         " + FIXDescErrorText(code));
  line("");
  line("SECTION B -- DETECTED DATA");
  line("--------------------------");
  line("");
  line("Erkannter Fixbildkopf:");
  line("");
  // These lines already end in CR LF, so they are appended directly; passing them through line
  // would add an empty one.
  p += FIXHeaderProtocolFields(h, {"04 Number of rows:    ", "17 Color type:        ", "21 Black level:       "});
  line("");
  line("(~ ... spaces, \\ ... CrLf, <0> ... zero byte, <9> ... tabulator ...)");
  line("");
  line("End parser protocol.");
  return p;
}

}  // namespace

std::string FIXHeaderProtocolFields(const FIXHeader& h, const HeaderProtocolLabels& labels) {
  std::string p;
  auto line = [&](const std::string& s) { p += s + "\r\n"; };
  auto esc = [](const std::string& s) { return QLBTextEscape(s); };
  auto fix = [](Fixed4 v) { return formatGeneral(v.toDouble()); };
  auto num = [](int32_t v) { return std::to_string(v); };
  line("01 Image type:        " + esc(h.ImgType.str()));
  line("02 Image type 2:      " + esc(h.ImgTyp2.str()));
  line("03 Number of columns: " + num(h.ImgXXXX));
  line(labels.rows + num(h.ImgYYYY));
  line("05 Number of bands:   " + num(h.ImgNofB));
  line("06 Number of layers:  " + num(h.ImgNofL));
  line("07 Data type:         " + esc(h.ImgDTyp.str()));
  line("08 Default layer:     " + fix(h.ImgDefL));
  line("09 Geometry type:     " + esc(h.GeoType.str()));
  line("10 Geometry type 2:   " + esc(h.GeoTyp2.str()));
  line("11 Reference unit:    " + esc(h.GeoNUni.str()));
  line("12 Map unit:          " + esc(h.GeoMUni.str()));
  line("13 SW pixel centre X: " + fix(h.GeoSWPX));
  line("14 SW pixel centre Y: " + fix(h.GeoSWPY));
  line("15 NE pixel centre X: " + fix(h.GeoNEPX));
  line("16 NE pixel centre Y: " + fix(h.GeoNEPY));
  line(labels.radMode + esc(h.RadMode.str()));
  line("18 Vertical unit:     " + esc(h.RadUnit.str()));
  line("19 Radio type:        " + esc(h.RadType.str()));
  line("20 Radio type 2:      " + esc(h.RadTyp2.str()));
  line(labels.black + fix(h.RadBLev));
  line("22 White level:       " + fix(h.RadWLev));
  line("23 Reference scale X: " + fix(h.GeoScaX));
  line("24 Reference scale Y: " + fix(h.GeoScaY));
  // Gathered in field order so that the loop can number them: index 0 gives "25 Aux parameter 1:"
  // and index 5 gives "30 Aux parameter 6:".
  const Fixed4 aux[6] = {h.AuxPar1, h.AuxPar2, h.AuxPar3, h.AuxPar4, h.AuxPar5, h.AuxPar6};
  for (int i = 0; i < 6; ++i)
    line(std::to_string(25 + i) + " Aux parameter " + std::to_string(i + 1) + ":   " + fix(aux[i]));
  line("31 Header gene:       " + num(h.HdrGene));
  line("32 Header length:     " + num(h.HdrLeng));
  line("");
  line("33-40 Title:          " + esc(h.ComTitl.str()));
  line("41-48 Note:           " + esc(h.ComNote.str()));
  line("49-64 Description:    " + esc(textLeft(h.ComDesc.str(), 64)));
  // The 128 characters are split into two halves of 64. The 22 blanks equal the width of a label,
  // so the second half lines up under the first.
  line(std::string(22, ' ') + esc(textMid(h.ComDesc.str(), 64, 64)));
  return p;
}

bool EXCFixParserProtocol(const std::string& file, std::string& protocol) {
  // qlbTrap reports true when it caught a failure, hence the negation. A header error that only
  // sets FIXErrCode still gives a protocol and the result true.
  return !qlbTrap([&] {
    FIXErrCode = 0;
    resetParserHeader();
    FIXSysErrNumber.reset();
    FIXSysErrText.reset();
    FIXHdrRead(parserHeader, file);
    // Kept before the protocol is built and written, so that the code put back below is that of
    // the header read.
    const uint8_t code = FIXErrCode;
    protocol = buildProtocol(file, code, parserHeader);
    writeFileAtomic(workFile(kProtocolFile), protocol);
    FIXErrCode = code;
    Platform& p = platform();
    p.setProgressValue(p.progress().Min);
    p.setStatusText("Fix parser: Protocol written in file Fixproto.txt: Finished.");
  });
}

void EXCFixParser() {
  qlbTrap([&] {
    const std::string file = SUBDatOpenDialog("Fix parser", "Fiximage files|*.fix");
    // The dialog reports a cancel through FIXErrCode, so the file name is not examined; returning
    // here leaves that code set.
    if (FIXErrCode == err::Cancelled) {
      platform().setStatusText("Fix parser aborted.");
      return;
    }
    std::string protocol;
    if (!EXCFixParserProtocol(file, protocol)) return;
    const uint8_t code = FIXErrCode;
    TextWindowRequest w;
    w.title = "Fix parser protocol";
    w.text = protocol;
    w.helpPage = "Das Fix-Dateiformat";
    w.monospaced = true;
    w.editable = false;
    w.modal = false;
    QLBTextWindowShow(w);
    Platform& p = platform();
    p.setProgressValue(p.progress().Min);
    p.setStatusText("Fix parser: Finished.");
    // Set again last, because the window and status calls come after the read.
    FIXErrCode = code;
  });
}

}  // namespace qlb
