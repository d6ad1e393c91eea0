/*
 * Checks that the CPU level in use can be lowered, that a request above the machine's own level is
 * cut down to it, and that the feature queries follow the level in use.
 */
#include "core/cpu_level.h"

#include <gtest/gtest.h>

namespace qlb {
namespace {

// Restores the level in use when a test has lowered it.
class CpuLevelTest : public ::testing::Test {
 protected:
  void TearDown() override { setCpuLevel(saved_); }
  CpuLevel saved_ = cpuLevel();
};

TEST_F(CpuLevelTest, LowersButNeverRaisesAboveTheMachine) {
  const CpuLevel machine = machineCpuLevel();
  EXPECT_EQ(setCpuLevel(CpuLevel::Scalar), CpuLevel::Scalar);
  EXPECT_FALSE(cpuHasAvx2());
  EXPECT_FALSE(cpuHasAvx512());
  // On a machine that stops at AVX2 this request yields Avx2.
  EXPECT_EQ(setCpuLevel(CpuLevel::Avx512), machine);
  EXPECT_EQ(cpuLevel(), machine);
  EXPECT_EQ(cpuHasAvx2(), machine >= CpuLevel::Avx2);
}

TEST_F(CpuLevelTest, Names) {
  EXPECT_STREQ(cpuLevelName(CpuLevel::Scalar), "scalar");
  EXPECT_STREQ(cpuLevelName(CpuLevel::Avx2), "avx2");
  EXPECT_STREQ(cpuLevelName(CpuLevel::Avx512), "avx512");
}

}  // namespace
}  // namespace qlb
