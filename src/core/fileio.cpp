#include "core/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/errors.h"
#include "core/fault_hook.h"

namespace qlb {

FaultHook faultHook = nullptr;

void raiseIoFailure(int e, const std::string& path) {
  switch (e) {
    case ENOENT:
      raiseFailure(rt::FileNotFound, "File not found: " + path);
    case ENOTDIR:
      raiseFailure(rt::PathNotFound, "Path not found: " + path);
    case EACCES:
    case EPERM:
    case EROFS:
      raiseFailure(rt::PermissionDenied, "Permission denied: " + path);
    case ENAMETOOLONG:
      raiseFailure(rt::BadFileName, "Bad file name or number: " + path);
    case ENOMEM:
      raiseFailure(rt::OutOfMemory, "Out of memory");
    default:
      raiseFailure(rt::PathFileAccess,
                   "Path/File access error: " + path + " (" + std::strerror(e) + ")");
  }
}

void raiseNotRegular(const std::string& path) {
  raiseFailure(rt::PathFileAccess, "Path/File access error: " + path + " (not a regular file)");
}

BinaryFile::~BinaryFile() { close(); }

BinaryFile::BinaryFile(BinaryFile&& o) noexcept
    : fd_(o.fd_), behind_(o.behind_), behindFrom_(o.behindFrom_), behindTo_(o.behindTo_), directRead_(o.directRead_),
      path_(std::move(o.path_)), name_(std::move(o.name_)) {
  o.fd_ = -1;
  o.directRead_ = -1;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    behind_ = o.behind_;
    behindFrom_ = o.behindFrom_;
    behindTo_ = o.behindTo_;
    directRead_ = o.directRead_;
    path_ = std::move(o.path_);
    name_ = std::move(o.name_);
    o.fd_ = -1;
    o.directRead_ = -1;
  }
  return *this;
}

void BinaryFile::open(const std::string& path, Mode mode) {
  close();
  if (path.empty()) raiseFailure(rt::BadFileName, "Bad file name or number");
  if (int e = injectedFault(FaultPoint::Open, path)) raiseIoFailure(e, path);
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR | O_CREAT; break;
    case Mode::Update: flags |= O_RDWR; break;
  }
  // Without O_NONBLOCK the open of a FIFO would wait for a writer for ever.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  // Where a file would be created, a missing name means a missing folder.
  if (fd < 0 && errno == ENOENT && mode == Mode::ReadWrite)
    raiseFailure(rt::PathNotFound, "Path not found: " + path);
  if (fd < 0) raiseIoFailure(errno, path);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    raiseIoFailure(e, path);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    raiseNotRegular(path);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  fd_ = fd;
  path_ = path;
  name_ = path;
}

void BinaryFile::close() {
  if (directRead_ >= 0) ::close(directRead_);
  directRead_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t BinaryFile::length() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) raiseIoFailure(errno, name_);
  return st.st_size;
}

size_t BinaryFile::readSomeAt(int64_t offset, void* buf, size_t n) const {
  if (int e = injectedFault(FaultPoint::Read, path_)) raiseIoFailure(e, name_);
  return readCached(offset, static_cast<char*>(buf), n);
}

size_t BinaryFile::readCached(int64_t offset, char* p, size_t n) const {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, offset + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      raiseIoFailure(errno, name_);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

size_t pagesInFileCache(int fd, int64_t offset, size_t n) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  if (n == 0 || offset % static_cast<int64_t>(page) != 0) return 0;
  void* map = ::mmap(nullptr, n, PROT_READ, MAP_SHARED, fd, offset);
  if (map == MAP_FAILED) return 0;
  std::vector<unsigned char> in((n + page - 1) / page);
  size_t resident = 0;
  if (::mincore(map, n, in.data()) == 0)
    for (unsigned char c : in) resident += c & 1;
  ::munmap(map, n);
  return resident;
}

bool BinaryFile::mostlyInFileCache(int64_t offset, size_t n) const {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return 2 * pagesInFileCache(fd_, offset, n) > n / page;
}

