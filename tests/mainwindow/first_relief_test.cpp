// The first relief of the README, end to end, headless, through the real command engine: the
// menu items found by the captions the menus show, clicked in the README's order on a small
// Hgt tile (import, outer margin extrapolation, oblique shading, grey-value range, elevation
// colours, contour lines, contour numbers, combination, Tiff export), each ending with code
// 0 and sending the command it is named for; the outer margin of 0 after an import and an
// open, and the frame that shadings and contour lines get without the extrapolation; every
// menu path the README names, and its colour-scale example.

#include <cmath>
#include <cstdint>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "contours/pos_store.h"
#include "core/globals.h"
#include "core/workfolder.h"
#include "exchange/elevation_tiles.h"
#include "exchange/tile_settings.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_color.h"
#include "mainwindow/menu_contours.h"
#include "mainwindow/menu_overlay.h"
#include "mainwindow/menu_shading.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// The tile: 0.1 degree at 3" is 121 x 121 posts. Heights do not change from west to east; to
// the north they fall by 5 per row up to row 60 and by 10 per row beyond (row y = 1 is the
// south edge), so that contours 100 apart lie 20 rows apart in the south and 10 in the north.
constexpr int32_t kPosts = 121;
constexpr double kTileDegrees = 0.1, kTileArcsec = 3;
int32_t height(int32_t y) { return y <= 60 ? 3000 - 5 * y : 2700 - 10 * (y - 60); }

// The Hgt bytes: big-endian 16-bit heights, rows from the north.
std::string hgtTile() {
  std::string s;
  for (int32_t y = kPosts; y >= 1; --y)
    for (int32_t x = 1; x <= kPosts; ++x) {
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(height(y)));
      s += static_cast<char>(u >> 8);
      s += static_cast<char>(u & 0xFF);
    }
  return s;
}

// A colour scale: heights below 2700, below 2900, and the rest, in the printing norm.
constexpr const char* kColourScale =
    "RGB\r\n"
    "3 4 0 0\r\n"
    "2700 10 20 30\r\n"
    "2900 40 50 60\r\n"
    "1E9 70 80 90\r\n";

