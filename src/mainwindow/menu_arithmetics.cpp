/*
 * Asks for two percentages, keeps them in a file-wide array as the next call's proposals, and
 * sends them as fractions with the AriGAdd2 command.
 */
#include "mainwindow/menu_arithmetics.h"

#include <cstdint>

#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"

namespace qlb {

namespace {

constexpr double kFirstWeights[2] = {75, 25};
double weights[4] = {kFirstWeights[0], kFirstWeights[1], 0, 0};

}  // namespace

void mnuAriGAdd2_Click() {
  int16_t abortFlag = 0;
  // The last two rows have empty labels and a range of 0 to 0; their weights only fill the
  // dialog's four-value parameter list.
  QLBDialogDbl4("Weighted addition", "Weights, sum should be 100 % ...", "Weight #1 (%)", 0, 100, weights[0],
                "Weight #2 (%)", 0, 100, weights[1], "", 0, 0, weights[2], "", 0, 0, weights[3], abortFlag);
  if (abortFlag == -1) return;
  // 75 and 25 go out as 0.75 and 0.25.
  sendMenuCommand("AriGAdd2", "BIN", 0, 0, weights[0] / 100, weights[1] / 100);
}

void registerArithmeticsMenuHandlers() {
  registerMenuHandler("mnuAriGAdd2", [](int32_t) { mnuAriGAdd2_Click(); });
}

void resetArithmeticsMenuMemory() {
  weights[0] = kFirstWeights[0];
  weights[1] = kFirstWeights[1];
  weights[2] = weights[3] = 0;
}

}  // namespace qlb
