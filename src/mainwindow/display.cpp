#include "mainwindow/display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/globals.h"
#include "fix/coords.h"
#include "registers/registers.h"

namespace qlb {

// ---- scroll bars -------------------------------------------------------------------------

int32_t ScrollBarModel::clampToRange(int32_t v) const {
  return std::clamp(v, std::min(Min, Max), std::max(Min, Max));
}

void ScrollBarModel::setValue(int32_t v) {
  if (v != clampToRange(v)) raiseFailure(380, "Invalid property value");
  if (v == Value) return;
  Value = v;
  notify();
  if (Change) Change();
}

void ScrollBarModel::moveInside() {
  int32_t v = clampToRange(Value);
  if (v == Value) return;
  Value = v;
  notify();
  if (Change) Change();
}

void ScrollBarModel::setMin(int32_t v) {
  if (v == Min) return;
  Min = v;
  notify();
  moveInside();
}

void ScrollBarModel::setMax(int32_t v) {
  if (v == Max) return;
  Max = v;
  notify();
  moveInside();
}

void ScrollBarModel::setVisible(bool v) {
  if (v == Visible) return;
  Visible = v;
  notify();
}

void ScrollBarModel::userScroll(int32_t v) {
  Value = clampToRange(v);
  if (Scroll) Scroll();
}

void ScrollBarModel::userChange(int32_t v) {
  Value = clampToRange(v);
  if (Change) Change();
}

// ---- picture -------------------------------------------------------------------------------

PictureModel::PictureModel()
    : bitmap_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kPictureLineBytes) * kPictureBitmapHeight, 1))) {
  if (!bitmap_) throw std::bad_alloc();
}

void PictureModel::setVisible(bool v) {
  if (v == Visible) return;
  Visible = v;
  notify();
}

void PictureModel::setEnabled(bool v) {
  if (v == Enabled) return;
  Enabled = v;
  notify();
}

void PictureModel::setSize(int32_t outerWidth, int32_t outerHeight) {
  if (outerWidth == Width && outerHeight == Height) return;
  Width = outerWidth;
  Height = outerHeight;
  notify();
}

void PictureModel::setScale(int32_t innerWidth, int32_t innerHeight) {
  if (innerWidth == ScaleWidth && innerHeight == ScaleHeight) return;
  ScaleWidth = innerWidth;
  ScaleHeight = innerHeight;
  notify();
}

void PictureModel::refresh(bool partial) {
  ++refreshes_;
  if (Painter) Painter(partial);
}

void HFControls::setScaleText(const std::string& text) {
  ScaleText = text;
  if (ScaleTextObserver) ScaleTextObserver();
}


