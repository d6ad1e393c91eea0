/*
 * Fills the shared FIRMatrix with the kernel of the chosen filter item and then sends the command
 * that uses it. Small helpers write the weights as a constant block, as the product of a
 * one-dimensional form with itself, row by row, or as a single first row; sendItem then takes
 * sizes, factor and offset from the menu table. The order matters: the kernel has to stand in
 * FIRMatrix before the command goes out. The arbitrary filter gets its weights from a file by way
 * of matrix register 1 and sends its own sizes.
 */
#include "mainwindow/menu_filter.h"

#include <initializer_list>
#include <span>
#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "filters/kernel.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "numerics/matcommands.h"

namespace qlb {

namespace {

using Weights = std::initializer_list<float>;

// The entry's command with its sizes, factor and offset, as the menu table holds them.
void sendItem(const char* control) {
  // A control the table does not hold sends nothing, though the caller has already overwritten the
  // kernel by then.
  if (const MenuItem* item = findMenuItem(control)) sendMenuCommand(*item);
}

// FIRMatrix(1 .. n, 1 .. n) := w.
void block(int32_t n, float w) {
  for (int32_t a = 1; a <= n; ++a)
    for (int32_t b = 1; b <= n; ++b) FIRMatrix(a, b) = w;
}

// FIRMatrix(a, b) := u(a) u(b): a separable kernel from its one-dimensional form.
void outer(Weights u) {
  // Example: u = {1, 2, 1} gives the rows 1 2 1, 2 4 2 and 1 2 1, with the sum 4 * 4 = 16.
  int32_t a = 1;
  for (float ua : u) {
    int32_t b = 1;
    for (float ub : u) FIRMatrix(a, b++) = ua * ub;
    ++a;
  }
}

// Kernel rows from row 1 (south) on, each from column 1 (west) on.
void rows(std::initializer_list<Weights> r) {
  // The first list is the southern row, so a kernel written out in the source stands upside down
  // against an image with north at the top.
  int32_t a = 1;
  for (Weights row : r) {
    int32_t b = 1;
    for (float w : row) FIRMatrix(a, b++) = w;
    ++a;
  }
}

// The one-dimensional kernel of the cascaded filter: FIRMatrix(1, 1 ..).
void firstRow(std::span<const float> u) {
  int32_t b = 1;
  for (float w : u) FIRMatrix(1, b++) = w;
}

// The mean value in its one-dimensional form: 17 cells stand for a block of 17 * 17 = 289 equal
// weights.
void ones(int32_t n) {
  for (int32_t b = 1; b <= n; ++b) FIRMatrix(1, b) = 1;
}

// Binomial coefficients of order 8 and, below, of order 16. They sum to 256 and 65536; changing a
// weight changes that sum, which the factor in the menu table has to match.
constexpr float kBinomial8[] = {1, 8, 28, 56, 70, 56, 28, 8, 1};
constexpr float kBinomial16[] = {1,     16,   120,  560,  1820, 4368, 8008, 11440, 12870,
                                 11440, 8008, 4368, 1820, 560,  120,  16,   1};
// Both restoration forms are symmetric and keep a positive sum, 64 for the 9 taps and 4096 for the
// 17 taps.
constexpr float kRestoration9[] = {1, -4, -8, 20, 46, 20, -8, -4, 1};
constexpr float kRestoration17[] = {1,    -8,   0,    104, -4,  -648, -512, 1576, 3078,
                                    1576, -512, -648, -4,  104, 0,    -8,   1};

}  // namespace

void mnuMittel3m3_Click() {
  block(3, 1);
  sendItem("mnuMittel3m3");
}
void mnuMittel5m5_Click() {
  block(5, 1);
  sendItem("mnuMittel5m5");
}
void mnuMittel9m9_Click() {
  block(9, 1);
  sendItem("mnuMittel9m9");
}
void mnuMittel17m17_Click() {
  ones(17);
  sendItem("mnuMittel17m17");
}
void mnuMittel33m33_Click() {
  ones(33);
  sendItem("mnuMittel33m33");
}

// The centre of 20 keeps this kernel from being a product of one-dimensional forms, so its rows
// are written out. Of the sum 32 the centre alone holds 20.
void mnuGauß1m1_Click() {
  rows({{1, 2, 1}, {2, 20, 2}, {1, 2, 1}});
  sendItem("mnuGauß1m1");
}
void mnuGauß3m3_Click() {
  outer({1, 2, 1});
  sendItem("mnuGauß3m3");
}
void mnuGauß5m5_Click() {
  outer({1, 4, 6, 4, 1});
  sendItem("mnuGauß5m5");
}
void mnuGauß9m9_Click() {
  firstRow(kBinomial8);
  sendItem("mnuGauß9m9");
}
void mnuGauß17m17_Click() {
  firstRow(kBinomial16);
  sendItem("mnuGauß17m17");
}
void mnuGauß33m33_Click() {
  // Two passes of the 17 taps make the binomial kernel of order 32.
  firstRow(kBinomial16);
  sendItem("mnuGauß33m33");
}

// The form sums to -8, but its product with itself sums to 64: the centre is -6 * -6 = 36, the
// cell beside it -6 * -2 = 12, and the cell at the middle of an edge 1 * -6 = -6.
void mnuZamrel5m5_Click() {
  outer({1, -2, -6, -2, 1});
  sendItem("mnuZamrel5m5");
}
void mnuZamrel9m9_Click() {
  firstRow(kRestoration9);
  sendItem("mnuZamrel9m9");
}
void mnuZamrel17m17_Click() {
  firstRow(kRestoration17);
  sendItem("mnuZamrel17m17");
}
// Takes the same 17 taps as the 17 x 17 item; the menu-table entry tells the two apart.
void mnuZamrel33m33_Click() {
  firstRow(kRestoration17);
  sendItem("mnuZamrel33m33");
  Platform& p = platform();
  p.setStatusText(p.statusText());
}

// The weights of both high passes sum to 0, so an evenly grey area gives 0 before the offset is
// added.
void mnuLaplace3m3_Click() {
  rows({{0, -1, 0}, {-1, 4, -1}, {0, -1, 0}});
  sendItem("mnuLaplace3m3");
}
void mnuLaplace5m5_Click() {
  rows(
      {{-1, -3, -4, -3, -1}, {-3, 0, 6, 0, -3}, {-4, 6, 20, 6, -4}, {-3, 0, 6, 0, -3}, {-1, -3, -4, -3, -1}});
  sendItem("mnuLaplace5m5");
}

void mnuLineargradientNWSO_Click() {
  rows({{0, 1, 2}, {-1, 0, 1}, {-2, -1, 0}});
  sendItem("mnuLineargradientNWSO");
}
// Example: 110 in the southern row, 100 in the middle and 90 in the north give 4 * 110 - 4 * 90 =
// 80 before factor and offset.
void mnuLineargradientNS_Click() {
  rows({{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}});
  sendItem("mnuLineargradientNS");
}
void mnuLineargradientSWNO_Click() {
  rows({{-2, -1, 0}, {-1, 0, 1}, {0, 1, 2}});
  sendItem("mnuLineargradientSWNO");
}
void mnuLineargradientWO_Click() {
  rows({{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}});
  sendItem("mnuLineargradientWO");
}

void mnuFreieFilter_Click() {
  // Cleared first, because the test after the dialog cannot tell an old code from a new one.
  FIXErrCode = 0;
  const std::string path = SUBDatOpenDialog("Arbitrary FIR filter", "Filter matrix files|*.fir");
  if (FIXErrCode != 0) return;
  CommandRequest read;
  read.Command = "MatRead";
  read.Kind = "NIL";
  read.L1 = 1;
  read.T1 = path;
  sendMenuCommand(read);
  if (FIXErrCode != 0) return;
  const int32_t rows = MATReg1.rows();
  const int32_t cols = MATReg1.cols();
  // Tested before a cell is written, so a matrix that is too large leaves the kernel as it was.
  if (cols > kFirMatrixSize || rows > kFirMatrixSize) {
    platform().setStatusText("Arbitrary FIR filter aborted: Impulse response larger than 33*33.");
    return;
  }
  // The file lists the kernel as it convolves the image: its first line weighs the
  // southern neighbour row, its first column the eastern neighbour column.
  for (int32_t i = 1; i <= cols; ++i)
    for (int32_t j = 1; j <= rows; ++j) FIRMatrix(j, cols + 1 - i) = static_cast<float>(MATReg1(j, i));
  // An even size takes one row or column more than the file gives: it must weigh nothing,
  // whatever an earlier kernel left there.
  const int32_t usedRows = rows / 2 * 2 + 1;
  // Example: 4 columns give 4 / 2 * 2 + 1 = 5, so column 5 is cleared; 5 columns give 5 and
  // nothing is cleared.
  const int32_t usedCols = cols / 2 * 2 + 1;
  if (usedRows > rows)
    for (int32_t b = 1; b <= usedCols; ++b) FIRMatrix(usedRows, b) = 0;
  if (usedCols > cols)
    for (int32_t a = 1; a <= usedRows; ++a) FIRMatrix(a, usedCols) = 0;
  // The sizes go out as the file has them, columns first, not rounded up to the odd ones.
  sendMenuCommand("FIR-Filter", "UNI", cols, rows, MATRegUser1[1], MATRegUser2[1]);
}

void registerFilterMenuHandlers() {
  const std::pair<const char*, void (*)()> handlers[] = {
      {"mnuMittel3m3", mnuMittel3m3_Click},
      {"mnuMittel5m5", mnuMittel5m5_Click},
      {"mnuMittel9m9", mnuMittel9m9_Click},
      {"mnuMittel17m17", mnuMittel17m17_Click},
      {"mnuMittel33m33", mnuMittel33m33_Click},
      {"mnuGauß1m1", mnuGauß1m1_Click},
      {"mnuGauß3m3", mnuGauß3m3_Click},
      {"mnuGauß5m5", mnuGauß5m5_Click},
      {"mnuGauß9m9", mnuGauß9m9_Click},
      {"mnuGauß17m17", mnuGauß17m17_Click},
      {"mnuGauß33m33", mnuGauß33m33_Click},
      {"mnuZamrel5m5", mnuZamrel5m5_Click},
      {"mnuZamrel9m9", mnuZamrel9m9_Click},
      {"mnuZamrel17m17", mnuZamrel17m17_Click},
      {"mnuZamrel33m33", mnuZamrel33m33_Click},
      {"mnuLaplace3m3", mnuLaplace3m3_Click},
      {"mnuLaplace5m5", mnuLaplace5m5_Click},
      {"mnuLineargradientNWSO", mnuLineargradientNWSO_Click},
      {"mnuLineargradientNS", mnuLineargradientNS_Click},
      {"mnuLineargradientSWNO", mnuLineargradientSWNO_Click},
      {"mnuLineargradientWO", mnuLineargradientWO_Click},
      {"mnuFreieFilter", mnuFreieFilter_Click},
  };
  // The handler is copied into the lambda because the table is local and gone by the time of a
  // click.
  for (const auto& [control, handler] : handlers)
    registerMenuHandler(control, [h = handler](int32_t) { h(); });
}

}  // namespace qlb