// A large image read through the file cache takes fresh cache pages for every byte, each a
// trap of the host on a virtual machine, and is then copied once more; read past the cache
// it goes from the disk into the image's own memory, in transfers as large as the caller's.
// Bytes the cache holds already come from there.
size_t BinaryFile::readSomePastCache(int64_t offset, void* buf, size_t n) const {
  if (int e = injectedFault(FaultPoint::Read, path_)) raiseIoFailure(e, name_);
  auto* p = static_cast<char*>(buf);
  size_t done = 0;
#ifdef O_DIRECT
  constexpr int64_t a = static_cast<int64_t>(kDirectAlign);
  const bool aligned = offset % a == 0 && reinterpret_cast<uintptr_t>(p) % kDirectAlign == 0 &&
                       n % kDirectAlign == 0 && directRead_ != -2 && !mostlyInFileCache(offset, n);
  if (aligned && directRead_ == -1 && fd_ >= 0) {
    directRead_ = -2;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECT | O_NOFOLLOW | O_CLOEXEC);
    // Only the very file already open: the name might meanwhile stand for another.
    struct stat s1, s2;
    if (fd >= 0 && fstat(fd_, &s1) == 0 && fstat(fd, &s2) == 0 && s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino)
      directRead_ = fd;
    else if (fd >= 0)
      ::close(fd);
  }
  while (aligned && done < n && directRead_ >= 0) {
    const ssize_t r = ::pread(directRead_, p + done, n - done, offset + static_cast<int64_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EINVAL) {
      ::close(directRead_);
      directRead_ = -2;
      break;
    }
    if (r < 0) raiseIoFailure(errno, name_);
    if (r == 0) return done;
    done += static_cast<size_t>(r);
    if (done % kDirectAlign != 0) break;  // the end of the file, or a transfer cut short
  }
#endif
  return done + readCached(offset + static_cast<int64_t>(done), p + done, n - done);
}

void BinaryFile::readAt(int64_t offset, void* buf, size_t n) const {
  if (readSomeAt(offset, buf, n) != n) raiseFailure(rt::InputPastEnd, "Input past end of file");
}

void BinaryFile::writeAt(int64_t offset, const void* buf, size_t n) {
  const auto* p = static_cast<const char*>(buf);
  if (int e = injectedFault(FaultPoint::Write, path_)) {
    // As a full disk does it: the first half of the block reaches the file.
    const ssize_t half = ::pwrite(fd_, p, n / 2, offset);
    (void)half;
    raiseIoFailure(e, name_);
  }
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, offset + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      raiseIoFailure(errno, name_);
    }
    if (r == 0) raiseIoFailure(EIO, name_);
    done += static_cast<size_t>(r);
  }
  wrote(offset, n);
}

void BinaryFile::writeBehind() { behind_ = true; }

// A large result synced at its end would otherwise wait at the sync for the disk to take
// all of it; handed over in pieces as they are written, the disk works while the writer
// fills the next ones. Only a start: the sync still waits for every piece and reports
// what failed.
void BinaryFile::wrote(int64_t offset, size_t n) {
  constexpr int64_t kHandOver = int64_t{8} << 20;
  if (!behind_ || n == 0) return;
  if (offset != behindTo_) behindFrom_ = offset;
  behindTo_ = offset + static_cast<int64_t>(n);
  if (behindTo_ - behindFrom_ < kHandOver) return;
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd_, behindFrom_, behindTo_ - behindFrom_, SYNC_FILE_RANGE_WRITE);
#endif
  behindFrom_ = behindTo_;
}

