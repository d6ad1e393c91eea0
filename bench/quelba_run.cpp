// The benchmark runner: one process that does what a user waits for when a command runs on
// images from disk. It opens Fix files into registers, runs one command by its name through
// the command engine with the operand kind, parameters and options the menus send, and
// saves the named registers as Fix files (the write ends with the flush to disk). It also
// writes the synthetic images the comparisons run on, and runs an RTA program once per point
// of a list as a projection engine does. bench/README.md describes the command line.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/fileio.h"
#include "core/text.h"
#include "core/platform.h"
#include "core/workfolder.h"
#include "fix/image_io.h"
#include "mainwindow/all_commands.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_filter.h"
#include "mainwindow/menu_table.h"
#include "numerics/cct.h"
#include "core/globals.h"
#include "exchange/tile_settings.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "registers/registers.h"
#include "rta/assembler.h"
#include "rta/earth.h"
#include "rta/processor.h"
#include "rta/tables.h"

#include "bench_support.h"

namespace {

using namespace qlb;

const char* const kUsage =
    "usage: quelba_run [--load N=FILE]... [--answer PATH]... [--values V1,..]... [--set NAME=VALUE]...\n"
    "                  [--command NAME [--kind KIND] [--l1..--l4 INT] [--d1 --d2 REAL]\n"
    "                   [--t1 --t2 TEXT] [--par-d1..--par-d4 REAL] [--par-t1..--par-t3 TEXT]]\n"
    "                  [--menu CONTROL] [--save N=FILE]... [--cct FILE] [--verbose]\n"
    "       quelba_run --make PATTERN X Y BANDS TYPE FILE [WEST SOUTH PIXEL [UNIT]]\n"
    "       quelba_run --make-points N FILE\n"
    "       quelba_run --rta PROGRAM POINTS [--verbose]\n"
    "PATTERN: surface (smooth relief), smooth (the relief without its pixel ripple), smooth-high (the same 1000 higher:\n"
    "         four-digit contour numbers), ramp (grey-value ramps, a second file with ramp2),\n"
    "         holes (relief with 5 % empty discs, one SINGLE band), rgb (byte ramps for colour files),\n"
    "         background and drawing (the images of the foreground copy and the broadenings)\n"
    "A SINGLE or BYTE image gets a VRT beside it (FILE with .vrt) through which GDAL reads it.\n"
    "UNIT names the geo unit (DEG, m, km, ...; default the library's).\n"
    "--cct loads the cubic coefficient table from FILE as a user does before the command;\n"
    "a missing FILE is generated and written first (the time that takes is not the command's).\n";

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "quelba_run: " << why << "\n" << kUsage;
  std::exit(2);
}

// Answers the file dialogs of the command with the paths given by --answer and its value
// dialogs with the values given by --values, each in order; message boxes get their default
// button (and are shown with --verbose).
class RunnerPlatform : public HeadlessPlatform {
 public:
  std::deque<std::string> answers;
  std::deque<std::vector<double>> values;
  bool verbose = false;
  // No window system runs the 100 ms timer here: a wait for events lasts one of its ticks,
  // so that an operation's timed waits end as they do in the program.
  void waitForEvents() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TimerTicks += 1;
  }
  ValueDialogResult valueDialog(const ValueDialogRequest& request) override {
    ValueDialogResult r;
    if (values.empty()) {
      std::cerr << "quelba_run: no --values left for the dialog \"" << request.title << "\"\n";
      return r;
    }
    r.accepted = true;
    for (size_t k = 0; k < 4; ++k) r.value[k] = k < values.front().size() ? values.front()[k] : request.value[k];
    values.pop_front();
    return r;
  }
  FileDialogResult fileDialog(const FileDialogRequest& request) override {
    FileDialogResult r;
    if (answers.empty()) {
      std::cerr << "quelba_run: no --answer left for the file dialog \"" << request.title << "\"\n";
      return r;
    }
    r.accepted = true;
    r.files = {answers.front()};
    answers.pop_front();
    return r;
  }
  MsgAnswer messageBox(const MessageRequest& request) override {
    if (verbose) std::cerr << "box \"" << request.title << "\": " << request.text << "\n";
    return HeadlessPlatform::messageBox(request);
  }
};

