// The start states and answers of the command families the walker runs. A family shares one
// preparation among commands whose registers, files and dialogs agree.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "fix/image_io.h"
#include "contours/pos_store.h"
#include "contours/search_config.h"
#include "core/globals.h"
#include "core/platform.h"
#include "fonts/font_settings.h"
#include "geometry/control_points.h"
#include "exchange/tile_settings.h"
#include "huge/bands.h"
#include "huge/tiles.h"
#include "inject/walker.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

namespace {

struct Params {
  const char* kind = "UNI";
  int32_t L1 = 0, L2 = 0, L3 = 0, L4 = 0;
  double D1 = 0, D2 = 0;
  std::string T1 = {}, T2 = {};
  double P1 = 0, P2 = 0, P3 = 0, P4 = 0;  // CmdParD1 .. 4
};

// "$/" at the start of a text stands for the run's folder.
std::string inDir(const WalkRun& run, const std::string& t) {
  return t.rfind("$/", 0) == 0 ? run.file(t.substr(2)) : t;
}

void apply(WalkRun& run, const Params& p) {
  run.req.Kind = p.kind;
  run.req.L1 = p.L1;
  run.req.L2 = p.L2;
  run.req.L3 = p.L3;
  run.req.L4 = p.L4;
  run.req.D1 = p.D1;
  run.req.D2 = p.D2;
  run.req.T1 = inDir(run, p.T1);
  run.req.T2 = inDir(run, p.T2);
  run.CmdParD[0] = p.P1;
  run.CmdParD[1] = p.P2;
  run.CmdParD[2] = p.P3;
  run.CmdParD[3] = p.P4;
}

WalkFamily family(const char* name, std::vector<std::string> commands, Params p,
                  std::function<void(WalkRun&)> extra = nullptr, bool keepsRows = false) {
  return {name, std::move(commands),
          [p, extra](WalkRun& run) {
            apply(run, p);
            if (extra) extra(run);
          },
          keepsRows};
}

// Families whose samples are large (a DTED tile holds megabytes) try fewer points in CI.
WalkFamily heavy(WalkFamily f) {
  f.ciPoints = 4;
  return f;
}

// A family whose command writes a sequence of files one by one and keeps those it finished.
WalkFamily wholeTargets(WalkFamily f) {
  f.wholeTargetsStay = true;
  return f;
}

// Sixteen control points spread over the accumulator (no three of the first in a line),
// their ground points slightly sheared. The accumulator spans 0 .. 1 in both geo
// coordinates, where the powers of the quartic polynomial stay well conditioned.
void controlPoints(WalkRun& run) {
  for (int32_t n : {0, 8}) {
    RMHdr[n].GeoSWPX = RMHdr[n].GeoSWPY = Fixed4::fromDouble(0);
    RMHdr[n].GeoNEPX = RMHdr[n].GeoNEPY = Fixed4::fromDouble(1);
  }
  walkBind(run, 0, "acc.fix");
  walkBind(run, 8, "sop.fix");
  for (int32_t r = 1; r <= 16; ++r) {
    const double x = ((r * 7) % 11) / 11.0 + 0.01 * r, y = ((r * 5) % 13) / 13.0 + 0.007 * r;
    GEOPassPointTable(r, 1) = 1;
    GEOPassPointTable(r, 2) = x;
    GEOPassPointTable(r, 3) = y;
    GEOPassPointTable(r, 4) = x + 0.01 * y + 0.003;
    GEOPassPointTable(r, 5) = y + 0.02 * x - 0.002;
  }
  GEOPassCount = GEOGroundCount = 16;
}

// Degree tiles of one degree at 90 arc seconds: 41 x 41 samples, as the samples hold.
void oneDegreeTiles() {
  ImageDegreeX = ImageDegreeY = 1;
  PixelArcsecX = PixelArcsecY = 90;
}

// The answers of a single degree tile import of the command's type (Hgt, Bil, Dt1, Dt2).
void singleTile(WalkRun& run) {
  std::string ext = run.req.Command.substr(0, 3);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string tile = run.file("N50E010." + ext);
  if (ext.starts_with("dt")) writeAll(tile, walkSamples().at("N50E010." + ext));
  run.ui->fileAnswers.push_back(ScriptedPlatform::file(tile));
  run.ui->valueAnswers.push_back(ScriptedPlatform::values(10, 50));
  oneDegreeTiles();
}

void rgbAccumulator(WalkRun& run) {
  walkPutImage(0, 3, "BYTE", "RGB");
  walkBind(run, 0, "acc.fix");
}

void colourBandRegisters(WalkRun&) {
  for (int32_t n = 10; n <= 13; ++n) walkPutImage(n, 1, "BYTE", "MONO");
}

// A large-image source and the target name of a file-to-file command.
void largeFiles(WalkRun& run) {
  FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
  run.targets.push_back(run.file("big_out.fix"));
}

// An image of the walk's size in a file of its own, of values 1 .. 255 as the registers hold.
void writeImage(const std::string& path, int32_t B, const std::string& type, const std::string& mode) {
  FIXHeader h;
  int32_t x = kWalkW, y = kWalkH;
  uint8_t nob = static_cast<uint8_t>(B);
  FIXHdrInit(h, x, y, nob, 0, type);
  h.RadMode = mode;
  FIXMatrix m;
  m.redimImage(kWalkW, kWalkH, B);
  for (int32_t b = 1; b <= B; ++b)
    for (int32_t r = 1; r <= kWalkH; ++r)
      for (int32_t c = 1; c <= kWalkW; ++c) m(c, r, b) = static_cast<float>(1 + (c * 7 + r * 3 + b * 11) % 250);
  FIXMatWrite(h, m, path);
}

// ---- projection engines ----
//
// The walk's images have the geometry FIXHdrInit gives them: geo coordinates are pixel
// coordinates. So the program that hands on the position and the coordinate images below keep
// every pixel of every engine inside its source and target.

void rtaProgram(WalkRun& run) { writeAll(run.file("walk.rta"), "_name Walk\r\nmov x' x\r\nmov y' y\r\nexit\r\n"); }

// The value of a coordinate image at (c, r): x' a quarter pixel east of the column, y' a
// quarter pixel south of the row (never on a half, where the rounding could go either way),
// times scale.
float coordinate(char axis, int32_t c, int32_t r, double scale) {
  return static_cast<float>(scale * (axis == 'x' ? c + 0.25 : r - 0.25));
}

// Register n holds a two-band coordinate image of the walk's size, bound to the file name.
void putCoordinates(WalkRun& run, int32_t n, double scale, const std::string& name) {
  int32_t x = kWalkW, y = kWalkH;
  uint8_t nob = 2;
  FIXHdrInit(RMHdr[n], x, y, nob, 0, "SINGLE");
  RMHdr[n].RadMode = "XY";
  FIXMatrix& m = RMMatrix(n);
  m.redimImage(kWalkW, kWalkH, 2);
  for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
    for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) {
      m(c, r, 1) = coordinate('x', c, r, scale);
      m(c, r, 2) = coordinate('y', c, r, scale);
    }
  RMUsed[n] = -1;
  walkBind(run, n, name);
}

