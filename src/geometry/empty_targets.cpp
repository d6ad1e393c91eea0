#include "geometry/empty_targets.h"

#include <algorithm>
#include <memory>
#include <span>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "fix/file_ops.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb {

namespace {


const char* colourModel(int32_t bands) {
  switch (bands) {
    case 2: return "XY";
    case 3: return "RGB";
    case 4: return "CMYK";
  }
  return "MONO";
}

std::string twoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

void SUBGeoReset(FIXMatrix& /*M*/, int32_t n) {
  FIXHeader& h = RMHdr[n];
  h.GeoSWPX = Fixed4::fromInt(1);
  h.GeoSWPY = Fixed4::fromInt(1);
  h.GeoNEPX = Fixed4::fromInt(h.ImgXXXX);
  h.GeoNEPY = Fixed4::fromInt(h.ImgYYYY);
  h.GeoNUni = "E";
  h.GeoScaX = Fixed4::fromInt(1);
  h.GeoScaY = Fixed4::fromInt(1);
  platform().setStatusText(
      "Coordinate reset: Geocoordinates settet to image coordinates, default pixel E=0.1 mm and scale 1:1 "
      "selected.");
}

void SUBGeoNewSOP(FIXMatrix& M, int32_t n, int32_t& columns, int32_t& lines, int32_t& bands, int32_t& /*fourth*/) {
  bands = std::clamp(bands, 0, 255);
  // A register's band table holds 32 clear values: more would read past it.
  if (bands > kMaxBands) {
    FIXErrCode = err::TooManyBands;
    return;
  }
  uint8_t nob = static_cast<uint8_t>(bands);
  FIXHeader h;
  FIXHdrInit(h, columns, lines, nob, 0, "BYTE");
  h.RadMode = colourModel(nob);
  // The register takes the new header only with its cleared matrix.
  FIXMatClear(h, M, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return;
  RMHdr[n] = h;
  RMUsed[n] = -1;
  RMFile[n] = "<Empty image>";
  platform().setStatusText("RM" + twoDigits(n) + ": new initialisated: Finished.");
}

void SUBGeoNewLargeFile(std::string& file, int32_t& columns, int32_t& lines, int32_t& bands, int32_t& /*fourth*/) {
  Platform& p = platform();
  bands = std::clamp(bands, 0, 255);
  uint8_t nob = static_cast<uint8_t>(bands);
  FIXHeader& h = LIHdr[1];
  FIXHdrInit(h, columns, lines, nob, 0, "BINARY");
  if (FIXErrCode == 0) {
    h.RadMode = colourModel(nob);
    // The file is built under a temporary name beside it: a failure leaves no file that
    // could pass for a cleared image and an older file of the name as it was; an abort keeps
    // the rows cleared so far under the name, as every large-image target does.
    std::unique_ptr<StagedFile> staged;
    if (!fixTrap([&] { staged = std::make_unique<StagedFile>(file); })) {
      FIXFilInit(h, staged->path(), FixUi::StatusAndProgress);
      if (FIXErrCode == 0) FIXFilClear(h, staged->path(), FixUi::StatusAndProgress);
      const uint8_t code = FIXErrCode;
      if ((code == 0 || code == err::Abort) && fixTrap([&] { staged->publish(); })) {
        // The rename failed: its code stands.
      } else if (code == 0) {
        p.setStatusText("Large-image file " + file + " new initialized.");
        return;
      } else if (code == err::Abort) {
        FIXErrCode = code;
        return;
      }
    }
    if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) return;
  }
  const uint8_t code = FIXErrCode;
  HPErrMessage();
  p.setStatusText("Image clear error. Error code: " + std::to_string(code));
}

}  // namespace qlb