// The section of the project's README under a heading ("## heading"), up to the next one.
std::string readmeSection(const std::string& heading) {
  const std::string text = readAll(std::string(QUELBA_TEST_DATA_DIR) + "/../../README.md");
  const size_t start = text.find("\n## " + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n## ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The menu paths a text names: captions in double quotes joined by arrows, across line ends.
std::vector<std::vector<std::string>> menuPaths(const std::string& text) {
  static const std::regex path("\"[^\"\n]+\"(\\s*\u2192\\s*\"[^\"\n]+\")+");
  static const std::regex caption("\"([^\"\n]+)\"");
  std::vector<std::vector<std::string>> paths;
  for (auto p = std::sregex_iterator(text.begin(), text.end(), path); p != std::sregex_iterator(); ++p) {
    const std::string found = p->str();
    std::vector<std::string> captions;
    for (auto c = std::sregex_iterator(found.begin(), found.end(), caption); c != std::sregex_iterator(); ++c)
      captions.push_back((*c)[1]);
    paths.push_back(captions);
  }
  return paths;
}

// The lines of the indented block whose first line is given, without the indent.
std::string readmeBlock(const std::string& section, const std::string& firstLine) {
  const std::string indent = "    ";
  size_t at = section.find("\n" + indent + firstLine + "\n");
  std::string block;
  while (at != std::string::npos && section.compare(at + 1, indent.size(), indent) == 0) {
    const size_t end = section.find('\n', at + 1);
    block += section.substr(at + 1 + indent.size(), end - at - 1 - indent.size()) + "\n";
    at = end;
  }
  return block;
}

// One menu path, as the README names it, with the answers its dialogs get.
struct Step {
  std::vector<std::string> path;      // captions as the menus show them
  std::vector<std::string> commands;  // what the item sends, in order
  std::vector<std::vector<double>> values;
  std::vector<std::string> files;  // names in the temporary folder
  std::vector<MsgAnswer> boxes = {};
};

class FirstRelief : public MenuTest {
 protected:
  // What the menus and the imports remember between uses, as at start.
  static void resetRememberedState() {
    resetShadingMenuMemory();
    resetContourMenuMemory();
    resetColorMenuMemory();
    resetOverlayMenuMemory();
    resetHgtState();
    resetHlzPosStore();
  }
  void SetUp() override {
    MenuTest::SetUp();
    tile[0] = ImageDegreeX, tile[1] = ImageDegreeY, tile[2] = PixelArcsecX, tile[3] = PixelArcsecY;
    SUBProgramInit();  // as at start: the shading kernel and the font glyphs among the rest
    savedFolder = workFolder();
    setWorkFolder(dir.path());  // the working files of the shading's kernel rotation
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetRememberedState();
    // The engine behind a recorder of the commands the items send.
    setMenuCommandSender([this](CommandRequest& r) {
      commands.push_back(r.Command);
      squeeze(r);
    });
    writeAll(dir.file("N46E007.hgt"), hgtTile());
    writeAll(dir.file("scale.csc"), kColourScale);
  }
  void TearDown() override {
    setMenuHandlers(saved);
    ImageDegreeX = tile[0], ImageDegreeY = tile[1], PixelArcsecX = tile[2], PixelArcsecY = tile[3];
    resetRememberedState();
    OptRelLinMod = 1;
    setWorkFolder(savedFolder);
    MenuTest::TearDown();
  }

  // The item reached through the captions shown, from the menu bar down; null if any is missing.
  static const MenuItem* itemByPath(const std::vector<std::string>& path) {
    const MenuItem* found = nullptr;
    std::vector<const MenuItem*> level = mainMenus();
    for (const std::string& caption : path) {
      found = nullptr;
      for (const MenuItem* m : level)
        if (plainCaption(menuCaptionNow(*m)) == caption) {
          found = m;
          break;
        }
      if (!found) return nullptr;
      level = menuChildren(*found);
    }
    return found;
  }

  // Clicks the step's item with its answers queued; it must use them all, send its commands
  // and end with code 0.
  void run(const Step& s) {
    std::string trace;
    for (const std::string& c : s.path) trace += (trace.empty() ? "" : " > ") + c;
    SCOPED_TRACE(trace);
    const MenuItem* item = itemByPath(s.path);
    ASSERT_NE(item, nullptr);
    for (const auto& v : s.values) ui.valueAnswers.push_back(accept(v));
    for (const std::string& f : s.files) ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file(f)));
    ui.boxAnswers.assign(s.boxes.begin(), s.boxes.end());
    commands.clear();
    menuItemClick(*item);
    EXPECT_EQ(FIXErrCode, 0) << ui.statusText();
    EXPECT_EQ(commands, s.commands);
    EXPECT_TRUE(ui.valueAnswers.empty());
    EXPECT_TRUE(ui.fileAnswers.empty());
    EXPECT_TRUE(ui.boxAnswers.empty());
  }
  void saveAs(const std::string& name) { run({{"File", "Save as"}, {"Speichern unter ..."}, {}, {name}}); }
  void open(const std::string& name) { run({{"File", "Open"}, {"Öffnen"}, {}, {name}}); }
  // The tile's size set, then the tile read; a changed accumulator is not saved.
  void importTile() {
    run({{"File", "Hgt- and Bil-files", "Global Hgt- and Bil-settings"},
         {"Hgt-Einstellungen"},
         {{kTileDegrees, kTileDegrees, kTileArcsec, kTileArcsec}},
         {},
         {MsgAnswer::Ok}});
    std::vector<MsgAnswer> save;
    if (RMAccChanged != 0) save.push_back(MsgAnswer::No);
    run({{"File", "Hgt- and Bil-files", "Hgt import (single file)"}, {"Hgt-Import"}, {{7, 46}}, {"N46E007.hgt"}, save});
  }
  void extrapolateMargin() {
    run({{"Extras", "Outer margin extrapolation", "Extrapolation"}, {"Aussenrandergänzung"}, {}, {}});
  }
  void obliqueShading(double exposition) {
    run({{"Shading", "Oblique hill shading (filter)"}, {"Schräglichtschummerung"}, {{exposition, 0}}, {}});
  }
  void obliqueShadingFromNorth() { obliqueShading(0); }

  static float at(int32_t x, int32_t y, int32_t band = 1) { return RMMatrix(0)(x, y, band); }
  // Pixels of the accumulator's first band that carry ink.
  static int inked() {
    int n = 0;
    for (int32_t y = 1; y <= RMHdr[0].ImgYYYY; ++y)
      for (int32_t x = 1; x <= RMHdr[0].ImgXXXX; ++x) n += at(x, y) > 0;
    return n;
  }

  TempDir dir;
  std::string savedFolder;
  std::vector<std::string> commands;
  double tile[4] = {};
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

// The oblique shading with light from the north at contrast 0 is z(y - 1) - z(y + 1) inside:
// 10 in the south, 20 in the north. Its outermost rows and columns read the margin:
// extrapolated, the heights go on as the edge rows and columns run; left at 0 after the import,
// the edges fall to height 0 and the shading gets a frame.
TEST_F(FirstRelief, AShadingBeforeTheMarginExtrapolationGetsAFrame) {
  struct Probe {
    int32_t x, y;
    float withoutMargin, withMargin;
  };
  const Probe probes[] = {
      {30, 30, 10, 10},        // inside, either way
      {30, 90, 20, 20},        // inside, in the north
      {30, 1, -2990, 10},      // south edge: (0 - 4 z(2)) / 4
      {30, kPosts, 2100, 20},  // north edge: z(120)
      {1, 30, 7.5, 10},        // west edge: 3 / 4 of the inside
      {kPosts, 30, 7.5, 10},   // east edge
      {1, 1, -2242.5, 10},     // south-west corner: -3 z(2) / 4
  };
  importTile();
  // The import leaves the margin at 0 all round.
  for (int32_t d : {0, -1, -15}) {
    EXPECT_EQ(at(30, d), 0) << d;
    EXPECT_EQ(at(d, 30), 0) << d;
    EXPECT_EQ(at(kPosts + 1 - d, 30), 0) << d;
  }
  obliqueShadingFromNorth();
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.withoutMargin) << p.x << " " << p.y;

  importTile();
  extrapolateMargin();
  EXPECT_EQ(at(30, 0), 3000);   // 2 z(1) - z(2)
  EXPECT_EQ(at(30, -1), 3005);  // 2 z(1) - z(3)
  EXPECT_EQ(at(0, 30), height(30));
  obliqueShadingFromNorth();
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.withMargin) << p.x << " " << p.y;
}

