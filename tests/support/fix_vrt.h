#pragma once
// A GDAL VRT that reads a Fix file as it lies on disk: raw bands after the 512-byte header,
// rows stored south first in slots of a multiple of 32 bytes, so GDAL walks up from each
// band's northern row.

#include <cstdint>
#include <sstream>
#include <string>

namespace qlb::test {

inline std::string fixVrt(const std::string& fix, int32_t x, int32_t y, int32_t bands,
                          const std::string& gdalType, int bytesPerValue) {
  const int64_t slot = (static_cast<int64_t>(x) * bytesPerValue + 31) / 32 * 32;
  std::ostringstream s;
  s << "<VRTDataset rasterXSize=\"" << x << "\" rasterYSize=\"" << y << "\">\n";
  for (int b = 1; b <= bands; ++b) {
    const int64_t north = 512 + (static_cast<int64_t>(b - 1) * y + (y - 1)) * slot;
    s << "  <VRTRasterBand dataType=\"" << gdalType << "\" band=\"" << b
      << "\" subClass=\"VRTRawRasterBand\">\n"
      << "    <SourceFilename relativeToVRT=\"0\">" << fix << "</SourceFilename>\n"
      << "    <ImageOffset>" << north << "</ImageOffset>\n"
      << "    <PixelOffset>" << bytesPerValue << "</PixelOffset>\n"
      << "    <LineOffset>" << -slot << "</LineOffset>\n"
      << "    <ByteOrder>LSB</ByteOrder>\n"
      << "  </VRTRasterBand>\n";
  }
  s << "</VRTDataset>\n";
  return s.str();
}

}  // namespace qlb::test
