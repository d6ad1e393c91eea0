/*
 * Checks the pair of commands that lets the header of a huge image be edited without loading its
 * pixels. Observing puts a small blank image into a register, with a group of geometric,
 * radiometric and auxiliary fields taken from the file; restoring writes that group from the
 * register's header into every file of a list. The register header RMHdr[0] is the link between
 * the two, so a test either observes first or fills it by hand. Restoring reports each file in a
 * message box, so the answers must be queued before the call.
 */
#include "huge/header_keep.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/fileio.h"
#include "registers/engine.h"
#include "value_files.h"

namespace qlb {
namespace {

using huge::SUBTilHeaderObserve;
using huge::SUBTilHeaderRestore;

class HeaderKeepTest : public test::HugeValuesTest {
 protected:
  // Registers are global and outlive a test, so they are reset on both sides of each one;
  // otherwise a header filled here could satisfy a check elsewhere.
  void SetUp() override {
    HugeValuesTest::SetUp();
    resetRegisters();
  }
  void TearDown() override {
    resetRegisters();
    HugeValuesTest::TearDown();
  }
  // Every field of the group set to a value of its own (seed tells the sets apart); the
  // two units that every header check sets are given as it sets them.
  static void fillGroup(FIXHeader& h, int seed) {
    h.GeoType = "GEO" + std::to_string(seed);
    h.GeoTyp2 = "UTM" + std::to_string(seed);
    h.GeoNUni = "KM";
    h.GeoMUni = "MM";
    h.GeoSWPX = Fixed4::fromRaw(10001 * seed);
    h.GeoSWPY = Fixed4::fromRaw(20002 * seed);
    h.GeoNEPX = Fixed4::fromRaw(90009 * seed);
    h.GeoNEPY = Fixed4::fromRaw(80008 * seed);
    h.RadMode = "MODE" + std::to_string(seed);
    h.RadUnit = "M";
    h.RadType = "TYPE" + std::to_string(seed);
    h.RadTyp2 = "TYP2" + std::to_string(seed);
    h.RadBLev = Fixed4::fromRaw(11 * seed);
    h.RadWLev = Fixed4::fromRaw(22 * seed);
    h.GeoScaX = Fixed4::fromRaw(33 * seed);
    h.GeoScaY = Fixed4::fromRaw(44 * seed);
    // Seed 3 gives -300 to -305. Each field differs from its neighbours and from the same field
    // under another seed, so a swapped or skipped copy is noticed.
    Fixed4* aux[] = {&h.AuxPar1, &h.AuxPar2, &h.AuxPar3, &h.AuxPar4, &h.AuxPar5, &h.AuxPar6};
    for (int i = 0; i < 6; ++i) *aux[i] = Fixed4::fromRaw(-(100 * seed + i));
  }
  static FIXHeader header(const std::string& path) {
    FIXHeader h;
    FIXHdrRead(h, path);
    // A fatal ASSERT needs a function returning void, so a failed read is only recorded here and
    // the header is returned all the same.
    EXPECT_EQ(FIXErrCode, 0) << path;
    return h;
  }
};

// The header of a file far too large for memory: only its 512 bytes exist.
TEST_F(HeaderKeepTest, ObserveGivesASmallImageWithTheFilesFields) {
  // The pixels would take 40000 * 30000 * 3 * 8 bytes, about 28.8 GB. As just the header is
  // written, the observation can succeed only without reading pixels or insisting on the full file
  // length.
  FIXHeader big;
  int32_t x = 40000, y = 30000;
  uint8_t bands = 3;
  FIXHdrInit(big, x, y, bands, 0, "DOUBLE");
  fillGroup(big, 3);
  // Title and note lie outside the group; they are filled so that their being blank in the
  // register proves they were not carried over.
  big.ComTitl = "title";
  big.ComNote = "note";
  uint8_t bytes[512];
  FIXHeaderToBytes(big, bytes);
  std::string path = dir.file("big.fix");
  test::writeAll(path, std::string(reinterpret_cast<char*>(bytes), 512));
  // Gives the register a file name beforehand, so that the check for none at the end has something
  // to detect.
  RMFile[0] = dir.file("old.fix");

  SUBTilHeaderObserve(RM00, 0, path);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 100);
  EXPECT_EQ(h.ImgYYYY, 100);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(h.ComTitl.trimmed(), "");
  EXPECT_EQ(h.ComNote.trimmed(), "");
  // Starting from the result and refilling the group tests the group alone. The other fields are
  // compared with themselves, so they are covered only by the explicit checks above.
  FIXHeader want = h;
  fillGroup(want, 3);
  EXPECT_EQ(h, want);
  // The array's first dimension reaches past the 100 image columns.
  EXPECT_EQ(RM00.ubound(1), 116);
  EXPECT_EQ(RM00(1, 1, 1), 0.0f);
  EXPECT_EQ(RM00(100, 100, 1), 0.0f);
  EXPECT_EQ(ui.statusText(), "Huge-image " + path + " observated: Header written to image memory 0.");
  // The small image no longer belongs to the accumulator's old file.
  EXPECT_FALSE(RMHasFileName(0));

