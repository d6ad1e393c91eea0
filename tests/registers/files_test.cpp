/*
 * Runs the file commands of the image registers against real files in a temporary folder, from
 * creating and opening an image to saving, closing and deleting it. A test puts the shared
 * register globals (RM00, RMHdr, RMFile, RMUsed and the RMAcc flags, with -1 for true) into a
 * known state and queues the answers of dialogs, boxes and text windows in ui. It then sends a
 * command by its German name or calls a SUBDat function directly, and checks FIXErrCode, the
 * registers, the status texts and the disk. Answers must be queued before the command that uses
 * them, and state carries over between the steps of one test.
 */
#include "registers/files.h"

#include <sys/stat.h>

#include <filesystem>
#include <tuple>

#include "core/fileio.h"
#include "core/memory.h"
#include "core/workfolder.h"
#include "fix/image_io.h"
#include "mainwindow/settings.h"
#include "register_fixture.h"
#include "registers/engine.h"
#include "registers/recent_files.h"

namespace qlb::test {
namespace {

class Files : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    // The recent list and its captions are globals. Entries left by an earlier test would shift
    // the slots that the tests check by index.
    for (auto& r : RecentFile) r.clear();
    for (auto& c : mnuDateinameCaption) c.clear();
  }

  // A Fix file of X x Y x B SINGLE pixels with distinct values.
  std::string writeFix(const std::string& name, int X, int Y, int B, float seed = 0) {
    FIXHeader h;
    int32_t x = X, y = Y;
    uint8_t b = static_cast<uint8_t>(B);
    FIXHdrInit(h, x, y, b, 0, "SINGLE");
    FIXMatrix m;
    m.redimImage(X, Y, B);
    // Band, row and column go into separate decimal places: with seed 0.5, pixel (3, 2) of band 1
    // is 1000 + 200 + 3 + 0.5 = 1203.5. A swapped axis or band therefore shows up as a wrong
    // value.
    for (int bb = 1; bb <= B; ++bb)
      for (int yy = 1; yy <= Y; ++yy)
        for (int xx = 1; xx <= X; ++xx) m(xx, yy, bb) = seed + 1000.0f * bb + 100.0f * yy + xx;
    const std::string path = dir.file(name);
    FIXMatWrite(h, m, path);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // The accumulator as a file-bound image.
  void accumulatorFrom(const std::string& path) {
    FIXMatRead(RMHdr[0], RM00, path);
    // A failure here leaves only this helper. The calling test runs on, with the name and the used
    // flag not set.
    ASSERT_EQ(FIXErrCode, 0);
    RMFile[0] = path;
    RMUsed[0] = -1;
  }

  // Reads the file back and compares it pixel by pixel. The limits for x and y come from the
  // file's header, since a matrix is wider than its image (see the ubound check in
  // NewImageCorners). The read reports through the same FIXErrCode as the commands, so check a
  // command's code before calling this.
  static bool sameImage(const FIXMatrix& m, const std::string& path) {
    FIXHeader h;
    FIXMatrix r;
    FIXMatRead(h, r, path);
    if (FIXErrCode != 0) return false;
    for (int b = 1; b <= r.ubound(3); ++b)
      for (int y = 1; y <= h.ImgYYYY; ++y)
        for (int x = 1; x <= h.ImgXXXX; ++x)
          if (r(x, y, b) != m(x, y, b)) return false;
    return true;
  }

  // Put only expected files here: AbortedSaveKeepsTheOldFile counts the regular files in this
  // folder to find leftovers.
  TempDir dir;
};

// ---- new image ------------------------------------------------------------------------------

TEST_F(Files, NewImageCorners) {
  // The header corners are pixel centres. Grid 0 treats 10, 20 as the outer corner of the image:
  // with 0.5 per pixel the first centre is 10.25 and the hundredth 10.25 + 99 * 0.5 = 59.75. Grid
  // 1 puts the first centre on 10 itself and adds one pixel per axis, so the last of 101 centres
  // is 10 + 100 * 0.5 = 60.
  struct Case {
    int grid;
    int x, y;
    double swx, swy, nex, ney;
  } cases[] = {{0, 100, 50, 10.25, 20.25, 59.75, 44.75}, {1, 101, 51, 10, 20, 60, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    RMAccChanged = 0;
    // The origin of the new image travels in these two globals and not in the argument list below,
    // so they have to be set before the command runs.
    CmdParD1 = 10;
    CmdParD2 = 20;
    runCommand("Neues Bild", "NEW", 100, 50, 1, c.grid, 0.5, 25000, "mm", "single");
    EXPECT_EQ(FIXErrCode, 0);
    const FIXHeader& h = RMHdr[0];
    EXPECT_EQ(h.ImgXXXX, c.x);
    EXPECT_EQ(h.ImgYYYY, c.y);
    EXPECT_EQ(h.GeoNUni.trimmed(), "MM");
    EXPECT_EQ(h.ImgDTyp.trimmed(), "SINGLE");
    EXPECT_EQ(h.RadMode.trimmed(), "MONO");
    EXPECT_EQ(h.GeoSWPX.toDouble(), c.swx);
    EXPECT_EQ(h.GeoSWPY.toDouble(), c.swy);
    EXPECT_EQ(h.GeoNEPX.toDouble(), c.nex);
    EXPECT_EQ(h.GeoNEPY.toDouble(), c.ney);
    EXPECT_EQ(h.GeoScaX.toDouble(), 25000);
    EXPECT_EQ(h.RadBLev.toDouble(), 255);
    // The matrix has 16 columns more than the image: 116 for 100 pixels, 117 for 101.
    EXPECT_EQ(RM00.ubound(1), c.x + 16);
    EXPECT_EQ(RM00(1, 1, 1), 0.0f);
    EXPECT_EQ(RMFile[0], "<New image. Still without file connection.>");
    EXPECT_EQ(ui.statusText(), "New image: finished.");
  }
}

TEST_F(Files, NewImageLimitsAndNames) {
  // Sizes below 2 are raised to 2, and 40 bands are cut to 32. A unit that is not recognised, even
  // "metre", becomes "E". A type is reduced to three capital letters, and the unknown "float"
  // falls back to BYT. The colour mode follows from the number of bands: 1 is MONO, 2 XY, 4 CMYK,
  // while both 3 and 32 give RGB.
  struct Case {
    int x, y, b;
    const char *unit, *type;
    int wantX, wantY, wantB;
    const char *wantUnit, *wantType, *wantMode;
  } cases[] = {
      {1, 0, 1, "m", "float", 2, 2, 1, "M", "BYT", "MONO"},
      {3, 3, 40, "metre", "int", 3, 3, 32, "E", "INT", "RGB"},
      {3, 3, 2, "xyz", "sin", 3, 3, 2, "E", "SIN", "XY"},
      {3, 3, 4, "deg", "Double", 3, 3, 4, "DEGREE", "DOU", "CMYK"},
      {3, 3, 3, "f", "com", 3, 3, 3, "F", "COM", "RGB"},
      {3, 3, 1, "inch", "tetra", 3, 3, 1, "INCH", "TET", "MONO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // Fresh strings for each case, because SUBDatNew writes the normalised unit and type back into
    // its arguments.
    std::string unit = c.unit, type = c.type;
    double ox = 0, oy = 0, p = 1, s = 1;
    int32_t g = 0;
    SUBDatNew(RM00, 0, c.x, c.y, c.b, ox, oy, p, s, unit, type, g);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[0].ImgXXXX, c.wantX);
    EXPECT_EQ(RMHdr[0].ImgYYYY, c.wantY);
    EXPECT_EQ(RMHdr[0].ImgNofB, c.wantB);
    EXPECT_EQ(unit, c.wantUnit);
    EXPECT_EQ(type, c.wantType);
    // The argument comes back as the three-letter code, while the header holds the name that
    // FIXDataTypeName gives for that code.
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), FIXDataTypeName(c.wantType, false));
    EXPECT_EQ(RMHdr[0].RadMode.trimmed(), c.wantMode);
  }
}

