#pragma once
// The CMYK formulas shared by the image transformations and the single-pixel rules, inline
// so that the image loops keep them in registers.

#include <cstdint>

namespace qlb::colour {

// White level W, the range d = B - W (0.1 when the levels are equal).
struct Levels {
  float W, D;
  Levels(float white, float black) : W(white), D((black == white ? white + 0.1f : black) - white) {}
};

// Black generation with under-colour removal.
struct Rgb2CmykRule {
  Levels lv;
  float w, w0, u;
  // Clamps the parameters in place: black start 50 .. 100 (100 becomes 0.999999), under-colour
  // removal at most 100; below 0.1 it removes practically nothing.
  Rgb2CmykRule(int32_t& blackStart, int32_t& ucr, float white, float black) : lv(white, black) {
    if (ucr > 100) ucr = 100;
    u = ucr >= 0.1 ? static_cast<float>(1.0 / (ucr / 100.0)) : 1000000.0f;
    if (blackStart < 50) blackStart = 50;
    if (blackStart > 100) blackStart = 100;
    float s = static_cast<float>(blackStart) / 100.0f;
    if (s == 1.0f) s = 0.999999f;
    w = 1.0f / (1.0f - s);
    w0 = 1.0f - w;
  }
  // A coverage clamped into 0 .. 1; not a number becomes 0.
  static float coverage(float v) {
    v = v > 0.0f ? v : 0.0f;
    return v < 1.0f ? v : 1.0f;
  }
  void apply(float s1, float s2, float s3, float& c, float& m, float& y, float& k) const {
    const float r = coverage((s1 - lv.W) / lv.D);
    const float g = coverage((s2 - lv.W) / lv.D);
    const float b = coverage((s3 - lv.W) / lv.D);
    float K = w * (r * g * b) + w0;
    K = K < 1.0f ? K : 1.0f;
    K = K > 0.0f ? K : 0.0f;
    const float f = (u - K) / u;
    c = lv.D * (f * r) + lv.W;
    m = lv.D * (f * g) + lv.W;
    y = lv.D * (f * b) + lv.W;
    k = lv.D * K + lv.W;
  }
};

// Ink absorption per light channel: the coverage of its ink under (1 - k), plus k.
struct Cmyk2RgbRule {
  Levels lv;
  Cmyk2RgbRule(float white, float black) : lv(white, black) {}
  // Above 1 taken as 1; below 0 left as it is.
  static float capped(float v) { return v > 1.0f ? 1.0f : v; }
  void apply(float s1, float s2, float s3, float s4, float& r, float& g, float& b) const {
    const float k = capped((s4 - lv.W) / lv.D);
    const float c = capped((s1 - lv.W) / lv.D);
    const float m = capped((s2 - lv.W) / lv.D);
    const float y = capped((s3 - lv.W) / lv.D);
    const float rest = 1.0f - k;
    r = lv.D * (c * rest + k) + lv.W;
    g = lv.D * (m * rest + k) + lv.W;
    b = lv.D * (y * rest + k) + lv.W;
  }
};

}  // namespace qlb::colour
