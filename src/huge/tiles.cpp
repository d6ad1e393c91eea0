/*
 * Cuts an image into nx by ny tile files of equal size and joins such a grid again. Both
 * directions handle one zone at a time: open its tiles, stream their rows, close them, so that the
 * next zone can take the same slots. Image rows count from the south but zones from the north, so
 * the zone loops start with zone ny. The tile name links the two: splitting writes zone letters
 * and column digits into it, and rebuilding reads the grid size back from the name of the last
 * tile. Headers and row buffers are the shared LIHdr and LIRowBuf.
 */
#include "huge/tiles.h"

#include <algorithm>
#include <cctype>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

// Holds for columns and zones alike; the rebuild, which puts tile k in slot k + 3, therefore
// reaches slot 253 at most.
constexpr int32_t kMaxTiles = 250;
// Grey value of tile pixels that lie beyond the east edge of the source.
constexpr float kEmpty = -9999.0f;

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for negative char values, which letters outside ASCII
  // can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// 7 becomes "007" and 250 stays "250". The rebuild cuts exactly three characters out of the name,
// so the padding must stay.
std::string threeDigits(int32_t k) {
  std::string s = std::to_string(k);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

// Value of the leading decimal digits (blanks skipped), as a number text is read.
int32_t leadingNumber(const std::string& s) {
  int64_t v = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // Stops at the first character that is no digit, so "012" gives 12 and an empty text 0. The cap
  // keeps long digit strings from overflowing.
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
    v = std::min<int64_t>(v * 10 + (s[i] - '0'), 1000000);
  return static_cast<int32_t>(v);
}

Fixed4 offset(double n, double size) { return Fixed4::fromDouble(n * size); }

// Copies n columns in each band and fills what the source lacks. With 9 source columns in 4 tiles
// of 3, tile 4 starts at column 10: have is 0 and the tile row is filled with kEmpty throughout.
void copyColumns(const FIXLine& from, int32_t fromCol, FIXLine& to, int32_t toCol, int32_t n,
                 int32_t available, int32_t bands) {
  // Columns beyond what the source row holds are empty.
  const int32_t have = std::clamp(available - fromCol + 1, 0, n);
  for (int32_t b = 1; b <= bands; ++b) {
    float* t = to.ptr(toCol, b);
    std::copy_n(from.ptr(fromCol, b), have, t);
    std::fill(t + have, t + n, kEmpty);
  }
}

}  // namespace

// A two-digit number in base 27 whose digit 0 is "%": zone 1 gives "%a", 27 gives "a%" and 250
// gives "ig".
std::string hugeZoneLetters(int32_t z) {
  std::string s{static_cast<char>(96 + z / 27), static_cast<char>(96 + z % 27)};
  std::replace(s.begin(), s.end(), '`', '%');
  return s;
}

// Inverse of hugeZoneLetters: "ig" gives 27 * 9 + 7 = 250. The result can be as high as 728 for
// "zz", and "%%" gives 0 like an illegal text, so the caller has to check the range.
int32_t hugeZoneNumber(const std::string& letters) {
  if (letters.size() != 2) return 0;
  int32_t code[2];
  for (int i = 0; i < 2; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i])));
    if (c == '%' || c == '`')
      code[i] = 96;
    else if (c >= 'a' && c <= 'z')
      code[i] = c;
    else
      return 0;
  }
  return 27 * (code[0] - 96) + (code[1] - 96);
}

// Zone 2, column 7 adds "_%b007". The rebuild relies on this layout of six characters: underscore,
// two letters, three digits.
std::string hugeTileName(const std::string& source, int32_t z, int32_t k) {
  return hugeJoinName(hugeSplitName(source), "_" + hugeZoneLetters(z) + threeDigits(k));
}