TEST_F(Files, NewImageThatCannotBeMadeLeavesTheRegister) {
  putImage(0, 4, 4, 1, 0, "keep.fix");
  // Copies, so that the register can be compared in full after each failure.
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  std::string unit = "m", type = "sin";
  double ox = 1e300, oy = 0, p = 1, s = 1;  // beyond the fixed-point range of the header
  int32_t g = 0;
  SUBDatNew(RM00, 0, 10, 10, 1, ox, oy, p, s, unit, type, g);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
  EXPECT_EQ(RMFile[0], "keep.fix");

  // Sizes beyond the memory there is give the out-of-memory code 50, nothing changed:
  // 262144 x 262144 x 32 bands of 4 bytes each, and a size the system would grant on paper.
  for (const auto& [side, bands, limit] : {std::tuple{262144, 32, uint64_t{0}},
                                            std::tuple{20000, 1, uint64_t{64} << 20}}) {
    SCOPED_TRACE(side);
    // The first case needs 2^36 pixels * 4 bytes * 32 bands = 2^43 bytes, or 8 TiB, and runs
    // without a limit. The second needs 1.6 GB, which a system may well grant, so the available
    // memory is set to 64 MiB for it.
    setAvailableMemoryOverride(limit);
    runCommand("Neues Bild", "NEW", side, side, bands, 0, 1, 1, "m", "BYTE");
    // The override outlasts the command, so it is taken back here, before it can limit the next
    // round or a later test.
    setAvailableMemoryOverride(0);
    EXPECT_EQ(FIXErrCode, 50);
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
    EXPECT_EQ(RMFile[0], "keep.fix");
  }
}