// A coordinate file of the walk's size with the axes given ("xy" two bands, "x" or "y" one).
void writeCoordinates(const std::string& path, const std::string& axes) {
  FIXHeader h;
  int32_t x = kWalkW, y = kWalkH;
  uint8_t nob = static_cast<uint8_t>(axes.size());
  FIXHdrInit(h, x, y, nob, 0, "SINGLE");
  h.RadMode = nob == 2 ? "XY" : "MONO";
  FIXMatrix m;
  m.redimImage(kWalkW, kWalkH, nob);
  for (int32_t b = 1; b <= nob; ++b)
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, b) = coordinate(axes[b - 1], c, r, 1);
  FIXMatWrite(h, m, path);
}

bool twoFileForm(const WalkRun& run) { return run.req.Command.find("/Zweibild/") != std::string::npos; }

// The large engines wait half a second of the timer before their assembly: every poll is a tick.
void tickingTimer(WalkRun& run) {
  run.ui->onPoll = [](int) { TimerTicks += 1; };
}

// The outputs of a large engine, named as the run's targets. In the two-file form the first
// output holds an older file at the start, so that the walk sees an older file kept after a
// failure; the one-file form and a second output start without one, so that it sees no new
// file left either.
std::vector<std::string> largeOutputs(WalkRun& run, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& n : names) {
    paths.push_back(run.file(n));
    run.targets.push_back(paths.back());
  }
  if (twoFileForm(run)) writeAll(paths.front(), "an older file of this name");
  return paths;
}

}  // namespace

