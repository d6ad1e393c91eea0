#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/memory.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "exchange/degree_tiles.h"
#include "exchange/elevation_tiles.h"
#include "exchange/lst.h"
#include "exchange/raw.h"
#include "exchange/tif.h"
#include "exchange/tile_settings.h"
#include "fix/globals.h"
#include "fix/rows.h"
#include "geometry/control_points.h"
#include "help/htx_compiler.h"
#include "mainwindow/all_commands.h"
#include "mainwindow/init.h"
#include "mainwindow/options.h"
#include "mainwindow/settings.h"
#include "numerics/matlib.h"
#include "plot/init.h"
#include "plot/svg_execute.h"
#include "plot/vpa.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "rta/assembler.h"
#include "rta/earth.h"
#include "rta/listings.h"
#include "rta/processor.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

#ifdef QUELBA_FUZZ_QT
#include "core/ui/qt_platform.h"
#endif

namespace qlb::fuzz {

namespace {

namespace fs = std::filesystem;

// Answers every dialog as a user who accepts what it offers: open dialogs with the input
// file, save dialogs with a file in the work folder, value dialogs with their values, input
// boxes with their text, message boxes with their default button.
class FuzzPlatform : public HeadlessPlatform {
 public:
  std::string openPath;
  std::string savePath;
  // Values for the next value dialogs, in place of the offered ones.
  std::vector<std::vector<double>> values;
#ifdef QUELBA_FUZZ_QT
  // The workbench's own settings store, reading the settings file under test.
  std::unique_ptr<QtPlatform> store;
#endif

