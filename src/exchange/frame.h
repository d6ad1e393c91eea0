#pragma once
// The course every import, export and parser command of a foreign format shares: file
// dialogs with their cancel texts and the operation frame the command runs in once they are
// answered, the blocked (huge-image) target and source Fix files with the library codes
// raised as run-time failures, the register that an import fills, the row poll, the end
// texts, the buffered target file and the protocol file. Each format module supplies only
// its decoding, encoding and texts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "fix/header.h"
#include "fix/matrix.h"
#include "fix/rows.h"
#include "registers/operation.h"

namespace qlb {

inline constexpr const char* kExcFixFilter = "Fiximage files|*.fix";

// ---- samples ---------------------------------------------------------------------------------
// Adding 2^23 to a value from 0 to 2^23 leaves no fraction: the sum is rounded to even in the
// default mode, and subtracting it again gives the value rounded half to even.
inline constexpr float kExcRoundShift = 8388608.0f;

// A value as an 8-bit sample: below 0 and NaN give 0, above 255 give 255, the rest are
// rounded half to even.
inline uint8_t excByteSample(float t) {
  if (!(t >= 0.0f)) return 0;
  if (t > 255.0f) return 255;
  return static_cast<uint8_t>((t + kExcRoundShift) - kExcRoundShift);
}

// Mode flag of the BMP and TIFF fronts.
inline constexpr int16_t kExcRegisterMode = -1;
inline constexpr int16_t kExcBlockedMode = 0;

// ---- dialogs -------------------------------------------------------------------------------
// The file to read (or, for the save dialog, to write). On a cancel (code 91) the status
// field gets cancelText and the result is empty; any other code lets the caller go on.
std::string excAskSource(const std::string& title, const std::string& filter,
                         const std::string& cancelText);
std::string excAskTarget(const std::string& title, const std::string& filter,
                         const std::string& cancelText);

// True (with a box, the status text and code 91: nothing was done) when target names the
// file source: a huge-image command would destroy its own source.
bool excSameFile(const std::string& source, const std::string& target, const std::string& title);

// A file dialog of a command; one without a title is not shown.
struct ExcFileDialog {
  std::string title;
  std::string filter;
  std::string cancelText;
};

struct ExcFiles {
  std::string source, target;
};

// The source file, then the target file, each asked when its dialog has a title. Empty after
// a cancel (see excAskSource) and, when both were asked, when they name one file (see
// excSameFile, under sameTitle).
std::optional<ExcFiles> excAskFiles(const ExcFileDialog& source, const ExcFileDialog& target,
                                    const std::string& sameTitle);

// A command whose first step is its file dialogs: body(files) runs in the operation frame op
// once the files are chosen; a cancel, or a target that names the source, ends the command
// there with nothing done.
template <class Body>
void excRunOnFiles(const Operation& op, const ExcFileDialog& source, const ExcFileDialog& target,
                   const std::string& sameTitle, Body&& body) {
  runOperation(op, [&](OperationRun&) {
    if (const std::optional<ExcFiles> files = excAskFiles(source, target, sameTitle)) body(*files);
  });
}
// The same for a command that reads one file (body(path of the source)) ...
template <class Body>
void excRunOnSource(const Operation& op, const ExcFileDialog& source, Body&& body) {
  excRunOnFiles(op, source, {}, "", [&](const ExcFiles& files) { body(files.source); });
}
// ... or writes one (body(path of the target)).
template <class Body>
void excRunOnTarget(const Operation& op, const ExcFileDialog& target, Body&& body) {
  excRunOnFiles(op, {}, target, "", [&](const ExcFiles& files) { body(files.target); });
}

// ---- library codes in blocked mode -----------------------------------------------------------
// True when FIXErrCode is 0. Otherwise, with the test flag off, raises run-time error
// 8000 + code for the front's trap; with it on writes testText (when not empty) to the status
// field and returns false with the code kept.
bool excLibraryOk(const std::string& testText = "");

// ---- the row poll and the end ------------------------------------------------------------------
// Progress bar 0 .. (rows + 16) / 20.
void excProgressStart(int32_t rows);
// The per-row poll; true when the user asked to abort (code 90, DIPAborted -1).
bool excAborted(int32_t row, const std::string& title);
// Progress bar to its minimum, "<title>: Finished." in the status field.
void excFinished(const std::string& title);

// ---- the register an import fills -------------------------------------------------------------
// Binds header, in-use flag, provisional name and a matrix of the header's size to the
// register in one step, so that its header always describes its matrix and its old file
// name is gone. Rows not filled when the import ends early are 0, as is the frame.
class ExcRegisterTarget {
 public:
  // A matrix that already has the image's bounds is reused (only what the import does not
  // overwrite is cleared); otherwise a new one is made before the register is touched.
  ExcRegisterTarget(FIXMatrix& mat, int32_t n, const FIXHeader& hdr,
                    const std::string& provisionalName);
  ~ExcRegisterTarget();
  ExcRegisterTarget(const ExcRegisterTarget&) = delete;
  ExcRegisterTarget& operator=(const ExcRegisterTarget&) = delete;

