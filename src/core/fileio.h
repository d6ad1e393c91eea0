#pragma once
// File access by byte position, with failures raised as run-time failures (QlbFailure)
// carrying the runtime's numbers (53 file not found, 76 path not found, 70 permission
// denied, 75 access error, 62 input past end of file).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qlb {

// A piece of memory that one scattered transfer reads into or writes from.
struct FilePiece {
  void* data;
  size_t bytes;
};

class BinaryFile {
 public:
  enum class Mode {
    Read,       // existing file, read only
    ReadWrite,  // existing or new file, never shortened
    Update,     // existing file only, read and write
  };
  BinaryFile() = default;
  BinaryFile(const std::string& path, Mode mode) { open(path, mode); }
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  BinaryFile(BinaryFile&& o) noexcept;
  BinaryFile& operator=(BinaryFile&& o) noexcept;

  // Only regular files are opened: a FIFO or a device node is refused at once (75), so
  // that a reader never waits on a pipe and a writer never replaces a device.
  void open(const std::string& path, Mode mode);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The name that failures report: the file the user chose where this one stands in for it
  // (the temporary file of an atomic write).
  void reportAs(const std::string& name) { name_ = name; }

  int64_t length() const;
  // Reads n bytes at offset; a short read raises 62 "Input past end of file".
  void readAt(int64_t offset, void* buf, size_t n) const;
  // Reads up to n bytes; returns the number read (short at the end of the file).
  size_t readSomeAt(int64_t offset, void* buf, size_t n) const;
  // The same, but where offset, buf and n are multiples of kDirectAlign the bytes go from
  // the disk straight into buf, past the system's file cache, where the file system allows
  // it (else through the cache as readSomeAt).
  size_t readSomePastCache(int64_t offset, void* buf, size_t n) const;
  // True when the file cache holds most of the n bytes at offset (a multiple of the page
  // size): those are read through the cache, the rest past it.
  bool mostlyInFileCache(int64_t offset, size_t n) const;
  // What transfers past the file cache align to: 4 KB serves every block size up to it.
  static constexpr size_t kDirectAlign = 4096;
  void writeAt(int64_t offset, const void* buf, size_t n);
  // The same for bytes that lie back to back in the file from offset but apart in memory:
  // the pieces in order, in one transfer (failures as readAt and writeAt). Spares the copy
  // through a buffer where the file holds the bytes as memory does.
  void readPiecesAt(int64_t offset, std::span<const FilePiece> pieces) const;
  void writePiecesAt(int64_t offset, std::span<const FilePiece> pieces);
  // Sets the length (grows with zeros or shortens).
  void resize(int64_t length);
  // Waits until the file's bytes are on the disk; counted in fileSyncCount().
  void sync();
  // For a file written front to back and synced at its end: what is written in a row is
  // handed to the disk every few megabytes while the writer goes on, instead of all at the
  // sync. (Written past the file cache instead, a large image took longer to reach the disk:
  // such writes go one request at a time, the cache's write-back several.)
  void writeBehind();

 private:
  void wrote(int64_t offset, size_t n);
  size_t readCached(int64_t offset, char* p, size_t n) const;

  int fd_ = -1;
  bool behind_ = false;
  int64_t behindFrom_ = 0, behindTo_ = -1;  // written back to back since the last hand-over
  // The same file opened for reads past the file cache; -2 once the file system refused.
  mutable int directRead_ = -1;
  std::string path_;
  std::string name_;
};

// Raises the run-time failure that matches errno for an operation on path.
[[noreturn]] void raiseIoFailure(int errnum, const std::string& path);
// Raises 75 for a path that names a FIFO, a device or a folder rather than a file.
[[noreturn]] void raiseNotRegular(const std::string& path);

// How many pages of the n bytes of the open file fd at offset (a multiple of the page size)
// the system's file cache holds.
size_t pagesInFileCache(int fd, int64_t offset, size_t n);

// Length of a file; -1 when it does not exist or is no regular file.
int64_t fileLength(const std::string& path);
bool fileExists(const std::string& path);
// Deletes a file; raises on failure (a missing file raises 53).
void deleteFile(const std::string& path);

// A file built under a temporary name in its target's folder (an empty file reserved
// there) that takes the target's name only when published; until then an older file of
// that name stays as it was, and a staged file never published is deleted. A target that is
// a link is replaced where the link points; a target that exists and is no regular file is
// refused (75), one that may not be written 70.
//   The temporary file is named "<target>.tmp-unfinished-<pid>-<n>"; staging a target
// first removes such files of that target whose process no longer runs.
class StagedFile {
 public:
  explicit StagedFile(const std::string& target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Where the file is built.
  const std::string& path() const { return temp_; }
  // Renames the file over the target, with the permissions of a file it replaces.
  void publish();
  // The same for a file that need not reach the disk before it takes the name: the older file
  // is removed first. A rename that replaces a file makes some file systems (ext4) write the
  // new one out first, milliseconds each; in between, the target is missing, never half there.
  void publishRemovingFirst();

 private:
  void takeTargetName(bool removeFirst);

  std::string target_;
  std::string temp_;
  bool done_ = false;
};

// Writes a file through a staged file that replaces the target only on commit(); without
// commit (failure, abort) the target stays as it was. Failures name the target.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  BinaryFile& file() { return file_; }
  const std::string& tempPath() const { return staged_.path(); }
  // Flushes, renames the temporary over the target.
  void commit();

 private:
  StagedFile staged_;  // declared first: the file is closed before the staged one goes
  BinaryFile file_;
};

// Whole text files: read as bytes; write through a temporary file.
std::string readFileBytes(const std::string& path);
void writeFileAtomic(const std::string& path, const std::string& bytes);

// For working files that only the program reads back and writes again on its next run (the
// work folder's pass-point, coefficient and equation-system files): a staged write, whole or
// not at all, so a reader never finds half a file, but without waiting for the disk
// (publishRemovingFirst). A power loss may take such a file; a wait per file would make a
// map's lettering take seconds per hundred characters. Files a user names go through
// writeFileAtomic.
void writeScratchFile(const std::string& path, const std::string& bytes);

// How many times this process has waited for a file to reach the disk.
uint64_t fileSyncCount();

}  // namespace qlb