namespace {

// Moves the pieces from offset on with preadv or pwritev, up to IOV_MAX pieces per call,
// resuming after short transfers; returns the bytes moved (fewer only at the end of the
// file when reading). op is ::preadv or ::pwritev.
template <class Op>
size_t transferPieces(int fd, int64_t offset, std::span<const FilePiece> pieces, Op op, const std::string& name) {
  constexpr size_t kMaxIov = IOV_MAX < 1024 ? IOV_MAX : 1024;
  iovec iov[kMaxIov];
  size_t done = 0, next = 0, skip = 0;  // next piece, bytes of it already moved
  while (next < pieces.size()) {
    size_t n = 0;
    for (size_t k = next; k < pieces.size() && n < kMaxIov; ++k, ++n) {
      const size_t from = k == next ? skip : 0;
      iov[n].iov_base = static_cast<char*>(pieces[k].data) + from;
      iov[n].iov_len = pieces[k].bytes - from;
    }
    const ssize_t r = op(fd, iov, static_cast<int>(n), offset + static_cast<int64_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      raiseIoFailure(errno, name);
    }
    if (r == 0) {
      bool empty = true;
      for (size_t k = 0; k < n; ++k) empty = empty && iov[k].iov_len == 0;
      if (!empty) break;
    }
    done += static_cast<size_t>(r);
    size_t left = static_cast<size_t>(r) + skip;
    while (next < pieces.size() && left >= pieces[next].bytes) {
      left -= pieces[next].bytes;
      ++next;
    }
    skip = left;
  }
  return done;
}

size_t totalBytes(std::span<const FilePiece> pieces) {
  size_t n = 0;
  for (const FilePiece& p : pieces) n += p.bytes;
  return n;
}

}  // namespace

void BinaryFile::readPiecesAt(int64_t offset, std::span<const FilePiece> pieces) const {
  if (int e = injectedFault(FaultPoint::Read, path_)) raiseIoFailure(e, name_);
  if (transferPieces(fd_, offset, pieces, ::preadv, name_) != totalBytes(pieces))
    raiseFailure(rt::InputPastEnd, "Input past end of file");
}

void BinaryFile::writePiecesAt(int64_t offset, std::span<const FilePiece> pieces) {
  if (int e = injectedFault(FaultPoint::Write, path_)) {
    // As a full disk does it: the first half of the bytes reaches the file.
    size_t half = totalBytes(pieces) / 2;
    int64_t at = offset;
    for (const FilePiece& p : pieces) {
      const size_t n = std::min(half, p.bytes);
      if (n == 0) break;
      if (::pwrite(fd_, p.data, n, at) != static_cast<ssize_t>(n)) break;
      at += static_cast<int64_t>(n);
      half -= n;
    }
    raiseIoFailure(e, name_);
  }
  const size_t n = totalBytes(pieces);
  if (transferPieces(fd_, offset, pieces, ::pwritev, name_) != n) raiseIoFailure(EIO, name_);
  wrote(offset, n);
}

void BinaryFile::resize(int64_t length) {
  if (::ftruncate(fd_, length) != 0) raiseIoFailure(errno, name_);
}

namespace {
std::atomic<uint64_t> syncCount{0};
}  // namespace

void BinaryFile::sync() {
  syncCount.fetch_add(1, std::memory_order_relaxed);
  if (::fsync(fd_) != 0 && errno != EINVAL) raiseIoFailure(errno, name_);
}

uint64_t fileSyncCount() { return syncCount.load(std::memory_order_relaxed); }

int64_t fileLength(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool fileExists(const std::string& path) { return fileLength(path) >= 0; }

void deleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) raiseIoFailure(errno, path);
}

namespace {

// "<target>.tmp-unfinished-<pid>-<n>": a user who finds one left by a process that was killed
// sees what it is, and a later write of the same target can tell whose it is.
constexpr std::string_view kStagedMarker = ".tmp-unfinished-";

// The n-th candidate name of a staged file of target made by this process.
std::string stagedFileName(const std::string& target, uint32_t n) {
  return target + std::string(kStagedMarker) + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// The id of the process that made name, a staged file of a target called base; 0 when name is
// not one.
pid_t stagedFileOwner(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + kStagedMarker.size() || !name.starts_with(base)) return 0;
  name.remove_prefix(base.size());
  if (!name.starts_with(kStagedMarker)) return 0;
  name.remove_prefix(kStagedMarker.size());
  int64_t pid = 0;
  size_t k = 0;
  for (; k < name.size() && name[k] >= '0' && name[k] <= '9' && pid < INT_MAX; ++k) pid = pid * 10 + (name[k] - '0');
  if (k == 0 || k >= name.size() || name[k] != '-' || pid <= 0 || pid > INT_MAX) return 0;
  return static_cast<pid_t>(pid);
}

// True when target's folder was not searched for leftovers in the last seconds: a working
// file rewritten for every character set would otherwise read its whole folder each time,
// while a run that dies leaves its files for a search moments later all the same.
bool dueForLeftoverSearch(const std::string& target) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::chrono::steady_clock::time_point> searched;
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard<std::mutex> hold(lock);
  auto [it, fresh] = searched.try_emplace(target, now);
  if (!fresh && now - it->second < std::chrono::seconds(10)) return false;
  it->second = now;
  return true;
}