// ---- open ----------------------------------------------------------------------------------------

TEST_F(Files, OpenByDialog) {
  const std::string path = writeFix("a b.fix", 5, 4, 2, 0.5f);
  // Read-only goes first, so that the second round also shows the flag being cleared again.
  for (bool readOnly : {true, false}) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(path, readOnly));
    runCommand("Öffnen", "NEW");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMFile[0], path);
    EXPECT_EQ(RMAccReadOnly, readOnly ? -1 : 0);
    EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
    EXPECT_EQ(RMHdr[0].ImgNofB, 2);
    EXPECT_TRUE(sameImage(RM00, path));
    EXPECT_EQ(ui.statusText(), "Open: Finished.");
  }
  EXPECT_EQ(ui.fileDialogs.back().title, "Open fiximage file");
  EXPECT_EQ(ui.fileDialogs.back().filter, "Fiximage files|*.fix|Alle Dateien|*.*|");
  // The file was opened twice but is entered once, which leaves slot 2 empty.
  EXPECT_EQ(RecentFile[1], path);
  EXPECT_EQ(RecentFile[2], "");

  // A default result stands for a dialog that the user cancelled.
  ui.fileAnswers.push_back(FileDialogResult{});
  runCommand("Öffnen", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Function »Öffnen«: Abort before execution");
  // The engine adds its own closing text after the command's message, so the command's message is
  // the last but one entry.
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Open: Aborted");
}

TEST_F(Files, FailedOpenKeepsTheOldImageAndName) {
  const std::string good = writeFix("old.fix", 3, 3, 1);
  accumulatorFrom(good);
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  const std::string notFix = dir.file("text.fix");
  writeAll(notFix, std::string(600, 'x'));
  const std::string truncated = dir.file("short.fix");
  // The file should hold 40 * 40 * 4 = 6400 bytes of pixels, so a cut at 3000 bytes leaves the
  // header in place and the data incomplete.
  writeAll(truncated, readAll(writeFix("long.fix", 40, 40, 1)).substr(0, 3000));

  struct Case {
    std::string path;
    uint8_t code;
  } cases[] = {{notFix, 46}, {truncated, 52}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui.fileAnswers.push_back(ScriptedPlatform::file(c.path));
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    SUBDatOpen(0, "Open fiximage file");
    EXPECT_EQ(FIXErrCode, c.code);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().title, "QUELBA - Error message");
    // Both cases show this phrase in the box. FIXErrCode is what tells them apart.
    EXPECT_NE(ui.boxes.back().text.find("Fiximage file header read error"), std::string::npos);
    EXPECT_EQ(RMFile[0], good);
    EXPECT_EQ(RMUsed[0], -1);
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
  }
  // accumulatorFrom bypasses the recent list, so an entry here could only come from one of the
  // failed opens.
  EXPECT_EQ(RecentFile[1], "");

  // By name: no box, the code stays for the caller.
  SUBDatOpenName(9, "", truncated);
  EXPECT_EQ(FIXErrCode, 52);
  EXPECT_EQ(RMUsed[9], 0);
  EXPECT_EQ(RMFile[9], "<Noch keine Datei geöffnet>");
}