  FileDialogResult fileDialog(const FileDialogRequest& r) override {
    const std::string& p = r.save ? savePath : openPath;
    if (p.empty()) return {};
    return {true, {p}, false};
  }
  ValueDialogResult valueDialog(const ValueDialogRequest& r) override {
    ValueDialogResult v;
    v.accepted = true;
    for (int i = 0; i < 4; ++i) v.value[i] = r.value[i];
    if (!values.empty()) {
      for (size_t i = 0; i < values.front().size() && i < 4; ++i) v.value[i] = values.front()[i];
      values.erase(values.begin());
    }
    return v;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string& text) override {
    return text;
  }
  // A user who has waited a second presses Abort: a long operation must poll the abort and
  // stop, so an input that still runs on past the fuzzer's time limit is one that does not.
  void processEvents() override {
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(1)) FIXAbortFlag = -1;
  }
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
#ifdef QUELBA_FUZZ_QT
  std::optional<std::string> settingGet(const std::string& section, const std::string& key) override {
    return store ? store->settingGet(section, key) : HeadlessPlatform::settingGet(section, key);
  }
#endif
};

FuzzPlatform& fuzzPlatform() {
  static FuzzPlatform p;
  return p;
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The accumulator small enough that drawing and imports into it stay quick.
void smallAccumulator() {
  RM00.redimImage(200, 200, 3);
  RMHdr[0].ImgXXXX = 200;
  RMHdr[0].ImgYYYY = 200;
}

// The plot library's undo journal at its smallest (option 1): every drawing input starts by
// clearing it.
void smallJournal() {
  OptPunPagLen = 1;
  HPOptJournalSizeSet();
}

// ---- the entries ---------------------------------------------------------------------------

void openFile(const std::string&, const uint8_t*, size_t) { runCommand("Öffnen", "NEW"); }
void bmp(const std::string&, const uint8_t*, size_t) { runCommand("Bitmap-Import", "NEW"); }
void tiff(const std::string&, const uint8_t*, size_t) { runCommand("Tiff-Import", "NEW"); }
void usgsDem(const std::string&, const uint8_t*, size_t) { runCommand("Dem-Import", "NEW"); }
void asciiGrid(const std::string&, const uint8_t*, size_t) { runCommand("Grd-Import", "NEW"); }
void xyzList(const std::string&, const uint8_t*, size_t) { runCommand("Listen-Import", "NEW"); }
void tetra(const std::string&, const uint8_t*, size_t) { runCommand("Tetrabild-Import", "NEW"); }

// A DTED file is read only at the length of a whole tile, 3428 header bytes and 1201
// profiles of 2414 bytes at level 1 (601 profiles at 50 degrees or more north or south),
// which is far beyond a fuzzer's input. The first byte chooses the tile: 0 at latitude 46
// (1201 profiles), 1 at 50 and 2 at -50 (601 profiles, the ones between interpolated); the
// rest of the input, repeated, fills the profiles behind a header of zeros, which the
// reader skips. With 3 the rest is the file as it stands, so that the length checks meet
// what a user may pick; above 3 MB it is read as level 2.
constexpr size_t kDtedHeader = 3428;
constexpr size_t kDt1Record = (1201 + 6) * 2;

void dted(const std::string& path, const uint8_t* data, size_t size) {
  const uint8_t mode = size == 0 ? 3 : data[0] % 4;
  const uint8_t* rest = data + std::min<size_t>(size, 1);
  const size_t restSize = size - std::min<size_t>(size, 1);
  if (mode == 3) {
    writeBytes(path, rest, restSize);
    runCommand(restSize > 3000000 ? "Dt2-Import" : "Dt1-Import", "NEW");
    return;
  }
  const double lat = mode == 0 ? 46 : mode == 1 ? 50 : -50;
  std::vector<uint8_t> file(kDtedHeader + (mode == 0 ? 1201 : 601) * kDt1Record, 0);
  // Repeated by doubling what is filled: a loop per byte would cost the fuzzer more than the
  // reading does.
  uint8_t* profiles = file.data() + kDtedHeader;
  const size_t total = file.size() - kDtedHeader;
  size_t filled = std::min(restSize, total);
  if (filled > 0) std::memcpy(profiles, rest, filled);
  while (filled > 0 && filled < total) {
    const size_t n = std::min(filled, total - filled);
    std::memcpy(profiles + filled, profiles, n);
    filled += n;
  }
  writeBytes(path, file.data(), file.size());
  fuzzPlatform().values.push_back({7, lat});
  runCommand("Dt1-Import", "NEW");
}

// Hgt and Bil tiles are only read at the size the tile settings give. A file of 2 n^2 bytes
// (n >= 3) is read with the settings a user enters for an n x n grid of 0.1 degrees; any
// other file meets the settings of a 121 x 121 grid.
void tileSettingsFor(size_t size) {
  ImageDegreeX = ImageDegreeY = 0.1;
  PixelArcsecX = PixelArcsecY = 3;
  const auto n = static_cast<size_t>(std::llround(std::sqrt(static_cast<double>(size / 2))));
  if (n >= 3 && 2 * n * n == size) PixelArcsecX = PixelArcsecY = 360.0 / static_cast<double>(n - 1);
}
void hgt(const std::string&, const uint8_t*, size_t size) {
  tileSettingsFor(size);
  runCommand("Hgt-Import", "NEW");
}
void bil(const std::string&, const uint8_t*, size_t size) {
  tileSettingsFor(size);
  runCommand("Bil-Import", "NEW");
}

// The first eight bytes are the four answers of the raw-data dialog (columns, lines, header
// bytes, data type, two bytes each); the file is the whole input.
void raw(const std::string&, const uint8_t* data, size_t size) {
  auto word = [&](size_t i) { return i + 1 < size ? data[i] | (data[i + 1] << 8) : 1; };
  fuzzPlatform().values.push_back({double(word(0) % 300 + 1), double(word(2) % 300 + 1),
                                   double(word(4) % 1024), double(word(6) % 17)});
  runCommand("Rohdaten-Import", "NEW");
}

void matrix(const std::string& path, const uint8_t*, size_t) {
  runCommand("MatRead", "NIL", 1, 0, 0, 0, 0, 0, path);
  runCommand("MatDump", "NIL", 1, 0, 0, 0, 0, 0, path);
}

// A colour scale that colours the accumulator by its heights.
void colourScale(const std::string& path, const uint8_t*, size_t) {
  smallAccumulator();
  runCommand("Höhenschichten", "UNI", 0, 0, 0, 0, 0, 0, path);
}

void passPoints(const std::string& path, const uint8_t*, size_t) {
  SUBGeoPassFileRead(path);
  SUBGeoGroundFileRead(path);
}

void helpSource(const std::string&, const uint8_t*, size_t) { SUBHelpCompileHTXFile(); }

// The mode of the SVG generator (0, 1 or 2) is the input's length modulo 3.
void svg(const std::string&, const uint8_t*, size_t size) {
  PLTInit();
  smallAccumulator();
  runCommand("SVGInterpreter", "NEW", static_cast<int32_t>(size % 3));
}

void vpa(const std::string&, const uint8_t*, size_t) {
  PLTInit();
  smallAccumulator();
  runCommand("VPAAssembler", "UNI");
}

// The settings file is read as at start-up; then the import that depends most on its values
// works out its grid and the tile names of its pattern.
void settings(const std::string& path, const uint8_t*, size_t) {
  FuzzPlatform& p = fuzzPlatform();
#ifdef QUELBA_FUZZ_QT
  p.store = std::make_unique<QtPlatform>();
  p.store->setSettingsFile(path);
#endif
  SUBSettingsRead();
  HPOptRangeCheck();
  HPOptJournalSizeSet();
#ifdef QUELBA_FUZZ_QT
  p.store.reset();
#endif
  smallJournal();
  const DegreeTileSyntax dts = dtsFromSettings();
  if (EXCDtsCheck(dts) == DtsFault::None) EXCDtsTilePath(dts, -179, -89);
  p.openPath = path + ".missing.hgt";
  runCommand("Hgt-Import", "NEW");
}

// A position file is loaded into the store, then the store is saved and shown again.
void posFile(const std::string&, const uint8_t*, size_t) {
  runCommand("HLZ-Posit-Laden", "NIL");
  runCommand("HLZ-Posit-Sichern", "NIL");
  runCommand("HLZ-Posit-Anzeigen", "NIL");
}

// A GridFloat grid is two files: the first two bytes give the length of the header text
// (".hdr") that follows them, the rest is the grid (".flt").
void gridFloat(const std::string& path, const uint8_t* data, size_t size) {
  const size_t n = size < 2 ? 0 : std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string stem = path.substr(0, path.size() - 4);
  writeBytes(stem + ".hdr", data + std::min<size_t>(size, 2), n);
  writeBytes(path, data + std::min<size_t>(size, 2) + n, size - std::min<size_t>(size, 2) - n);
  runCommand("Flt-Import", "NEW");
}

// An RTA source file as the debugger and the engines read it, assembled with the earth figure
// (the halt window is missing, which counts as "Continue"), then every listing of the tables
// it left and a halt report at each of its code lines.
void rtaSource(const std::string& path, const uint8_t*, size_t) {
  RTAAssemble(RTASourceRead(path), EarthRadius, EarthFlattening, 0, 0, 0, 0, 1, 1);
  RTAExecProtocol();
  RTACodeListing();
  RTASymbolListing(0);
  RTASymbolListing(-1);
  for (size_t ip = 0; ip < RTACode.size(); ++ip) {
    const RTACodeLine& c = RTACode[ip];
    RTAOperandA = RTASymbols.at(c.Addr1).Value;
    RTAOperandB = RTASymbols.at(c.Addr2).Value;
    RTAOperandC = RTASymbols.at(c.Addr3).Value;
    RTAHaltReport(static_cast<int32_t>(ip), static_cast<int32_t>(ip) + 1, 1);
  }
}

// A data file of the RT instruction read: read into an array and beyond the symbol table,
// written back and read once more.
void rtaData(const std::string& path, const uint8_t*, size_t) {
  RTAAssemble("_dim V 40\r\nread input 60\r\nread V(0) 60\r\nwrite V 20\r\n"
              "read v 50\r\nexit\r\n",
              EarthRadius, EarthFlattening, 0, 0, 0, 0, 1, 1);
  RTAProcessor();
}

const std::vector<Entry> kEntries = {
    {"fix", ".fix", openFile},
    {"bmp", ".bmp", bmp},
    {"tiff", ".tif", tiff},
    {"hgt", ".hgt", hgt},
    {"bil", ".bil", bil},
    {"gridfloat", ".flt", gridFloat},
    {"dted", ".dt1", dted},
    {"usgsdem", ".dem", usgsDem},
    {"asciigrid", ".asc", asciiGrid},
    {"xyz", ".lst", xyzList},
    {"raw", ".raw", raw},
    {"tetra", ".tet", tetra},
    {"matrix", ".mat", matrix},
    {"colourscale", ".csc", colourScale},
    {"passpoints", ".pas", passPoints},
    {"help", ".txt", helpSource},
    {"svg", ".svg", svg},
    {"vpa", ".vpa", vpa},
    {"settings", ".ini", settings},
    {"pos", ".pos", posFile},
    {"rtadata", ".dat", rtaData},
    {"rta", ".rta", rtaSource},
};

std::string gFolder;

// The start-up values of what an input can change.
void resetState() {
  fixCloseAllRowFiles();
  resetErrorGlobals();
  resetProgressGlobals();
  resetFixGlobals();
  resetRegisters();
  resetHlzPosStore();
  resetEngine();
  resetMainWindowGlobals();
  resetHgtState();
  resetLstGlobals();
  resetRawGlobals();
  resetMatlibGlobals();
  resetControlPointTable();
  resetSvgReader();
  resetVpa();
  EXCTifReset();
  resetRtaTables();
  resetRtaProcessorState();
  ImageDegreeX = ImageDegreeY = 1;
  PixelArcsecX = PixelArcsecY = 3;
  TestFlag = 0;
}

}  // namespace

const std::vector<Entry>& entries() { return kEntries; }

const Entry* findEntry(std::string_view name) {
  for (const Entry& e : kEntries)
    if (name == e.name) return &e;
  return nullptr;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  setPlatform(&fuzzPlatform());
  registerEveryCommand();
  const fs::path folder = fs::temp_directory_path() / ("quelba_fuzz_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  gFolder = folder.string();
  // The inputs and outputs of the runs go with the process (not after a crash, whose last
  // input the fuzzer keeps itself).
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gFolder, ec);
  });
  setWorkFolder(gFolder);
  // A machine with 256 MB to give: a grid a file asks for beyond that is refused with code
  // 50 (a larger one would be read). Clearing an image of that size under the sanitizers
  // takes about a second, so a small file asking for a large image stays within the fuzzer's
  // time limit, and the fuzzer's own limit of 3 GB is never reached.
  setAvailableMemoryOverride(uint64_t{256} << 20);
  SUBProgramInit();
  smallJournal();
  PLTInit();
}

void runOne(const Entry& entry, const uint8_t* data, size_t size) {
  resetState();
  FuzzPlatform& p = fuzzPlatform();
  const std::string path = gFolder + "/input" + entry.extension;
  writeBytes(path, data, size);
  p.openPath = path;
  p.savePath = gFolder + "/output" + entry.extension;
  p.values.clear();
  p.started = std::chrono::steady_clock::now();
  entry.run(path, data, size);
  p.values.clear();
  fixCloseAllRowFiles();
}

}  // namespace qlb::fuzz