// The width of the frame: 1 pixel with light from the north, whose kernel reaches the next
// rows only; 2 with the turned kernel of the default light from the north-west. In the south
// the shading of the heights is the same on every row and column away from the edges.
TEST_F(FirstRelief, TheShadingFrameIsOneOrTwoPixelsWide) {
  struct Case {
    double exposition;
    int32_t width;
  };
  for (const Case& c : {Case{0, 1}, Case{315, 2}}) {
    for (bool extrapolated : {false, true}) {
      SCOPED_TRACE(std::to_string(c.exposition) + (extrapolated ? " extrapolated" : ""));
      importTile();
      if (extrapolated) extrapolateMargin();
      obliqueShading(c.exposition);
      const float inside = at(30, 30);
      for (int32_t d = 1; d <= 4; ++d) {
        const bool frame = !extrapolated && d <= c.width;
        for (const float v : {at(30, d), at(d, 30)}) {
          if (frame)
            EXPECT_GT(std::fabs(v - inside), 1) << d;
          else
            EXPECT_NEAR(v, inside, 1e-3) << d;
        }
      }
    }
  }
}

// Contour lines read the margin too. The contour line mode 1 (the default) marks the pixels
// on the lower side of a level only: with the margin at 0 below every height, those lie in the
// margin, out of sight. Mode 2 marks both sides, so the edge columns become lines all along;
// after the extrapolation an edge column is a column like any other.
TEST_F(FirstRelief, ContoursBeforeTheMarginExtrapolationMayRunAlongTheEdges) {
  struct Case {
    int32_t mode;
    bool extrapolated;
    bool edgeLines;
  };
  const Case cases[] = {{1, false, false}, {2, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.extrapolated ? " extrapolated" : ""));
    OptRelLinMod = c.mode;
    importTile();
    if (c.extrapolated) extrapolateMargin();
    run({{"Contour lines", "1 equidistance"}, {"Höhenlinie"}, {{100}}, {}});
    int west = 0, inside = 0, east = 0;
    for (int32_t y = 1; y <= kPosts; ++y) {
      west += at(1, y) == 255;
      inside += at(30, y) == 255;
      east += at(kPosts, y) == 255;
    }
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, kPosts);
    EXPECT_EQ(west, c.edgeLines ? kPosts : inside);
    EXPECT_EQ(east, west);
  }
}

