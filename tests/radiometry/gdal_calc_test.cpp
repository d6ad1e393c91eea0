// An outside judge of the point operations and the norm conversion: gdal_calc.py computes
// the same functions with numpy on the same Fix file, read through a VRT, and the
// accumulator after each command must agree with it band by band.

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "filters/filter_fixture.h"
#include "fix/image_io.h"
#include "support/fix_vrt.h"

namespace qlb::test {
namespace {

using GdalCalc = FilterTest;

struct Op {
  const char* what;
  const char* command;
  int32_t L1;
  double D1, D2;
  const char* T1;
  double cell1, cell2;
  std::string calc;  // numpy expression of A, the input band
};

TEST_F(GdalCalc, PointOperationsAgreeWithNumpy) {
  if (!haveTool("gdal_calc.py") || !haveTool("gdal_translate")) GTEST_SKIP() << "GDAL tools not installed";
  TempDir dir;
  const int32_t W = 23, H = 17, B = 3;
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> value(-40.0f, 300.0f);
  image(0, W, H, B, [&](int32_t, int32_t, int32_t) { return value(rng); });
  // Levels 200 (black) and 20 (white): neither norm's, so every conversion has work to do.
  RMHdr[0].RadBLev = Fixed4::fromInt(200);
  RMHdr[0].RadWLev = Fixed4::fromInt(20);
  const FIXHeader header = RMHdr[0];
  const FIXMatrix input = RM00;
  const std::string fix = dir.file("in.fix");
  FIXHeader h = header;
  FIXMatWrite(h, input, fix);
  ASSERT_EQ(FIXErrCode, 0);
  writeAll(dir.file("in.vrt"), fixVrt(fix, W, H, B, "Float32", 4));

  // gamma between the levels 20 and 200 with exponent 0.5; the linear map through (10, 20)
  // and (200, 100) has the factor 80/190 and the offset 20 - 10 * 80/190.
  const std::string gamma = "20+180*sign((A-20)/180.0)*power(abs((A-20)/180.0),0.5)";
  const Op ops[] = {
      {"negation", "Negativ", 0, 0, 0, "", 0, 0, "220-A"},
      {"addition", "ConOperator", 0, 12.25, 0, "+", 0, 0, "A+12.25"},
      {"multiplication", "ConOperator", 0, 1.5, 0, "MUL", 0, 0, "A*1.5"},
      {"division", "ConOperator", 0, 4, 0, "/", 0, 0, "A/4.0"},
      {"square", "ConOperator", 0, 0, 0, "QUA", 0, 0, "A*A"},
      {"root", "ConOperator", 0, 0, 0, "SQR", 0, 0, "sqrt(abs(A))"},
      {"linear", "Grauwerte linear transformieren", 0, 10, 20, "", 200, 100, "A*(80/190.0)+(20-10*80/190.0)"},
      {"clip", "Grauwertbereich beschneiden", 0, 0, 255, "", 0, 0, "clip(A,0,255)"},
      {"gamma", "GrauwertExpo2", 0, 0.5, 0, "", 0, 0, gamma},
      {"printing norm", "RadNormieren", 1, 0, 0, "", 0, 0, "(A-20)*(255/180.0)"},
      {"light intensity norm", "RadNormieren", 2, 0, 0, "", 0, 0, "(A-200)*(255/-180.0)"},
      {"gouache norm", "RadNormieren", 3, 0, 0, "", 0, 0, "(A-110)*(255/180.0)"},
      {"light-shadow norm", "RadNormieren", 4, 0, 0, "", 0, 0, "(A-110)*(255/-180.0)"},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    RM00 = input;
    RMHdr[0] = header;
    resetErrorGlobals();
    CmdParD1 = op.cell1;
    CmdParD2 = op.cell2;
    send(op.command, op.L1, 0, op.D1, op.D2, op.T1);
    ASSERT_EQ(FIXErrCode, 0);

    const std::string out = dir.file("out.bin");
    std::string log;
    const std::string cmd = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 --allBands=A -A '" +
                            dir.file("in.vrt") + "' --outfile='" + out + "' --calc='" + op.calc + "' 2>&1";
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(W) * H * B * 4);
    int wrong = 0;
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t row = 0; row < H; ++row)
        for (int32_t x = 1; x <= W; ++x) {
          float want;
          std::memcpy(&want, bytes.data() + ((static_cast<size_t>(b - 1) * H + row) * W + (x - 1)) * 4, 4);
          const float got = RM00(x, H - row, b);  // GDAL's first row is the northern one
          if (std::fabs(got - want) > 1e-5f * std::max(1.0f, std::fabs(want)) && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << H - row << ", " << b << "): " << got << " != " << want;
        }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qlb::test
