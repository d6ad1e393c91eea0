/*
 * Checks the calls that create, zero and delete whole fix files, by their effect on the bytes on
 * disk and by the global FIXErrCode. Later calls overwrite that code, so a test reads it before
 * going on. The fixture supplies a temporary folder, fresh globals and the scripted platform ui,
 * which records status texts and counts polls. Failing calls are also checked for what they leave
 * behind.
 */
#include "fix/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "support/scripted_platform.h"
#include "fix_fixture.h"

namespace qlb {
namespace {

using FileOpsTest = test::FixFileTest;

TEST_F(FileOpsTest, InitCreatesTheFullLengthWithZeroData) {
  FIXHeader h = header(1000, 1000, 3, "BYTE");
  const std::string path = dir.file("init.fix");
  // An older, longer file of that name is replaced.
  test::writeAll(path, std::string(4000000, 'x'));
  FIXFilInit(h, path, FixUi::Status);
  ASSERT_EQ(FIXErrCode, 0);
  // A row of 1000 bytes takes a slot of 1024, so 1024 * 1000 * 3 plus 512 header bytes make
  // 3072512, which is 2.93 * 2^20.
  EXPECT_EQ(fileLength(path), 3072512);
  EXPECT_EQ(ui.statusHistory.front(), "Initialization: allocating 2.93 MByte file storage ...");
  EXPECT_EQ(ui.statusText(), "Bilddatei fertig initialisiert.");
  FIXHeader back;
  FIXHdrRead(back, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(back, h);
  FIXMatrix m;
  FIXMatRead(back, m, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(1, 1, 1), 0.0f);
  EXPECT_EQ(m(1000, 1000, 3), 0.0f);

  FIXHeader v = header(50, 50, 2, "VOID");
  FIXFilInit(v, dir.file("void.fix"));
  EXPECT_EQ(fileLength(dir.file("void.fix")), 512);
}

TEST_F(FileOpsTest, InitRefusesBeyondTwoGigabytesAndBadHeaders) {
  const std::string path = dir.file("keep.fix");
  test::writeAll(path, "old");
  // 262144 * 262144 is 2^36 bytes. Both refusals must come before the file is opened for writing,
  // or the old content would be lost.
  FIXHeader big = header(262144, 262144, 1, "BYTE");
  FIXFilInit(big, path);
  EXPECT_EQ(FIXErrCode, 51);
  EXPECT_EQ(test::readAll(path), "old");
  FIXHeader bad = header(10, 10, 1, "BYTE");
  bad.ImgType = "fiximage";
  FIXFilInit(bad, path);
  EXPECT_EQ(FIXErrCode, 40);
  EXPECT_EQ(test::readAll(path), "old");
  // The band count as the header holds it counts: 300 bands of 32 bytes by 1 row.
  FIXHeader many = header(4, 1, 1, "BYTE");
  // header() takes the band count as uint8_t, so 300 has to go into the field directly.
  many.ImgNofB = 300;
  FIXFilInit(many, dir.file("many.fix"));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(fileLength(dir.file("many.fix")), 512 + 300 * 32);
  FIXFilInit(many, dir.file("no/folder.fix"));
  EXPECT_EQ(FIXErrCode, 59);
}

TEST_F(FileOpsTest, ClearZeroesEverySlotAndPolls) {
  FIXHeader h = header(5, 20, 2, "SINGLE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 2>{7, 8});
  const std::string path = dir.file("c.fix");
  FIXMatWrite(h, m, path);
  std::string bytes = test::readAll(path);
  // Junk in the padding goes too.
  bytes[512 + 25] = 'j';
  test::writeAll(path, bytes + "tail");

  FIXFilClear(h, path, FixUi::StatusAndProgress);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string after = test::readAll(path);
  EXPECT_EQ(after.size(), bytes.size() + 4);
  EXPECT_EQ(after.substr(0, 512), bytes.substr(0, 512));
  EXPECT_EQ(after.substr(512, 2 * 20 * 32), std::string(2 * 20 * 32, '\0'));
  EXPECT_EQ(after.substr(after.size() - 4), "tail");
  EXPECT_EQ(ui.progress().Max, 2.25f);
  EXPECT_EQ(ui.pollCount, 2);  // row 16 of each band
  EXPECT_EQ(ui.statusHistory.front(), "Deleting fiximage band ");
  EXPECT_EQ(ui.statusHistory[1], "Delete fiximage file (Band I) : Zeile 16");
  EXPECT_EQ(ui.statusText(), "Fiximage file deleted.");

  // Abort at row 16 of band 2: band 1 and rows 1..16 of band 2 cleared, the rest kept.
  FIXMatWrite(h, m, path);
  ui.pollCount = 0;
  // With 20 rows each band polls once, at row 16, so the second poll falls in band 2. Row 16 is
  // already zero by then, while row 17 still holds its 8.
  ui.abortOnPoll = 2;
  FIXFilClear(h, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Delete fiximage file (Band II) : aborted.");
  FIXMatrix n;
  FIXMatRead(h, n, path);
  EXPECT_EQ(n(5, 20, 1), 0.0f);
  EXPECT_EQ(n(5, 16, 2), 0.0f);
  EXPECT_EQ(n(1, 17, 2), 8.0f);

  // Without the progress bar nothing polls.
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  FIXFilClear(h, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.pollCount, 0);
  ui.abortOnPoll = 0;

  // A missing file is not made up out of zeros.
  FIXFilClear(h, dir.file("missing.fix"));
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_FALSE(fileExists(dir.file("missing.fix")));
  FIXHeader bad = h;
  bad.ImgDTyp = "???";
  FIXFilClear(bad, path);
  EXPECT_EQ(FIXErrCode, 46);
}

TEST_F(FileOpsTest, KillDeletesAndToleratesMissingFiles) {
  FIXHeader h;
  const std::string path = dir.file("k.fix");
  test::writeAll(path, "x");
  FIXFilKill(h, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(fileExists(path));
  FIXFilKill(h, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(fileExists(path));
  FIXFilKill(h, "");
  EXPECT_EQ(FIXErrCode, 0);
  // A missing file counts as success, but a folder under that name is an error.
  std::filesystem::create_directory(dir.file("sub"));
  FIXFilKill(h, dir.file("sub"));
  EXPECT_EQ(FIXErrCode, 59);
}

}  // namespace
}  // namespace qlb
