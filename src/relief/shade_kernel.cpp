#include "relief/shade_kernel.h"

namespace qlb {

float ShadeKernel5[6][6] = {};

void resetShadeKernel() {
  static const float row2[6] = {0, 0, 1, 2, 1, 0};
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) ShadeKernel5[i][j] = 0;
  for (int j = 1; j <= 5; ++j) {
    ShadeKernel5[2][j] = row2[j];
    ShadeKernel5[4][j] = -row2[j];
  }
}

}  // namespace qlb