// Reads the source once from south to north and deals each row out to the nx open tiles of the
// current zone. The grid limits are checked before anything is opened.
void SUBTilSplit(std::string& T1, int32_t& L1, int32_t& L2) {
  const int32_t nx = L1, ny = L2;
  if (nx < 1 || nx > kMaxTiles || ny < 1 || ny > kMaxTiles) {
    FIXErrCode = err::TileError;
    return;
  }
  Platform& p = platform();
  HugeRun run;
  qlbTrap([&] {
    FIXErrCode = 0;
    if (!run.open(0, T1))
      return run.errorExit("Split huge-image: Source image mount error " + T1, FIXErrCode);
    FIXHeader& src = LIHdr[0];
    const int32_t W = src.ImgXXXX, H = src.ImgYYYY, B = src.ImgNofB;
    // Demands an average of at least two source pixels per tile in both directions.
    if (W < 2 * nx || H < 2 * ny) {
      p.showMessage(
          "Images smaller than " + std::to_string(2 * nx) + "x" + std::to_string(2 * ny) + " not splitable into tiles",
          "Error message");
      run.quitAll();
      // Set after the files are given up, so that this is the code the command ends with.
      FIXErrCode = err::Miscellaneous;
      return;
    }
    // Rounded up so that the grid covers the source: W = 1000 and nx = 3 give tw = 334, and the
    // last tile has 2 empty columns. Equal tile sizes are also what the rebuild checks for.
    const int32_t tw = (W + nx - 1) / nx, th = (H + ny - 1) / ny;
    double px = 0, py = 0;
    FIXCoordPixelSize(src, px, py);
    FIXLine& srcRow = LIRowBuf[0];
    FIXLine& tileRow = LIRowBuf[1];
    tileRow.redim(tw, B);
    // The fill starts at column -15 and takes tw + 32 values per band, so the margin columns are
    // set too; copyColumns later writes just 1 .. tw.
    std::fill(tileRow.ptr(-15, 1), tileRow.ptr(-15, 1) + (tw + 32) * B, kEmpty);
    p.setProgressRange(p.progress().Min, static_cast<float>(H / 20.0));
    run.setMargin(kEmpty);
    std::vector<int32_t> zoneSlots;
    for (int32_t i = 1; i <= ny; ++i) {
      // With ny = 4 the first pass, the southernmost, is zone 4.
      const int32_t z = ny - i + 1;
      const std::string zoneText = "ZONE " + upper(hugeZoneLetters(z));
      p.setAuxText(zoneText);
      zoneSlots.clear();
      for (int32_t k = 1; k <= nx; ++k) {
        const std::string name = hugeTileName(T1, z, k);
        FIXHeader& t = LIHdr[k];
        t = src;
        t.ImgXXXX = tw;
        t.ImgYYYY = th;
        // With tw = 334, tile 2 covers source columns 335 to 668, so its corners lie 334 and 667
        // pixels east of the source's south-west corner.
        t.GeoSWPX = src.GeoSWPX + offset(static_cast<double>(k - 1) * tw, px);
        t.GeoSWPY = src.GeoSWPY + offset(static_cast<double>(i - 1) * th, py);
        t.GeoNEPX = src.GeoSWPX + offset(static_cast<double>(k) * tw - 1, px);
        t.GeoNEPY = src.GeoSWPY + offset(static_cast<double>(i) * th - 1, py);
        if (!run.create(k, name))
          return run.errorExit("Split huge-image: Tile initialization error." + name, FIXErrCode);
        if (!run.openCreated(k))
          return run.errorExit("Split huge-image: Tile mount error." + name, FIXErrCode);
        zoneSlots.push_back(k);
      }
      // m is the source row and runs on from zone to zone. It can pass H because th is rounded up.
      for (int32_t m = (i - 1) * th + 1; m <= i * th; ++m) {
        int16_t srcNo = run.file(0);
        if (m <= H) {
          FIXLinRead(src, srcRow, srcNo, m);
          if (FIXErrCode != 0)
            return run.errorExit("Split huge-image: Source image read error " + T1, FIXErrCode);
        } else {
          // For H = 1000 and ny = 3 these are rows 1001 and 1002; the tiles still get their full
          // th rows.
          FIXLinClear(src, srcRow, std::span<const float>(BandEmpty + 1, kMaxBands));
          if (FIXErrCode != 0)
            return run.errorExit("Split huge-image: Source image read error " + T1, FIXErrCode);
        }
        // Row within the tile: with th = 334, m = 334 gives 334 and m = 335 gives 1.
        int32_t row = (m - 1) % th + 1;
        for (int32_t k = 1; k <= nx; ++k) {
          copyColumns(srcRow, (k - 1) * tw + 1, tileRow, 1, tw, W, B);
          int16_t no = run.file(k);
          FIXLinWrite(LIHdr[k], tileRow, no, row);
          if (FIXErrCode != 0)
            return run.errorExit("Split huge-image: Tile write error." + hugeTileName(T1, z, k),
                                 FIXErrCode);
        }
        p.setAuxText(zoneText);
        if (DIPProgress(m, "Split huge-image into tiles") == -1) return run.abortExit();
      }
      // Slots 1 .. nx are filled again by the next zone, so its predecessors are closed first; the
      // source in slot 0 stays open.
      if (!run.close(zoneSlots))
        return run.errorExit("Split huge-image: Tile write error." + hugeTileName(T1, z, nx),
                             FIXErrCode);
    }
    if (!run.closeAll())
      return run.errorExit("Split huge-image: Tile write error." + hugeTileName(T1, 1, nx), FIXErrCode);
    srcRow.erase();
    tileRow.erase();
    p.setProgressValue(0);
    p.setAuxText("");
    p.setStatusText("Split huge-image: Finished.");
  });
}

