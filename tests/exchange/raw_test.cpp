// Raw grids through the command engine: export and import in every data type, GDAL reading
// the exported files through a raw VRT, a leader skipped, the remembered dialog values, and
// the cancelled, refused and aborted commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "exchange/raw.h"
#include "marked_accumulator.h"

namespace qlb::test {
namespace {

// Runs the raw import and export commands through the fixture's scripted dialogs and checks the
// files, the error code and register 0 against values worked out by hand. rawImport queues one
// accepted dialog answer, width, height, leader length and type code in that order, before it
// starts the command, because the dialog is answered while the command runs. For exports putImage
// fills the register, ImgDTyp names the sample type and the file's bytes are examined. FIXErrCode
// tells the outcome of the latest run, so it is checked before the next one starts.
ValueDialogResult answer(double a, double b, double c, double d) {
  ValueDialogResult r;
  r.accepted = true;
  r.value[0] = a;
  r.value[1] = b;
  r.value[2] = c;
  r.value[3] = d;
  return r;
}

// One row of test values; row 2 holds them in reverse, so that the row order shows.
constexpr float kValues[8] = {-9999.0f, -2.5f, 0.5f, 1.5f, 127.3f, 200.0f, 40000.5f, 3.14159f};
// Columns count from 1: column 1 takes index 0 in row 1 but index 7 in row 2, so cell (1, 2) holds
// 3.14159.
float sample(int32_t c, int32_t r, int32_t) { return kValues[r == 1 ? c - 1 : 8 - c]; }

class RawTest : public MarkedAccumulatorTest {
 protected:
  // The confirmed dialog values outlive a command, so without the reset a test would be offered
  // what the one before it had entered instead of 512, 512, 0, 3.
  void SetUp() override {
    MarkedAccumulatorTest::SetUp();
    resetRawGlobals();
  }
  void rawImport(const std::string& file, double x, double y, double h, double type) {
    ui.valueAnswers.push_back(answer(x, y, h, type));
    run("Rohdaten-Import", "NEW", {file});
  }
};

TEST_F(RawTest, ExportThenImportInEveryType) {
  struct Case {
    int type;
    const char* name;
    int64_t bytes;  // of the two rows
    float want[8];  // what survives of kValues
  };
  // Whole-number types round halves to even and clamp: SHORT turns -2.5 into -2, 1.5 into 2 and
  // 40000.5 into 32767, while the unsigned types turn -9999 into 0. NONARY packs two values into a
  // byte and knows steps of 63.75, so 200 comes back as 3 * 63.75 = 191.25. FIXPOINT and CURRENCY
  // keep four decimals, RELIEF one.
  const Case cases[] = {
      {1, "VOID", 0, {}},
      {2, "BINARY", 2, {0, 0, 0, 0, 0, 255, 255, 0}},
      {3, "NONARY", 8, {0, 0, 0, 0, 127.5f, 191.25f, 255, 0}},
      {4, "BYTE", 16, {0, 0, 0, 2, 127, 200, 255, 3}},
      {5, "CHAR", 32, {0, 0, 0, 2, 127, 200, 40000, 3}},
      {6, "SHORT", 32, {-9999, -2, 0, 2, 127, 200, 32767, 3}},
      {7, "RELIEF", 32, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 10267, 3.1f}},
      {8, "TETRABYT", 64, {0, 0, 0, 2, 127, 200, 40000, 3}},
      {9, "INTEGER", 64, {-9999, -2, 0, 2, 127, 200, 40000, 3}},
      {10, "FIXPOINT", 64, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 40000.5f, 3.1416f}},
      {11, "SINGLE", 64, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 40000.5f, 3.14159f}},
      {12, "OCTABYTE", 128, {0, 0, 0, 2, 127, 200, 40000, 3}},
      {13, "LONG", 128, {-9999, -2, 0, 2, 127, 200, 40000, 3}},
      {14, "CURRENCY", 128, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 40000.5f, 3.1416f}},
      {15, "DOUBLE", 128, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 40000.5f, 3.14159f}},
      {16, "COMPLEX", 128, {-9999, -2.5f, 0.5f, 1.5f, 127.3f, 200, 40000.5f, 3.14159f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    putImage(0, 8, 2, 1, "MONO", 255, 0, sample);
    // The register holds the same floats in every case; this name in the header alone decides how
    // the export stores them, and so it is set after putImage and before the run.
    RMHdr[0].ImgDTyp = k.name;
    const std::string file = dir.file(std::string(k.name) + ".raw");
    run("Rohdaten-Export", "RON", {file});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    EXPECT_EQ(fileLength(file), k.bytes);
    rawImport(file, 8, 2, 0, k.type);
    if (k.bytes == 0) {
      // Nothing to read back: the library refuses an empty file.
      EXPECT_EQ(FIXErrCode, 38);
      continue;
    }
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    // The header field is eight characters wide and filled with blanks: BYTE is compared as BYTE
    // and four blanks, TETRABYT as it stands.
    EXPECT_EQ(RMHdr[0].ImgDTyp.str(), (std::string(k.name) + "        ").substr(0, 8));
    EXPECT_EQ(RMFile[0], "<Aus " + file + " Rohdaten-importiert>");
    // The table lists row 1 only; row 2 of the source was its mirror image, so reading the
    // expected values backwards gives the second row.
    std::vector<float> row1(k.want, k.want + 8), row2(row1.rbegin(), row1.rend());
    expectRegister(0, {{row1, row2}});
  }
}

