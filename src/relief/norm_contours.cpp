#include "relief/norm_contours.h"

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/textwindow.h"
#include "filters/fir_filter.h"
#include "filters/kernel.h"
#include "filters/restoration.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "numerics/cct.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr float kEmpty = -9999.0f;
constexpr double kPi = 3.14159265358979;
constexpr int32_t kProtocol = 18;
constexpr int32_t kWork = 28;
constexpr uint8_t kIllegalParameter = 97;
constexpr int32_t kRestoreStrength = 16;
constexpr double kStep = 0.75;

enum class Kind { Constant, Linear, Cubic };

// The source's band 1 with its bounds.
struct Grid {
  const float* base;
  size_t stride;
  int32_t c0, c1, r0, r1;
  float at(int32_t x, int32_t y) const { return base[static_cast<size_t>(y - r0) * stride + static_cast<size_t>(x - c0)]; }
};

// The sample offsets of one direction, worked out once per run.
struct Ray {
  std::vector<double> dx, dy;
};
Ray makeRay(double radians, int32_t maxRadius) {
  Ray ray;
  const double sx = std::sin(radians), sy = std::cos(radians);
  for (double s = kStep; s <= maxRadius; s += kStep) {
    ray.dx.push_back(s * sx);
    ray.dy.push_back(s * sy);
  }
  return ray;
}

struct Hit {
  size_t j;       // sample index
  double x, y;    // sample position
  float height;
  float d;        // distance between the pixel centres
};

// The first sample from index `from` on whose pixel is not empty (and, for a far hit, that
// lies on another contour than `near`: another height, or a rounded city-block distance
// above 3 from its sample). A ray that leaves the matrix never comes back into it. Samples
// on the same empty pixel as the one before are not read again.
template <bool Far>
bool search(const Grid& g, const Ray& ray, int32_t c, int32_t r, size_t from, Hit& hit, const Hit* near) {
  int32_t px = INT_MIN, py = INT_MIN;
  bool prevEmpty = false;
  const double cx = c, cy = r;
  const size_t n = ray.dx.size();
  for (size_t j = from; j < n; ++j) {
    const double x = cx + ray.dx[j], y = cy + ray.dy[j];
    if (!(g.c0 < x && x < g.c1 && g.r0 < y && y < g.r1)) return false;
    const int32_t ix = static_cast<int32_t>(std::nearbyint(x)), iy = static_cast<int32_t>(std::nearbyint(y));
    if (ix == px && iy == py && prevEmpty) continue;
    px = ix;
    py = iy;
    const float v = g.at(ix, iy);
    prevEmpty = v == kEmpty;
    if (prevEmpty) continue;
    if constexpr (Far) {
      if (v == near->height && !(std::nearbyint(std::fabs(x - near->x) + std::fabs(y - near->y)) > 3)) continue;
    }
    const double ex = ix - c, ey = iy - r;
    hit = {j, x, y, v, static_cast<float>(std::sqrt(ey * ey + ex * ex))};
    return true;
  }
  return false;
}

float weightOf(int32_t W, float d) {
  const double x = d;
  switch (W) {
    case 1: return 1.0f;
    case 2: return static_cast<float>(1 / std::sqrt(x));
    case 3: return static_cast<float>(1 / x);
    case 4: return static_cast<float>(1 / (x * x));
    default: return static_cast<float>(1 / (x * x * x));
  }
}

const char* weightName(int32_t W) {
  switch (W) {
    case 1: return ", Weight 1";
    case 2: return ", Weight 1/sqr(d)";
    case 3: return ", Weight 1/d";
    case 4: return ", Weight 1/d²";
    default: return ", Weight 1/d³";
  }
}

const char* restoreName(int32_t P) {
  switch (P) {
    case 1: return ", restoring";
    case 2: return ", restoring and smoothing";
    default: return "";
  }
}