TEST_F(FirstRelief, MenuItemsOfTheReadmeInTheirOrder) {
  // 1. Import.
  importTile();
  ASSERT_EQ(RMHdr[0].ImgXXXX, kPosts);
  ASSERT_EQ(RMHdr[0].ImgYYYY, kPosts);
  EXPECT_EQ(at(5, 1), height(1));

  // 2. Outer margin; the model kept as a Fix file, which does not hold the margin.
  extrapolateMargin();
  EXPECT_EQ(at(5, 0), 3000);
  saveAs("dem.fix");

  // 3. Shading with the grey-value range set to its values, 10 ... 20, which the light-shadow
  // norm (-127.5 ... 127.5) showed as one even grey.
  obliqueShadingFromNorth();
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), -127.5);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 127.5);
  run({{"Image parameters", "Black- and white level", "Set to Min-Max"}, {"SWPegelSetzen"}, {}, {}});
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 10);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 20);
  saveAs("shade.fix");

  // 4. Elevation colours from the model opened again, whose margin is 0 once more.
  open("dem.fix");
  EXPECT_EQ(at(5, 0), 0);
  run({{"Contour lines", "Elevation colors"}, {"Höhenschichten"}, {}, {"scale.csc"}});
  ASSERT_EQ(RMHdr[0].ImgNofB, 3);
  const float lowest[3] = {10, 20, 30}, middle[3] = {40, 50, 60}, highest[3] = {70, 80, 90};
  for (int32_t b = 1; b <= 3; ++b) {
    EXPECT_EQ(at(5, 1, b), highest[b - 1]);  // 2995
    EXPECT_EQ(at(5, 30, b), middle[b - 1]);  // 2850
    EXPECT_EQ(at(5, 90, b), lowest[b - 1]);  // 2400
  }
  saveAs("colours.fix");

  // 5. Contour lines, after the margin extrapolation: every row the same from west to east.
  open("dem.fix");
  extrapolateMargin();
  run({{"Contour lines", "1 equidistance"}, {"Höhenlinie"}, {{100}}, {}});
  std::vector<int32_t> lineRows;
  for (int32_t y = 1; y <= kPosts; ++y) {
    for (int32_t x = 2; x <= kPosts; ++x) ASSERT_EQ(at(x, y), at(1, y)) << x << " " << y;
    if (at(1, y) == 255) lineRows.push_back(y);
  }
  EXPECT_FALSE(lineRows.empty());
  saveAs("lines.fix");

  // 6. Contour numbers.
  open("dem.fix");
  run({{"Contour lines", "Contour line numbers - position search algorithm"},
       {"HLZ-Positionieren"},
       {{100, 0, 0, 0}},
       {}});
  EXPECT_GT(HlzPosStore.count(), 0u);
  run({{"Contour lines", "Contour line numbers - typing"}, {"HLZ-Setzen"}, {{2}}, {}});
  EXPECT_GT(inked(), 0);
  saveAs("numbers.fix");

  // 7. Combination: the numbers into the lines, coloured; the shading as ink in RGB under the
  // elevation colours; the contours over them.
  open("lines.fix");
  run({{"Contour lines", "Contour line numbers - copy into lines with skirts"},
       {"Freistellen/Farbe"},
       {{2, 50, 50}},
       {"numbers.fix"}});
  run({{"Contour lines", "Contour line numbers - coloring"}, {"MONO in RGB transfor"}, {{3, 1}}, {}});
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(at(1, lineRows.front(), 1), 32);  // brown tone 1 on a line
  EXPECT_EQ(at(1, lineRows.front(), 2), 160);
  EXPECT_EQ(at(1, lineRows.front(), 3), 255);
  saveAs("contours.fix");
  // The contours as the engine loads them, in the file's data type.
  FIXHeader contoursHeader;
  FIXMatrix contours;
  FIXMatRead(contoursHeader, contours, dir.file("contours.fix"));
  ASSERT_EQ(FIXErrCode, 0);

  open("shade.fix");
  run({{"Radiometry", "Transform into printing norm (0=white, 255=black)"}, {"RadNormieren"}, {}, {}});
  EXPECT_EQ(at(30, 1), 255);     // the darkest value, 10, is full ink
  EXPECT_EQ(at(30, kPosts), 0);  // the lightest, 20, none
  run({{"Color", "MONO into RGB"}, {"MONO in RGB transfor"}, {{255, 255, 255}}, {}});
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  saveAs("shade-rgb.fix");

  open("colours.fix");
  run({{"Arithmetics", "Background copy"}, {"Unterlegen"}, {{25}}, {"shade-rgb.fix"}});
  // Full shadow ink on the south edge: max(a, g, a f + g) = 70 / 4 + 255, held at 255.
  EXPECT_EQ(at(30, 1, 1), 255);
  // No shadow ink on the north edge: the colour.
  EXPECT_EQ(at(30, kPosts, 1), 10);
  run({{"Arithmetics", "Foreground copy"}, {"Einkopieren"}, {{100}}, {"contours.fix"}});
  // Wherever the contours carry ink they replace the coloured shading.
  int covered = 0;
  for (int32_t y = 1; y <= kPosts; ++y)
    for (int32_t x = 1; x <= kPosts; ++x) {
      if (contours(x, y, 1) <= 0.5f && contours(x, y, 2) <= 0.5f && contours(x, y, 3) <= 0.5f) continue;
      ++covered;
      for (int32_t b = 1; b <= 3; ++b) ASSERT_EQ(at(x, y, b), contours(x, y, b)) << x << " " << y;
    }
  EXPECT_GT(covered, 0);

  // 8. Export: an RGB Tiff of the relief.
  run({{"File", "Tif export"}, {"Tiff-Export"}, {}, {"relief.tif"}});
  const std::string tif = readAll(dir.file("relief.tif"));
  ASSERT_GT(tif.size(), size_t{8 + kPosts * kPosts * 3});
  EXPECT_EQ(tif.substr(0, 4), std::string("II*\0", 4));
}

