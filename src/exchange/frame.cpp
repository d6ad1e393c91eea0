/*
 * Takes a foreign-format command from its file dialogs to its last row, with FIXErrCode as the
 * state nearly every step reads or sets. An import opens its target, then for each row fills what
 * row() gives, calls store() and polls excAborted(), and ends with finish() or aborted(); the
 * destructors tidy up when neither was reached. An export calls open(), then fetch() before row(),
 * and gathers its bytes in the buffered target file. In blocked mode import target and row source
 * both work through LIRowBuf[1], so the two cannot be used side by side there.
 */
#include "exchange/frame.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/textwindow.h"
#include "core/workfolder.h"
#include "fix/file_ops.h"
#include "fix/stored_rows.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// 4 MiB (4,194,304 bytes): the buffer size reserved once and the length of every write but the
// last.
constexpr size_t kTargetBlock = size_t{1} << 22;

std::string askFile(bool save, const std::string& title, const std::string& filter,
                    const std::string& cancelText) {
  const std::string path =
      save ? SUBDatSaveDialog(title, filter) : SUBDatOpenDialog(title, filter);
  if (FIXErrCode == err::Cancelled) {
    platform().setStatusText(cancelText);
    return "";
  }
  return path;
}

}  // namespace

std::string excAskSource(const std::string& title, const std::string& filter,
                         const std::string& cancelText) {
  return askFile(false, title, filter, cancelText);
}

std::string excAskTarget(const std::string& title, const std::string& filter,
                         const std::string& cancelText) {
  return askFile(true, title, filter, cancelText);
}

bool excSameFile(const std::string& source, const std::string& target, const std::string& title) {
  std::error_code ec;
  // Compares the files themselves, so two spellings of one path count as the same. A target that
  // does not exist yet gives an error or false, and both mean "different".
  if (!std::filesystem::equivalent(source, target, ec) || ec) return false;
  platform().showMessage("Source and target are the same file:\r\n" + source, title);
  platform().setStatusText(title + ": Source and target are the same file.");
  FIXErrCode = err::Cancelled;
  return true;
}

std::optional<ExcFiles> excAskFiles(const ExcFileDialog& source, const ExcFileDialog& target,
                                    const std::string& sameTitle) {
  // A file that is not asked for stays an empty string. After a cancelled source dialog the target
  // dialog is not shown.
  ExcFiles files;
  const bool both = !source.title.empty() && !target.title.empty();
  if (!source.title.empty()) {
    files.source = excAskSource(source.title, source.filter, source.cancelText);
    if (FIXErrCode == err::Cancelled) return std::nullopt;
  }
  if (!target.title.empty()) {
    files.target = excAskTarget(target.title, target.filter, target.cancelText);
    if (FIXErrCode == err::Cancelled) return std::nullopt;
  }
  if (both && excSameFile(files.source, files.target, sameTitle)) return std::nullopt;
  return files;
}

bool excLibraryOk(const std::string& testText) {
  if (FIXErrCode == 0) return true;
  if (TestFlag != -1) raiseCode(FIXErrCode);
  if (!testText.empty()) platform().setStatusText(testText);
  return false;
}

void excProgressStart(int32_t rows) {
  Platform& p = platform();
  // The minimum stays as it is. 1000 rows give a maximum of 1016 / 20 = 50.8.
  p.setProgressRange(p.progress().Min, static_cast<float>(rows + 16) / 20.0f);
}

bool excAborted(int32_t row, const std::string& title) {
  if (DIPProgress(row, title) != -1) return false;
  DIPAborted = -1;
  return true;
}

void excFinished(const std::string& title) {
  Platform& p = platform();
  p.setProgressValue(p.progress().Min);
  p.setStatusText(title + ": Finished.");
}

// ---- register target ---------------------------------------------------------------------------