// What the cubic run gathers for its protocol.
struct CubicCounters {
  int64_t pairs = 0;
  std::array<int64_t, 22> codes{};  // -19 .. 2
  int64_t trivial = 0, table = 0, algebraic = 0;
};

std::string cubicProtocol(const std::string& name, const CubicCounters& k) {
  const char* crlf = "\r\n";
  std::string t = name + crlf + std::string(name.size(), '=') + crlf + crlf;
  auto line = [&](const std::string& label, int64_t n) {
    std::string l = label;
    l.append(l.size() < 40 ? 40 - l.size() : 1, ' ');
    t += l + std::to_string(n) + crlf;
  };
  line("Complete ray pairs evaluated", k.pairs);
  t += crlf;
  t += std::string("Four-point check results") + crlf;
  // The code texts come through the shared status, which keeps what the last check left.
  const int32_t status = CCTStatus;
  const std::string text = CCTText;
  for (int32_t code = -19; code <= 2; ++code)
    if (k.codes[static_cast<size_t>(code + 19)] != 0) {
      CCTStatus = code;
      SUBCctCodeText();
      line("  " + CCTText, k.codes[static_cast<size_t>(code + 19)]);
    }
  CCTStatus = status;
  CCTText = text;
  t += crlf;
  line("Trivial solutions (equal heights)", k.trivial);
  line("Solutions from the coefficient table", k.table);
  line("Algebraic solutions", k.algebraic);
  return t;
}

// One run of any of the three procedures.
class NormContourRun {
 public:
  NormContourRun(Kind kind, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t R, int32_t N, int32_t P,
                 int32_t W)
      : kind_(kind), S_(S), sn_(sn), T_(T), tn_(tn), R_(R), N_(N), P_(P), W_(W) {}

  void run(const std::string& name) {
    name_ = name;
    prepareRays();
    TargetMatrix target(S_, T_);
    FIXMatrix& out = target.get();
    prepareRegisters(out);
    if (!pixelPass(out)) return;
    if (P_ >= 1 && !restore(out)) return;
    if (TestFlag != -1) DIPRegFree(RMMatrix(kWork), kWork);
    if (kind_ == Kind::Cubic) {
      TextWindowRequest w;
      w.title = name_;
      w.text = cubicProtocol(name_, counters_);
      w.monospaced = true;
      w.modal = true;
      QLBTextWindowShow(w);
    }
    platform().setStatusText(name_ + (kind_ == Kind::Constant ? " : Finished." : ": Finished."));
  }

 private:
  void prepareRays() {
    if (kind_ == Kind::Constant) {
      for (int32_t k = 1; k <= N_; ++k) forward_.push_back(makeRay(k * 360.0 / N_ * kPi / 180, R_));
      return;
    }
    for (int32_t k = 1; k <= N_; ++k) {
      const double a = k * 180.0 / N_ * kPi / 180;
      forward_.push_back(makeRay(a, R_));
      backward_.push_back(makeRay(a + kPi, R_));
    }
  }

  void prepareRegisters(FIXMatrix& out) {
    RMHdr[tn_] = RMHdr[sn_];
    const int32_t c0 = S_.lbound(1), c1 = S_.ubound(1), r0 = S_.lbound(2), r1 = S_.ubound(2);
    const int32_t bands = S_.ubound(3);
    if (S_.lbound(3) > 1 || bands < 1) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
    // The protocol image: a fresh 2-band header and a cleared matrix of the source's bounds.
    FIXHeader& ph = RMHdr[kProtocol];
    int32_t X = RMHdr[sn_].ImgXXXX, Y = RMHdr[sn_].ImgYYYY;
    uint8_t two = 2;
    FIXHdrInit(ph, X, Y, two, 0, "BYT");
    FIXMatrix& protocol = RMMatrix(kProtocol);
    protocol.redim(c0, c1, r0, r1, 1, 2);
    if (FIXDefaultValue != 0) {
      // The frame takes the margin value; the image part stays 0.
      for (int32_t b = 1; b <= 2; ++b)
        for (int32_t y = r0; y <= r1; ++y)
          for (int32_t x = c0; x <= c1; ++x)
            if (x < 1 || y < 1 || x > X || y > Y) protocol(x, y, b) = FIXDefaultValue;
    }
    RMUsed[kProtocol] = -1;
    RMUsed[tn_] = -1;
    out.redim(c0, c1, r0, r1, 1, bands);
    Platform& p = platform();
    p.setProgressRange(p.progress().Min, static_cast<float>(r1) / 20.0f);
    grid_ = {S_.ptr(c0, r0, 1), S_.rowStride(), c0, c1, r0, r1};
  }

