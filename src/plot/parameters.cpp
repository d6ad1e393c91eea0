#include "plot/parameters.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/text.h"
#include "plot/globals.h"

namespace qlb {

namespace {

constexpr size_t kKeyLength = 32;

// The name as the parameter table compares it: upper case, padded with "~" to 32 characters
// and cut there. Blanks are not trimmed, so " PENSIZE" names no parameter.
std::string parameterKey(std::string_view name) {
  std::string key = toUpperText(name);
  const size_t len = textLength(key);
  if (len < kKeyLength) key.append(kKeyLength - len, '~');
  return textLeft(key, kKeyLength);
}

// The values of one call, entries 1 .. size(). A text stays unconverted until a parameter
// reads it, so an unknown name with a text value only gives the message.
class ValueList {
 public:
  explicit ValueList(std::vector<double> numbers) : numbers_(std::move(numbers)) {}
  explicit ValueList(std::string_view text) : text_(text), isText_(true) {}

  size_t size() const { return isText_ ? 1 : numbers_.size(); }
  double at(size_t i) const {
    if (i < 1 || i > size()) raiseSubscriptOutOfRange();
    return isText_ ? textToNumber(text_) : numbers_[i - 1];
  }

 private:
  std::vector<double> numbers_;
  std::string text_;
  bool isText_ = false;
};

struct Range {
  int32_t low, high;
};

// Size, mode, strength and opacity: an unchanged value does nothing, a changed one is stored
// limited to its range and asks for a new pen or brush. The comparison is made before the
// limit, so a value beyond the range always asks, even when the limit gives the old value.
void setShapeParameter(int32_t& parameter, Range range, int16_t& regenerate, double value) {
  const int32_t v = vbCLng(value);
  if (v == parameter) return;
  parameter = v;
  QLBClamp(parameter, range.low, range.high);
  regenerate = -1;
}

void setPlainParameter(int32_t& parameter, Range range, double value) {
  parameter = vbCLng(value);
  QLBClamp(parameter, range.low, range.high);
}

void setParameter(std::string_view name, const ValueList& values) {
  const std::string key = parameterKey(name);
  auto is = [&key](std::string_view parameter) { return key == parameterKey(parameter); };

  if (is("BRUSHMODE")) {
    setShapeParameter(BRUSHMODE, {0, 1}, PLTBrushRegen, values.at(1));
  } else if (is("BRUSHOPACITY")) {
    setShapeParameter(BRUSHOPACITY, {1, 100}, PLTBrushRegen, values.at(1));
  } else if (is("BRUSHSIZE")) {
    setShapeParameter(BRUSHSIZE, {0, kPlotSizeLimit}, PLTBrushRegen, values.at(1));
  } else if (is("BRUSHSTRENGTH")) {
    setShapeParameter(BRUSHSTRENGTH, {0, 100}, PLTBrushRegen, values.at(1));
  } else if (is("PENSIZE")) {
    setShapeParameter(PENSIZE, {0, kPlotSizeLimit}, PLTPenRegen, values.at(1));
  } else if (is("COORDMODE")) {
    setPlainParameter(COORDMODE, {0, 2}, values.at(1));
  } else if (is("TEXTMODE")) {
    setPlainParameter(TEXTMODE, {0, 1}, values.at(1));
  } else if (is("TEXTSIZE")) {
    setPlainParameter(TEXTSIZE, {1, 10}, values.at(1));
  } else if (is("STRAIN")) {
    setPlainParameter(STRAIN, {20, 80}, values.at(1));
  } else if (is("TEXTSHIFT")) {
    if (values.size() < 2) return;
    const int32_t x = vbCLng(values.at(1));
    const int32_t y = vbCLng(values.at(2));
    TEXTSHIFT[1] = x;
    TEXTSHIFT[2] = y;
  } else if (is("TEXTVALUE")) {
    const size_t k = values.size() < kPlotBands ? values.size() : kPlotBands;
    for (size_t i = 1; i <= k; ++i) TEXTVALUE[i] = vbCSng(values.at(i));
  } else {
    platform().showMessage("Vector plot: Illegal SET identifier." + std::string(name), "Plotlib", MsgButtons::Ok);
  }
}

}  // namespace

void PLTSet(std::string_view name, double value) { setParameter(name, ValueList({value})); }

void PLTSet(std::string_view name, std::string_view text) { setParameter(name, ValueList(text)); }

void PLTSet(std::string_view name, std::span<const double> values) {
  setParameter(name, ValueList(std::vector<double>(values.begin(), values.end())));
}

}  // namespace qlb
