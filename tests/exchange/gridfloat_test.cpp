// GridFloat import through the command engine: GDAL's data with a header of our own, the
// corners and row order of a large tile, the keyword forms, the size dialog, and the
// cancelled, refused and aborted imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/fileio.h"
#include "exchange/gridfloat.h"
#include "marked_accumulator.h"

namespace qlb::test {
namespace {

// Each import case here writes raw floats and usually a text header into the test directory,
// queues the dialog answers, runs "Flt-Import" and then inspects accumulator 0 through RMHdr,
// RMMatrix and RMFile together with FIXErrCode. Answers must be queued before the command starts,
// because the dialogs take them while it runs. The file holds its north row first, while matrix
// row 1 is the south row, so expected rows appear in reverse order.
std::string floats(const std::vector<float>& v) {
  std::string s(v.size() * 4, '\0');
  std::memcpy(s.data(), v.data(), s.size());  // the machine is little-endian, as the format
  return s;
}

class FltImport : public MarkedAccumulatorTest {
 protected:
  // Data file <name>.flt with the values, header <name>.hdr with the text (when given).
  std::string writeFlt(const std::string& name, const std::vector<float>& values, const std::string& header) {
    const std::string flt = dir.file(name + ".flt");
    writeAll(flt, floats(values));
    if (!header.empty()) writeAll(dir.file(name + ".hdr"), header);
    return flt;
  }
  static void expectCorners(double swx, double swy, double nex, double ney) {
    // Both sides are compared as Fixed4, so an expected corner needs no more digits than that type
    // keeps.
    EXPECT_EQ(RMHdr[0].GeoSWPX, Fixed4::fromDouble(swx));
    EXPECT_EQ(RMHdr[0].GeoSWPY, Fixed4::fromDouble(swy));
    EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(nex));
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(ney));
  }
  void answerSize(double cols, double rows) {
    ValueDialogResult r;
    r.accepted = true;
    r.value[0] = cols;
    r.value[1] = rows;
    ui.valueAnswers.push_back(r);
  }
};

TEST_F(FltImport, GdalDataWithOwnHeaderEqualsGdalReading) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  const int32_t w = 7, h = 5;
  std::string asc = "ncols 7\nnrows 5\nxllcorner 10\nyllcorner 45\ncellsize 0.25\n";
  for (int32_t k = 0; k < h; ++k) {
    // One cell gets -9999 added to its normal value: 3.75 - 100.5 - 9999 = -10095.75. It must
    // arrive as an ordinary height.
    for (int32_t c = 0; c < w; ++c) asc += std::to_string(c * 1.25 - k * 100.5 + (c == 3 && k == 1 ? -9999 : 0)) + " ";
    asc += "\n";
  }
  const std::string src = dir.file("src.asc");
  writeAll(src, asc);
  const std::string flt = dir.file("gdal.flt");
  std::string log;
  ASSERT_EQ(runTool("gdal_translate -q -of EHdr -ot Float32 " + src + " " + flt + " 2>&1", &log), 0) << log;
  // Our header: capitals, tabs and runs of blanks.
  writeAll(dir.file("gdal.hdr"),
           "NCOLS\t7\r\nnrows     5\r\nXllCorner\t\t10\r\nyllcorner 45\r\nCELLSIZE 0.25\r\nbyteorder LSBFIRST\r\n");
  run("Flt-Import", "NEW", {flt});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(ui.statusText(), "Transposition: Finished.");
  // The transposition has the last word on the status line, so the import's own message has to be
  // looked up in the history.
  EXPECT_TRUE(statusSeen("Gridflow import: Finished."));
  EXPECT_EQ(RMFile[0], "<from " + flt + " Gridflow imported>");
  EXPECT_EQ(RMHdr[0].ImgDTyp.str(), "SINGLE  ");
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(RMHdr[0].GeoNUni.str(), "DEGREE  ");
  EXPECT_EQ(RMHdr[0].GeoScaX.toDouble(), 1000000);
  EXPECT_EQ(RMHdr[0].GeoScaY.toDouble(), 1000000);
  // These levels do not follow the data, which run from -10095.75 to 7.5.
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 4000);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 0);
  // The corners are one cell short of the full width: 10 + (7 - 1) * 0.25 = 11.5 and 45 + (5 - 1)
  // * 0.25 = 46.
  expectCorners(10, 45, 11.5, 46);

  const std::string out = dir.file("gdal.envi");
  // This must come after the import: GDAL's ENVI driver by default names its header gdal.hdr too
  // and so replaces ours.
  ASSERT_EQ(runTool("gdal_translate -q -of ENVI " + flt + " " + out + " 2>&1", &log), 0) << log;
  const std::string bytes = readAll(out);
  ASSERT_EQ(bytes.size(), size_t{4} * w * h);
  ASSERT_EQ(RMHdr[0].ImgXXXX, w);
  ASSERT_EQ(RMHdr[0].ImgYYYY, h);
  for (int32_t k = 1; k <= h; ++k)
    for (int32_t c = 1; c <= w; ++c) {
      float v;
      std::memcpy(&v, bytes.data() + 4 * ((k - 1) * w + (c - 1)), 4);
      // File row k counts from the north, so k = 1 belongs to matrix row 5. Both sides come from
      // the same four bytes, which allows an exact comparison.
      EXPECT_EQ(RMMatrix(0)(c, h + 1 - k, 1), v) << "c " << c << " file row " << k;
    }
  EXPECT_EQ(RMMatrix(0)(4, h - 1, 1), -9999 + 3 * 1.25f - 100.5f);
}