TEST_F(RawTest, GdalReadsExportsThroughRawVrt) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  struct Case {
    const char* type;
    const char* gdalType;
    int size;
  };
  const Case cases[] = {{"BYTE", "Byte", 1}, {"SHORT", "Int16", 2}, {"SINGLE", "Float32", 4}};
  // Width and height differ, so that exchanged axes or a wrong line length would move the values.
  const int32_t w = 9, h = 4;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    // The remainder keeps the values within 0 to 250, which even BYTE stores unchanged: (9, 4)
    // gives 289 % 251 = 38.
    putImage(0, w, h, 1, "MONO", 255, 0,
             [](int32_t c, int32_t r, int32_t) { return float((c * 29 + r * 7) % 251); });
    // A negative value shows that the samples are signed, and its two bytes differ, so a wrong
    // byte order would show as well.
    if (std::string(k.type) == "SHORT") RMMatrix(0)(2, 3, 1) = -1234;
    if (std::string(k.type) == "SINGLE") RMMatrix(0)(5, 1, 1) = 0.125f;
    RMHdr[0].ImgDTyp = k.type;
    const std::string raw = dir.file(std::string(k.type) + ".raw");
    run("Rohdaten-Export", "RON", {raw});
    ASSERT_EQ(FIXErrCode, 0);
    // GDAL takes the file's first row as its top row: GDAL row k is image row k.
    const std::string vrt = raw + ".vrt";
    // The raw file has no header, so the VRT has to describe the layout: image data from byte 0,
    // samples one sample size apart and lines w samples apart. For SHORT that is 2 and 18 bytes.
    writeAll(vrt, "<VRTDataset rasterXSize=\"" + std::to_string(w) + "\" rasterYSize=\"" + std::to_string(h) +
                      "\"><VRTRasterBand dataType=\"" + k.gdalType +
                      "\" band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">" + raw +
                      "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>" + std::to_string(k.size) +
                      "</PixelOffset><LineOffset>" + std::to_string(k.size * w) +
                      "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>");
    const std::string out = raw + ".f32";
    std::string log;
    // The ENVI driver writes bare samples and puts its header into a separate file, so the output
    // must be exactly 4 * 9 * 4 = 144 bytes long.
    ASSERT_EQ(runTool("gdal_translate -q -of ENVI -ot Float32 " + vrt + " " + out + " 2>&1", &log), 0) << log;
    const std::string bytes = readAll(out);
    ASSERT_EQ(bytes.size(), size_t{4} * w * h);
    for (int32_t r = 1; r <= h; ++r)
      for (int32_t c = 1; c <= w; ++c) {
        float v;
        // The floats lie row after row from file row 1: cell (5, 1) starts at byte 16, cell (1, 2)
        // at byte 36.
        std::memcpy(&v, bytes.data() + 4 * ((r - 1) * w + (c - 1)), 4);
        EXPECT_EQ(v, RMMatrix(0)(c, r, 1)) << "c " << c << " r " << r;
      }
  }
}

TEST_F(RawTest, LeaderIsSkipped) {
  // The leader's bytes differ from those of the samples, so an import starting too early would
  // read 0x7F7F = 32639 instead of 1.
  std::string bytes(100, '\x7f');
  // Samples are stored low byte first: 300 = 0x012C becomes 2C 01, and -2 becomes FE FF.
  for (int16_t v : {int16_t{1}, int16_t{-2}, int16_t{300}, int16_t{-32768}}) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
  }
  const std::string file = dir.file("leader.raw");
  writeAll(file, bytes);
  rawImport(file, 2, 2, 100, 6);
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(0, {{{1, -2}, {300, -32768}}});
  EXPECT_EQ(ui.statusText(), "Rohdaten-Import: Fertig.");
}

