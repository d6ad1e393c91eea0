// Colour texts of the SVG reader, and every keyword against ImageMagick's SVG colour list.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "core/errors.h"
#include "core/text.h"
#include "plot/svg_color.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Checks the colour parser through parse(), which hands SUBSvgColorParse an empty vector and
// returns the 32 channels it fills. The first three channels are 255 minus red, green and blue,
// and the rest stay 0. Hand-worked texts, a vector with old content and texts that must fail come
// first, then a look into the keyword table itself. The last test parses full spellings and
// compares them with the list ImageMagick prints, so it is skipped where that tool is missing.
std::vector<float> parse(const std::string& text) {
  std::vector<float> v;
  SUBSvgColorParse(text, "RGB", v);
  return v;
}

// Expected channels are inverted: #ff8040 is 255, 128, 64, which gives 0, 127, 191. They are
// floats because a channel can be fractional or negative.
struct ColorCase {
  const char* text;
  float c1, c2, c3;
};

TEST(SvgColorParse, ChannelsOfTheThreeFormsAndOfTextsThatAreNoColour) {
  // In #12345678 the pair 34 is 52, and 255 - 52 = 203. In rgb(1,5 0 300) the outer channels are
  // 255 - 1.5 = 253.5 and 255 - 300 = -45. A text that is no colour gives the same three zeros as
  // white.
  const ColorCase cases[] = {
      {"red", 0, 255, 255},
      {"Red", 0, 255, 255},
      {"RED", 0, 255, 255},
      {"white", 0, 0, 0},
      {"black", 255, 255, 255},
      {"#ff8040", 0, 127, 191},
      {"#FF8040", 0, 127, 191},
      {"#fff", 255, 240, 0},           // read right-aligned as 000fff
      {"#12345678", 203, 169, 135},    // the last six digits: 345678
      {"#00001g", 255, 255, 254},      // a pair reads as far as its digits go
      {"#0000g1", 255, 255, 255},      // no digit first: 0
      {"rgb(23 64 255)", 232, 191, 0},
      {"rgb(23 64 255 99)", 232, 191, 0},
      {"rgb(1,5 0 300)", 253.5f, 255, -45},  // the decimal comma, and no limit
      {"rgb(23,64,255)", 0, 0, 0},     // commas: one piece only
      {"rgb(23 64)", 0, 0, 0},
      {"darkslategrey", 208, 176, 176},
      {"darkslategray", 0, 0, 0},
      {"lightslategray", 136, 119, 102},
      {"lightslategrey", 136, 119, 102},
      {"aliceblue", 15, 7, 0},
      {"aliceblueish", 15, 7, 0},
      {"lavenderblush", 0, 15, 10},
      {"lavenderblue", 25, 25, 5},     // first eight letters: lavender
      {"darksalmon", 22, 105, 133},
      {"lightgreen", 111, 17, 111},
      {"lightgrey", 44, 44, 44},
      {"darkslateblue", 183, 194, 116},
      {"none", 0, 0, 0},
      {"transparent", 0, 0, 0},
      {"", 0, 0, 0},
      {"grey", 0, 0, 0},
      {"darkgray", 0, 0, 0},
      {"bisque", 0, 0, 0},
      {"lightgray", 0, 0, 0},
      {"slategrey", 0, 0, 0},
  };
  for (const ColorCase& c : cases) {
    const std::vector<float> v = parse(c.text);
    // Must stop the test on a wrong size, because the next lines index v[0] to v[2]
    // unconditionally.
    ASSERT_EQ(v.size(), 32u) << c.text;
    EXPECT_EQ(v[0], c.c1) << c.text;
    EXPECT_EQ(v[1], c.c2) << c.text;
    EXPECT_EQ(v[2], c.c3) << c.text;
    for (size_t i = 3; i < v.size(); ++i) EXPECT_EQ(v[i], 0.0f) << c.text << " channel " << i + 1;
  }
}

TEST(SvgColorParse, TheResultIsRebuiltWhateverItHeldBefore) {
  // Longer than 32 and not zero, so that a kept length or a kept value would both show.
  std::vector<float> v(40, 5.0f);
  SUBSvgColorParse("nothing", "RGB", v);
  EXPECT_EQ(v, std::vector<float>(32, 0.0f));
}

TEST(SvgColorParse, APieceOfTheRgbFormThatIsNoNumberIsARunTimeFailure) {
  // The first text differs from the accepted rgb(23 64 255) only by the blank after the
  // parenthesis.
  for (const char* text : {"rgb( 23 64 255)", "rgb(50% 0 0)", "rgb(a b c)"}) {
    try {
      parse(text);
      // Without this line a parse that returns normally would skip the catch and let the case
      // pass.
      ADD_FAILURE() << text << " raised nothing";
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), 13) << text;
    }
  }
}

