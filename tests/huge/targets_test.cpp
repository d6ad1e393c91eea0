// Every huge-image command that writes a new file from its sources refuses a target that is
// one of them (under the same name, another spelling of the path or a hard link) with one
// refusal: code 13 and a status line that names the target as the target. Before, the
// reduction and the enlargement answered with code 0, the others called the target "a
// source image".

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "huge/combine.h"
#include "huge/convert.h"
#include "huge/enlarge.h"
#include "huge/reduce.h"
#include "huge/resize.h"
#include "huge_fixture.h"

namespace qlb {
namespace {

using namespace huge;

class TargetIsSourceTest : public test::HugeTest {};

TEST_F(TargetIsSourceTest, RefusedWithCodeThirteenNamingTheTarget) {
  struct Case {
    const char* operation;
    std::function<void(std::string source, std::string target)> run;
  } cases[] = {
      {"Reduce huge-image",
       [](std::string s, std::string t) {
         int32_t f = 2, m = 1;
         SUBTilReduce(s, t, f, m);
       }},
      {"Enlarge huge-image",
       [](std::string s, std::string t) {
         int32_t f = 2;
         SUBTilEnlarge(s, t, f);
       }},
      {"Combine 2 huge-images",
       [this](std::string s, std::string t) {
         std::string other = dir.file("other.fix"), op = "ADD";
         SUBTilCombine2(other, s, t, op);
       }},
      {"Huge-image data conversion",
       [](std::string s, std::string t) {
         std::string type;
         double a = 0, Q = 0, b = 0;
         SUBTilConvert(s, t, a, Q, b, type);
       }},
      {"Change huge-image size",
       [](std::string s, std::string t) {
         int32_t l1 = 1, l2 = 0, l3 = 0, l4 = 0;
         SUBTilResize(s, t, l1, l2, l3, l4);
       }},
  };
  const std::string src = source("src.fix", 5, 4);
  source("other.fix", 5, 4);
  std::filesystem::create_hard_link(src, dir.file("link.fix"));
  const std::string before = test::readAll(src);
  for (const Case& c : cases) {
    for (const std::string& target : {src, dir.file("./src.fix"), dir.file("link.fix")}) {
      SCOPED_TRACE(std::string(c.operation) + " into " + target);
      FIXErrCode = 0;
      c.run(src, target);
      EXPECT_EQ(FIXErrCode, 13);
      EXPECT_EQ(ui.statusText(), std::string(c.operation) + ": Target image " + target +
                                     " is also a source image - abort.");
      EXPECT_EQ(test::readAll(src), before);
      EXPECT_EQ(fixOpenRowFileCount(), 0);
    }
  }
}

}  // namespace
}  // namespace qlb