float DSPZoom = 1;
namespace {
// Steps below 1 are 1 divided by the denominators, rounded to single precision.
constexpr std::array<float, kZoomSteps> kZoomTable = {
    static_cast<float>(1.0 / 64), static_cast<float>(1.0 / 48), static_cast<float>(1.0 / 32),
    static_cast<float>(1.0 / 24), static_cast<float>(1.0 / 16), static_cast<float>(1.0 / 12),
    static_cast<float>(1.0 / 8),  static_cast<float>(1.0 / 6),  static_cast<float>(1.0 / 4),
    static_cast<float>(1.0 / 3),  static_cast<float>(1.0 / 2),  static_cast<float>(1.0 / 1.5),
    1, 1.5f, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
}  // namespace

std::array<float, kZoomSteps> DSPZoomTable = kZoomTable;
int16_t DSPEnabled = -1;
int32_t DSPMaxWidth = kDisplayBufferWidth, DSPMaxHeight = kDisplayBufferHeight;
int32_t DSPFullWidth = 0, DSPFullHeight = 0;
int32_t DSPViewWidth = 0, DSPViewHeight = 0;
int32_t DSPScrollMaxX = 0, DSPScrollMaxY = 0;
int32_t DSPScrollLoX = 0, DSPScrollHiX = 0, DSPScrollLoY = 0, DSPScrollHiY = 0;
int32_t DSPOffsetX = 0, DSPOffsetY = 0;
int32_t DSPCentreX = 0, DSPCentreY = 0;
int32_t DSPTargetX = 0, DSPTargetY = 0;
int16_t DSPRecentre = 0;
char DSPColourMode = 'M';
float DSPLevelScale = 0, DSPLevelOffset = 0;
int32_t DSPRowOffset = 0;
std::vector<uint8_t> DSPBuffer;

void initDisplayTable() {
  DSPZoomTable = kZoomTable;
  DSPEnabled = -1;
}

void resetDisplayGlobals() {
  initDisplayTable();
  DSPZoom = 1;
  DSPMaxWidth = kDisplayBufferWidth;
  DSPMaxHeight = kDisplayBufferHeight;
  DSPFullWidth = DSPFullHeight = 0;
  DSPViewWidth = DSPViewHeight = 0;
  DSPScrollMaxX = DSPScrollMaxY = 0;
  DSPScrollLoX = DSPScrollHiX = DSPScrollLoY = DSPScrollHiY = 0;
  DSPOffsetX = DSPOffsetY = 0;
  DSPCentreX = DSPCentreY = 0;
  DSPTargetX = DSPTargetY = 0;
  DSPRecentre = 0;
  DSPColourMode = 'M';
  DSPLevelScale = DSPLevelOffset = 0;
  DSPRowOffset = 0;
}

// ---- positions -----------------------------------------------------------------------------

int32_t displayToImage(int32_t offset, int32_t position, float zoom) {
  if (zoom == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  // The 0.0001 keeps every boundary between two image pixels off a rounding tie, so that
  // each image pixel gets the same number of display pixels at every zoom.
  return vbCLng((static_cast<double>(offset) + position) / static_cast<double>(zoom) - 2.5001);
}

namespace {
int32_t floorToLong(float v) {
  double f = std::floor(static_cast<double>(v));
  if (!(f >= -2147483647.0 && f <= 2147483646.0)) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<int32_t>(f);
}
}  // namespace

int32_t pictureColumn(float x) { return floorToLong(x) + 1; }
int32_t pictureRow(float y) { return -floorToLong(y); }

void screenToImage(float X, float Y, double& ImgX, double& ImgY) {
  ImgX = displayToImage(DSPOffsetX, pictureColumn(X), DSPZoom);
  ImgY = displayToImage(DSPOffsetY, pictureRow(Y), DSPZoom);
}

void QLBScreenToImage(const FIXHeader& Hdr, float X, float Y, double& ImgX, double& ImgY, double& GeoX,
                      double& GeoY, double* MapX, double* MapY) {
  screenToImage(X, Y, ImgX, ImgY);
  FIXCoordImgToGeo(Hdr, ImgX, ImgY, GeoX, GeoY);
  double mx = 0, my = 0;
  FIXCoordPixToMm(Hdr, ImgX, ImgY, mx, my);
  if (MapX) *MapX = mx;
  if (MapY) *MapY = my;
}

// ---- conversion ------------------------------------------------------------------------------

namespace {

// Adding and subtracting 1.5 * 2^52 rounds a double of magnitude below 2^51 to a whole
// number, halves to even, in the default rounding mode; unlike a library call it lets the
// compiler convert whole rows at once.
constexpr double kRoundMagic = 6755399441055744.0;

// 255 above 255, 0 below 0 (and for NaN), else the nearest whole number.
inline uint8_t levelByte(double t) {
  t = t > 255.0 ? 255.0 : t;
  t = t >= 0.0 ? t : 0.0;
  return static_cast<uint8_t>(static_cast<int32_t>((t + kRoundMagic) - kRoundMagic));
}

void levelRow(const float* v, int32_t n, double scale, double offset, uint8_t* out) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Eight values at a time with the same arithmetic: the product of two singles is exact in
  // double precision, one rounding for the difference; max with 0 first turns NaN into 0;
  // the conversion rounds halves to even in the default rounding mode.
  const __m128d s = _mm_set1_pd(scale), o = _mm_set1_pd(offset), zero = _mm_setzero_pd(), top = _mm_set1_pd(255.0);
  auto level2 = [&](__m128d d) { return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(_mm_sub_pd(_mm_mul_pd(s, d), o), zero), top)); };
  for (; i + 8 <= n; i += 8) {
    const __m128 a = _mm_loadu_ps(v + i), b = _mm_loadu_ps(v + i + 4);
    const __m128i lo = _mm_unpacklo_epi64(level2(_mm_cvtps_pd(a)), level2(_mm_cvtps_pd(_mm_movehl_ps(a, a))));
    const __m128i hi = _mm_unpacklo_epi64(level2(_mm_cvtps_pd(b)), level2(_mm_cvtps_pd(_mm_movehl_ps(b, b))));
    const __m128i words = _mm_packs_epi32(lo, hi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
#endif
  for (; i < n; ++i) out[i] = levelByte(scale * static_cast<double>(v[i]) - offset);
}

class Converter {
 public:
  Converter(const FIXMatrix& m, char mode, double scale, double offset)
      : m_(m), mode_(mode), scale_(scale), offset_(offset) {}

  // Image columns for display columns 2 .. viewWidth - 2 and rows for 3 .. viewHeight - 3,
  // checked against the matrix (a header larger than its matrix must not read outside it).
  void prepare(int32_t viewWidth, int32_t viewHeight) {
    for (int32_t c = 2; c <= viewWidth - 2; ++c) cols_.push_back(displayToImage(DSPOffsetX, c, DSPZoom));
    for (int32_t r = 3; r <= viewHeight - 3; ++r) rows_.push_back(displayToImage(DSPOffsetY, r, DSPZoom));
    if (cols_.empty() || rows_.empty()) return;
    int32_t bands = mode_ == 'R' ? 3 : mode_ == 'X' ? 2 : mode_ == 'C' ? 4 : 1;
    // The lookups grow with the display position, so the ends bound them all.
    if (cols_.front() < m_.lbound(1) || cols_.back() > m_.ubound(1) || rows_.front() < m_.lbound(2) ||
        rows_.back() > m_.ubound(2) || m_.lbound(3) > 1 || m_.ubound(3) < bands)
      raiseSubscriptOutOfRange();
    contiguous_ = true;
    for (auto& c : cols_) c -= m_.lbound(1);
    for (size_t i = 1; i < cols_.size(); ++i)
      if (cols_[i] != cols_[0] + static_cast<int32_t>(i)) contiguous_ = false;
    for (auto& v : vals_) v.resize(cols_.size());
    for (auto& b : bytes_) b.resize(cols_.size());
  }

  bool empty() const { return cols_.empty() || rows_.empty(); }
  int32_t lastColumn() const { return 1 + static_cast<int32_t>(cols_.size()); }
  int32_t rowCount() const { return static_cast<int32_t>(rows_.size()); }

  // Converts the converted rows k0 .. k1 - 1 (display rows 3 + k) into the buffer; a row
  // showing the same image row as the one below it is a copy of that one.
  void convertRows(int32_t k0, int32_t k1, uint8_t* buffer, int32_t rowOffset) {
    const int32_t n = static_cast<int32_t>(cols_.size());
    for (int32_t k = k0; k < k1; ++k) {
      uint8_t* dst = buffer + static_cast<size_t>(3 + k + rowOffset - 1) * kDisplayLineBytes + 3;
      if (k > 0 && rows_[k] == rows_[k - 1]) {
        std::memcpy(dst, dst - kDisplayLineBytes, static_cast<size_t>(n) * 3);
        continue;
      }
      convert(rows_[k], n, dst);
    }
  }

 private:
  // Values of bands 1 .. B in image row y for the converted display columns. The bands are
  // read side by side, which keeps several memory streams going at once.
  template <int B>
  using Bands = std::array<const float*, B>;
  template <int B>
  Bands<B> gather(int32_t y, int32_t n) {
    Bands<B> in, out;
    for (int b = 0; b < B; ++b) in[b] = m_.row(y, b + 1);
    if (contiguous_) {
      for (int b = 0; b < B; ++b) out[b] = in[b] + cols_[0];
      return out;
    }
    for (int b = 0; b < B; ++b) out[b] = vals_[b].data();
    const int32_t* cols = cols_.data();
    const float *i0 = in[0], *i1 = in[B > 1 ? 1 : 0], *i2 = in[B > 2 ? 2 : 0], *i3 = in[B > 3 ? 3 : 0];
    float *o0 = vals_[0].data(), *o1 = vals_[1].data(), *o2 = vals_[2].data(), *o3 = vals_[3].data();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c = cols[i];
      o0[i] = i0[c];
      if constexpr (B > 1) o1[i] = i1[c];
      if constexpr (B > 2) o2[i] = i2[c];
      if constexpr (B > 3) o3[i] = i3[c];
    }
    return out;
  }

  void convert(int32_t y, int32_t n, uint8_t* dst) {
    switch (mode_) {
      case 'R': {
        const Bands<3> v = gather<3>(y, n);
        levelRow(v[0], n, scale_, offset_, bytes_[2].data());
        levelRow(v[1], n, scale_, offset_, bytes_[1].data());
        levelRow(v[2], n, scale_, offset_, bytes_[0].data());
        interleave(n, dst);
        break;
      }
      case 'X': {
        const Bands<2> v = gather<2>(y, n);
        const float *a = v[0], *b = v[1];
        float* mid = vals_[3].data();
        for (int32_t i = 0; i < n; ++i) mid[i] = (a[i] + b[i]) * 0.5f;
        levelRow(a, n, scale_, offset_, bytes_[2].data());
        levelRow(b, n, scale_, offset_, bytes_[0].data());
        levelRow(mid, n, scale_, offset_, bytes_[1].data());
        interleave(n, dst);
        break;
      }
      case 'C': {
        const Bands<4> v = gather<4>(y, n);
        const float *c = v[0], *m = v[1], *yl = v[2], *k = v[3];
        for (int32_t i = 0; i < n; ++i) {
          double kk = level(limit(k[i])) / 255.0;
          dst[3 * i] = levelByte(level(limit(yl[i])) * kk);
          dst[3 * i + 1] = levelByte(level(limit(m[i])) * kk);
          dst[3 * i + 2] = levelByte(level(limit(c[i])) * kk);
        }
        break;
      }
      default: {
        const float* v = gather<1>(y, n)[0];
        uint8_t* g = bytes_[0].data();
        levelRow(v, n, scale_, offset_, g);
        for (int32_t i = 0; i < n; ++i) {
          if (v[i] == kEmptyPixel) {
            dst[3 * i] = 128;
            dst[3 * i + 1] = 160;
            dst[3 * i + 2] = 192;
          } else {
            dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = g[i];
          }
        }
        break;
      }
    }
  }

  // bytes_[0] blue, [1] green, [2] red.
  void interleave(int32_t n, uint8_t* dst) const {
    const uint8_t* bl = bytes_[0].data();
    const uint8_t* gr = bytes_[1].data();
    const uint8_t* rd = bytes_[2].data();
    for (int32_t i = 0; i < n; ++i) {
      dst[3 * i] = bl[i];
      dst[3 * i + 1] = gr[i];
      dst[3 * i + 2] = rd[i];
    }
  }

  double level(float v) const { return scale_ * static_cast<double>(v) - offset_; }
  // Printing values beyond 10^12 are taken as 10^12, whatever their sign.
  static float limit(float v) { return std::fabs(static_cast<double>(v)) > 1e12 ? 1e12f : v; }

  const FIXMatrix& m_;
  char mode_;
  double scale_, offset_;
  std::vector<int32_t> cols_, rows_;
  bool contiguous_ = false;
  std::vector<float> vals_[4];
  std::vector<uint8_t> bytes_[3];
};

// Clears DSPEnabled while the display assigns scroll bars and the slider, whose change
// events would otherwise start a display inside this one.
class DisplayDisabled {
 public:
  DisplayDisabled() : saved_(DSPEnabled) { DSPEnabled = 0; }
  ~DisplayDisabled() { DSPEnabled = saved_; }
  DisplayDisabled(const DisplayDisabled&) = delete;
  DisplayDisabled& operator=(const DisplayDisabled&) = delete;