TEST_F(FltImport, LargeTileCornersAndRowOrder) {
  const std::string flt = dir.file("n45e010.flt");
  {
    std::string first = floats({1.0f, 5.0f});
    writeAll(flt, first);
    // Growing the file fills it with zeros, so only the four values written by hand differ from 0.
    std::filesystem::resize_file(flt, 3600ull * 3600 * 4);
    BinaryFile f(flt, BinaryFile::Mode::Update);
    const float last[2] = {2.0f, 6.0f};
    // The offset skips 3599 rows of 3600 floats and lands on the start of the southernmost row.
    f.writeAt(3599ll * 3600 * 4, last, sizeof last);
  }
  writeAll(dir.file("n45e010.hdr"),
           "ncols 3600\nnrows 3600\nxllcorner 10\nyllcorner 45\ncellsize 0.000277777777777778\n");
  run("Flt-Import", "NEW", {flt});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  ASSERT_EQ(RMHdr[0].ImgXXXX, 3600);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 3600);
  // 3599 * 0.000277777777777778 is 0.99972, which Fixed4 keeps as 0.9997.
  expectCorners(10, 45, 10.9997, 45.9997);
  EXPECT_EQ(RMMatrix(0)(1, 3600, 1), 1.0f);
  EXPECT_EQ(RMMatrix(0)(2, 3600, 1), 5.0f);
  EXPECT_EQ(RMMatrix(0)(1, 1, 1), 2.0f);
  EXPECT_EQ(RMMatrix(0)(2, 1, 1), 6.0f);
  // Column 0 and row 3601 lie in the border around the image; a row stored one place off would
  // show up here.
  EXPECT_EQ(RMMatrix(0)(0, 1, 1), 0.0f);
  EXPECT_EQ(RMMatrix(0)(1, 3601, 1), 0.0f);
}

TEST_F(FltImport, HeaderFormsAndTheSizeDialog) {
  const std::vector<float> six = {1, 2, 3, 4, 5, 6};  // north row 1 2 3, south row 4 5 6
  struct Case {
    const char* what;
    const char* name;  // data file, with its extension
    std::string header;
    bool dialog;
    double swx, swy, nex, ney;
  };
  // Without a cell size, one step gives 0.0008 and two give 0.0017, as 1/1200 does. In the second
  // case the repeated ncols 9 is ignored, so the east edge is -3 + 2 * 0.5 = -2, and the absent
  // yllcorner becomes 1. Once the dialog has to supply the size, the header's corners and cell
  // size no longer count: the third case ends at 1, 1 and not at 10, 20.
  const Case cases[] = {
      {"no cellsize", "a.flt", "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\n", false, 10, 20, 10.0017, 20.0008},
      {"first line wins", "b.flt", "ncols 3\nnrows 2\nncols 9\ncellsize 0.5\nxllcorner -3\n", false, -3, 1, -2, 1.5},
      {"no nrows", "c.flt", "ncols 3\nxllcorner 10\nyllcorner 20\ncellsize 5\n", true, 1, 1, 1.0017, 1.0008},
      {"upper-case name", "d.FLT", "", true, 1, 1, 1.0017, 1.0008},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ui.valueDialogs.clear();
    const std::string flt = dir.file(k.name);
    writeAll(flt, floats(six));
    // For d.FLT the header path is the data file itself, so writing a header there would destroy
    // the values.
    if (!k.header.empty()) writeAll(excFltHeaderPath(flt), k.header);
    if (k.dialog) answerSize(3, 2);
    run("Flt-Import", "NEW", {flt});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    expectCorners(k.swx, k.swy, k.nex, k.ney);
    // Rows are listed from matrix row 1 upwards, hence the south row 4 5 6 comes first.
    expectRegister(0, {{{4, 5, 6}, {1, 2, 3}}});
    ASSERT_EQ(ui.valueDialogs.size(), k.dialog ? 1u : 0u);
    if (k.dialog) {
      const ValueDialogRequest& d = ui.valueDialogs[0];
      EXPECT_EQ(d.title, "Gridfloat import");
      EXPECT_EQ(d.text, "Image size not detectable by file " + excFltHeaderPath(flt) + ". Please enter:");
      EXPECT_EQ(d.caption[0], "Number of columns");
      EXPECT_EQ(d.caption[1], "Number of lines");
      // A column count found in the header is offered again, even though the missing row count
      // made the dialog necessary.
      EXPECT_EQ(d.value[0], k.header.empty() ? 1201 : 3);
      EXPECT_EQ(d.value[1], 1201);
    }
  }
}

