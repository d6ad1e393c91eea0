#pragma once
// Items of the "Huge-images" menu that ask two files and send one command: size change,
// header observation and restoration, data-type conversion. Each receives the values the
// menu keeps for it and stores what the user confirmed.

#include <cstdint>

namespace qlb {

void hugeChangeSizeItem(int32_t& right, int32_t& above, int32_t& left, int32_t& below);
void hugeObserveItem();
void hugeRestoreItem();
// type: the kept type number 0 .. 16 (a start value outside shows as the nearest bound).
void hugeConvertItem(double& a, double& Q, double& b, double& type);

}  // namespace qlb