TEST_F(RawTest, DialogOffersFirstAndThenConfirmedClampedValues) {
  markAccumulator();
  const std::string file = dir.file("small.raw");
  // Sixteen bytes are exactly the leader of 4 and the 4 * 3 byte samples of the second import.
  writeAll(file, std::string(16, '\1'));
  // Sizes beyond the limits come back clamped; the file is too short for them.
  rawImport(file, 0, 300000, 4, 4);
  // Width 0 became 1 and height 300000 became 262144, so the file would need 4 + 262144 bytes. The
  // refusal must come before the register is touched.
  EXPECT_EQ(FIXErrCode, 52);
  expectMarkIntact();
  rawImport(file, 4, 3, 4, 4);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  const ValueDialogRequest& first = ui.valueDialogs[0];
  EXPECT_EQ(first.title, "Raw import");
  EXPECT_EQ(first.caption[3], "Type 1-16: VBNBCSRTIFSOLCDC");
  // The second dialog offers what the first one confirmed, after clamping, although that import
  // failed: the values are remembered regardless of the outcome.
  const double firstValues[4] = {512, 512, 0, 3};
  const double secondValues[4] = {1, 262144, 4, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(first.value[i], firstValues[i]) << i;
    EXPECT_EQ(ui.valueDialogs[1].value[i], secondValues[i]) << i;
  }
  EXPECT_EQ(first.minimum[2], 0);
  EXPECT_EQ(first.minimum[3], 1);
  EXPECT_EQ(first.maximum[3], 16);
  EXPECT_EQ(RMHdr[0].ImgDTyp.str(), "BYTE    ");
  EXPECT_EQ(RMMatrix(0)(4, 3, 1), 1.0f);
}

TEST_F(RawTest, RefusedCancelledAndAbortedImportsKeepTheAccumulator) {
  const std::string empty = dir.file("empty.raw");
  writeAll(empty, "");
  const std::string shortFile = dir.file("short.raw");
  // Two by two SHORT samples need 8 bytes, so this file is short by a single one.
  writeAll(shortFile, std::string(7, '\0'));
  struct Case {
    const char* what;
    std::string file;
    int code;
  };
  const Case cases[] = {{"empty", empty, 38}, {"short", shortFile, 52}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    markAccumulator();
    rawImport(k.file, 2, 2, 0, 6);
    EXPECT_EQ(FIXErrCode, k.code);
    expectMarkIntact();
  }
  markAccumulator();
  runCancelled("Rohdaten-Import", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Raw import aborted."));
  expectMarkIntact();
  // Here the file is chosen but the value dialog is left: a default result lacks the accepted mark
  // that answer sets, and the command ends with 91 as for a cancelled file dialog.
  ui.valueAnswers.push_back(ValueDialogResult{});
  run("Rohdaten-Import", "NEW", {shortFile});
  EXPECT_EQ(FIXErrCode, 91);
  expectMarkIntact();

  // An abort keeps what was read under the new header, bound to no file of its own.
  const std::string big = dir.file("big.raw");
  writeAll(big, std::string(64 * 64, '\5'));
  // The first poll already aborts. The image has 64 rows so that a poll comes before the import is
  // through.
  ui.abortOnPoll = 1;
  rawImport(big, 64, 64, 0, 4);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 64);
  EXPECT_EQ(RMMatrix(0).ubound(1), 64 + 16);
  EXPECT_EQ(RMFile[0].front(), '<');
}

TEST_F(RawTest, ExportWritesBandOneAndKeepsTheAccumulator) {
  // Band 1 holds 11 and 12, the two bytes expected in the file; bands 2 and 3 would show as 21,
  // 22, 31 and 32.
  putImage(0, 2, 1, 3, "RGB", 0, 255, [](int32_t c, int32_t, int32_t b) { return float(10 * b + c); });
  RMHdr[0].GeoSWPX = Fixed4::fromDouble(5.5);
  RMHdr[0].ComTitl = "kept";
  const std::string file = dir.file("rgb.raw");
  // The older file is longer than the new one, so leftovers of it would show in the comparison.
  writeAll(file, std::string(1000, 'x'));
  run("Rohdaten-Export", "RON", {file});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(readAll(file), std::string("\x0b\x0c"));
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(RMHdr[0].ImgDTyp.str(), "BYTE    ");
  EXPECT_EQ(RMHdr[0].GeoSWPX.toDouble(), 5.5);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 255);
  EXPECT_EQ(RMHdr[0].ComTitl.str().substr(0, 5), "kept ");

  // Cancelled, and aborted: the older file stays as it was.
  runCancelled("Rohdaten-Export", "RON");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Function »Rohdaten-Export«: Abort before execution");
  EXPECT_TRUE(statusSeen("Raw export: aborted."));
  // An image of ones, large enough to be polled: had the aborted export replaced the file, it
  // would no longer hold 0B 0C.
  putImage(0, 64, 64, 1, "MONO", 255, 0, [](int32_t, int32_t, int32_t) { return 1.0f; });
  ui.abortOnPoll = 1;
  run("Rohdaten-Export", "RON", {file});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(readAll(file), std::string("\x0b\x0c"));
}

}  // namespace
}  // namespace qlb::test
