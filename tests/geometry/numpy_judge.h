#pragma once
// numpy as the judge of a resampling: it reads band 1 of a matrix's image as raw Float32
// rows (south row first) and answers the array r that an expression computes from it (a).

#include <cstring>
#include <string>
#include <vector>

#include "fix/matrix.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// The answer as Float32 values in numpy's row order; empty when python failed.
inline std::vector<float> numpyAnswer(const std::string& dir, const FIXMatrix& m, int32_t X, int32_t Y,
                                      const std::string& expr) {
  const std::string in = dir + "/source.raw", out = dir + "/expected.raw";
  std::vector<float> rows;
  for (int j = 1; j <= Y; ++j)
    for (int i = 1; i <= X; ++i) rows.push_back(m(i, j, 1));
  writeAll(in, std::string(reinterpret_cast<const char*>(rows.data()), rows.size() * 4));
  const std::string script = "import numpy as np\n"
                             "a = np.fromfile('" + in + "', dtype=np.float32).reshape(" + std::to_string(Y) + ", " +
                             std::to_string(X) + ")\n" + expr + "\nnp.asarray(r, dtype=np.float32).tofile('" + out +
                             "')\n";
  writeAll(dir + "/judge.py", script);
  if (runTool("/usr/bin/python3 " + dir + "/judge.py") != 0) return {};
  const std::string bytes = readAll(out);
  std::vector<float> r(bytes.size() / 4);
  std::memcpy(r.data(), bytes.data(), r.size() * 4);
  return r;
}

inline bool haveNumpy() { return runTool("/usr/bin/python3 -c 'import numpy'") == 0; }

}  // namespace qlb::test
