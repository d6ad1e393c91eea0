// The floor of a comparison: a program that moves the bytes a command of ours moves, and
// does nothing else. It reads whole files into fresh memory, gets fresh memory for the
// results and fills it once, and writes a file as the runner saves one (pieces handed to
// the disk as written, a sync, a rename over the old file). Timed against the same peer as
// the command, it shows what the machine's memory and disk alone cost for these bytes: a
// command that holds its image and its result in memory (as the registers do) cannot come
// in far under it. bench/README.md describes the command line and the rows it is run for.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: quelba_floor [--read FILE[:MB]]... [--fresh MB]... [--write FILE MB]...\n"
    "  --read FILE[:MB]  fresh memory of MB (default: the file's size), the file read into it\n"
    "  --fresh MB        fresh memory of MB, filled once from the buffer before it\n"
    "  --write FILE MB   MB of the last buffer written to FILE (temporary file, sync, rename)\n"
    "  MB are millions of bytes; steps run in the order given.\n";

constexpr size_t kPiece = size_t{8} << 20;
// The bytes go behind a header of this size, as in a Fix file.
constexpr size_t kHeader = 512;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "quelba_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

size_t megabytes(const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= 0) || v > 1e6) {
    std::fprintf(stderr, "quelba_floor: not a size in MB: %s\n%s", text, kUsage);
    std::exit(2);
  }
  return static_cast<size_t>(v * 1e6);
}

// Fresh pages as the image matrices get them: all at once, in small pages.
struct Buffer {
  char* data = nullptr;
  size_t bytes = 0;
};

Buffer fresh(size_t bytes) {
  Buffer b;
  b.bytes = std::max<size_t>(bytes, 1);
  void* p = ::mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) fail("fresh memory");
#ifdef MADV_POPULATE_WRITE
  ::madvise(p, b.bytes, MADV_POPULATE_WRITE);
#endif
  b.data = static_cast<char*>(p);
  return b;
}

Buffer readFile(const std::string& path, size_t memory) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(path);
  const size_t size = static_cast<size_t>(st.st_size);
  Buffer b = fresh(std::max(memory, size));
  size_t done = 0;
  while (done < size) {
    const ssize_t r = ::pread(fd, b.data + done, std::min(size - done, size_t{32} << 20), static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) fail(path);
    done += static_cast<size_t>(r);
  }
  ::close(fd);
  return b;
}

void writeFile(const std::string& path, const Buffer& from, size_t bytes) {
  const std::string temp = path + ".floor-tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(temp);
  for (size_t at = 0; at < bytes;) {
    const size_t offset = at % from.bytes;
    const size_t n = std::min({kPiece, bytes - at, from.bytes - offset});
    const ssize_t r = ::pwrite(fd, from.data + offset, n, static_cast<off_t>(kHeader + at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) fail(temp);
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, static_cast<off_t>(kHeader + at), r, SYNC_FILE_RANGE_WRITE);
#endif
    at += static_cast<size_t>(r);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) fail(temp);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(path);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Buffer> buffers;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--read" && i + 1 < argc) {
      std::string path = argv[++i];
      size_t memory = 0;
      const size_t colon = path.rfind(':');
      if (colon != std::string::npos) {
        memory = megabytes(path.c_str() + colon + 1);
        path.resize(colon);
      }
      buffers.push_back(readFile(path, memory));
    } else if (a == "--fresh" && i + 1 < argc) {
      Buffer b = fresh(megabytes(argv[++i]));
      // A result is written once, from what came before it.
      if (buffers.empty()) {
        std::memset(b.data, 1, b.bytes);
      } else {
        const Buffer& src = buffers.back();
        for (size_t at = 0; at < b.bytes; at += src.bytes)
          std::memcpy(b.data + at, src.data, std::min(src.bytes, b.bytes - at));
      }
      buffers.push_back(b);
    } else if (a == "--write" && i + 2 < argc && !buffers.empty()) {
      const std::string path = argv[i + 1];
      writeFile(path, buffers.back(), megabytes(argv[i + 2]));
      i += 2;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  return 0;
}
