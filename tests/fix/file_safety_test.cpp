// What the library does with files and sizes it must not trust: pipes and devices in place
// of files, files shorter than their headers, sizes beyond the machine's memory, and write
// failures that must name the file the user chose.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/memory.h"
#include "fix/bytematrix.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "fix_fixture.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class FileSafety : public test::FixFileTest {
 protected:
  void TearDown() override {
    setAvailableMemoryOverride(0);
    test::FixFileTest::TearDown();
  }

  // A sound SINGLE file of x by y pixels with distinct values.
  std::string writeImage(const std::string& name, int32_t x, int32_t y, const char* type = "SINGLE") {
    FIXHeader h = header(x, y, 1, type);
    FIXMatrix m;
    FIXMatClear(h, m, std::array<float, 1>{0});
    for (int32_t r = 1; r <= y; ++r)
      for (int32_t c = 1; c <= x; ++c) m(c, r, 1) = static_cast<float>(10 * r + c);
    const std::string path = dir.file(name);
    FIXMatWrite(h, m, path);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // A file of the given bytes: a header of x by y pixels of the type and nothing else.
  std::string headerOnly(const std::string& name, int32_t x, int32_t y, const char* type) {
    FIXHeader h = header(x, y, 1, type);
    uint8_t buf[kFixHeaderSize];
    FIXHeaderToBytes(h, buf);
    const std::string path = dir.file(name);
    test::writeAll(path, std::string(reinterpret_cast<char*>(buf), sizeof buf));
    return path;
  }
};

// Runs a reader against a FIFO; a reader that waits for a writer is set free after a second
// and reported.
template <class Read>
void expectRefusedWithoutWaiting(const std::string& fifo, Read read) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader waits on the FIFO";
    const int fd = ::open(fifo.c_str(), O_RDWR);
    done.wait();
    ::close(fd);
  }
}

TEST_F(FileSafety, ReadersAndWritersRefuseWhatIsNoRegularFile) {
  const std::string fifo = dir.file("pipe.fix");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  FIXHeader h;
  FIXMatrix m;
  expectRefusedWithoutWaiting(fifo, [&] { FIXHdrRead(h, fifo); });
  EXPECT_EQ(FIXErrCode, 59);
  expectRefusedWithoutWaiting(fifo, [&] { FIXMatRead(h, m, fifo); });
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_FALSE(m.hasDims());
  int16_t no = 5;
  expectRefusedWithoutWaiting(fifo, [&] { FIXLinOpen(h, no, fifo); });
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), rt::PathFileAccess);
  EXPECT_NE(FIXSysErrText.value_or("").find("not a regular file"), std::string::npos);

  // Writers: the FIFO is neither replaced nor written into.
  FIXHeader g = header(4, 3, 1, "BYTE");
  FIXMatrix img;
  FIXMatClear(g, img, std::array<float, 1>{1});
  EXPECT_THROW(FIXMatWrite(g, img, fifo), QlbFailure);
  FIXByteMatrix bytes;
  FIXBytClear(g, bytes, std::array<uint8_t, 1>{1});
  FIXBytWrite(g, bytes, fifo);
  EXPECT_EQ(FIXErrCode, 59);
  FIXHdrWrite(g, fifo);
  EXPECT_EQ(FIXErrCode, 59);
  FIXFilInit(g, fifo);
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_THROW(writeFileAtomic(fifo, "text"), QlbFailure);
  struct stat st;
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Nothing was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(FileSafety, WriteFailuresNameTheTargetNotTheTemporaryFile) {
  const std::string path = dir.file("target.fix");
  FIXHeader h = header(64, 64, 1, "SINGLE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 1>{1});
  // A file-size limit of 4 KB makes the write of the 16 KB image fail half-way.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit lower = old;
  lower.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &lower);
  std::string description;
  try {
    FIXMatWrite(h, m, path);
  } catch (const QlbFailure& f) {
    description = f.description();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  ASSERT_FALSE(description.empty()) << "the write did not fail";
  EXPECT_NE(description.find(path), std::string::npos) << description;
  EXPECT_EQ(description.find(".tmp"), std::string::npos) << description;
  EXPECT_FALSE(fileExists(path));
}

// The whole-image reader and row access judge a file alike: what the header claims must be
// in the file, and a row is never made up of zeros.
TEST_F(FileSafety, RowAccessRefusesFilesShorterThanTheirHeader) {
  const std::string good = writeImage("good.fix", 10, 6);
  const std::string bytes = test::readAll(good);
  // The last row's 40 bytes lie in a 64-byte slot: cut into the data, not the padding.
  test::writeAll(dir.file("short.fix"), bytes.substr(0, bytes.size() - 25));
  // A header cut after its data type: the rest would come from the caller's record.
  test::writeAll(dir.file("cut.fix"), bytes.substr(0, 60));
  // A VOID header over nothing is whole; one that claims BYTE data is not.
  headerOnly("void.fix", 2000, 2000, "VOID");
  headerOnly("claims.fix", 2000, 2000, "BYTE");
  struct Row {
    const char* file;
    int code;
  } rows[] = {{"good.fix", 0}, {"short.fix", 52}, {"cut.fix", 52}, {"void.fix", 0}, {"claims.fix", 52}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    FIXHeader h = header(10, 6, 1, "SINGLE");  // a caller's record of the right size
    int16_t no = 0;
    FIXLinOpen(h, no, dir.file(r.file));
    EXPECT_EQ(FIXErrCode, r.code);
    EXPECT_EQ(no != 0, r.code == 0);
    FIXMatrix m;
    FIXHeader w;
    FIXMatRead(w, m, dir.file(r.file));
    if (r.code != 0) {
      EXPECT_EQ(FIXErrCode, r.code);
    }
    if (no != 0) FIXLinQuit(h, no);
  }
  EXPECT_EQ(fixOpenRowFileCount(), 0);

  // A file cut short while it is open: the missing row fails instead of reading as zeros.
  const std::string path = writeImage("cutlater.fix", 10, 6, "BYTE");
  FIXHeader h;
  int16_t no = 0;
  FIXLinOpen(h, no, path);
  ASSERT_EQ(FIXErrCode, 0);
  std::filesystem::resize_file(path, 512 + 4 * 32);
  FIXLine lin;
  int32_t row = 4;
  FIXLinRead(h, lin, no, row);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(lin(3, 1), 43.0f);
  row = 5;
  FIXLinRead(h, lin, no, row);
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), rt::InputPastEnd);
  FIXLinQuit(h, no);
}