  // The value of an empty pixel; count and S as the protocol takes them.
  float constant(int32_t c, int32_t r, int32_t& count, double& S) {
    double H = 0;
    Hit h;
    for (const Ray& ray : forward_) {
      if (!search<false>(grid_, ray, c, r, 0, h, nullptr)) continue;
      ++count;
      const float w = weightOf(W_, h.d);
      S += w;
      H += static_cast<double>(w) * h.height;
    }
    return S > 0 && count >= 3 ? static_cast<float>(H / S) : kEmpty;
  }

  float linear(int32_t c, int32_t r, int32_t& count, double& S) {
    double H = 0;
    Hit a, b;
    for (int32_t k = 0; k < N_; ++k) {
      if (!search<false>(grid_, forward_[k], c, r, 0, a, nullptr)) continue;
      if (!search<false>(grid_, backward_[k], c, r, 0, b, nullptr)) continue;
      ++count;
      const float v = static_cast<float>(a.height + (static_cast<double>(b.height) - a.height) * a.d / (a.d + b.d));
      const float w = weightOf(W_, a.d + b.d);
      S += w;
      H += static_cast<double>(w) * v;
    }
    return S > 0 && count >= 3 ? static_cast<float>(H / S) : kEmpty;
  }

  float cubic(int32_t c, int32_t r, int32_t& count, double& S) {
    double H = 0;
    Hit p2, p1, p3, p4;
    for (int32_t k = 0; k < N_; ++k) {
      if (!search<false>(grid_, forward_[k], c, r, 0, p2, nullptr)) continue;
      if (!search<true>(grid_, forward_[k], c, r, p2.j + 1, p1, &p2)) continue;
      if (!search<false>(grid_, backward_[k], c, r, 0, p3, nullptr)) continue;
      if (!search<true>(grid_, backward_[k], c, r, p3.j + 1, p4, &p3)) continue;
      ++count;
      ++counters_.pairs;
      const float x1 = 0, x2 = p1.d - p2.d, x3 = p1.d + p3.d, x4 = p1.d + p4.d, x = p1.d;
      const float h1 = p1.height, h2 = p2.height, h3 = p3.height, h4 = p4.height;
      SUBCctCheckPoints(h1, h2, h3, h4, x1, x2, x3, x4);
      if (CCTStatus >= -19 && CCTStatus <= 2) ++counters_.codes[static_cast<size_t>(CCTStatus + 19)];
      double A = 0, B = 0, C = 0, D = 0;
      if (CCTStatus == 2) {
        A = h2;
        ++counters_.trivial;
      } else if (CCTStatus == 1 && CCTReady == -1) {
        float a, b, cc, d;
        SUBCctLookup(h1, h2, h3, h4, x1, x2, x3, x4, a, b, cc, d);
        A = a, B = b, C = cc, D = d;
        ++counters_.table;
      } else {
        SUBCctSolveCubic(h1, h2, h3, h4, x1, x2, x3, x4, A, B, C, D);
        ++counters_.algebraic;
      }
      const double xd = x;
      const float v = static_cast<float>(A + B * xd + C * xd * xd + D * xd * xd * xd);
      const float w = weightOf(W_, 3 * p2.d + p1.d + 3 * p3.d + p4.d);
      S += w;
      H += static_cast<double>(w) * v;
    }
    return S > 0 && count >= 3 ? static_cast<float>(H / S) : kEmpty;
  }