// Every menu path the README names leads to an item without a submenu: the ones it lists as
// not done stay greyed out, all others can be clicked.
TEST_F(FirstRelief, EveryMenuPathOfTheReadmeLeadsToAnItem) {
  struct Section {
    const char* heading;
    bool enabled;
    size_t atLeast;
  };
  const Section sections[] = {{"A first relief", true, 20}, {"What it does not do", false, 5}};
  for (const Section& s : sections) {
    SCOPED_TRACE(s.heading);
    const auto paths = menuPaths(readmeSection(s.heading));
    EXPECT_GE(paths.size(), s.atLeast);
    for (const auto& path : paths) {
      std::string trace;
      for (const std::string& c : path) trace += "\"" + c + "\" ";
      const MenuItem* item = itemByPath(path);
      ASSERT_NE(item, nullptr) << trace;
      EXPECT_FALSE(menuHasChildren(*item)) << trace;
      EXPECT_EQ(menuEnabledNow(*item), s.enabled) << trace;
    }
  }
}

// The README's colour scale: each height takes the first row whose bound is greater; a
// height at the last bound or above gets no colour.
TEST_F(FirstRelief, TheReadmeColourScaleColoursByItsBounds) {
  const std::string scale = readmeBlock(readmeSection("A first relief"), "RGB colour scale");
  ASSERT_FALSE(scale.empty());
  writeAll(dir.file("readme.csc"), scale);
  struct Case {
    float height, colour[3];
  };
  const Case cases[] = {
      {-9999, {85, 45, 15}}, {-0.5f, {85, 45, 15}}, {0, {135, 75, 155}},   {499, {135, 75, 155}},
      {500, {95, 55, 135}},  {1499, {65, 45, 125}}, {1999, {45, 75, 125}}, {2999, {75, 105, 135}},
      {3000, {5, 5, 5}},     {99999, {5, 5, 5}},    {100000, {0, 0, 0}},
  };
  const auto n = static_cast<int32_t>(std::size(cases));
  run({{"File", "New", "New pixel image in pixel units "}, {"Neues Bild"}, {{static_cast<double>(n), 1}}, {}});
  for (int32_t x = 1; x <= n; ++x) RMMatrix(0)(x, 1, 1) = cases[x - 1].height;
  run({{"Contour lines", "Elevation colors"}, {"Höhenschichten"}, {}, {"readme.csc"}});
  ASSERT_EQ(RMHdr[0].ImgNofB, 3);
  for (int32_t x = 1; x <= n; ++x)
    for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(at(x, 1, b), cases[x - 1].colour[b - 1]) << cases[x - 1].height;
}

}  // namespace
}  // namespace qlb::test
