#pragma once
// Fixed-width texts of the assembled program for a monospaced text field: the execution
// protocol (per code line how often it ran and failed), the code table with the current
// operand values, the symbol table (short without array elements, or full) and the report
// of a processor halt. Lines end with CR LF and numbers use "." whatever the locale. None of
// them changes the tables; code records with an empty mnemonic are left out.

#include <cstdint>
#include <string>

namespace qlb {

std::string RTAExecProtocol();
std::string RTACodeListing();
// full -1: every symbol; else without array elements. Shows its progress in the status
// field for every 1000 symbols.
std::string RTASymbolListing(int16_t full);
// The report of a halt at code line ip (next the line the processor goes on with, ic the
// instruction counter); also stored in RTAReportText.
std::string RTAHaltReport(int32_t ip, int32_t next, int64_t ic);

// A number in exactly seven characters, right-aligned: integers above -999999 and below
// 9999999 as they are, other values above -9999 and below 99999 with one decimal, everything
// else as "1.2E05"; "*******" when even that does not fit.
std::string RTAFormatValue7(double x);

}  // namespace qlb