// A register holds 1 .. 32 bands: a file claiming more, or fewer than one (a band count of -1
// at offset 32 would otherwise be loaded, saved and exported as -1 bands), is refused.
TEST_F(Files, BandCountsOutside1To32AreRefused) {
  struct Case {
    int32_t bands;
    const char* limit;
  } const cases[] = {{33, "at most 32 bands."}, {-1, "at least 1 band."}, {INT32_MIN, "at least 1 band."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bands);
    // The Fix format itself takes 33 bands, as the check in writeFix confirms. The limit belongs
    // to the registers and is applied on opening.
    std::string path = writeFix("many.fix", 2, 2, 33);
    if (c.bands < 1) {
      path = writeFix("few.fix", 2, 2, 1);
      std::string bytes = readAll(path);
      // Writes the count in little-endian order, lowest byte first: -1 becomes FF FF FF FF and
      // INT32_MIN becomes 00 00 00 80. writeFix cannot produce such files, because it narrows the
      // band count to an unsigned byte.
      for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<char>((static_cast<uint32_t>(c.bands) >> (8 * i)) & 0xFF);
      writeAll(path, bytes);
    }
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    SUBDatOpen(8, "Secondary operand");
    EXPECT_EQ(FIXErrCode, 66);
    EXPECT_EQ(ui.boxes.back().text, "The image " + path + " has " + std::to_string(c.bands) +
                                        " bands. An image register holds " + c.limit);
    EXPECT_EQ(RMUsed[8], 0);
    // The other two ways in, by name and by command, have to refuse the file as well. No box
    // answer is queued for them.
    SUBDatOpenName(8, "", path);
    EXPECT_EQ(FIXErrCode, 66);
    EXPECT_EQ(RMUsed[8], 0);
    runCommand("Öffnen (Dateiname)", "NEW", 0, 0, 0, 0, 0, 0, path);
    EXPECT_EQ(FIXErrCode, 66);
    EXPECT_NE(RMFile[0], path);
  }
}

TEST_F(Files, OpenByNameAndIntoOperands) {
  const std::string path = writeFix("b.fix", 3, 2, 1);
  runCommand("Öffnen (Dateiname)", "NEW", 0, 0, 0, 0, 0, 0, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], path);
  // Opening by name sets the write protection without asking, unlike the dialog, where the user's
  // choice decides.
  EXPECT_EQ(RMAccReadOnly, -1);
  EXPECT_EQ(ui.statusText(), "Open: Finshed.");

  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  runCommand("SOP Öffnen", "NIL");
  EXPECT_EQ(ui.fileDialogs.back().title, "Open fiximage file and read into secondary operand");
  // A name in angle brackets does not count as a file to save to: SaveRefusals gets "No file name
  // available." for such a name.
  EXPECT_EQ(RMFile[8], "<" + path + ">");
  EXPECT_EQ(RMUsed[8], -1);
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  runCommand("TOP Öffnen", "NIL");
  EXPECT_EQ(ui.fileDialogs.back().title, "Tertiary operand");
  EXPECT_EQ(RMUsed[9], -1);
  EXPECT_EQ(RMAccReadOnly, -1);  // only the accumulator's open sets it
}

// ---- recent files ----------------------------------------------------------------------------

