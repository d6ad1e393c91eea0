#include "core/fileio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fault_hook.h"
#include "support/scripted_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace qlb {
namespace {

// Whatever the mix of writes (handed to the disk as they come), reads (through the file cache
// and past it), lengths and resizes, an atomic file must hold what plain writes would have
// left. Checked against the bytes kept in memory.
TEST(AtomicFileTest, MixedWritesLeaveWhatPlainWritesWould) {
  test::TempDir dir;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    auto bytes = [&](size_t n) {
      std::string s(n, '\0');
      for (size_t i = 0; i < n; i += 4) {
        const uint32_t v = static_cast<uint32_t>(rng());
        std::memcpy(s.data() + i, &v, std::min<size_t>(4, n - i));
      }
      return s;
    };
    const std::string path = dir.file("mixed" + std::to_string(seed) + ".bin");
    test::writeAll(path, "the file before");
    std::string model;
    auto put = [&](size_t at, const std::string& s) {
      if (model.size() < at + s.size()) model.resize(at + s.size(), '\0');
      model.replace(at, s.size(), s);
    };
    {
      AtomicFile af(path);
      BinaryFile& f = af.file();
      // A header as the image writers start with, then mostly runs that continue.
      const std::string header = bytes(512);
      f.writeAt(0, header.data(), header.size());
      put(0, header);
      for (int op = 0; op < 40; ++op) {
        const size_t kind = below(10);
        const size_t size = below(3) == 0 ? below(5000) + 1 : below(6u << 20) + 1;
        if (kind < 5) {
          // Continues the file, in one piece or several.
          const size_t at = model.size();
          std::string s = bytes(size);
          if (kind < 3) {
            f.writeAt(static_cast<int64_t>(at), s.data(), s.size());
          } else {
            std::vector<FilePiece> pieces;
            for (size_t from = 0; from < s.size();) {
              const size_t n = std::min(s.size() - from, below(3u << 20) + 1);
              pieces.push_back({s.data() + from, n});
              from += n;
            }
            f.writePiecesAt(static_cast<int64_t>(at), pieces);
          }
          put(at, s);
        } else if (kind == 5) {
          // Writes again over what is there (the header, a block in the middle).
          const size_t at = below(model.size());
          std::string s = bytes(std::min(size, 70000ul));
          f.writeAt(static_cast<int64_t>(at), s.data(), s.size());
          put(at, s);
        } else if (kind == 6) {
          ASSERT_EQ(f.length(), static_cast<int64_t>(model.size()));
        } else if (kind == 7 && below(2) == 0) {
          // Aligned, so past the file cache where the file system allows it; up to the end.
          constexpr size_t al = BinaryFile::kDirectAlign;
          const size_t at = below(model.size()) / al * al;
          const size_t n = (below(3u << 20) + al) / al * al;
          char* buf = static_cast<char*>(std::aligned_alloc(al, n));
          const size_t got = f.readSomePastCache(static_cast<int64_t>(at), buf, n);
          ASSERT_EQ(got, std::min(n, model.size() - at));
          EXPECT_TRUE(std::string(buf, got) == model.substr(at, got));
          std::free(buf);
        } else if (kind == 7) {
          const size_t at = below(model.size());
          const size_t n = std::min(model.size() - at, below(100000) + 1);
          std::string got(n, '\0');
          f.readAt(static_cast<int64_t>(at), got.data(), n);
          ASSERT_EQ(got, model.substr(at, n));
        } else if (kind == 8) {
          const size_t n = model.size() - below(std::min<size_t>(model.size(), 9000)) + below(9000);
          f.resize(static_cast<int64_t>(n));
          model.resize(n, '\0');
        } else {
          // A gap: a write beyond the end leaves zeros before it.
          const size_t at = model.size() + below(10000);
          std::string s = bytes(size);
          f.writeAt(static_cast<int64_t>(at), s.data(), s.size());
          put(at, s);
        }
      }
      af.commit();
    }
    const std::string got = test::readAll(path);
    ASSERT_EQ(got.size(), model.size());
    EXPECT_TRUE(got == model);
  }
}