// The options a menu or the options window sets before it sends a command.
struct OptionGlobal {
  const char* name;
  int32_t* value;
};
const OptionGlobal kOptions[] = {
    {"OptRelLigExp", &OptRelLigExp}, {"OptRelGraMod", &OptRelGraMod}, {"OptRelLinMod", &OptRelLinMod},
    {"OptExpMaxBit", &OptExpMaxBit}, {"OptGeoIntMod", &OptGeoIntMod}, {"OptGeoOutExp", &OptGeoOutExp},
    {"OptGeoTarMod", &OptGeoTarMod}, {"OptBmpImpNrm", &OptBmpImpNrm}, {"OptMatAriTyp", &OptMatAriTyp},
    {"OptHarGggFac", &OptHarGggFac},
};

// The real-valued settings: the elevation-tile size and pixel spacing.
struct RealGlobal {
  const char* name;
  double* value;
};
const RealGlobal kRealSettings[] = {
    {"ImageDegreeX", &ImageDegreeX}, {"ImageDegreeY", &ImageDegreeY},
    {"PixelArcsecX", &PixelArcsecX}, {"PixelArcsecY", &PixelArcsecY},
};

std::pair<int32_t, std::string> registerAndFile(const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) usage("expected N=FILE, got " + arg);
  const int32_t n = std::atoi(arg.substr(0, eq).c_str());
  if (n < 0 || n >= kRegisterCount) usage("no register " + arg.substr(0, eq));
  return {n, arg.substr(eq + 1)};
}

double real(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end) usage("not a number: " + s);
  return v;
}

int32_t integer(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end) usage("not an integer: " + s);
  return static_cast<int32_t>(v);
}

int make(int argc, char** argv) {
  if (argc != 8 && argc != 11 && argc != 12) usage("--make needs PATTERN X Y BANDS TYPE FILE [WEST SOUTH PIXEL [UNIT]]");
  const std::string pattern = argv[2], type = argv[6], file = argv[7];
  const int32_t x = integer(argv[3]), y = integer(argv[4]), bands = integer(argv[5]);
  if (pattern == "surface")
    writePatternFix(file, x, y, bands, type, surfaceValue);
  else if (pattern == "smooth")
    writePatternFix(file, x, y, bands, type, smoothSurfaceValue);
  else if (pattern == "smooth-high")
    writePatternFix(file, x, y, bands, type,
                    [](int32_t c, int32_t r, int32_t b) { return 1000 + smoothSurfaceValue(c, r, b); });
  else if (pattern == "ramp")
    writePatternFix(file, x, y, bands, type, rampValue<3>, true);
  else if (pattern == "ramp2")
    writePatternFix(file, x, y, bands, type, rampValue<5>, true);
  else if (pattern == "rgb")
    writePatternFix(file, x, y, bands, type, rgbValue, true);
  else if (pattern == "background")
    writePatternFix(file, x, y, bands, type, [](int32_t c, int32_t r, int32_t b) { return overlayBackground(c + 1, r, b); });
  else if (pattern == "drawing")
    writePatternFix(file, x, y, bands, type, [](int32_t c, int32_t r, int32_t b) { return overlayDrawing(c + 1, r, b); });
  else if (pattern == "holes")
    writeHolesFix(file, x, y);
  else
    usage("unknown pattern " + pattern);
  if (FIXErrCode != 0) {
    std::cerr << "quelba_run: writing " << file << " failed with code " << int{FIXErrCode} << "\n";
    return 1;
  }
  // A georeference given: the south-west pixel's centre at (WEST, SOUTH), square pixels, in
  // the geo unit UNIT when given ("DEG", "m", ...).
  const bool geo = argc >= 11;
  const double west = geo ? real(argv[8]) : 0, south = geo ? real(argv[9]) : 0, pixel = geo ? real(argv[10]) : 0;
  if (geo) {
    FIXHeader h;
    FIXMatrix m;
    FIXMatRead(h, m, file);
    h.GeoSWPX = Fixed4::fromDouble(west);
    h.GeoSWPY = Fixed4::fromDouble(south);
    h.GeoNEPX = Fixed4::fromDouble(west + pixel * (x - 1));
    h.GeoNEPY = Fixed4::fromDouble(south + pixel * (y - 1));
    if (argc == 12) h.GeoNUni = argv[11];
    if (FIXErrCode == 0) FIXMatWrite(h, m, file);
    if (FIXErrCode != 0) {
      std::cerr << "quelba_run: georeferencing " << file << " failed with code " << int{FIXErrCode} << "\n";
      return 1;
    }
  }
  // GDAL reads a SINGLE or BYTE Fix file through a VRT beside it, named as the file with ".vrt".
  if (type == "SINGLE" || type == "BYTE" || pattern == "holes") {
    const size_t dot = file.rfind('.');
    const std::string vrt = (dot == std::string::npos ? file : file.substr(0, dot)) + ".vrt";
    if (type == "BYTE")
      writeFixVrt(vrt, file, x, y, bands, 0, 0, 1, "Byte");
    else
      writeSingleFixVrt(vrt, file, x, y, pattern == "holes" ? 1 : bands);
    if (pattern == "holes") addNoDataToVrt(vrt);
    if (geo)
      replaceGeoTransform(vrt, std::to_string(west - pixel / 2) + ", " + std::to_string(pixel) + ", 0, " +
                                   std::to_string(south + pixel * (y - 1) + pixel / 2) + ", 0, " +
                                   std::to_string(-pixel));
  }
  return 0;
}