// Takes the grid size from the name T1, the pixel layout from the tile in zone 1, column 1, and
// then joins the zones from south to north into a new file.
void SUBTilRebuild(std::string& T1) {
  Platform& p = platform();
  const size_t sep = T1.find_last_of("/\\");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const size_t us = T1.rfind('_');
  // An underscore before nameStart belongs to a folder name and does not count.
  if (us == std::string::npos || us < nameStart) {
    FIXErrCode = err::TileError;
    p.setStatusText("Rebuild huge-image from tile: No found »_« char in filename.");
    return;
  }
  const std::string stem = T1.substr(0, us);
  // "map_%c004.x" splits into "map", "%c", "004" and ".x", that is 3 zones of 4 columns. The later
  // pieces are guarded because substr throws when it starts past the end; a missing piece gives 0
  // and fails the range checks below.
  const std::string letters = T1.substr(us + 1, 2);
  const std::string digits = us + 3 < T1.size() ? T1.substr(us + 3, 3) : "";
  const std::string rest = us + 6 < T1.size() ? T1.substr(us + 6) : "";
  const int32_t nx = leadingNumber(digits);
  if (nx < 1 || nx > kMaxTiles) {
    FIXErrCode = err::TileError;
    p.setStatusText("Rebuild huge-image from tile: Illegal tile index X (" + std::to_string(nx) + ")");
    return;
  }
  const int32_t ny = hugeZoneNumber(letters);
  if (ny < 1 || ny > kMaxTiles) {
    FIXErrCode = err::TileError;
    p.setStatusText("Rebuild huge-image from tile: Illegal tile index Y (" + std::to_string(ny) + ")");
    return;
  }
  auto tileName = [&](int32_t z, int32_t k) {
    return stem + "_" + hugeZoneLetters(z) + threeDigits(k) + rest;
  };
  HugeRun run;
  qlbTrap([&] {
    FIXErrCode = 0;
    p.setStatusText("Rebuild huge-image from tile: Read and analyse first tile ...");
    const std::string first = tileName(1, 1);
    if (!run.open(0, first))
      return run.errorExit("Rebuild huge-image from tile: First tile open error." + first,
                           FIXErrCode, rt::CodeBase + 71);
    // Just the header is wanted from this tile. It stays in LIHdr[0], a slot not opened again
    // below, so f can serve as the pattern for the tile checks.
    run.quitAll();
    const FIXHeader& f = LIHdr[0];
    const int32_t tw = f.ImgXXXX, th = f.ImgYYYY, B = f.ImgNofB;
    double px = 0, py = 0;
    FIXCoordPixelSize(f, px, py);
    FIXHeader& tgt = LIHdr[1];
    tgt = f;
    // Whole tiles are joined, so columns and rows that a split padded remain in the result.
    tgt.ImgXXXX = nx * tw;
    tgt.ImgYYYY = ny * th;
    // The first tile is the north-west one, so its west and north limits already fit the whole
    // image. The south limit moves by ny - 1 tiles and the east limit by nx - 1.
    tgt.GeoSWPY = f.GeoSWPY - offset(static_cast<double>(ny - 1) * th, py);
    tgt.GeoNEPX = f.GeoNEPX + offset(static_cast<double>(nx - 1) * tw, px);
    FIXLine& tileRow = LIRowBuf[0];
    FIXLine& row = LIRowBuf[1];
    const std::string target = stem + "_renew" + rest;
    if (!run.create(1, target) || !run.openCreated(1))
      return run.errorExit("Rebuild huge-image from tile: Target image initialization error.",
                           FIXErrCode);
    row.redim(nx * tw, B);
    std::fill(row.ptr(-15, 1), row.ptr(-15, 1) + (nx * tw + 32) * B, kEmpty);
    p.setProgressRange(p.progress().Min, static_cast<float>(tgt.ImgYYYY / 20.0));
    run.setMargin(kEmpty);
    std::vector<int32_t> zoneSlots;
    for (int32_t j = 1; j <= ny; ++j) {
      const int32_t z = ny - j + 1;
      const std::string zoneText = "ZONE " + upper(hugeZoneLetters(z));
      p.setAuxText(zoneText);
      zoneSlots.clear();
      for (int32_t k = 1; k <= nx; ++k) {
        const std::string name = tileName(z, k);
        // The offset 3 keeps the tiles clear of slot 0, the pattern header, and slot 1, the open
        // target.
        if (!run.open(k + 3, name))
          return run.errorExit("Rebuild huge-image from tile: Tile file " + name + " mount error.",
                               FIXErrCode, rt::CodeBase + 71);
        // Every tile must be laid out like the first, or its rows would land elsewhere.
        const FIXHeader& t = LIHdr[k + 3];
        if (t.ImgXXXX != tw || t.ImgYYYY != th || t.ImgNofB != B || !(t.ImgDTyp == f.ImgDTyp)) {
          return run.errorExit("Rebuild huge-image from tile: Tile file " + name +
                                   " differs from the first tile.",
                               71, rt::CodeBase + 71);
        }
        zoneSlots.push_back(k + 3);
      }
      for (int32_t w = 1; w <= th; ++w) {
        for (int32_t k = 1; k <= nx; ++k) {
          int16_t no = run.file(k + 3);
          FIXLinRead(LIHdr[k + 3], tileRow, no, w);
          if (FIXErrCode != 0)
            return run.errorExit("Rebuild huge-image from tile: Tile file " + tileName(z, k) +
                                     " read error.",
                                 FIXErrCode);
          // Tile k fills columns (k - 1) * tw + 1 to k * tw; after the last tile the whole row has
          // been replaced. A tile row holds all tw columns, so nothing is filled as empty here.
          copyColumns(tileRow, 1, row, (k - 1) * tw + 1, tw, tw, B);
        }
        // With th = 334, row 1 of the second pass lands in target row 335.
        int32_t r = (j - 1) * th + w;
        int16_t tno = run.file(1);
        FIXLinWrite(tgt, row, tno, r);
        if (FIXErrCode != 0)
          return run.errorExit("Rebuild huge-image from tile: Target image write error.", FIXErrCode);
        if (DIPProgress(r, "Rebuild huge-image from tiles") == -1) {
          p.setStatusText("Rebuild huge-image from tile: aborted.");
          return run.abortExit();
        }
      }
      run.close(zoneSlots);
    }
    if (!run.closeAll())
      return run.errorExit("Rebuild huge-image from tile: Target image write error.", FIXErrCode);
    tileRow.erase();
    row.erase();
    p.setAuxText("");
    p.setStatusText("Rebuild huge-image: Finished.");
    p.setProgressValue(0);
  });
}

}  // namespace qlb::huge