TEST_F(FileSafety, VoidRowsReadAsZeroWithoutTouchingTheFile) {
  const std::string path = headerOnly("void.fix", 7, 3, "VOID");
  FIXDefaultValue = -9999;
  FIXHeader h;
  int16_t no = 0;
  FIXLinOpen(h, no, path);
  ASSERT_EQ(FIXErrCode, 0);
  FIXLine lin;
  for (int32_t row = 1; row <= 3; ++row) {
    FIXLinRead(h, lin, no, row);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t c = -15; c <= 7 + 16; ++c) EXPECT_EQ(lin(c, 1), c >= 1 && c <= 7 ? 0.0f : -9999.0f) << c;
  }
  FIXLinQuit(h, no);
}

// Sizes from a file are held against the memory the machine has before anything is
// allocated: a 512-byte VOID header may ask for gigabytes.
TEST_F(FileSafety, SizesBeyondTheMachinesMemoryGiveCode50) {
  setAvailableMemoryOverride(uint64_t{256} << 20);
  const std::string path = headerOnly("void.fix", 20000, 20000, "VOID");  // 1.6 GB in memory
  FIXHeader keep = header(3, 3, 1, "BYTE");
  FIXMatrix m;
  FIXMatClear(keep, m, std::array<float, 1>{7});
  const FIXMatrix before = m;
  FIXHeader h;
  FIXMatRead(h, m, path);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_TRUE(m == before);
  FIXByteMatrix bytes;
  FIXBytRead(h, bytes, path);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_FALSE(bytes.hasDims());

  // A new matrix of that size: 50, not the access error 59.
  FIXHeader big = header(20000, 20000, 1, "BYTE");
  FIXMatClear(big, m, std::array<float, 1>{0});
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_TRUE(m == before);
  FIXBytClear(big, bytes, std::array<uint8_t, 1>{0});
  EXPECT_EQ(FIXErrCode, 50);

  // What fits is still read.
  FIXMatRead(h, m, headerOnly("small.fix", 3000, 2000, "VOID"));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m.ubound(1), 3016);
}

}  // namespace
}  // namespace qlb