  // Every pixel but the outermost ring; false when the user aborted.
  bool pixelPass(FIXMatrix& out) {
    Platform& p = platform();
    const bool protocolOn = TestFlag == -1;
    FIXMatrix& protocol = RMMatrix(kProtocol);
    std::string aux = p.auxText();
    for (int32_t r = grid_.r0 + 1; r <= grid_.r1 - 1; ++r) {
      const float* src = S_.ptr(grid_.c0, r, 1);
      float* dst = out.ptr(grid_.c0, r, 1);
      for (int32_t c = grid_.c0 + 1; c <= grid_.c1 - 1; ++c) {
        const size_t i = static_cast<size_t>(c - grid_.c0);
        const float v = src[i];
        if (v != kEmpty) {
          dst[i] = P_ == 0 ? v : kEmpty;
        } else {
          int32_t count = 0;
          double S = 0;
          switch (kind_) {
            case Kind::Constant: dst[i] = constant(c, r, count, S); break;
            case Kind::Linear: dst[i] = linear(c, r, count, S); break;
            case Kind::Cubic: dst[i] = cubic(c, r, count, S); break;
          }
          if (protocolOn) {
            protocol(c, r, 1) = static_cast<float>(count);
            protocol(c, r, 2) = static_cast<float>(S);
          }
        }
        if (c >= 0 && r >= 0 && c % 20 == 0) {
          std::string text = "POS " + formatPattern(c, "##00000") + ", " + formatPattern(r, "##00000");
          if (text != aux) {
            aux = std::move(text);
            p.setAuxText(aux);
          }
        }
      }
      if (DIPProgress(r, name_) != 0) return false;
    }
    return true;
  }

  // The restoring pass (P 1) and the smoothing after it (P 2); false when stopped.
  bool restore(FIXMatrix& out) {
    int32_t strength = kRestoreStrength;
    if (P_ == 1) {
      DIPRegCopy(out, tn_, RMMatrix(kWork), kWork);
      if (FIXErrCode != 0) return false;
      SUBResGapRestore(RMMatrix(kWork), kWork, out, tn_, strength);
      return FIXErrCode == 0;
    }
    SUBResGapRestore(out, tn_, RMMatrix(kWork), kWork, strength);
    if (FIXErrCode != 0) return false;
    const float b[5] = {1, 4, 6, 4, 1};
    for (int32_t i = 1; i <= 5; ++i)
      for (int32_t j = 1; j <= 5; ++j) FIRMatrix.at(i, j) = b[i - 1] * b[j - 1];
    DIPFirFilter(RMMatrix(kWork), kWork, out, tn_, FIRMatrix, 5, 5, 0.00390625f, 0.0f);
    if (FIXErrCode != 0) return false;
    keepGapsOutOfTheLowPass(RMMatrix(kWork), out);
    return true;
  }

  // The low pass would take a pixel the restoring left empty as the height -9999: the empty
  // pixel would turn into a height far below the model and drag its neighbours down with it.
  // An empty pixel stays empty, and a pixel beside one gets the binomial mean of the heights
  // around it; everywhere else the filter's own sum stands.
  static void keepGapsOutOfTheLowPass(const FIXMatrix& restored, FIXMatrix& out) {
    const float b[5] = {1, 4, 6, 4, 1};
    const int32_t LC = restored.lbound(1), UC = restored.ubound(1), LR = restored.lbound(2), UR = restored.ubound(2);
    for (int32_t band = restored.lbound(3); band <= restored.ubound(3); ++band) {
      std::vector<char> rowHasGap(static_cast<size_t>(UR - LR + 1), 0);
      for (int32_t y = LR; y <= UR; ++y) {
        const float* r = restored.ptr(LC, y, band);
        for (int32_t x = 0; x <= UC - LC && !rowHasGap[y - LR]; ++x) rowHasGap[y - LR] = r[x] == kEmpty;
      }
      for (int32_t y = LR + 2; y <= UR - 2; ++y) {
        bool near = false;
        for (int32_t v = y - 2; v <= y + 2; ++v) near = near || rowHasGap[v - LR];
        if (!near) continue;
        for (int32_t x = LC + 2; x <= UC - 2; ++x) {
          if (restored(x, y, band) == kEmpty) {
            out(x, y, band) = kEmpty;
            continue;
          }
          double sum = 0, weight = 0;
          bool gap = false;
          for (int32_t v = -2; v <= 2; ++v)
            for (int32_t u = -2; u <= 2; ++u) {
              const float z = restored(x + u, y + v, band);
              if (z == kEmpty) {
                gap = true;
                continue;
              }
              sum += double(b[v + 2]) * b[u + 2] * z;
              weight += double(b[v + 2]) * b[u + 2];
            }
          if (gap) out(x, y, band) = static_cast<float>(sum / weight);
        }
      }
    }
  }