ExcRegisterTarget::ExcRegisterTarget(FIXMatrix& mat, int32_t n, const FIXHeader& hdr,
                                     const std::string& provisionalName)
    : mat_(mat), x_(hdr.ImgXXXX), y_(hdr.ImgYYYY), bands_(hdr.ImgNofB) {
  // Both edges of every dimension must match, frame included: the rows are later addressed by the
  // new header's size, so a larger matrix will not do either.
  const bool reuse = mat.hasDims() && mat.lbound(1) == 1 - kFrame && mat.ubound(1) == x_ + kFrame &&
                     mat.lbound(2) == 1 - kFrame && mat.ubound(2) == y_ + kFrame &&
                     mat.lbound(3) == 1 && mat.ubound(3) == bands_;
  if (reuse) {
    // Only the frame is cleared now; the rows are overwritten or cleared at the end.
    const size_t width = mat.rowStride();
    for (int32_t b = 1; b <= bands_; ++b)
      for (int32_t r = 1 - kFrame; r <= y_ + kFrame; ++r) {
        float* p = mat.row(r, b);
        if (r < 1 || r > y_) {
          std::fill(p, p + width, 0.0f);
        } else {
          // p stands at column 1 - kFrame, so p + kFrame is column 1 and p + kFrame + x_ the first
          // column right of the image. The old pixels between them stay for now.
          std::fill(p, p + kFrame, 0.0f);
          std::fill(p + kFrame + x_, p + width, 0.0f);
        }
      }
  } else {
    // Made aside: when memory runs out the register stays as it was.
    FIXMatrix fresh;
    fresh.redimImage(x_, y_, bands_);
    mat.swap(fresh);
    // A new matrix is all zeros: nothing to clear at the end.
    lo_ = 1;
    // With the range already 1..y_, filled() cannot widen it and the destructor finds no row
    // outside it.
    hi_ = y_;
  }
  // The register is described anew only once its matrix fits; a failed allocation above leaves by
  // exception before this point.
  RMHdr[n] = hdr;
  RMUsed[n] = -1;
  RMFile[n] = provisionalName;
  // Register 0 has change flags of its own, one for its pixels and one for its header.
  if (n == 0) {
    RMAccChanged = -1;
    RMAccHdrChanged = -1;
  }
}

// Keeps one closed range; lo_ > hi_ means that no row is filled yet. Rows 100, 99, 98 give
// 98..100. A row skipped in between would count as filled and keep its old pixels.
void ExcRegisterTarget::filled(int32_t r) {
  if (lo_ > hi_) {
    lo_ = hi_ = r;
  } else {
    lo_ = std::min(lo_, r);
    hi_ = std::max(hi_, r);
  }
}

ExcRegisterTarget::~ExcRegisterTarget() {
  if (complete_) return;
  for (int32_t b = 1; b <= bands_; ++b)
    for (int32_t r = 1; r <= y_; ++r)
      if (lo_ > hi_ || r < lo_ || r > hi_) std::fill(mat_.ptr(1, r, b), mat_.ptr(1, r, b) + x_, 0.0f);
}

// ---- blocked mode ------------------------------------------------------------------------------

bool excBlockedTargetOpen(FIXHeader& hdr, const std::string& path, int16_t& filNo,
                          const std::string& mountText) {
  // 0 means "no file open"; closeFile() and the destructor rely on it when the creation below
  // fails.
  filNo = 0;
  FIXFilInit(hdr, path, FixUi::StatusAndProgress);
  // A file that could not be created must not let an older one of that name be opened.
  if (!excLibraryOk(mountText)) return false;
  FIXLinOpen(hdr, filNo, path);
  return excLibraryOk(mountText);
}

bool ExcImportTarget::open(const std::string& fixPath, const std::string& provisionalName,
                           const std::string& mountText) {
  if (!blocked_) {
    reg_.emplace(mat_, n_, hdr_, provisionalName);
    return true;
  }
  // A file that cannot be made beside the target fails as its creation does.
  if (fixTrap([&] { staged_ = std::make_unique<StagedFile>(fixPath); })) return excLibraryOk(mountText);
  // The rows go to the staged path; fixPath itself is not touched before publish().
  if (!excBlockedTargetOpen(hdr_, staged_->path(), filNo_, mountText)) return false;
  LIRowBuf[1].redim(hdr_.ImgXXXX, hdr_.ImgNofB);
  return true;
}

// The blocked buffer holds a single row and ignores r, so store() must follow before the next row
// is filled.
float* ExcImportTarget::row(int32_t r, int32_t b) {
  return blocked_ ? LIRowBuf[1].ptr(1, b) : reg_->row(r, b);
}

bool ExcImportTarget::store(int32_t r) {
  if (!blocked_) {
    reg_->filled(r);
    return true;
  }
  FIXLinWrite(hdr_, LIRowBuf[1], filNo_, r);
  return excLibraryOk();
}

bool ExcImportTarget::finish() {
  if (!blocked_) {
    reg_->complete();
    return true;
  }
  closeFile();
  return excLibraryOk();
}

// In register mode filNo_ is 0, so nothing is closed and no note appears; the unfilled rows are
// cleared when reg_ is destroyed.
void ExcImportTarget::aborted() {
  if (closeFile()) DIPAbortKeptRowsNote();
}