TEST_F(Files, RecentList) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 9; ++i) paths.push_back(writeFix("r" + std::to_string(i) + ".fix", 2, 2, 1));
  for (const std::string& p : paths) SUBDatOpenName(1, "", p);
  // Nine files meet eight slots, newest first: slot 1 holds r9, slot 8 holds r2, and r1 has
  // dropped out.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(RecentFile[k], paths[9 - k]) << k;
    EXPECT_EQ(mnuDateinameCaption[k], SUBDatRecentCaption(k, paths[9 - k]));
  }
  // A name in the list changes neither the order nor the captions.
  SUBDatOpenName(1, "", paths[4]);
  EXPECT_EQ(RecentFile[1], paths[8]);
  EXPECT_EQ(RecentFile[5], paths[4]);

  EXPECT_EQ(SUBDatRecentCaption(3, "C:/x.fix"), "&3 C:/x.fix");
  // Names of up to 40 characters are shown whole. Longer ones get "..." and at most their last 43
  // characters: n41 still fits completely, while n50 (7 + 41 + 2 characters) loses its first 7.
  const std::string n40(40, 'a'), n41 = std::string(40, 'a') + "b", n50 = std::string(7, 'z') + n41 + "cc";
  EXPECT_EQ(SUBDatRecentCaption(1, n40), "&1 " + n40);
  EXPECT_EQ(SUBDatRecentCaption(1, n41), "&1 ..." + n41);
  EXPECT_EQ(SUBDatRecentCaption(2, n50), "&2 ..." + n50.substr(7));
  // The cut counts characters, not bytes. Of 45 characters the last 43 remain, which is 42 letters
  // and the umlaut, although the umlaut takes two bytes in UTF-8.
  EXPECT_EQ(SUBDatRecentCaption(2, std::string(44, 0x41) + "ä"), "&2 ..." + std::string(42, 0x41) + "ä");
}

// ---- save -----------------------------------------------------------------------------------------

TEST_F(Files, SaveRefusals) {
  putImage(0, 3, 3, 1, 0, "<New image. Still without file connection.>");
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Speichern", "SAV");
  EXPECT_EQ(FIXErrCode, 38);
  EXPECT_EQ(ui.boxes.back().title, "Save image file");
  EXPECT_EQ(ui.boxes.back().text, "No file name available.\r\nPleas use »Save as«.");
  EXPECT_EQ(DIPAborted, -1);
  // A refused save must leave the image marked as changed, or a later close would drop it without
  // a question.
  EXPECT_EQ(RMAccChanged, -1);

  // A plain name passes the file name check, so that now the write protection is what stops the
  // save.
  RMFile[0] = dir.file("ro.fix");
  RMAccReadOnly = -1;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Speichern", "SAV");
  EXPECT_EQ(FIXErrCode, 99);
  EXPECT_EQ(ui.statusText(), "Function »Speichern«: : Error with code 99 (Miscelleanous error) during execution");
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Write protection: Save file failed.");
  EXPECT_FALSE(fileExists(dir.file("ro.fix")));
  EXPECT_EQ(RMAccChanged, -1);

  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBDatSave(8);
  EXPECT_EQ(ui.boxes.back().text, "No file name available.\r\nPleas use »Save as«.");
}