TEST(SvgColorParse, TheKeywordTableHas137KeysOfEightCharacters) {
  std::set<std::string> keys;
  for (const SvgColorKey& k : SVGColorTable) {
    // Short names are filled up with tildes and long ones cut, as the two keys looked up below
    // show.
    EXPECT_EQ(std::string(k.key).size(), 8u) << k.key;
    EXPECT_EQ(std::string(k.hex).size(), 7u) << k.key;
    keys.insert(k.key);
  }
  // The set drops duplicates, so this counts distinct keys.
  EXPECT_EQ(keys.size(), 137u);
  EXPECT_TRUE(keys.count("red~~~~~"));
  EXPECT_TRUE(keys.count("aliceblu"));
}

// Every keyword the reader knows, spelled in full.
const char* const kKeywords[] = {
    "black", "maroon", "green", "olive", "navy", "purple", "teal", "silver", "gray", "red", "lime", "yellow",
    "blue", "fuchsia", "aqua", "white", "cyan", "magenta", "aliceblue", "antiquewhite", "aquamarine", "azure",
    "beige", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral",
    "cornflowerblue", "cornsilk", "crimson", "darkblue", "darkcyan", "darkgoldenrod", "darkgrey", "darkgreen",
    "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred", "darksalmon",
    "darkseagreen", "darkslateblue", "darkslategrey", "darkturquoise", "darkviolet", "deeppink",
    "deepskyblue", "dimgray", "dodgerblue", "firebrick", "floralwhite", "forestgreen", "gainsboro",
    "ghostwhite", "gold", "goldenrod", "greenyellow", "honeydew", "hotpink", "indianred", "indigo", "ivory",
    "khaki", "lavender", "lavenderblush", "lemonchiffon", "lightblue", "lightcoral", "lightcyan",
    "lightgoldenrodyellow", "lightgreen", "lightgrey", "lightpink", "lightsalmon", "lightseagreen",
    "lightskyblue", "lightslategray", "lightslategrey", "lightsteelblue", "lightyellow", "limegreen", "linen",
    "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue",
    "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream", "mistyrose",
    "moccasin", "navajowhite", "oldlace", "olivedrab", "orange", "orangered", "orchid", "palegoldenrod",
    "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink", "plum",
    "powderblue", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown", "seagreen", "seashell",
    "sienna", "skyblue", "slateblue", "slategray", "snow", "springgreen", "steelblue", "tan", "thistle",
    "tomato", "turquoise", "violet", "wheat", "whitesmoke", "yellowgreen",
};

// ImageMagick's colours by lower-case name, as red, green and blue: the entry of SVG
// compliance, else (greenyellow has none) the first entry of the name.
std::map<std::string, std::array<int, 3>> imageMagickColors() {
  std::string out;
  // An ASSERT cannot be used in a function that returns a value. After a failure here the map may
  // come back empty, which the caller checks.
  EXPECT_EQ(test::runTool("convert -list color 2>/dev/null", &out), 0);
  std::map<std::string, std::array<int, 3>> colors;
  std::set<std::string> svgNames;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, value, compliance;
    words >> name >> value;
    bool svg = false;
    while (words >> compliance) svg = svg || compliance == "SVG";
    std::array<int, 3> rgb{};
    // Lines whose second word is not a plain srgb triple, such as headings or srgba values, are
    // passed over before they touch the map.
    if (std::sscanf(value.c_str(), "srgb(%d,%d,%d)", &rgb[0], &rgb[1], &rgb[2]) != 3) continue;
    name = toLowerAscii(name);
    // An SVG entry is final once stored. An entry without SVG is stored only for a new name, and a
    // later SVG entry of that name replaces it.
    if (svgNames.count(name) || (colors.count(name) && !svg)) continue;
    colors[name] = rgb;
    if (svg) svgNames.insert(name);
  }
  return colors;
}

TEST(SvgColorParse, EveryKeywordAgreesWithImageMagick) {
  if (!test::haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
  auto colors = imageMagickColors();
  ASSERT_FALSE(colors.empty());
  // ImageMagick's SVG gray is 126, 126, 126; SVG 1.1 gives #808080.
  colors["gray"] = {128, 128, 128};
  // One more than the distinct keys of the table; lightslategray and lightslategrey, for example,
  // are two spellings with equal channels.
  EXPECT_EQ(std::size(kKeywords), 138u);
  for (const char* keyword : kKeywords) {
    const auto it = colors.find(keyword);
    // Must stop here for an unknown name, since the iterator is dereferenced below.
    ASSERT_NE(it, colors.end()) << keyword << " is no colour of ImageMagick";
    const std::vector<float> v = parse(keyword);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], 255.0f - it->second[i]) << keyword << " channel " << i + 1;
  }
}

}  // namespace
}  // namespace qlb
