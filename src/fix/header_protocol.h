#pragma once
// The header protocol of the command "Fix-Parser": every field of a Fix file's header in
// readable form, with the code of the header read, shown in the text window and written
// to "Fixproto.txt" in the work folder.

#include <string>

#include "fix/header.h"

namespace qlb {

// The command: asks for the file, writes the protocol, shows it. The code of the header
// read stays set for the command engine's report; a cancelled dialog leaves 91.
void EXCFixParser();

// Builds the protocol of the file and writes "Fixproto.txt". Returns false when a
// run-time failure was trapped (code 86), true otherwise (the header read's code set).
bool EXCFixParserProtocol(const std::string& file, std::string& protocol);

// The lines of a header's fields as the parser protocols list them, from "01 Image type:"
// to the second line of the description, each ending in CR LF. The protocols name three
// fields differently (labels with their trailing blanks).
struct HeaderProtocolLabels {
  const char* rows;     // field 04
  const char* radMode;  // field 17
  const char* black;    // field 21
};
std::string FIXHeaderProtocolFields(const FIXHeader& h, const HeaderProtocolLabels& labels);

}  // namespace qlb