TEST_F(Files, SaveWritesTheAccumulator) {
  const std::string path = writeFix("s.fix", 6, 5, 2);
  accumulatorFrom(path);
  // writeFix stored 2303 at this place, so the comparison with the file below fails unless the new
  // value was written.
  RM00(3, 3, 2) = 77;
  RMAccChanged = -1;
  RMAccHdrChanged = -1;
  runCommand("Speichern", "SAV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(sameImage(RM00, path));
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(RMAccHdrChanged, 0);
  EXPECT_EQ(ui.statusText(), path + " Save: Finished.");
}

TEST_F(Files, AbortedSaveKeepsTheOldFile) {
  const std::string path = writeFix("keep.fix", 20, 40, 1);
  const std::string bytes = readAll(path);
  accumulatorFrom(path);
  RM00(1, 1, 1) = -5;
  RMAccChanged = -1;
  // Scripts a user abort at the second poll during the command.
  ui.abortOnPoll = 2;
  runCommand("Speichern", "SAV");
  EXPECT_EQ(FIXErrCode, 90);
  // Compares bytes and not pixels, so a rewritten header would be noticed too.
  EXPECT_EQ(readAll(path), bytes);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_NE(ui.statusText().find(": Z Interrupt"), std::string::npos);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Files, SaveAs) {
  putImage(0, 4, 3, 1, 2, "<New image. Still without file connection.>");
  // Write protection belongs to the old file. It neither blocks saving under a new name nor
  // survives it.
  RMAccReadOnly = -1;
  const std::string path = dir.file("new name.fix");
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  runCommand("Speichern unter ...", "SAV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.fileDialogs.back().title, "Save accumulator as ...");
  EXPECT_TRUE(ui.fileDialogs.back().overwritePrompt);
  EXPECT_EQ(RMFile[0], path);
  EXPECT_EQ(RMAccReadOnly, 0);
  EXPECT_TRUE(sameImage(RM00, path));
  EXPECT_EQ(RecentFile[1], path);
  EXPECT_EQ(ui.statusText(), "Save as: Finished.");

  // A register other than the accumulator keeps the name in angle brackets.
  putImage(5, 2, 2, 1);
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("five.fix")));
  SUBDatSaveAs(5, "Save");
  EXPECT_EQ(RMFile[5], "<" + dir.file("five.fix") + ">");
  EXPECT_TRUE(sameImage(RMMatrix(5), dir.file("five.fix")));

  // A folder that cannot be written: a trapped failure, nothing left behind, and the
  // accumulator still bound to the file it was saved to, write protection as it was.
  RMAccReadOnly = -1;
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("missing/x.fix")));
  SUBDatSaveAs(0, "Save");
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(RMFile[0], path);
  EXPECT_EQ(RMAccReadOnly, -1);
  EXPECT_NE(RecentFile[1], dir.file("missing/x.fix"));
  // The same through the command and a target that is no file: the next save goes to the
  // old file, not to the FIFO.
  RMAccReadOnly = 0;
  const std::string fifo = dir.file("pipe.fix");
  // A FIFO exists but is no regular file. Simply opening one for writing blocks until a reader
  // appears, so a save that tried this would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  ui.fileAnswers.push_back(ScriptedPlatform::file(fifo));
  runCommand("Speichern unter ...", "SAV");
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], path);
}

TEST_F(Files, SaveHeader) {
  const std::string path = writeFix("h.fix", 5, 5, 1);
  accumulatorFrom(path);
  RMHdr[0].ComTitl = "Relief of the Alps";
  runCommand("Kopf speichern", "HDS");
  EXPECT_EQ(FIXErrCode, 0);
  FIXHeader h;
  FIXHdrRead(h, path);
  EXPECT_EQ(h.ComTitl.trimmed(), "Relief of the Alps");
  // Only the header may be rewritten; the pixels behind it stay as they were.
  EXPECT_TRUE(sameImage(RM00, path));
  EXPECT_EQ(ui.statusText(), path + " Save image header: Finished.");

  // A header that no longer describes the stored data is refused.
  const std::string bytes = readAll(path);
  // The file holds one band. A header that claims three would no longer fit the data stored after
  // it.
  RMHdr[0].ImgNofB = 3;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBDatSaveHeader(0);
  EXPECT_EQ(FIXErrCode, 99);
  EXPECT_EQ(readAll(path), bytes);

  RMFile[0] = "<Empty image>";
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBDatSaveHeader(0);
  EXPECT_EQ(FIXErrCode, 99);
  EXPECT_EQ(ui.boxes.back().text, "No file name available.\r\nPlease use »Save us« to save image and image header.");
}

// ---- save prompt -------------------------------------------------------------------------------