TEST_F(FltImport, HeaderPathReplacesOnlyLowerCaseFlt) {
  EXPECT_EQ(excFltHeaderPath("/d/x.flt"), "/d/x.hdr");
  // The replacement also reaches into directory names, not just the file's extension.
  EXPECT_EQ(excFltHeaderPath("/d.flt/x.flt"), "/d.hdr/x.hdr");
  EXPECT_EQ(excFltHeaderPath("/d/x.FLT"), "/d/x.FLT");
}

TEST_F(FltImport, CancelledRefusedAndFailedImportsKeepTheAccumulator) {
  const std::string hdr2x3 = "ncols 3\nnrows 2\n";
  struct Case {
    const char* what;
    std::string data;
    std::string header;  // "-": no header file
    bool cancelSize;
    int code;
  };
  // An absent header and an empty one end in the same code. The short file has 20 bytes where 3 x
  // 2 floats need 24.
  const Case cases[] = {
      {"no header file", floats({1, 2, 3, 4, 5, 6}), "-", false, 86},
      {"empty header file", floats({1, 2, 3, 4, 5, 6}), "", false, 86},
      {"size dialog cancelled", floats({1, 2, 3, 4, 5, 6}), "ncols 3\n", true, 91},
      {"empty data file", "", hdr2x3, false, 38},
      {"short data file", floats({1, 2, 3, 4, 5}), hdr2x3, false, 52},
      // Beyond the format's 262144, with all the values there: not read with a clamped row.
      {"262145 columns", std::string(4 * 262145, '\0'), "ncols 262145\nnrows 1\n", false, 42},
      {"262145 rows", std::string(4 * 262145, '\0'), "ncols 1\nnrows 262145\n", false, 44},
  };
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    markAccumulator();
    // A fresh name per case keeps a header written for one case from being found by another.
    const std::string flt = dir.file("bad" + std::to_string(i++) + ".flt");
    writeAll(flt, k.data);
    if (k.header != "-") writeAll(excFltHeaderPath(flt), k.header);
    // A default result is not accepted, which stands for Cancel.
    if (k.cancelSize) ui.valueAnswers.push_back(ValueDialogResult{});
    run("Flt-Import", "NEW", {flt});
    EXPECT_EQ(FIXErrCode, k.code) << ui.statusText();
    expectMarkIntact();
  }
  markAccumulator();
  runCancelled("Flt-Import", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Gridflow import aborted."));
  expectMarkIntact();
}

TEST_F(FltImport, AbortKeepsTheRowsReadUnderTheNewHeader) {
  markAccumulator();
  std::vector<float> v(64 * 64, 7.0f);
  const std::string flt = writeFlt("abort", v, "ncols 64\nnrows 64\n");
  // The stop comes at the first poll. By then the new header, matrix and file name are in place,
  // so unlike the refusals above, this leaves nothing of the marked image's description.
  ui.abortOnPoll = 1;
  run("Flt-Import", "NEW", {flt});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 64);
  EXPECT_EQ(RMMatrix(0).ubound(2), 64 + 16);
  EXPECT_EQ(RMFile[0], "<from " + flt + " Gridflow imported>");
}

}  // namespace
}  // namespace qlb::test