// Removes the staged files of target that processes which no longer run left behind (a
// crash, a power loss, a killed run): nothing else would ever remove them, and with large
// images each may be gigabytes. Those of running processes, ours included, stay.
void removeStaleStagedFiles(const std::string& target) {
  if (!dueForLeftoverSearch(target)) return;
  const size_t sep = target.find_last_of('/');
  const std::string folder = sep == std::string::npos ? "." : (sep == 0 ? "/" : target.substr(0, sep));
  const std::string base = sep == std::string::npos ? target : target.substr(sep + 1);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const pid_t owner = stagedFileOwner(e->d_name, base);
    if (owner == 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + e->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace

StagedFile::StagedFile(const std::string& target) : target_(target) {
  if (target.empty()) raiseFailure(rt::BadFileName, "Bad file name or number");
  // Replace what a link points to, not the link; a write-protected file stays protected.
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target_ = real;
    std::free(real);
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) raiseNotRegular(target);
    if (::access(target_.c_str(), W_OK) != 0) raiseIoFailure(errno, target);
  }
  if (int e = injectedFault(FaultPoint::Open, target_)) raiseIoFailure(e, target);
  removeStaleStagedFiles(target_);
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = stagedFileName(target_, rd() % 1000000);
    int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    if (errno == ENOENT) raiseFailure(rt::PathNotFound, "Path not found: " + target);
    if (errno != EEXIST) raiseIoFailure(errno, target);
  }
  raiseFailure(rt::PathFileAccess, "Path/File access error: " + target);
}

StagedFile::~StagedFile() {
  if (!done_) ::unlink(temp_.c_str());
}

void StagedFile::publish() { takeTargetName(false); }

void StagedFile::publishRemovingFirst() { takeTargetName(true); }

void StagedFile::takeTargetName(bool removeFirst) {
  // Keep the permissions of a file being replaced.
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    ::chmod(temp_.c_str(), st.st_mode & 07777);
    if (removeFirst && ::unlink(target_.c_str()) != 0 && errno != ENOENT) raiseIoFailure(errno, target_);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) raiseIoFailure(errno, target_);
  done_ = true;
}

AtomicFile::AtomicFile(const std::string& target) : staged_(target) {
  file_.open(staged_.path(), BinaryFile::Mode::Update);
  file_.reportAs(target);
  file_.writeBehind();
}

AtomicFile::~AtomicFile() { file_.close(); }

void AtomicFile::commit() {
  file_.sync();
  file_.close();
  staged_.publish();
}

std::string readFileBytes(const std::string& path) {
  BinaryFile f(path, BinaryFile::Mode::Read);
  int64_t n = f.length();
  std::string s(static_cast<size_t>(n), '\0');
  size_t got = f.readSomeAt(0, s.data(), s.size());
  s.resize(got);
  return s;
}

void writeFileAtomic(const std::string& path, const std::string& bytes) {
  AtomicFile af(path);
  af.file().writeAt(0, bytes.data(), bytes.size());
  af.commit();
}

void writeScratchFile(const std::string& path, const std::string& bytes) {
  StagedFile staged(path);
  {
    BinaryFile f(staged.path(), BinaryFile::Mode::Update);
    f.reportAs(path);
    f.writeAt(0, bytes.data(), bytes.size());
  }
  staged.publishRemovingFirst();
}

}  // namespace qlb