const std::vector<WalkFamily>& walkFamilies() {
  static const std::vector<WalkFamily> families = {
      // ---- register and file commands ----
      family("register copy", {"RegisterKopie"}, {.kind = "NIL", .L1 = 8, .L2 = 6}),
      family("new image", {"Neues Bild"},
             {.kind = "NEW", .L1 = 20, .L2 = 30, .L3 = 1, .L4 = 0, .D1 = 0.5, .D2 = 25000, .T1 = "mm", .T2 = "single"}),
      family("open", {"Öffnen", "SOP Öffnen", "TOP Öffnen"}, {.kind = "NEW"},
             [](WalkRun& run) {
               if (run.req.Command != "Öffnen") run.req.Kind = "NIL";
             }),
      family("open by name", {"Öffnen (Dateiname)"}, {.kind = "NEW", .T1 = "$/in.fix"}),
      family("save", {"Speichern", "Kopf speichern"}, {.kind = "SAV"},
             [](WalkRun& run) {
               RMMatrix(0)(3, 3, 1) = 77;
               RMAccChanged = -1;
               if (run.req.Command == "Kopf speichern") run.req.Kind = "HDS";
               if (run.req.Command.starts_with("SOP") || run.req.Command.starts_with("TOP")) run.req.Kind = "NIL";
               for (const char* f : {"acc.fix", "sop.fix", "top.fix"}) run.targets.push_back(run.file(f));
             }),
      family("save as", {"Speichern unter ...", "SOP Speichern un", "TOP Speichern un"}, {.kind = "SAV"},
             [](WalkRun& run) {
               if (!run.req.Command.starts_with("Speichern")) run.req.Kind = "NIL";
             }),
      // Only the accumulator is saved under its name: the operands' save is refused.
      WalkFamily{"operand save", {"SOP Speichern", "TOP Speichern"}, [](WalkRun& run) { run.req.Kind = "NIL"; }, false,
                 91},
      family("close", {"Schliessen"}, {.kind = "SAV"}),
      family("delete", {"Löschen"}, {.kind = "SAV"},
             [](WalkRun& run) {
               run.ui->boxAnswers.push_back(MsgAnswer::Yes);
               run.targets.push_back(run.file("acc.fix"));
             }),
      family("undo", {"Rückgängig"}, {.kind = "MOV"},
             [](WalkRun&) {
               walkPutImage(4, 1, "SINGLE", "MONO");
               RMUndoValid = -1;
             }),
      family("dump", {"Dump", "Fix-Parser"}, {.kind = "NIL"}),
      // The editor opens the sample text (the open dialog's answer) and a person confirms a
      // changed text, which is written over the file.
      family("text editor", {"Text-Datei bearbeiten"}, {.kind = "NIL"},
             [](WalkRun& run) {
               run.ui->textAnswers.push_back({true, "An edited text\r\nof two lines\r\n", run.file("in.txt")});
               run.targets.push_back(run.file("in.txt"));
             }),
      family("levels", {"SWPegelSetzen"}, {.kind = "HDR", .D1 = 0, .D2 = 200}),
      family("data type", {"SetDatatype"}, {.kind = "UNI", .T1 = "byte"}),
      // Mode 1, by the scale numbers: mode 0 would change nothing.
      family("resolution", {"Bildauflösung umstellen"}, {.kind = "HDR", .L1 = 1, .D1 = 20}),
      family("outer margin", {"Aussenrandergänzung"}, {.kind = "ACC", .L1 = 1, .D1 = 0}),
      family("matrix size", {"Bildmatrixgröße ändern"}, {.kind = "GEO", .D1 = 30, .D2 = 20, .T1 = "(G1)"}),
      family("band count", {"Bandanzahl ändern"}, {.kind = "UNI", .L1 = 2}),
      family("transpose", {"Transponieren"}, {.kind = "GEO", .L1 = 1}),
      family("2x2 inverse", {"2x2MatInvers"}, {.kind = "UNI"},
             [](WalkRun& run) {
               walkPutImage(0, 4, "SINGLE", "");
               walkBind(run, 0, "acc.fix");
             }),
      family("target mode", {"SetOptGeoTarMod"}, {.kind = "NIL", .L1 = 1}),

      // ---- filters ----
      family("FIR filter", {"FIR-Filter"}, {.L1 = 3, .L2 = 1, .D1 = 0.5}),
      family("FIR cascade", {"FIR-Filter, kaskadiert"}, {.L1 = 3, .L2 = 0, .L3 = 2, .D1 = 1.0 / 16, .D2 = 1}),
      family("rank order", {"Rangordnungsfilter"}, {.L1 = 3, .T1 = "Median"}),
      family("binary filters",
             {"Fadenerosion", "Fadenfilter", "Staubfilter", "AntialiasingI", "AntialiasingII", "Nachbarnzähler"},
             {.L1 = 1}),
      family("gradient", {"Gradientenfilter"}, {.T1 = "PREWITT"}),
      family("margins and gaps", {"Innenrandergänzung", "Fehlpixelrestauration", "Fehlpixelinterpolation"}, {.L1 = 2},
             [](WalkRun& run) {
               RMMatrix(0)(4, 4, 1) = -9999;
               RMMatrix(0)(5, 30, 1) = -9999;
               walkBind(run, 0, "acc.fix");
             }),

      // ---- radiometry ----
      family("grey values",
             {"Invertieren", "Negativ", "GrauwertExpo2", "GrauwertExpo3", "RadNormieren", "ConOperator", "Grauwertersetzung",
              "Grauwerte linear transformieren", "Grauwertbereich beschneiden", "Bytes tauschen"},
             {.L1 = 5, .D1 = 2, .D2 = 100, .T1 = "MUL", .P1 = 5, .P2 = 1}),
      family("arithmetic",
             {"Add", "Sub", "Mul", "Div", "IntDiv", "Mod", "GeoAdd", "ArctanQ", "And", "Or", "Max", "Min", "MAdd",
              "AriGAdd2", "Freistellen/Farbe", "Freistellen/Schwarz-weiß", "Freistellen/Pro", "Einkopieren",
              "Unterlegen", "ZTranslation"},
             {.kind = "BIN", .L1 = 1, .L2 = 1, .L3 = 1, .D1 = 0.5, .D2 = 0.5}),
      family("three operands", {"AGAD"}, {.kind = "TRI"}),
      family("colour from mono",
             {"MONO in RGB transfor", "MONO in RGB (Farbkreis)", "MONO in CMYK transfo", "MONO in XY transformieren"},
             {.D1 = 0, .D2 = 255, .P1 = 1, .P2 = 1}),
      family("colour from RGB",
             {"RGB in MONO transfor", "RGB in CMYK transformieren", "RGB in XY transformieren", "Farbe trennen",
              "Alphaseparation", "Alphavalidierung"},
             {.L1 = 30, .L2 = 150}, [](WalkRun& run) {
               rgbAccumulator(run);
               if (run.req.Command == "Farbe trennen") run.req.Kind = "NIL";
               // The test multiplies by the alpha image a separation left; without one it
               // only says so.
               if (run.req.Command == "Alphavalidierung") walkPutImage(20, 1, "SINGLE", "MONO");
             }),
      family("colour from CMYK", {"CMYK in MONO transfo", "CMYK in RGB transformieren"}, {},
             [](WalkRun& run) {
               walkPutImage(0, 4, "BYTE", "CMYK");
               walkBind(run, 0, "acc.fix");
             }),
      family("colour from XY", {"XY in MONO transformieren", "XY in RGB transformieren", "XY in RGB (Brewer)"},
             {.D1 = 0, .D2 = 255, .P1 = 1}, [](WalkRun& run) {
               walkPutImage(0, 2, "BYTE", "XY");
               walkBind(run, 0, "acc.fix");
             }),
      family("colour synthesis", {"Farbe RGB-verbinden", "Farbe CMYK-verbinden", "Farbe XY-verbinden"}, {},
             colourBandRegisters),

      // ---- relief ----
      family("shading",
             {"Böschungsschummerung", "Schräglichtschummerung", "Bergplatte", "Kombinations-Sch", "Farb-Schräglicht",
              "Farb-Kombination"},
             {.D1 = 315, .D2 = 45, .P1 = 0, .P2 = 2, .P3 = 2},
             [](WalkRun& run) {
               if (run.req.Command == "Böschungsschummerung") run.req.D1 = 0;
             }),

      family("Brewer shading", {"Brewer-Farbschummerung"}, {.D1 = 0, .D2 = 120}),
      family("Lambert illumination", {"Lambert-Beleuchtung", "Lambert-Farbbeleuchtung"},
             {.D1 = 315, .D2 = 45, .P1 = 25, .P2 = 10, .P3 = -30, .P4 = 1},
             [](WalkRun& run) {
               RMHdr[0].RadUnit = "m";
               // The plain illumination reads cell 3 as its "native output" switch.
               if (run.req.Command == "Lambert-Beleuchtung") run.CmdParD[2] = 1;
             }),
      family("aerial perspective memory", {"AirPrepareA", "AirFree"}, {.kind = "NIL"},
             [](WalkRun& run) {
               if (run.req.Command == "AirFree") DIPRegCopy(RM00, 0, RMMatrix(19), 19);
             }),
      family("aerial perspective memory from a file", {"AirPrepareF"}, {.kind = "NIL"},
             [](WalkRun& run) { run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("acc.fix"))); }),
      family("aerial perspective", {"AirContrastLog", "AirContrastLin", "AirLuminance", "AirColor"},
             {.D1 = 0, .D2 = 100, .P1 = 2, .P2 = 10, .P3 = 20, .P4 = 30},
             [](WalkRun&) { DIPRegCopy(RM00, 0, RMMatrix(19), 19); }),
      // Contour heights every fourth column, the pixels between them empty.
      family("norm contours", {"Norm2DHMKon", "Norm2DHMLin", "Norm2DHMKub"}, {.kind = "UN0", .L1 = 50, .L2 = 12, .L3 = 23},
             [](WalkRun& run) {
               for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
                 for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x)
                   RM00(x, y, 1) = x % 4 == 0 ? static_cast<float>(10 * x) : -9999.0f;
               walkBind(run, 0, "acc.fix");
             }),
      family("morphometry",
             {"Hangneigung", "HangneigungUmlaufend", "Hangexposition", "HangexpositionUmlaufend",
              "HangneigungUndExposition", "Geripplinien", "Wendelinien", "Wechsellinien"},
             {.kind = "UN0", .D1 = 1, .D2 = 360}),

      // ---- raster fonts ----
      family("type setting test", {"RAFTest"}, {.kind = "NIL", .T1 = "12 -5.2"},
             [](WalkRun&) {
               FontName = "H70-GROTESK BOLD";
               FontSize = 16;
               FontSpacing = 105;
               RAFTestRotation = 15;
               RAFTestKappa = 10;
               RAFTestPosition = RAFPosition{1, 1};
             }),

      // ---- contour lines ----
      family("contour lines",
             {"Höhenlinie", "Höhenlinien2Äq", "Höhenlinien3Äq", "Höhenlinien4Äq", "Einzelhöhenlinien", "Normhöhenlinien",
              "SHL-Dickdünn", "SHL-Schwarzgrau", "SHL-Schwarzweiss", "SHL-Gefiltert"},
             {.L1 = 1, .D1 = 40, .D2 = 20, .P1 = 10, .P2 = 5},
             [](WalkRun& run) {
               if (run.req.Command == "Normhöhenlinien") run.req.L1 = 0;
               if (run.req.Command == "Einzelhöhenlinien") {
                 run.req.D1 = 30, run.req.D2 = 90;
                 run.CmdParD[0] = 150, run.CmdParD[1] = 200;
               }
             }),
      family("elevation colours", {"Höhenschichten"}, {},
             [](WalkRun& run) {
               writeAll(run.file("in.csc"), "RGB tints\r\n3 4 0 0\r\n0 10 20 30\r\n100 40 50 60\r\n1E+30 70 80 90\r\n");
               run.req.T1 = run.file("in.csc");
             }),
      // The store holds what the sample position file holds; the file dialogs answer with it
      // and with "out.pos".
      family("contour number positions",
             {"HLZ-Posit-Sichern", "HLZ-Posit-Laden", "HLZ-Posit-Anzeigen", "HLZ-Posit-Editieren", "HLZ-Posit-Löschen",
              "HLZ-Posit-Hilfe"},
             {.kind = "NIL"},
             [](WalkRun& run) {
               SUBHlzTextToPos(walkSamples().at("in.pos"));
               if (run.req.Command == "HLZ-Posit-Löschen") run.ui->boxAnswers.push_back(MsgAnswer::Yes);
             }),
      family("contour number search", {"HLZ-Positionieren"}, {.kind = "NIL", .D1 = 40, .D2 = 20, .P1 = 10, .P2 = 5},
             [](WalkRun&) {
               for (int b = 1; b <= 32; ++b) FontValue[b] = 255;
               FontSize = 5;
               MinDigitDistance = 1;
             }),
      family("contour number setting", {"HLZ-Setzen", "HLZ-Posit-Testen"}, {.L1 = 2},
             [](WalkRun&) { SUBHlzTextToPos(walkSamples().at("in.pos")); }),

      // ---- geometry ----
      family("resampling", {"Pixel hälftig umsampeln", "Vergrößerung", "VergrößerungXY", "Verkleinerung", "Drehung",
                            "Drehstreckung", "ZFaktorierung", "Georeset"},
             {.kind = "GEO", .L1 = 1, .D1 = 2, .D2 = 2, .P1 = 0},
             [](WalkRun& run) {
               if (run.req.Command == "Drehung") run.req.D1 = 30;
               if (run.req.Command == "Drehstreckung") run.req.D1 = 100;
               // Without four control-point pairs the factorisation only says so.
               if (run.req.Command == "ZFaktorierung") {
                 run.req.Kind = "UNI";
                 controlPoints(run);
               }
               if (run.req.Command == "Georeset") run.req.Kind = "HD0";
             }),
      family("control points", {"Helmert", "Rechteck", "Affin", "Perspektive", "Quad-Polynom", "Cub-Polynom",
                                "Quart-Polynom", "Hardy"},
             {.kind = "GEO", .L1 = 1}, controlPoints),
      family("large control points",
             {"Helmert/Groß", "Achsparallel/Gro", "Rechteck/Groß", "Affin/Groß", "Perspektive/Groß", "Quad-Polynom/Groß",
              "Cub-Polynom/Groß", "Quart-Polynom/Groß", "Hardy/Groß"},
             {.kind = "NIL", .L1 = 1, .T1 = "$/big.fix", .T2 = "$/big_out.fix"},
             [](WalkRun& run) {
               controlPoints(run);
               largeFiles(run);
             },
             true),
      family("large rotation", {"Drehung/Groß", "Drehstreckung/Groß"},
             {.kind = "NIL", .L1 = 1, .D1 = 30, .T1 = "$/big.fix", .T2 = "$/big_out.fix"}, largeFiles, true),
      family("empty operand", {"GeoDeleteSOP"}, {.kind = "NIL", .L1 = 20, .L2 = 30, .L3 = 1, .L4 = 1}),
      family("empty large file", {"GeoDeleteFile"},
             {.kind = "NIL", .L1 = 20, .L2 = 30, .L3 = 1, .L4 = 1, .T1 = "$/empty.fix"},
             [](WalkRun& run) {
               writeAll(run.file("empty.fix"), "an older file");
               run.targets.push_back(run.file("empty.fix"));
             },
             true),

      // ---- exchange ----
      family("imports", {"Bitmap-Import", "Tiff-Import", "Tetrabild-Import", "Listen-Import", "Rohdaten-Import",
                         "Grd-Import", "Grd-Import/Offset", "Hgt-Import", "Bil-Import", "Dem-Import"},
             {.kind = "NEW"},
             [](WalkRun& run) {
               if (run.req.Command == "Hgt-Import" || run.req.Command == "Bil-Import") singleTile(run);
               if (run.req.Command == "Rohdaten-Import") run.ui->valueAnswers.push_back(ScriptedPlatform::values(12, 50, 0, 11));
             }),
      heavy(family("DTED imports", {"Dt1-Import", "Dt2-Import"}, {.kind = "NEW"}, singleTile)),
      family("operand imports", {"Bitmap-SOP-Import", "Bitmap-TOP-Import", "Tiff-SOP-Import", "Tiff-TOP-Import"},
             {.kind = "NIL"}),
      family("exports", {"Bitmap-Export", "Tiff-Export", "Tetrabild-Export", "Listen-Export", "Rohdaten-Export",
                         "Hgt-Export", "Bil-Export"},
             {.kind = "RON"},
             [](WalkRun& run) {
               if (run.req.Command == "Bitmap-Export" || run.req.Command == "Tiff-Export") rgbAccumulator(run);
             }),
      family("parsers", {"Bmp-Parser", "Tiff-Parser", "Tiff-Parser/Facsimile", "Dem-Parser", "Tiff-Facs-Anzeigen",
                         "Tiff-Facs-Löschen", "Hgt-Einstellungen"},
             {.kind = "NIL"}),
      family("huge exchange", {"BMP zu Riesenbild", "Tiff zu Riesenbild", "Riesenbild zu BMP", "Riesenbild zu Tiff"},
             {.kind = "NIL"},
             [](WalkRun& run) {
               const std::string& c = run.req.Command;
               if (c == "BMP zu Riesenbild" || c == "Tiff zu Riesenbild") {
                 run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file(c[0] == 'B' ? "in.bmp" : "in.tif")));
                 run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("big_out.fix")));
               } else {
                 FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
                 run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("big.fix")));
                 const std::string out = run.file(c.ends_with("BMP") ? "big_out.bmp" : "big_out.tif");
                 run.ui->fileAnswers.push_back(ScriptedPlatform::file(out));
               }
               run.targets.push_back(run.file("big_out.fix"));
               run.targets.push_back(run.file("big_out.bmp"));
               run.targets.push_back(run.file("big_out.tif"));
             },
             true),
      family("list conversion", {"Listen-Windows-Konvertierung"}, {.kind = "NIL"},
             [](WalkRun& run) {
               run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("in.lst")));
               run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("out.lst")));
               run.targets.push_back(run.file("out.lst"));
             }),

      // ---- huge images ----
      // Two zones of two tiles, so that a failure in the second zone finds the first one's
      // tiles finished; the grid is rebuilt from the tiles alone.
      family("huge tiles", {"Riesenbild kacheln", "Riesenbild aufbauen"}, {.kind = "NIL", .L1 = 2, .L2 = 2, .T1 = "$/big.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               if (run.req.Command == "Riesenbild kacheln") {
                 for (int32_t z = 1; z <= 2; ++z)
                   for (int32_t k = 1; k <= 2; ++k) run.targets.push_back(huge::hugeTileName(run.file("big.fix"), z, k));
                 return;
               }
               runCommand("Riesenbild kacheln", "NIL", 2, 2, 0, 0, 0, 0, run.file("big.fix"));
               std::filesystem::remove(run.file("big.fix"));
               run.req.T1 = huge::hugeTileName(run.file("big.fix"), 2, 2);
               run.targets.push_back(run.file("big_renew.fix"));
             },
             true),
      family("huge resampling", {"Riesenbild verkleinern", "Riesenbild vergrößern", "Riesenbildgröße ändern"},
             {.kind = "NIL", .L1 = 2, .L2 = 1, .L3 = 2, .L4 = 3, .T1 = "$/big.fix", .T2 = "$/big_out.fix"}, largeFiles, true),
      family("huge conversion", {"Riesenbild konve"},
             {.kind = "NIL", .L1 = 4, .D1 = 3, .T1 = "$/big.fix", .T2 = "$/big_out.fix"}, largeFiles, true),
      // Three bands, three band files named from the source.
      family("huge bands", {"Riesenbild separieren"}, {.kind = "NIL", .T1 = "$/big.fix"},
             [](WalkRun& run) {
               writeImage(run.file("big.fix"), 3, "BYTE", "RGB");
               for (int32_t b = 1; b <= 3; ++b) run.targets.push_back(huge::hugeBandName(run.file("big.fix"), b));
             },
             true),
      family("huge combination",
             {"Riesenbild/Add", "Riesenbild/Sub", "Riesenbild/Mul", "Riesenbild/Div", "Riesenbild/And", "Riesenbild/Or",
              "Riesenbild/Max", "Riesenbild/Min", "Riesenbild/MAdd"},
             {.kind = "NIL", .T1 = "$/big.fix", .T2 = "$/big2.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               FIXMatWrite(RMHdr[9], RMMatrix(9), run.file("big2.fix"));
               run.CmdParT[0] = run.file("big_out.fix");
               run.targets.push_back(run.file("big_out.fix"));
             },
             true),
      family("huge header", {"Riesenbild observieren", "Riesenbild kompromittieren"}, {.kind = "NIL", .T1 = "$/big.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               if (run.req.Command == "Riesenbild observieren") run.req.Kind = "NEW";
               else run.targets.push_back(run.file("big.fix"));
             }),

      family("huge band files", {"Riesenbild kombinieren"}, {.kind = "NIL", .T1 = "$/big_#0002.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big_#0001.fix"));
               FIXMatWrite(RMHdr[9], RMMatrix(9), run.file("big_#0002.fix"));
               run.targets.push_back(run.file("big_combi.fix"));
             },
             true),

      // ---- projection engines ----
      // The register engines: the target frame from the sample image's file (asked in the
      // engine) or from the secondary operand.
      family("projection engines", {"RTA-Transformator", "RTA-Radiometriet", "RTA-Generator", "RTA-Directtransformator",
                                    "RTA-Directgenerator"},
             {.kind = "UNI", .L1 = 1, .D1 = 1, .T1 = "$/walk.rta"},
             [](WalkRun& run) {
               rtaProgram(run);
               const std::string& c = run.req.Command;
               if (c == "RTA-Transformator" || c == "RTA-Directtransformator") run.req.Kind = "GEO";
               OptGeoTarMod = c == "RTA-Generator" || c == "RTA-Directgenerator" ? 2 : 3;
             }),
      // The generator of the translator lies in the source's geometry, the direct translator's
      // in the target frame's (the sample image's file).
      family("projection translators", {"RTA-Translator", "RTA-Directtranslator"}, {.kind = "BIN", .L1 = 2},
             [](WalkRun& run) {
               if (run.req.Command == "RTA-Translator") return putCoordinates(run, 8, 1, "sop.fix");
               run.req.Kind = "TER";
               putCoordinates(run, 9, 1, "top.fix");
               OptGeoTarMod = 3;
             }),
      // The generator of the differentiator in degrees (half a degree a pixel), the direct
      // differentiator's in the secondary operand's frame.
      family("distortion measures", {"RTA-Differentiator", "RTA-Directdifferentiator"}, {.kind = "UNI", .D1 = 5, .D2 = 1e8},
             [](WalkRun& run) {
               if (run.req.Command == "RTA-Differentiator") return putCoordinates(run, 8, 0.5, "sop.fix");
               putCoordinates(run, 9, 1, "top.fix");
               OptGeoTarMod = 2;
             }),
      // Two steps make three frames (0, 180 and 360 degrees), written one by one as Fix files.
      wholeTargets(family("animator", {"RTA-Animator"},
                          {.kind = "NIL", .L1 = 1, .L2 = 2, .L3 = 2, .T1 = "$/walk.rta", .T2 = "$/anim.fix"},
                          [](WalkRun& run) {
                            rtaProgram(run);
                            OptGeoTarMod = 2;
                            for (const char* n : {"anim_00000.fix", "anim_18000.fix", "anim_36000.fix"})
                              run.targets.push_back(run.file(n));
                          })),
      // The large engines on files: the program, the secondary operand's image as the source
      // (geometry), the sample image's file as the target geometry.
      family("large generators",
             {"RTA-Generator/Groß", "RTA-Generator/Zweibild/Groß", "RTA-DirGenera/Groß",
              "RTA-DirGenera/Zweibild/Groß"},
             {.kind = "NIL", .T1 = "$/walk.rta", .T2 = "$/big.fix"},
             [](WalkRun& run) {
               rtaProgram(run);
               tickingTimer(run);
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               run.CmdParT[0] = run.file("in.fix");
               const std::vector<std::string> out =
                   largeOutputs(run, twoFileForm(run) ? std::vector<std::string>{"genx.fix", "geny.fix"}
                                                      : std::vector<std::string>{"gen.fix"});
               run.CmdParT[1] = out[0];
               if (out.size() == 2) run.CmdParT[2] = out[1];
             },
             true),
      // The generators in the source's geometry; the target is published with the rows written.
      family("large translators", {"RTA-Translato/Groß", "RTA-Translato/Zweibild/Groß"},
             {.kind = "NIL", .L1 = 2, .T1 = "$/big.fix", .T2 = "$/gen.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               if (twoFileForm(run)) {
                 writeCoordinates(run.file("genx.fix"), "x");
                 writeCoordinates(run.file("geny.fix"), "y");
                 run.req.T2 = run.file("genx.fix");
                 run.CmdParT[1] = run.file("geny.fix");
               } else {
                 writeCoordinates(run.file("gen.fix"), "xy");
               }
               run.CmdParT[0] = largeOutputs(run, {"big_out.fix"})[0];
             },
             true),
      // The direct generators in the target geometry's (the sample image's file); an abort
      // leaves no new target.
      family("large direct translators", {"RTA-DirTransl/Groß", "RTA-DirTransl/Zweibild/Groß"},
             {.kind = "NIL", .L1 = 1, .T1 = "$/big.fix", .T2 = "$/in.fix"},
             [](WalkRun& run) {
               FIXMatWrite(RMHdr[8], RMMatrix(8), run.file("big.fix"));
               const std::string target = largeOutputs(run, {"big_out.fix"})[0];
               if (twoFileForm(run)) {
                 writeCoordinates(run.file("genx.fix"), "x");
                 writeCoordinates(run.file("geny.fix"), "y");
                 run.CmdParT[0] = run.file("genx.fix");
                 run.CmdParT[1] = run.file("geny.fix");
                 run.CmdParT[2] = target;
               } else {
                 writeCoordinates(run.file("gen.fix"), "xy");
                 run.CmdParT[0] = run.file("gen.fix");
                 run.CmdParT[1] = target;
               }
             }),

      // ---- elevation models and degree tiles ----
      family("gridfloat", {"Flt-Import"}, {.kind = "NEW"},
             [](WalkRun& run) {
               std::string values;
               for (int i = 0; i < kWalkW * kWalkH; ++i) {
                 const float v = static_cast<float>(i % 97);
                 values.append(reinterpret_cast<const char*>(&v), 4);
               }
               writeAll(run.file("in.flt"), values);
               writeAll(run.file("in.hdr"), "ncols 12\nnrows 50\nxllcorner 10\nyllcorner 20\ncellsize 1\n");
             }),
      heavy(family("degree tiles", {"Hgt-Import/gekachelt", "Bil-Import/gekachelt", "Dt1-Import/gekachelt", "Dt2-Import/gekachelt"}, {.kind = "NEW"},
             [](WalkRun& run) {
               oneDegreeTiles();
               std::string ext = run.req.Command.substr(0, 3);
               for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
               if (ext.starts_with("dt")) writeAll(run.file("N50E010." + ext), walkSamples().at("N50E010." + ext));
               run.ui->fileAnswers.push_back(ScriptedPlatform::file(run.file("N50E010." + ext)));
               run.ui->inputAnswers.push_back(run.file("$<>#[-]." + ext));
               ValueDialogResult where = ScriptedPlatform::values(10, 50, 1, 1);
               run.ui->valueAnswers.push_back(where);
               run.ui->valueAnswers.push_back(ScriptedPlatform::values(-2, ext == "dt1" ? 30 : ext == "dt2" ? 60 : 10));
             })),

      // ---- matrices ----
      family("matrices", {"MatAdd", "MatMul", "MatInvers", "MatRead", "MatWrite", "MatDump", "MatFromRM", "MatToRM"},
             {.kind = "NIL", .L1 = 1, .T1 = "$/out.mat"},
             [](WalkRun& run) {
               const std::string& c = run.req.Command;
               runCommand("MatRead", "NIL", 1, 0, 0, 0, 0, 0, run.file("in.mat"));
               runCommand("MatRead", "NIL", 2, 0, 0, 0, 0, 0, run.file("in.mat"));
               if (c == "MatRead") run.req.T1 = run.file("in.mat");
               if (c == "MatToRM") run.req.Kind = "NEW";
               // The writer writes the result register: filled here, not by whichever
               // command of the family ran before.
               if (c == "MatWrite") runCommand("MatAdd", "NIL", 0, 0, 0, 0, 0, 0, "");
               if (c == "MatWrite" || c == "MatDump") run.targets.push_back(run.file("out.mat"));
             }),

      // ---- plot ----
      family("graticule", {"Netzlinien zeichnen"}, {.L1 = 1, .D1 = 10, .D2 = 10}),
      family("drawings", {"SVGInterpreter", "VPAAssembler"}, {.kind = "UNI"},
             [](WalkRun& run) {
               writeAll(run.file("in.svg"),
                        "<svg width=\"40\" height=\"40\" id=\"sq\">\r\n<line x1=\"0\" y1=\"0\" x2=\"30\" y2=\"30\"/>\r\n"
                        "<rect x=\"5\" y=\"5\" width=\"20\" height=\"10\"/>\r\n</svg>\r\n");
               writeAll(run.file("in.vpa"),
                        "IMAGENEW 40 30 0 RGB\r\nIMAGESET DATTYPE BYTE\r\nSET COORDMODE 0\r\nLINE 2,2 30,20 255,0,0\r\n"
                        "CIRCLE 20,15 8 0,128,0 0,200,0\r\n");
               if (run.req.Command == "SVGInterpreter") run.req.Kind = "NEW";
             }),
  };
  return families;
}

// The commands whose work is a person's: they open a window in which the work is done by
// hand, or they end the program, after which the state is no running program's.
const std::vector<WalkSkip>& walkSkips() {
  static const std::vector<WalkSkip> skips = {
      {"Beenden", "ends the program: frees the registers' images and closes the main window"},
      {"Dump/Edit", "opens the dump window, in which a person edits the pixels"},
      {"Zeichenwerkzeuge", "opens the painting tools window, in which a person paints"},
  };
  return skips;
}

}  // namespace qlb::test
