// The help pages as a user meets them: every page of the table of contents at its number
// and in its chapter, the contents and glossary lists, the monospaced pages, and every
// title the program's windows ask for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_lookup.h"
#include "help/help_store.h"
#include "help_fixture.h"

namespace qlb::test {
namespace {

// The titles in page order, exactly as the pages are headed.
const char* const kTitles[] = {
    "Über das Programm Quelba",
    "Rechneranforderungen",
    "Die Architektur von Quelba",
    "Bildspeicher",
    "Bilddateien",
    "Quelba-Bilder",
    "Koordinatensysteme",
    "Bildkoordinaten",
    "Geokoordinaten",
    "Kartenkoordinaten",
    "Kartennetzentwurf",
    "Grauwerte",
    "Arbeiten mit Quelba",
    "Rückgängig",
    "Unterbrechen",
    "Tasteninterpretationen",
    "Maus-Rechtsklicks",
    "Die Menüfunktionen",
    "Datei",
    "Bildverwaltung",
    "Arithmetik",
    "Radiometrie",
    "Filter",
    "Geometrie",
    "Farbe",
    "Höhenmodell",
    "Schummerungen",
    "Höhenlinien",
    "Extra",
    "Dateiformate",
    "Bil/BIL-Dateien",
    "Bmp/Windows Bitmap",
    "Coe/Koeffizientendateien",
    "Csc/Farbskalendateien",
    "Dt1/SRTM Digital Terrain Elevation Data Level 1",
    "Dt2/SRTM Digital Terrain Elevation Data Level 2",
    "Dem/Dem-Dateien",
    "Flt/Gridfloat-Dateien",
    "Hdr/Headerdateien",
    "Hgt/Height-Dateien",
    "Lst/X-Y-Z-Ascii-Listen",
    "Mat/Matrizendateien",
    "Pas/Passpunktdateien",
    "Paz/Nullpunktdateien",
    "Pos/Höhenlinienzahlen-Positionierungsdateien",
    "Raw/Rohdaten",
    "Rta/RTA-Dateien",
    "Svg/SVG-Dateien",
    "Tet/Tetrabilder",
    "Tif/Tiff-Bilder",
    "Vpa/Vektorplotassembler",
    "Aufbau der Fixbilder",
    "Image-Parameter",
    "Geo-Parameter",
    "Radio-Parameter",
    "Aux-Parameter",
    "Kommentarbereich",
    "Anhang",
    "Matrizen",
    "Höhenlinienzahlen-Schriftauswahl",
    "Höhenlinienzahlen-Konfiguration",
    "Höhenlinienzahlen-Positionierung",
    "Höhenlinienzahlen-Satz",
    "Projection engine",
    "Texteditor",
    "RAF-Schriften",
    "RAF-Schriftgrößen/Umrechnung der Schriftgrößen in Punkt",
    "RAF-Schriftgrößen/Umrechnungstabelle",
    "RAF-Schriften/Merkmale",
    "Lagrange-Interpolationspolynome",
    "Kubisch-gleichabständige Interpolation mit Lagrange-Polynomen",
    "Kubische Polynome (allgemein)",
    "Kubikkoeffiziententabellierung (CCT)",
    "Zeichenwerkzeuge",
    "Affintransformation",
    "Aktualitäten",
    "Aliasing",
    "Band",
    "Basispunkte",
    "Bézierkurven",
    "Bézierkurven (Formel)",
    "Bilineartransformation",
    "Binary",
    "Chromatik",
    "Einkopieren",
    "SVG-Ellipsenbögen",
    "Fixbilder",
    "Freistellen",
    "Großbilder",
    "Helmerttransformation",
    "Idaarithmetik, Idazahlen",
    "Kanal",
    "Kappatransformation",
    "Kubische Transformation",
    "Nonary",
    "Octabyte",
    "Passpunkte",
    "Passpunktdialog",
    "Passpunktpaare",
    "Perspektivtransformation",
    "Quadratische Transformation",
    "Quadronische Transformation",
    "Resampling",
    "Riesenbilder",
    "SRTM",
    "SVG/Ellipsenbögen",
    "SVG/Pfadbeschreibungen",
    "SVG-Signaturengenerator",
    "Tetrabyt(e)",
    "Tiff-Faksimiles",
    "Void",
    "VPA"};
constexpr int kPages = sizeof(kTitles) / sizeof(kTitles[0]);

// First page of each chapter.
constexpr int kChapterStarts[] = {1, 13, 18, 30, 52, 58};
// Pages listed in the glossary.
constexpr int kGlossaryPages[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 55, 56, 57, 59, 60, 61, 62, 63, 64, 66, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
// Pages shown in the monospaced font.
const std::set<int> kMonospacedPages = {68, 81};

int chapterOf(int page) {
  int c = 0;
  for (int start : kChapterStarts)
    if (page >= start) ++c;
  return c;
}

TEST_F(RealStore, EveryPageStandsAtItsNumberInItsChapter) {
  ASSERT_EQ(kPages, 112);
  EXPECT_EQ(HLPMaxPageNumb, 112);
  EXPECT_EQ(HLPMaxChapterNumb, 6);
  for (int n = 1; n <= kPages; ++n) {
    SCOPED_TRACE(n);
    SUBHelpFindPageByNumber(n);
    EXPECT_EQ(HLPPageNumb, n);
    EXPECT_EQ(HLPPageName, kTitles[n - 1]);
    EXPECT_EQ(HLPChapterNumb, chapterOf(n));
    EXPECT_EQ(HLPChapterName, kTitles[kChapterStarts[chapterOf(n) - 1] - 1]);
    EXPECT_EQ(HLPMonospaced, kMonospacedPages.count(n) ? -1 : 0);
    // No placeholder pages: every page says something beyond its title.
    EXPECT_NE(HLPPageText.find_first_not_of(" \r\n"), std::string::npos);
    // Found by title, the same page.
    SUBHelpFindPageByName(kTitles[n - 1]);
    EXPECT_EQ(HLPPageNumb, n);
  }
}

TEST_F(RealStore, ContentsListChaptersAndPagesInOrder) {
  std::vector<std::string> expected{""};
  for (int n = 1; n <= kPages; ++n) {
    if (n > 1 && std::find(std::begin(kChapterStarts), std::end(kChapterStarts), n) !=
                     std::end(kChapterStarts))
      expected.push_back(" ");
    expected.push_back(kTitles[n - 1]);
  }
  std::vector<std::string> list;
  SUBHelpContentsList(list);
  EXPECT_EQ(list, expected);
}

TEST_F(RealStore, GlossaryListsItsPagesInOrder) {
  std::vector<std::string> expected{""};
  for (int n : kGlossaryPages) expected.push_back(kTitles[n - 1]);
  ASSERT_EQ(expected.size(), 1u + 87);
  std::vector<std::string> list;
  SUBHelpGlossaryList(list);
  EXPECT_EQ(list, expected);
}

// A string literal's text with its \xHH escapes resolved, as the compiler reads it.
std::string literalText(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 3 < body.size() && body[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(body.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += body[i];
    }
  }
  return out;
}

// Titles named in the source text of a help call, e.g. showHelp("Geo-Parameter"), every
// literal of the call's argument (a call may choose between two titles).
std::set<std::string> titlesAskedForInTheSources() {
  std::set<std::string> titles;
  const std::regex call(R"re((?:showHelp|SUBHelpShow|SUBHelpFindPageByName)\(([^;]*)\);)re");
  const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  const std::filesystem::path src =
      std::filesystem::path(helpSourcePath("")).parent_path().parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) {
      const std::string args = (*it)[1].str();
      for (std::sregex_iterator lt(args.begin(), args.end(), literal); lt != end; ++lt) {
        const std::string t = literalText((*lt)[1].str());
        if (!t.empty()) titles.insert(t);
      }
    }
  }
  return titles;
}

// The pages of the large-image and huge-image commands tell a user what the menus ask and
// what the commands write: items, ranges and start values of the dialogs, the names of the
// files, the messages, and what an abort and a failure leave behind. Before, "Großbilder"
// only pointed to "Riesenbilder", which named none of it, and "Unterbrechen" said that a
// file being written stays unchanged.
TEST_F(RealStore, LargeAndHugeImagePagesNameRangesFilesAndMessages) {
  const struct {
    const char* page;
    std::vector<std::string> phrases;
  } cases[] = {
      {"Riesenbilder",
       {"\"Split huge-image into tiles\"", "\"Number of tiles X\" und \"Number of tiles Y\", je 1 bis 250, zuerst 4",
        "\"dem_%a001.fix\"", "\"ig\" für Zone 250", "\"Rebuild huge-image from tiles\"", "\"dem_renew.fix\"",
        "Images smaller than <2nx>x<2ny> not splitable into tiles", "Code 99", "Code 71", "\"Reduce huge-image\"",
        "\"Reduction factor\", 2 bis 20, zuerst 2", "Reduce huge-image: Reduction must be >= 2. Aborted.",
        "\"Enlarge huge-image\"", "\"Enlargement\", 2 bis 20, zuerst 2", "Enlarge huge-image: Enlargement must be <=20",
        "\"Separate huge-image into single bands\"", "_#0001.<Endung>", "\"Combine huge-image from single bands\"",
        "_combi.<Endung>", "Code 72", "\"Change huge-image size\"", "je -50000 bis 50000, zuerst 0",
        "\"Huge-image data type converting and grey value scaling\"", "\"Typ 0-16: -VBNBCSRTIFSOLCDC\"",
        "\"Source grey value Q\", zuerst 255", "\"Combine 2 huge-images\"", "\"Arithmetic mean value\"", "Code 67",
        "(69)", "\"Observate huge-image header (copy into Accumulator)\"",
        "\"Restore image header from accumulator back into huge-image\"", "\"Import huge-image from Tiff\"",
        "is also a source image - abort.\" (Code 13)", "Aborted. The target file holds the rows written so far.",
        "eine ältere Datei mit dem Namen des Ziels bleibt dann unverändert"}},
      {"Großbilder",
       {"\"Large-image algorithms\"", "\"Rotation\" (Drehwinkel 0 bis 360 Grad, zuerst 0)",
        "\"Enlargement, rotation, shearing\"", "\"Affine transformation (3 control point pairs)\"",
        "\"Hardy multiquadratic transformation (up to 100 points)\"", "\"Create an empty target file\"",
        "\"Large-image Helmert transformation source image file\"", "\"Target geometry construction mode\"",
        "Target geometry exceeds maximal valid image size (262144/262144)",
        "Target geometry exceeds twentyfold source image size. Transformation abort.",
        "Target geometry lies beyond the maximal margin around the source image", "\"tmp_<xx>70.pas\"",
        "\"tmp_ro10.pas\"", "\"tmp_rx30.pas\"", "Code 77", "Code 78", "(large-image): Finished.",
        "Aborted. The target file holds the rows written so far.", "eine ältere Datei mit dem Namen des Ziels"}},
      {"Unterbrechen", {"Aborted. The target file holds the rows written so far.", "eine ältere Datei gleichen Namens"}},
  };
  for (const auto& c : cases) {
    SUBHelpFindPageByName(c.page);
    ASSERT_GT(HLPPageNumb, 0) << c.page;
    for (const std::string& phrase : c.phrases)
      EXPECT_NE(HLPPageText.find(phrase), std::string::npos) << c.page << ": " << phrase;
  }
}

TEST_F(RealStore, EveryTitleTheProgramAsksForIsAPage) {
  std::set<std::string> titles = titlesAskedForInTheSources();
  // The image-header dialogs, the contour-number windows and the curve test windows open
  // these pages by title.
  for (const char* t :
       {"Image-Parameter", "Geo-Parameter", "Radio-Parameter", "Kommentarbereich",
        "Höhenlinienzahlen-Schriftauswahl", "Höhenlinienzahlen-Konfiguration",
        "Höhenlinienzahlen-Positionierung", "Höhenlinienzahlen-Satz",
        "Kubisch-gleichabständige Interpolation mit Lagrange-Polynomen",
        "Kubische Polynome (allgemein)", "Kubikkoeffiziententabellierung (CCT)", "Bézierkurven",
        "Bézierkurven (Formel)", "SVG-Ellipsenbögen"})
    titles.insert(t);
  // Generated information pages are not in the store.
  titles.erase("Generation information");
  titles.erase("Actual information");
  EXPECT_TRUE(titles.count("SVG-Ellipsenbögen"));  // the scan sees the curve window's call
  for (const std::string& t : titles) {
    SUBHelpFindPageByName(t);
    EXPECT_GT(HLPPageNumb, 0) << t;
  }
}

}  // namespace
}  // namespace qlb::test