bool ExcImportTarget::closeFile() {
  if (filNo_ == 0) return false;
  // The regular close writes the header once more; only a complete close gives the file its
  // name.
  const uint8_t code = FIXErrCode;
  FIXLinClose(hdr_, filNo_);
  // publish() is tried only after a close without error, and a failure in it is trapped. An
  // earlier code, such as 90 from an abort, then takes precedence over one from closing.
  const bool named = FIXErrCode == 0 && !fixTrap([&] { staged_->publish(); });
  if (code != 0) FIXErrCode = code;
  return named;
}

// A file still open here was neither finished nor aborted, so it is quit without being published.
// Members are destroyed after this body, so the file is let go before staged_ is.
ExcImportTarget::~ExcImportTarget() {
  if (!blocked_) return;
  if (filNo_ != 0) {
    const uint8_t code = FIXErrCode;
    FIXLinQuit(hdr_, filNo_);
    FIXErrCode = code;
  }
  LIRowBuf[1].redim(1, 1);
}

bool ExcRowSource::open(FIXMatrix& mat, int32_t n, int16_t mode, const std::string& sourcePath,
                        FIXHeader& hdr, const std::string& mountText,
                        const std::string& headerText) {
  // Only the address is kept: the caller's header must outlive this source, because close() uses
  // it again.
  hdr_ = &hdr;
  if (mode != kExcBlockedMode) {
    hdr = RMHdr[n];
    mat_ = &mat;
    return true;
  }
  // mat_ stays null from here on, which is how fetch(), row() and close() recognise blocked mode.
  FIXLinOpen(hdr, filNo_, sourcePath);
  if (!excLibraryOk(mountText)) return false;
  FIXHdrRead(hdr, sourcePath);
  return excLibraryOk(headerText);
}

bool ExcRowSource::fetch(int32_t r) {
  row_ = r;
  // Checked at every row, before row() hands out a pointer into the matrix.
  if (mat_) {
    if (!fixMatrixCovers(*mat_, hdr_->ImgXXXX, hdr_->ImgYYYY, hdr_->ImgNofB))
      fixRaiseMatrixTooSmall();
    return true;
  }
  FIXLinRead(*hdr_, LIRowBuf[1], filNo_, r);
  return excLibraryOk();
}

// In blocked mode the pointer leads into the shared buffer, whose contents the next fetch()
// replaces.
const float* ExcRowSource::row(int32_t b) const {
  return mat_ ? mat_->ptr(1, row_, b) : LIRowBuf[1].ptr(1, b);
}

void ExcRowSource::close() {
  if (filNo_ != 0) {
    const uint8_t code = FIXErrCode;
    FIXLinQuit(*hdr_, filNo_);
    FIXErrCode = code;
  }
  // A source that was never opened has no header either and leaves the shared buffer alone.
  if (!mat_ && hdr_) LIRowBuf[1].redim(1, 1);
  mat_ = nullptr;
  hdr_ = nullptr;
}

// ---- target file ------------------------------------------------------------------------------

ExcTargetFile::ExcTargetFile(const std::string& path) : file_(path) { buf_.reserve(kTargetBlock); }

void ExcTargetFile::write(const void* bytes, size_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    // Takes what still fits. With 4,194,000 bytes waiting, a write of 1,000 first takes 304,
    // flushes the full block and then buffers the other 696.
    const size_t take = std::min(n, kTargetBlock - buf_.size());
    buf_.insert(buf_.end(), p, p + take);
    p += take;
    n -= take;
    if (buf_.size() == kTargetBlock) flush();
  }
}

void ExcTargetFile::flush() {
  if (buf_.empty()) return;
  file_.file().writeAt(pos_, buf_.data(), buf_.size());
  // Moves on only after writeAt() has returned. clear() keeps the reserved capacity, so the next
  // block needs no new allocation.
  pos_ += static_cast<int64_t>(buf_.size());
  buf_.clear();
}

void ExcTargetFile::commit() {
  // The last, partly filled block is still in memory and must be written before the file is put in
  // place.
  flush();
  file_.commit();
}

// ---- parser commands ---------------------------------------------------------------------------

void excShowParserProtocol(const std::string& caption, const std::string& helpPage,
                           const std::string& protocol, const std::string& endText) {
  // Saved first because the window and status calls below may change it.
  const uint8_t code = FIXErrCode;
  TextWindowRequest w;
  w.title = caption;
  w.text = protocol;
  w.helpPage = helpPage;
  w.monospaced = true;
  w.editable = false;
  w.modal = false;
  QLBTextWindowShow(w);
  Platform& p = platform();
  p.setProgressValue(p.progress().Min);
  p.setStatusText(endText);
  FIXErrCode = code;
}

// ---- protocol files -----------------------------------------------------------------------------

bool excWriteProtocolFile(const std::string& name, const std::string& text) {
  try {
    writeFileAtomic(workFile(name), text);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qlb