// Aligned reads of bytes the file cache does not hold go past it, and leave it as it was;
// bytes it holds, and unaligned reads, come through it. The same bytes either way, to the
// end of a file that ends inside a block.
TEST(BinaryFileTest, ReadsPastTheCacheLeaveItAsItWas) {
  test::TempDir dir;
  const std::string path = dir.file("blocks.bin");
  std::mt19937 rng(7);
  std::string bytes(5 * 4096 + 100, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  test::writeAll(path, bytes);
  const bool dropped = test::dropFromFileCache(path) == 0;
  constexpr size_t al = BinaryFile::kDirectAlign;
  char* buf = static_cast<char*>(std::aligned_alloc(al, 8 * al));
  BinaryFile f(path, BinaryFile::Mode::Read);
  ASSERT_EQ(f.readSomePastCache(0, buf, 8 * al), bytes.size());
  EXPECT_TRUE(std::string(buf, bytes.size()) == bytes);
  ASSERT_EQ(f.readSomePastCache(static_cast<int64_t>(4 * al), buf, 2 * al), al + 100);
  EXPECT_TRUE(std::string(buf, al + 100) == bytes.substr(4 * al));
  if (dropped) {
    EXPECT_EQ(test::pagesInFileCache(path), 0u);  // where the file system allows it
  }
  ASSERT_EQ(f.readSomePastCache(100, buf, al), al);
  EXPECT_TRUE(std::string(buf, al) == bytes.substr(100, al));
  EXPECT_GT(test::pagesInFileCache(path), 0u);
  // Now cached: through the cache.
  char* again = static_cast<char*>(std::aligned_alloc(al, 8 * al));
  f.readAt(0, again, bytes.size());
  ASSERT_EQ(f.readSomePastCache(0, buf, 8 * al), bytes.size());
  EXPECT_TRUE(std::string(buf, bytes.size()) == bytes);
  std::free(again);
  std::free(buf);
}

// Bytes written but never committed are dropped with the temporary file: the target keeps
// what it held, also after a large run handed to the disk.
TEST(AtomicFileTest, UncommittedLargeWriteLeavesTheTarget) {
  test::TempDir dir;
  const std::string path = dir.file("kept.bin");
  test::writeAll(path, "kept");
  {
    AtomicFile af(path);
    const std::string s(20u << 20, 'x');
    af.file().writeAt(0, s.data(), s.size());
    af.file().writeAt(static_cast<int64_t>(s.size()), "tail", 4);
  }
  EXPECT_EQ(test::readAll(path), "kept");
}

// A run that was killed leaves its temporary file for good unless a later write of the same
// target removes it; files of running processes and of other targets must stay.
TEST(StagedFileTest, RemovesTheLeftoversOfEndedProcessesOnly) {
  test::TempDir dir;
  const std::string target = dir.file("out.fix");
  const std::string dead = std::to_string(test::deadProcessId());
  const std::string stale = target + ".tmp-unfinished-" + dead + "-17";
  const std::string kept[] = {
      target + ".tmp-unfinished-1-17",                                    // a running process
      target + ".tmp-unfinished-" + std::to_string(::getpid()) + "-18",  // ours, in use
      dir.file("other.fix.tmp-unfinished-" + dead + "-17"),              // another target's
      dir.file("out.fix2.tmp-unfinished-" + dead + "-17"),               // a name that only starts alike
      target + ".tmp-unfinished-" + dead,                                // not of the pattern
  };
  test::writeAll(stale, "stale");
  for (const std::string& k : kept) test::writeAll(k, "kept");
  {
    StagedFile staged(target);
    EXPECT_TRUE(staged.path().starts_with(target + ".tmp-unfinished-" + std::to_string(::getpid()) + "-"))
        << staged.path();
    EXPECT_FALSE(fileExists(stale));
    for (const std::string& k : kept) EXPECT_EQ(test::readAll(k), "kept") << k;
  }
  // The staged file never published goes with its owner.
  size_t left = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left += e.path().filename() == "out.fix";
  EXPECT_EQ(left, 0u);
}

// Working files skip the wait for the disk and nothing else: the target holds exactly the
// bytes, an older file is replaced whole (through a link too, keeping its permissions),
// nothing is left beside it, and a write that fails halfway (a full disk) leaves the older
// file as it was. A user's file written the same way waits once, which shows that the count
// sees the wait.
TEST(ScratchFileTest, WritesWholeWithoutWaitingForTheDisk) {
  test::TempDir dir;
  const std::string path = dir.file("tmp_af51.mat");
  std::mt19937 rng(5);
  std::string large(3u << 20, '\0');
  for (char& c : large) c = static_cast<char>(rng());
  const std::string contents[] = {"QUELBA system\r\n\t2\t2\r\n", std::string("a\0b", 3), large, ""};
  for (const std::string& bytes : contents) {
    SCOPED_TRACE(bytes.size());
    const uint64_t syncs = fileSyncCount();
    writeScratchFile(path, bytes);
    EXPECT_EQ(fileSyncCount(), syncs);
    EXPECT_TRUE(test::readAll(path) == bytes);
  }
  const uint64_t syncs = fileSyncCount();
  writeFileAtomic(dir.file("named.txt"), "kept");
  EXPECT_EQ(fileSyncCount(), syncs + 1);

  writeScratchFile(path, "before the full disk");
  struct Unhook {
    ~Unhook() { faultHook = nullptr; }
  } unhook;
  faultHook = [](FaultPoint point, const std::string&) { return point == FaultPoint::Write ? ENOSPC : 0; };
  EXPECT_THROW(writeScratchFile(path, std::string(100000, 'x')), QlbFailure);
  faultHook = nullptr;
  EXPECT_EQ(test::readAll(path), "before the full disk");

  // Through a link, the file pointed to is replaced and keeps its permissions.
  const std::string pointed = dir.file("pointed.mat"), link = dir.file("tmp_af52.mat");
  test::writeAll(pointed, "old");
  ASSERT_EQ(::chmod(pointed.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(pointed.c_str(), link.c_str()), 0);
  writeScratchFile(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::readAll(pointed), "new");
  struct stat st;
  ASSERT_EQ(::stat(pointed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"named.txt", "pointed.mat", "tmp_af51.mat", "tmp_af52.mat"}));
}

}  // namespace
}  // namespace qlb