// N geographic points "longitude latitude" in degrees, one a line, spread over the globe.
int makePoints(int argc, char** argv) {
  if (argc != 4) usage("--make-points needs N FILE");
  const int32_t n = integer(argv[2]);
  std::ofstream out(argv[3], std::ios::binary);
  char line[64];
  for (int32_t k = 0; k < n; ++k) {
    // A golden-ratio walk: every point differs, none repeats a row of another.
    const double lon = -180.0 + 360.0 * std::fmod(k * 0.6180339887498949, 1.0);
    const double lat = -89.0 + 178.0 * (k + 0.5) / n;
    std::snprintf(line, sizeof line, "%.6f %.6f\n", lon, lat);
    out << line;
  }
  out.close();
  return out ? 0 : 1;
}

// Writes v with two decimals, character for character as std::to_chars(fixed, 2) does (checked
// against it on 10^8 values, ties included), without its arbitrary-precision path: formatting
// the output took a third of the points run's time, which is the runner's, not the program's.
char* writeFixed2(char* out, char* last, double v) {
  if (!(std::fabs(v) < 1e13)) return std::to_chars(out, last, v, std::chars_format::fixed, 2).ptr;
  const double p = v * 100.0;  // below 2^52, so the candidates are exact integers
  const double e = std::fma(v, 100.0, -p);  // v * 100 is exactly p + e
  double r = std::nearbyint(p);
  // Only where p lies exactly half-way can the lost part e move the rounding.
  if (p - r == 0.5 && e > 0) r += 1;
  else if (p - r == -0.5 && e < 0) r -= 1;
  uint64_t u = static_cast<uint64_t>(std::fabs(r));
  char tmp[24];
  char* t = tmp + sizeof tmp;
  for (int i = 0; i < 2; ++i, u /= 10) *--t = static_cast<char>('0' + u % 10);
  *--t = '.';
  do {
    *--t = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (std::signbit(v)) *--t = '-';
  const size_t n = static_cast<size_t>(tmp + sizeof tmp - t);
  if (n > static_cast<size_t>(last - out)) return out;
  std::memcpy(out, t, n);
  return out + n;
}

// Runs an RTA program once per point, as a projection engine runs it once per pixel: x and y
// through their addresses, the processor, x' and y' read back and written as "x y" lines
// with two decimals.
int runProgram(int argc, char** argv) {
  if (argc < 4 || argc > 5) usage("--rta needs PROGRAM POINTS");
  const bool verbose = argc == 5 && std::string(argv[4]) == "--verbose";
  HeadlessPlatform platform;
  setPlatform(&platform);
  resetErrorGlobals();
  resetRtaTables();
  resetEarthFigure();
  RTAAssemble(RTASourceRead(argv[2]), EarthRadius, EarthFlattening, 0, 0, 0, 0, 1, 1);
  if (FIXErrCode != 0 || !RTAReportText.empty()) {
    std::cerr << "quelba_run: assembling " << argv[2] << " failed with code " << int{FIXErrCode}
              << "\n" << RTAReportText;
    return 1;
  }
  // The list is read in large blocks and parsed in place, as a user's tool reads a point
  // file: a stream per line would time the C++ library's line reader, not the program.
  std::FILE* in = std::fopen(argv[3], "rb");
  if (in == nullptr) usage(std::string("cannot read ") + argv[3]);
  const auto start = std::chrono::steady_clock::now();
  std::string outText;
  outText.reserve((1 << 16) + 128);
  char buf[64];
  int64_t points = 0;
  std::vector<char> block(1 << 20);
  size_t held = 0;
  bool atEnd = false;
  while (!atEnd || held > 0) {
    if (!atEnd) {
      const size_t n = std::fread(block.data() + held, 1, block.size() - held, in);
      atEnd = n < block.size() - held;
      held += n;
    }
    const char* p = block.data();
    const char* const blockEnd = p + held;
    // Only whole lines are parsed; the rest waits for the next block unless the file ended.
    const char* lastNewline = static_cast<const char*>(
        memrchr(block.data(), '\n', held));
    if (lastNewline == nullptr && !atEnd) {
      if (held == block.size()) usage("line too long in " + std::string(argv[3]));
      continue;
    }
    const char* const textEnd = atEnd ? blockEnd : lastNewline + 1;
    while (p < textEnd) {
      const char* end = static_cast<const char*>(std::memchr(p, '\n', textEnd - p));
      if (end == nullptr) end = textEnd;
      const char* const next = end == textEnd ? textEnd : end + 1;
      if (end > p && end[-1] == '\r') --end;
      if (end == p) {
        p = next;
        continue;
      }
      double xy[2];
      const char* const lineStart = p;
      for (double& v : xy) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        const auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) usage("not a point: " + std::string(lineStart, end));
        p = r.ptr;
      }
      p = next;
      RTASymbols[RTAAdrX].Value = xy[0];
      RTASymbols[RTAAdrY].Value = xy[1];
      RTAProcessor();
      if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) return 1;
      for (int32_t a : {RTAAdrX2, RTAAdrY2}) {
        outText.append(buf, writeFixed2(buf, buf + sizeof buf, RTASymbols[a].Value));
        outText += a == RTAAdrX2 ? '\t' : '\n';
      }
      if (outText.size() > (1 << 16)) {
        std::fwrite(outText.data(), 1, outText.size(), stdout);
        outText.clear();
      }
      ++points;
    }
    held = static_cast<size_t>(blockEnd - textEnd);
    std::memmove(block.data(), textEnd, held);
  }
  std::fclose(in);
  std::fwrite(outText.data(), 1, outText.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  if (verbose) {
    double steps = 0;
    for (const RTACodeLine& c : RTACode) steps += c.Executions;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << points << " runs, " << steps << " steps, " << s << " s, " << steps / s
              << " steps/s (reading and writing the points included)\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--make") return make(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "--make-points") return makePoints(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "--rta") return runProgram(argc, argv);

  RunnerPlatform platform;
  std::vector<std::pair<int32_t, std::string>> loads, saves;
  std::string posIn, posOut;
  std::vector<std::pair<int32_t*, int32_t>> options;
  std::vector<std::pair<double*, double>> realOptions;
  CommandRequest request;
  bool haveCommand = false;
  std::string menu, cct;
  double parD[4] = {0, 0, 0, 0};
  std::string parT[3];
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--verbose") {
      platform.verbose = true;
      continue;
    }
    if (i + 1 >= argc) usage(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--load")
      loads.push_back(registerAndFile(v));
    else if (a == "--save")
      saves.push_back(registerAndFile(v));
    else if (a == "--pos")
      posIn = v;
    else if (a == "--save-pos")
      posOut = v;
    else if (a == "--answer")
      platform.answers.push_back(v);
    else if (a == "--values") {
      std::vector<double> row;
      for (size_t start = 0; start <= v.size();) {
        const size_t comma = std::min(v.find(',', start), v.size());
        row.push_back(real(v.substr(start, comma - start)));
        start = comma + 1;
      }
      if (row.size() > 4) usage("--values takes at most four values");
      platform.values.push_back(row);
    }
    else if (a == "--set") {
      const size_t eq = v.find('=');
      const auto named = [&](const char* name) {
        return eq != std::string::npos && eq == std::strlen(name) && v.compare(0, eq, name) == 0;
      };
      const OptionGlobal* found = nullptr;
      for (const OptionGlobal& o : kOptions)
        if (named(o.name)) found = &o;
      const RealGlobal* foundReal = nullptr;
      for (const RealGlobal& o : kRealSettings)
        if (named(o.name)) foundReal = &o;
      if (found)
        options.emplace_back(found->value, integer(v.substr(eq + 1)));
      else if (foundReal)
        realOptions.emplace_back(foundReal->value, real(v.substr(eq + 1)));
      else
        usage("no option global " + v);
    } else if (a == "--command") {
      request.Command = v;
      haveCommand = true;
    } else if (a == "--menu")
      menu = v;
    else if (a == "--cct")
      cct = v;
    else if (a == "--kind")
      request.Kind = v;
    else if (a == "--l1")
      request.L1 = integer(v);
    else if (a == "--l2")
      request.L2 = integer(v);
    else if (a == "--l3")
      request.L3 = integer(v);
    else if (a == "--l4")
      request.L4 = integer(v);
    else if (a == "--d1")
      request.D1 = real(v);
    else if (a == "--d2")
      request.D2 = real(v);
    else if (a == "--t1")
      request.T1 = v;
    else if (a == "--t2")
      request.T2 = v;
    else if (a.size() == 8 && a.compare(0, 7, "--par-d") == 0 && a[7] >= '1' && a[7] <= '4')
      parD[a[7] - '1'] = real(v);
    else if (a.size() == 8 && a.compare(0, 7, "--par-t") == 0 && a[7] >= '1' && a[7] <= '3')
      parT[a[7] - '1'] = v;
    else
      usage("unknown option " + a);
  }

  setPlatform(&platform);
  resetErrorGlobals();
  registerEveryCommand();
  // Every global gets the value the program starts with (the filter shadings' kernel, the
  // interpolation kernels, the frame value, ...), so that a command computes what it
  // computes in the program; the settings store is empty, so the settings take their
  // defaults.
  SUBProgramInit();
  for (auto [option, value] : options) *option = value;
  for (auto [option, value] : realOptions) *option = value;

  // Opened as the menu opens a file by its name: the register takes the image only once
  // the whole file is read.
  for (const auto& [n, file] : loads) {
    SUBDatOpenName(n, "", file);
    if (FIXErrCode != 0) {
      std::cerr << "quelba_run: opening " << file << " into register " << n << " failed with code "
                << int{FIXErrCode} << " (" << platform.statusText() << ")\n";
      return 1;
    }
  }

  if (!cct.empty()) {
    if (!std::ifstream(cct)) {
      // The generator also leaves its table file in the work folder: the data folder.
      const std::string folder = std::filesystem::path(cct).parent_path().string();
      setWorkFolder(folder.empty() ? "." : folder);
      SUBCctGenerate(-1);
      if (FIXErrCode == 0) FIXMatWrite(RMHdr[kCctRegister], RMMatrix(kCctRegister), cct);
      SUBCctUnload();
    }
    platform.answers.push_front(cct);
    if (FIXErrCode == 0) SUBCctLoad();
    if (FIXErrCode != 0 || CCTReady != -1) {
      std::cerr << "quelba_run: the coefficient table " << cct << " could not be loaded (code " << int{FIXErrCode}
                << ", " << platform.statusText() << ")\n";
      return 1;
    }
  }

  if (!posIn.empty()) {
    SUBHlzTextToPos(decodeTextFile(readFileBytes(posIn)));
    if (HlzPosStore.count() == 0) {
      std::cerr << "quelba_run: no contour-number positions in " << posIn << "\n";
      return 1;
    }
  }

  if (haveCommand) {
    CmdParD1 = parD[0];
    CmdParD2 = parD[1];
    CmdParD3 = parD[2];
    CmdParD4 = parD[3];
    CmdParT1 = parT[0];
    CmdParT2 = parT[1];
    CmdParT3 = parT[2];
    squeeze(request);
    if (FIXErrCode != 0) {
      std::cerr << "quelba_run: \"" << request.Command << "\" failed with code " << int{FIXErrCode} << " ("
                << platform.statusText() << ")\n";
      return 1;
    }
    if (platform.verbose) std::cerr << platform.statusText() << "\n";
  }

  // A filter menu entry fills the kernel before it sends its command; the click does both.
  if (!menu.empty()) {
    registerFilterMenuHandlers();
    if (!menuHandler(menu) && !findMenuItem(menu)) usage("no menu entry " + menu);
    menuDispatch(menu, -1);
    if (FIXErrCode != 0) {
      std::cerr << "quelba_run: menu entry " << menu << " failed with code " << int{FIXErrCode} << " ("
                << platform.statusText() << ")\n";
      return 1;
    }
  }

  if (!posOut.empty()) {
    std::string text;
    SUBHlzPosToText(text);
    writeFileAtomic(posOut, text);
  }

  for (const auto& [n, file] : saves) {
    // The write goes to a temporary file, is flushed to disk and then renamed over the target.
    FIXMatWrite(RMHdr[n], RMMatrix(n), file);
    if (FIXErrCode != 0) {
      std::cerr << "quelba_run: saving register " << n << " as " << file << " failed with code "
                << int{FIXErrCode} << "\n";
      return 1;
    }
  }
  return 0;
}