  // Column 1 of row r of band b.
  float* row(int32_t r, int32_t b) { return mat_.ptr(1, r, b); }
  // Row r is filled in every band.
  void filled(int32_t r);
  // All rows are filled.
  void complete() { complete_ = true; }

 private:
  FIXMatrix& mat_;
  int32_t x_, y_, bands_;
  int32_t lo_ = 0, hi_ = -1;  // rows filled so far (the import fills them in one run)
  bool complete_ = false;
};

// ---- blocked mode: the huge-image Fix file ---------------------------------------------------
// Creates the target Fix file for hdr (status texts and progress bar of the library) and
// opens it for row access. False with the code kept after the mount error (see excLibraryOk).
bool excBlockedTargetOpen(FIXHeader& hdr, const std::string& path, int16_t& filNo,
                          const std::string& mountText);

// The target of an import: register n, or in blocked mode a new huge-image Fix file written
// row by row from the row buffer LIRowBuf(1), which it leaves at 1 by 1. The file is built
// under a temporary name beside it and takes its name at the end or, with the rows written
// so far, after an abort; an import that fails leaves an older file of that name as it was.
class ExcImportTarget {
 public:
  ExcImportTarget(FIXMatrix& mat, int32_t n, FIXHeader& hdr, bool blocked)
      : mat_(mat), n_(n), hdr_(hdr), blocked_(blocked) {}
  ~ExcImportTarget();
  ExcImportTarget(const ExcImportTarget&) = delete;
  ExcImportTarget& operator=(const ExcImportTarget&) = delete;

  // Register mode: header, in-use flag, provisional name and matrix (ExcRegisterTarget).
  // Blocked mode: creates and opens fixPath; false with the code kept after the mount
  // error (see excLibraryOk).
  bool open(const std::string& fixPath, const std::string& provisionalName, const std::string& mountText);
  // Columns 1..X of band b of row r.
  float* row(int32_t r, int32_t b);
  // Row r is filled in every band; false with the code kept after a library error.
  bool store(int32_t r);
  // After an abort: a blocked file is closed as at the end, keeping the rows written, and
  // the status line says so.
  void aborted();
  // All rows are there; false with the code kept after a library error.
  bool finish();

 private:
  // Closes a blocked file; true when it took its name.
  bool closeFile();
  FIXMatrix& mat_;
  int32_t n_;
  FIXHeader& hdr_;
  bool blocked_;
  int16_t filNo_ = 0;
  std::unique_ptr<StagedFile> staged_;
  std::optional<ExcRegisterTarget> reg_;
};

// The source of an export: a register or, in blocked mode, a Fix file read row by row. The
// source file is only read: it is closed without writing its header.
class ExcRowSource {
 public:
  ExcRowSource() = default;
  ~ExcRowSource() { close(); }
  ExcRowSource(const ExcRowSource&) = delete;
  ExcRowSource& operator=(const ExcRowSource&) = delete;

  // Register mode: hdr := the register's header. Blocked mode: opens the file and reads its
  // header; false with the code kept (see excLibraryOk) after a failing open (mountText) or
  // header read (headerText).
  bool open(FIXMatrix& mat, int32_t n, int16_t mode, const std::string& sourcePath,
            FIXHeader& hdr, const std::string& mountText, const std::string& headerText);
  // Makes row r current; false with the code kept after a library error (see excLibraryOk).
  // A register whose matrix does not cover its header's image raises a failure.
  bool fetch(int32_t r);
  // Columns 1..X of band b of the current row.
  const float* row(int32_t b) const;
  void close();

 private:
  FIXMatrix* mat_ = nullptr;
  FIXHeader* hdr_ = nullptr;
  int16_t filNo_ = 0;
  int32_t row_ = 0;
};

// ---- the target file of an export ---------------------------------------------------------------
// Built under a temporary name and put in place by commit(): an abort or a failure leaves an
// older file of that name as it was. Writes go out in blocks.
class ExcTargetFile {
 public:
  explicit ExcTargetFile(const std::string& path);
  void write(const void* bytes, size_t n);
  void commit();

 private:
  void flush();
  AtomicFile file_;
  std::vector<uint8_t> buf_;
  int64_t pos_ = 0;
};

// ---- parser commands ---------------------------------------------------------------------------
// Shows a parser protocol read-only and monospaced in the text window without waiting, with
// the format's help page; then the progress bar to its minimum and endText in the status
// field. The code that stands (a refused file) is kept for the engine's report.
void excShowParserProtocol(const std::string& caption, const std::string& helpPage,
                           const std::string& protocol, const std::string& endText);

// ---- protocol files ---------------------------------------------------------------------------
// Writes a protocol under its fixed name into the work folder (an older, longer one is
// replaced whole). A failure to write is not the command's failure: false, nothing raised.
bool excWriteProtocolFile(const std::string& name, const std::string& text);

}  // namespace qlb