  Kind kind_;
  FIXMatrix& S_;
  int32_t sn_;
  FIXMatrix& T_;
  int32_t tn_;
  int32_t R_, N_, P_, W_;
  std::string name_;
  std::vector<Ray> forward_, backward_;
  Grid grid_{};
  CubicCounters counters_;
};

// The refusal of a parameter: box, code 97, nothing changed.
bool refused(const char* text) {
  MessageRequest box;
  box.title = "Error message";
  box.text = text;
  platform().messageBox(box);
  FIXErrCode = kIllegalParameter;
  return true;
}

bool parametersRefused(Kind kind, int32_t R, int32_t N) {
  if (R < 3) return refused("SUBDhmNormGen: MaxRadius < 3. Abort.");
  if (R > 500) return refused("SUBDhmNormGen: MaxRadius > 500. Abort.");
  if (kind == Kind::Constant && N < 4) return refused("SUBDhmNormGen: Number of search rays < 4. Abort.");
  if (kind != Kind::Constant && N < 2) return refused("SUBDhmNormGen: Number of search rays < 2. Abort.");
  if (N > 360) return refused("SUBDhmNormGen: Number of search rays > 360. Abort.");
  return false;
}

// A digit of the mode as the unsigned byte it is converted to; outside 0 .. 255 the
// conversion overflows.
int32_t modeByte(int32_t v) {
  if (v < 0 || v > 255) raiseFailure(rt::Overflow, "Overflow");
  return v;
}

void normGen(Kind kind, const char* baseName, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t R,
             int32_t N, int32_t mode) {
  FIXErrCode = 0;
  qlbTrap([&] {
    if (parametersRefused(kind, R, N)) return;
    int32_t P = modeByte(mode / 10), W = modeByte(mode % 10);
    P = P > 2 ? 2 : P;
    W = W < 1 ? 1 : (W > 5 ? 5 : W);
    if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount)
      raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
    std::string base = baseName;
    if (kind == Kind::Cubic) {
      SUBCctCheckTable();
      const bool table = CCTStatus >= 0;
      CCTReady = table ? -1 : 0;
      base = table ? "Norme contour interpolation, cubic (by means of CCT)"
                   : "Norme contour interpolation, cubic (algebraic)";
    }
    NormContourRun(kind, S, sn, T, tn, R, N, P, W).run(base + weightName(W) + restoreName(P));
  });
}

}  // namespace

void SUBDhmNormGenConst(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                        int32_t& mode) {
  normGen(Kind::Constant, "Norme contour interpolation, constant", S, sn, T, tn, maxRadius, N, mode);
}

void SUBDhmNormGenLin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode) {
  normGen(Kind::Linear, "Norme contour interpolation, linear", S, sn, T, tn, maxRadius, N, mode);
}

void SUBDhmNormGenCub(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode) {
  normGen(Kind::Cubic, "", S, sn, T, tn, maxRadius, N, mode);
}

}  // namespace qlb