  // A file without a Fix header: reported, the register stays.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  std::string none = dir.file("none.fix");
  SUBTilHeaderObserve(RM00, 0, none);
  EXPECT_EQ(FIXErrCode, 59);  // the header reader's code for a missing file
  EXPECT_EQ(ui.boxes.size(), 1u);
  // The failed observation must leave the header from the first one in place.
  EXPECT_EQ(RMHdr[0], h);
}

TEST_F(HeaderKeepTest, RestoreWritesTheGroupButRadTypeIntoEveryFile) {
  const std::string files[] = {source("a.fix", 5, 4, 2, "SHORT"), source("b.fix", 3, 3), source("c.fix", 7, 2, 1, "BYTE")};
  std::string before[3];
  for (int i = 0; i < 3; ++i) {
    FIXHeader h = header(files[i]);
    // Seeds 10 to 12 make the files differ from each other and from the accumulator's seed 5, so
    // every group field has to change visibly. The snapshot is taken after this header is written.
    fillGroup(h, 10 + i);
    h.ComDesc = "own description";
    FIXHdrWrite(h, files[i]);
    before[i] = test::readAll(files[i]);
  }
  // Size, bands and type differ from those of the files, so copying the whole header instead of
  // the group would fail the comparison.
  FIXHeader acc;
  int32_t x = 100, y = 100;
  uint8_t bands = 1;
  FIXHdrInit(acc, x, y, bands, 0, "BYTE");
  fillGroup(acc, 5);
  RMHdr[0] = acc;
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
  // The list is one string with NUL between the paths. Appending the character keeps it, whereas a
  // "\0" literal would add nothing.
  std::string list = files[0] + '\0' + files[1] + '\0' + files[2];
  SUBTilHeaderRestore(RM00, 0, list);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[1].title, "Restore image header ...");
  EXPECT_EQ(ui.boxes[1].text, "Restore image header into huge-image" + files[1] + ": Written.");
  EXPECT_EQ(ui.statusText(), "Restore image header into huge-image " + files[2] + ": Finished.");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i]);
    const std::string after = test::readAll(files[i]);
    ASSERT_EQ(after.size(), before[i].size());
    EXPECT_EQ(after.substr(512), before[i].substr(512));
    FIXHeader old;
    FIXHeaderFromBytes(reinterpret_cast<const uint8_t*>(before[i].data()), 512, old);
    FIXHeader want = old;
    fillGroup(want, 5);
    // RadType is the exception: the first file keeps TYPE10 and does not get TYPE5.
    want.RadType = old.RadType;
    FIXHeader got;
    FIXHeaderFromBytes(reinterpret_cast<const uint8_t*>(after.data()), 512, got);
    EXPECT_EQ(got, want);
  }
}

TEST_F(HeaderKeepTest, CancelInTheSecondBoxLeavesTheThirdFile) {
  const std::string files[] = {source("a.fix", 4, 4), source("b.fix", 4, 4), source("c.fix", 4, 4)};
  const std::string third = test::readAll(files[2]);
  fillGroup(RMHdr[0], 2);
  // The box comes after the file is written, so Cancel on the second one stops the list but does
  // not take back that file's new header.
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Cancel};
  std::string list = files[0] + '\0' + files[1] + '\0' + files[2];
  SUBTilHeaderRestore(RM00, 0, list);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Restore image header into huge-image: aborted.");
  EXPECT_EQ(header(files[1]).GeoType, RMHdr[0].GeoType);
  EXPECT_EQ(test::readAll(files[2]), third);
}

// An element that is no Fix file gets the read-error box and the list goes on; as the last
// element it leaves the reader's code.
TEST_F(HeaderKeepTest, UnreadableElements) {
  const std::string good = source("a.fix", 4, 4);
  std::filesystem::create_directory(dir.file("folder"));
  fillGroup(RMHdr[0], 4);
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
  // A folder, a good file and a missing one: the good file in the middle shows that a failure does
  // not end the list.
  std::string list = dir.file("folder") + '\0' + good + '\0' + dir.file("none.fix");
  SUBTilHeaderRestore(RM00, 0, list);
  EXPECT_EQ(FIXErrCode, 59);  // the header reader's code for a missing file
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].title, "Error message");
  EXPECT_EQ(ui.boxes[0].text, "Restore image header into huge-image " + dir.file("folder") + ": Read error.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(header(good).GeoType, RMHdr[0].GeoType);
  // Restoring must not create a file that was not there.
  EXPECT_FALSE(fileExists(dir.file("none.fix")));
}

// Through the engine: the observation replaces the accumulator, the restoration writes
// the edited header back.
TEST_F(HeaderKeepTest, EngineCommands) {
  const std::string file = source("a.fix", 6, 5, 2, "SHORT");
  runCommand("Riesenbild observieren", "NEW", 0, 0, 0, 0, 0, 0, file);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 100);
  EXPECT_EQ(RMUsed[0], -1);
  // 1000 + 10 * (6 - 1): the corner is that of the 6-column file, although the register image has
  // 100 columns.
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromInt(1050));
  RMHdr[0].GeoNEPX = Fixed4::fromInt(1111);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Riesenbild kompromittieren", "NIL", 0, 0, 0, 0, 0, 0, file);
  EXPECT_EQ(FIXErrCode, 0);
  const FIXHeader h = header(file);
  EXPECT_EQ(h.GeoNEPX, Fixed4::fromInt(1111));
  // Size and type remain the file's own, not the 100 columns and BYTE of the register image.
  EXPECT_EQ(h.ImgXXXX, 6);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "SHORT");
}

}  // namespace
}  // namespace qlb