TEST_F(Files, SavePromptAnswers) {
  const std::string path = writeFix("p.fix", 4, 4, 1);
  // "No" clears the changed flag although nothing is written: the user has given up the changes,
  // and the caller may go on. "Cancel" keeps the flag and returns 91. "Yes" on a write-protected
  // file leads to the save dialog, and cancelling that counts as a cancel too.
  struct Case {
    const char* name;
    MsgAnswer answer;
    bool readOnly;
    uint8_t code;
    int16_t changedAfter;
    bool dialog;
  } cases[] = {
      {"yes saves", MsgAnswer::Yes, false, 0, 0, false},
      {"no", MsgAnswer::No, false, 0, 0, false},
      {"cancel", MsgAnswer::Cancel, false, 91, -1, false},
      {"yes, read-only leads to the dialog", MsgAnswer::Yes, true, 91, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    accumulatorFrom(path);
    RM00(2, 2, 1) = 1234;
    RMAccChanged = -1;
    RMAccReadOnly = c.readOnly ? -1 : 0;
    ui.boxAnswers.push_back(c.answer);
    if (c.dialog) ui.fileAnswers.push_back(FileDialogResult{});
    // The list of dialogs grows over all rounds, so only the difference tells whether this round
    // opened one.
    const size_t dialogs = ui.fileDialogs.size();
    SUBDatSavePrompt("Before »X«: Save actual image ...");
    EXPECT_EQ(ui.boxes.back().text, "The accumulator has been changed. Save the accumulator image?");
    EXPECT_EQ(ui.boxes.back().title, "Before »X«: Save actual image ...");
    EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(RMAccChanged, c.changedAfter);
    EXPECT_EQ(ui.fileDialogs.size(), dialogs + (c.dialog ? 1 : 0));
    FIXHeader h;
    FIXMatrix m;
    FIXMatRead(h, m, path);
    // The file held 1202 here before, so 1234 proves a save. Only the first case may have made
    // one.
    EXPECT_EQ(m(2, 2, 1) == 1234.0f, std::string(c.name) == "yes saves");
    RMAccReadOnly = 0;
    // Restores the file that the "yes" case changed, since the next round loads it again.
    writeFix("p.fix", 4, 4, 1);
  }

  // A failing save: its own box, the code of the failure, the flags stay.
  RMFile[0] = dir.file("gone/p.fix");
  RMAccChanged = -1;
  // Two boxes follow each other: the question takes the first answer, the error message the
  // second.
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBDatSavePrompt("T");
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(ui.boxes.back().text, "File save error. Function aborted.");
  EXPECT_EQ(ui.boxes.back().title, "New image");
  EXPECT_EQ(ui.statusText(), "File save error. Fuction aborted.");
  EXPECT_EQ(RMAccChanged, -1);
}

// ---- close and delete ------------------------------------------------------------------------

TEST_F(Files, CloseAsksForEveryChangedImage) {
  // A changed image that was never saved is offered for saving too.
  putImage(0, 5, 5, 1, 0, "<New image. Still without file connection.>");
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  runCommand("Schliessen", "SAV");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.boxes.back().title, "Close: Save changed image as ...");
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Fiximage file write error. Close rejection.");
  // The image is still there after the cancelled close, so the user loses nothing.
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);

  ui.boxAnswers.push_back(MsgAnswer::No);
  runCommand("Schliessen", "SAV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], "<Empty image>");
  // An empty accumulator is a real image of 2 x 2 pixels, not a matrix without elements; with the
  // 16 extra columns its first bound is 18.
  EXPECT_EQ(RMHdr[0].ImgXXXX, 2);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(RM00.ubound(1), 18);
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(ui.statusText(), "Close: finished.");

  // Unchanged: no question.
  const size_t boxes = ui.boxes.size();
  runCommand("Schliessen", "SAV");
  EXPECT_EQ(ui.boxes.size(), boxes);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(Files, Delete) {
  const std::string path = writeFix("d.fix", 3, 3, 1);
  accumulatorFrom(path);

  RMAccReadOnly = -1;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Löschen", "SAV");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.boxes.back().text, "File " + path + " is write protected.\r\nNo delete access.");
  RMAccReadOnly = 0;

  RMAccChanged = -1;
  // The changed flag is set but only one answer is queued: the single question is about deleting,
  // not about saving.
  ui.boxAnswers.push_back(MsgAnswer::No);
  runCommand("Löschen", "SAV");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.boxes.back().text, "Delete file " + path + "?");
  EXPECT_EQ(ui.boxes.back().defaultButton, MsgAnswer::No);
  EXPECT_EQ(RMAccChanged, -1);  // not marked as saved
  EXPECT_TRUE(fileExists(path));

  RMAccChanged = 0;
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  runCommand("Löschen", "SAV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(fileExists(path));
  // The placeholder replaces the file name, so the next delete finds nothing to remove and ends
  // with 91.
  EXPECT_EQ(RMFile[0], "<Delelted>");
  EXPECT_EQ(RMAccChanged, -1);  // the image is in memory only now
  EXPECT_EQ(RMHdr[0].ImgXXXX, 3);

  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Löschen", "SAV");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.boxes.back().text, "No file name available.\r\n Please clear the write protection.");
}

// ---- edit text file, exit ----------------------------------------------------------------------

TEST_F(Files, EditTextFile) {
  const std::string fresh = dir.file("new.txt");
  ui.fileAnswers.push_back(ScriptedPlatform::file(fresh));
  // No text answer is queued, so the window ends without a confirmed text.
  runCommand("Text-Datei bearbeiten", "NIL");
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].title, "New text file " + fresh);
  EXPECT_EQ(ui.textWindows[0].text, "");
  EXPECT_TRUE(ui.textWindows[0].editable);
  EXPECT_EQ(ui.textWindows[0].helpPage, "Texteditor");
  EXPECT_FALSE(fileExists(fresh));  // nothing confirmed, nothing written
  EXPECT_EQ(ui.fileDialogs[0].title, "Edit text file ...");

  const std::string existing = dir.file("old.txt");
  writeAll(existing, "one\ntwo");
  ui.fileAnswers.push_back(ScriptedPlatform::file(existing));
  runCommand("Text-Datei bearbeiten", "NIL");
  EXPECT_EQ(ui.textWindows[1].title, "Text file " + existing);
  // The editor gets CR LF line ends and a closing one after the last line, even where the file has
  // neither. Writing back without a confirmation would therefore alter the file.
  EXPECT_EQ(ui.textWindows[1].text, "one\r\ntwo\r\n");
  EXPECT_EQ(readAll(existing), "one\ntwo");  // unchanged file untouched
  EXPECT_EQ(ui.statusText(), "Edit text file " + existing + ": Finished.");

  ui.fileAnswers.push_back(ScriptedPlatform::file(existing));
  ui.textAnswers.push_back(TextWindowResult{true, "one\r\nthree\r\n", existing});
  runCommand("Text-Datei bearbeiten", "NIL");
  EXPECT_EQ(readAll(existing), "one\r\nthree\r\n");

  const std::string big = dir.file("big.txt");
  std::string content;
  // 700 lines of 98 + 2 characters make 70000, above the limit of 65536.
  for (int i = 0; i < 700; ++i) content += std::string(98, 'x') + "\r\n";
  writeAll(big, content);
  ui.fileAnswers.push_back(ScriptedPlatform::file(big));
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Text-Datei bearbeiten", "NIL");
  EXPECT_EQ(ui.boxes.back().text,
            "Sorry, I'm only a small editor and not able to execute strings longer than 65536 chars.");
  // Still the three windows from before: the large file was refused without opening one.
  EXPECT_EQ(ui.textWindows.size(), 3u);
  EXPECT_EQ(readAll(big), content);

  ui.fileAnswers.push_back(FileDialogResult{});
  runCommand("Text-Datei bearbeiten", "NIL");
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Edit text file: Aborted.");
}

TEST_F(Files, ExitReleasesTheRegistersButKeepsTheAccumulator) {
  putImage(0, 4, 4, 1);
  putImage(7, 4, 4, 1, 0, "<seven>");
  const FIXMatrix acc = RM00;
  runCommand("Beenden", "CPX");
  EXPECT_EQ(ui.closeRequests, 1);
  EXPECT_TRUE(RM00 == acc);
  // Fewer elements than the 16 pixels of the 4 x 4 image: the pixel memory is released, while the
  // name and the used flag stay as they were.
  EXPECT_EQ(RMMatrix(7).count(), 8u);
  EXPECT_EQ(RMFile[7], "<seven>");
  EXPECT_EQ(RMUsed[7], -1);
}

}  // namespace
}  // namespace qlb::test