 private:
  int16_t saved_;
};

// Range, visibility and view extent of one scroll direction.
void setScrollRange(ScrollBarModel& bar, int32_t full, int32_t maxView, int32_t& scrollMax,
                    int32_t& lo, int32_t& hi, int32_t& view) {
  if (full > maxView) {
    bar.setVisible(true);
    scrollMax = full - maxView;
    bar.setMax(scrollMax);
    bar.setMin(0);
    hi = scrollMax;
    lo = 0;
    view = maxView;
  } else {
    bar.setVisible(false);
    scrollMax = 0;
    bar.setMin(0);
    bar.setMax(0);
    bar.setValue(0);
    hi = 0;
    lo = 0;
    view = full;
  }
}

// round(v), first limited to 0 .. hi (which gives the same as limiting the rounded value).
int32_t roundInto(double v, int32_t hi) { return vbCLng(std::max(std::min(v, static_cast<double>(hi)), 0.0)); }

std::string upperAscii2(const std::string& s) {
  std::string h = s.substr(0, 2);
  for (auto& ch : h)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return h;
}

}  // namespace

void displayImage(const FIXMatrix& matrix, const FIXHeader& hdr, bool used, bool quiet) {
  // An unallocated matrix has no bounds to read.
  if (!matrix.hasDims()) raiseSubscriptOutOfRange();
  PictureModel& pic = HF.Picture1;
  if (!used) {
    pic.setVisible(false);
    return;
  }
  pic.setVisible(true);
  if (DSPEnabled == 0) return;

  // Zoom, lowered while the whole zoomed extent would pass the range of a scroll bar.
  const int32_t cols = hdr.ImgXXXX, rows = hdr.ImgYYYY;
  int32_t v = HF.ScaleScroll1.Value;
  if (v < -12 || v > 12) raiseSubscriptOutOfRange();
  DSPZoom = DSPZoomTable[v + 12];
  const int64_t m = static_cast<int64_t>(std::max(cols, rows)) + 32;
  const float limit = static_cast<float>(32767.0 / static_cast<double>(m));
  while (DSPZoom > limit) {
    if (v <= -12) raiseSubscriptOutOfRange();
    --v;
    if (!quiet)
      platform().setStatusText(std::to_string(m) + " lines/columns ... maximum enlargement only " +
                               formatPattern(static_cast<double>(DSPZoomTable[v + 12]) * 100.0, "###0.00") +
                               "%");
    DSPZoom = DSPZoomTable[v + 12];
  }
  {
    DisplayDisabled off;
    HF.ScaleScroll1.setValue(v);
  }

  // Extents with a margin of three image pixels on each side.
  DSPFullWidth = vbCLng(static_cast<double>(DSPZoom) * (static_cast<double>(cols) + 6));
  DSPFullHeight = vbCLng(static_cast<double>(DSPZoom) * (static_cast<double>(rows) + 6));

  // Scroll bars.
  {
    DisplayDisabled off;
    setScrollRange(HF.HScroll1, DSPFullWidth, DSPMaxWidth, DSPScrollMaxX, DSPScrollLoX, DSPScrollHiX,
                   DSPViewWidth);
    setScrollRange(HF.VScroll1, DSPFullHeight, DSPMaxHeight, DSPScrollMaxY, DSPScrollLoY, DSPScrollHiY,
                   DSPViewHeight);
  }
  if (DSPViewWidth < 0 || DSPViewWidth > kDisplayBufferWidth || DSPViewHeight < 0 ||
      DSPViewHeight > kDisplayBufferHeight)
    raiseSubscriptOutOfRange();

  // Recentring on the target.
  if (DSPRecentre == -1) {
    const double z = DSPZoom;
    DSPOffsetX = roundInto(z * (static_cast<double>(DSPTargetX) + 3) - DSPViewWidth / 2.0, DSPScrollHiX);
    DSPOffsetY = roundInto(z * (static_cast<double>(rows) - DSPTargetY + 3) - DSPViewHeight / 2.0,
                           DSPScrollHiY);
    DSPRecentre = 0;
    DisplayDisabled off;
    HF.HScroll1.setValue(DSPOffsetX);
    HF.VScroll1.setValue(DSPScrollMaxY - DSPOffsetY);
  }

  // Offsets from the bars; the centre is the target that recentring would turn into
  // these offsets, so that zooming in and out keeps the same point in the middle.
  DSPOffsetX = HF.HScroll1.Value;
  DSPOffsetY = DSPScrollMaxY - HF.VScroll1.Value;
  DSPCentreX = vbCLng((DSPViewWidth / 2.0 + DSPOffsetX) / static_cast<double>(DSPZoom) - 3);
  DSPCentreY = vbCLng((static_cast<double>(rows) + 3) - (DSPViewHeight / 2.0 + DSPOffsetY) / static_cast<double>(DSPZoom));
  DSPTargetX = DSPCentreX;
  DSPTargetY = DSPCentreY;

  // Descending bitmap line order puts the view into the top lines, which are shown.
  switch (OptPicDesTy2) {
    case 1: case 3: case 4: case 5: case 7: case 8:
      DSPRowOffset = kDisplayBufferHeight - DSPViewHeight;
      break;
    default:
      DSPRowOffset = 0;
  }

  // Picture size with a 1-pixel border.
  pic.setSize(DSPViewWidth + 2, DSPViewHeight + 2);

  // A fresh, black buffer.
  DSPBuffer.assign(static_cast<size_t>(kDisplayLineBytes) * kDisplayBufferHeight, 0);

  // Levels: black gives 0, white 255, whichever is larger.
  double d = (static_cast<double>(hdr.RadWLev.raw()) - static_cast<double>(hdr.RadBLev.raw())) / Fixed4::kScale;
  if (d == 0) d = 0.0000001;
  DSPLevelScale = static_cast<float>(255.0 / d);
  DSPLevelOffset = static_cast<float>(hdr.RadBLev.toDouble() * static_cast<double>(DSPLevelScale));

  // Colour mode.
  DSPColourMode = 'M';
  const std::string h = upperAscii2(hdr.RadMode.str());
  if (h == "RG" && hdr.ImgNofB == 3)
    DSPColourMode = 'R';
  else if (h == "XY" && hdr.ImgNofB == 2)
    DSPColourMode = 'X';
  else if (h == "CM" && hdr.ImgNofB == 4)
    DSPColourMode = 'C';

  if (!quiet) {
    platform().setProgressRange(0, static_cast<float>(DSPViewWidth + 1));
    platform().setAuxText("TRANS");
    const char* text = DSPColourMode == 'R'   ? "RGB TRANS"
                       : DSPColourMode == 'X' ? "XY TRANS"
                       : DSPColourMode == 'C' ? "CMYK TRANS"
                                              : "MONO TRANS";
    platform().setAuxText(text);
  }

  // Conversion of display columns 2 .. width - 2 and rows 3 .. height - 3; the rest of
  // the view stays black.
  Converter conv(matrix, DSPColourMode, DSPLevelScale, DSPLevelOffset);
  conv.prepare(DSPViewWidth, DSPViewHeight);
  if (!conv.empty()) {
    // Whole rows are converted, sixteen parts one after the other; the bar counts display
    // columns in steps of four and moves in proportion, up to the last converted column.
    const int32_t total = conv.rowCount(), last = conv.lastColumn();
    int32_t shown = 0;
    for (int32_t part = 1; part <= 16; ++part) {
      conv.convertRows(total * (part - 1) / 16, total * part / 16, DSPBuffer.data(), DSPRowOffset);
      const int32_t column = static_cast<int32_t>(static_cast<int64_t>(last) * part / 16) / 4 * 4;
      if (!quiet && column >= 4 && column != shown) platform().setProgressValue(static_cast<float>(shown = column));
    }
  }

  pic.setVisible(true);
  pic.setEnabled(true);
  pic.refresh();
  if (!quiet) {
    platform().setProgressRange(0, static_cast<float>(DSPViewHeight + 17));
    platform().setAuxText("SHOW");
  }

  // Transfer: buffer row i goes to scan line i - 1 (scan line 0 is the bitmap's bottom
  // line), so that display row 1 is the bottom line of the view.
  for (int32_t i = DSPRowOffset + 1; i <= DSPRowOffset + DSPViewHeight; ++i) {
    std::memcpy(pic.scanLine(i - 1), DSPBuffer.data() + static_cast<size_t>(i - 1) * kDisplayLineBytes,
                kDisplayLineBytes);
    if (i % 128 == 0) pic.refresh(true);
  }
  if (!quiet) {
    platform().setProgressValue(0);
    platform().setAuxText("DONE");
    platform().setAuxText("");
  }
  pic.refresh();

  // Mouse positions are display pixels of the inner area, y from -height to 0, at every
  // picture size, so that the mouse addresses what is drawn under it. The picture shows
  // only the scale's part of the bitmap: a view that changed size is painted again once
  // the scale takes it in, or a grown picture stays cut off at its old size.
  if (pic.ScaleWidth != DSPViewWidth || pic.ScaleHeight != DSPViewHeight) {
    pic.setScale(DSPViewWidth, DSPViewHeight);
    pic.refresh();
  }
}

void QLBImageDisplay(const FIXMatrix& Matrix, int32_t n, bool Quiet) {
  qlbTrap(
      [&] {
        if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
        displayImage(Matrix, RMHdr[n], RMUsed[n] != 0, Quiet);
      },
      [] { HPErrMessage("Image visualization error."); });
}

void QLBImageShow(int32_t n, bool Quiet) {
  qlbTrap([&] {
    if (n >= 0 && n < kRegisterCount) QLBImageDisplay(RMMatrix(n), n, Quiet);
  });
}

}  // namespace qlb
