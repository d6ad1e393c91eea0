/*
 * Runs one command of the program in a throwaway folder and reports what it broke. A run resets
 * the global program state, writes sample files, fills and binds registers 0, 8 and 9, lets the
 * recipe adjust that start, and then calls squeeze with a scripted platform answering the dialogs.
 * A hook counts file operations and memory checks and makes a chosen one fail, while an abort is
 * left to the platform's poll counter. Afterwards the registers are compared with their files, and
 * the folder with a snapshot taken just before the command. Registers, error code, command
 * parameters and hook state are globals, so runs must follow one another and never overlap.
 */
#include "inject/walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <exception>
#include <filesystem>

#include "contours/pos_store.h"
#include "core/errors.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "exchange/dem_builder.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "mainwindow/init.h"
#include "numerics/matfile.h"
#include "numerics/matlib.h"
#include "registers/registers.h"

namespace qlb::test {

namespace fs = std::filesystem;

// ---- the platform ---------------------------------------------------------------------------

WalkPlatform::~WalkPlatform() {
  // Answers a run left unused (an abort before the dialog came) are no fault of the run.
  boxAnswers.clear();
  inputAnswers.clear();
  fileAnswers.clear();
  valueAnswers.clear();
  colorAnswers.clear();
}

// Answers queued by the recipe come first; with an empty queue the proposed text is accepted, so a
// recipe has to queue an answer just where the default will not do.
std::optional<std::string> WalkPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  if (!inputAnswers.empty()) return ScriptedPlatform::inputBox(prompt, title, defaultText);
  inputBoxes.push_back({prompt, title, defaultText});
  return defaultText;
}

namespace {

// The file types of a dialog filter ("Text|*.fix;*.fx|All|*.*"), lower case, in order.
std::vector<std::string> filterTypes(const FileDialogRequest& r) {
  std::vector<std::string> types;
  // The default extension goes in front because a save dialog takes the first type. With "fix" and
  // the filter "Text|*.fix;*.fx|All|*.*" the list becomes fix, fix, fx; the repeat does no harm,
  // since callers stop at the first match.
  if (!r.defaultExt.empty()) types.push_back(r.defaultExt);
  std::string f = r.filter;
  size_t at = 0;
  while ((at = f.find("*.", at)) != std::string::npos) {
    at += 2;
    size_t end = at;
    while (end < f.size() && f[end] != '|' && f[end] != ';' && f[end] != ' ' && f[end] != ')') ++end;
    std::string t = f.substr(at, end - at);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    // "*.*" yields the type "*", which names no sample and would make a bad file name, so it is
    // dropped.
    if (!t.empty() && t != "*") types.push_back(t);
    at = end;
  }
  // A default extension given as ".fix" loses its dot here, because fileDialog puts one in itself
  // after "out" and "in".
  for (std::string& t : types)
    if (!t.empty() && t[0] == '.') t.erase(0, 1);
  return types;
}

}  // namespace

// Without a queued answer, a save dialog gets out.<first type> and an open dialog the first
// in.<type> that exists in the run's folder. If no sample matches, the result stays as
// default-constructed.
FileDialogResult WalkPlatform::fileDialog(const FileDialogRequest& r) {
  if (!fileAnswers.empty()) return ScriptedPlatform::fileDialog(r);
  fileDialogs.push_back(r);
  const std::vector<std::string> types = filterTypes(r);
  if (r.save) {
    const std::string path = dir_ + "/out." + (types.empty() ? std::string("fix") : types.front());
    // walkOnce adds these paths to the recipe's targets; otherwise a file saved through a dialog
    // would be reported as one the recipe does not name.
    savedTargets.push_back(path);
    return file(path);
  }
  for (const std::string& t : types) {
    const std::string path = dir_ + "/in." + t;
    if (fileExists(path)) return file(path);
  }
  return {};
}

// With no queued answer the dialog is accepted with its four proposed values unchanged.
ValueDialogResult WalkPlatform::valueDialog(const ValueDialogRequest& r) {
  if (!valueAnswers.empty()) return ScriptedPlatform::valueDialog(r);
  valueDialogs.push_back(r);
  ValueDialogResult a;
  a.accepted = true;
  for (int i = 0; i < 4; ++i) a.value[i] = r.value[i];
  return a;
}

// ---- the start state ---------------------------------------------------------------------

void walkPutImage(int32_t n, int32_t B, const std::string& type, const std::string& mode) {
  int32_t x = kWalkW, y = kWalkH;
  uint8_t nob = static_cast<uint8_t>(B);
  FIXHdrInit(RMHdr[n], x, y, nob, 0, type);
  // An empty mode keeps whatever FIXHdrInit has put into the header.
  if (!mode.empty()) RMHdr[n].RadMode = mode;
  RMHdr[n].RadBLev = Fixed4::fromDouble(0);
  RMHdr[n].RadWLev = Fixed4::fromDouble(255);
  // The band count and size given here must match the header above, since checkRegisters compares
  // the two. In band 1 the pixel (1, 1) is 1 + 21 = 22 in register 0 and 1 + 61 = 62 in register
  // 8, so a mixed-up operand shows in the result.
  FIXMatrix& m = RMMatrix(n);
  m.redimImage(kWalkW, kWalkH, B);
  // Values 1 .. 255 that every data type holds, a different picture in each register.
  for (int32_t b = 1; b <= B; ++b)
    for (int32_t r = 1; r <= kWalkH; ++r)
      for (int32_t c = 1; c <= kWalkW; ++c) m(c, r, b) = static_cast<float>(1 + (c * 7 + r * 3 + b * 11 + n * 5) % 250);
  // The value -1 marks the register as in use; checkRegisters passes over registers with another
  // value.
  RMUsed[n] = -1;
  // This name does not end in ".fix", so the register claims no file and its pixels are not
  // compared with one until walkBind gives it a path.
  RMFile[n] = "<Walk " + std::to_string(n) + ">";
}

// Writes the register to a file in the run's folder and names that file as its source. From then
// on checkRegisters expects register and file to hold the same pixels.
void walkBind(WalkRun& run, int32_t n, const std::string& name) {
  const std::string path = run.file(name);
  FIXMatWrite(RMHdr[n], RMMatrix(n), path);
  RMFile[n] = path;
  // Register 0 is the one with change flags. Left set, they would make checkRegisters skip the
  // comparison with the file.
  if (n == 0) RMAccChanged = RMAccHdrChanged = 0;
}

void walkCommonStart(WalkRun& run) {
  // The DTED samples are large: only their commands write them.
  for (const auto& [name, bytes] : walkSamples())
    if (!name.starts_with("N50E010.dt")) writeAll(run.file(name), bytes);
  walkPutImage(0, 1, "SINGLE", "MONO");
  walkPutImage(8, 1, "SINGLE", "MONO");
  walkPutImage(9, 1, "SINGLE", "MONO");
  walkBind(run, 0, "acc.fix");
  walkBind(run, 8, "sop.fix");
  walkBind(run, 9, "top.fix");
}

namespace {

// Brings the globals back to a start state, so that nothing of an earlier run, such as an open row
// file or an error code, reaches the next one. It is called before the images are put into the
// registers.
void resetProgram(const std::string& dir) {
  fixCloseAllRowFiles();
  resetErrorGlobals();
  resetProgressGlobals();
  SUBProgramInit();
  resetEngine();
  setWorkFolder(dir);
}

// ---- samples ---------------------------------------------------------------------------------

std::string sampleGrid() {
  // The loops below must deliver the 50 rows of 12 values announced here. The value is row plus
  // column, so the grid runs from 0 to 49 + 11 = 60 and never meets the NODATA value.
  std::string g = "ncols 12\r\nnrows 50\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\nNODATA_value -9999\r\n";
  for (int r = 0; r < 50; ++r) {
    for (int c = 0; c < 12; ++c) g += std::to_string(r + c) + " ";
    g += "\r\n";
  }
  return g;
}

}  // namespace

// Builds the samples on the first call and hands out the same map afterwards. Building them runs
// real commands and overwrites registers and the work folder, so the first call must come before a
// run sets up its own state; walkOnce sees to that.
const std::map<std::string, std::string>& walkSamples() {
  static const std::map<std::string, std::string> samples = [] {
    std::map<std::string, std::string> s;
    TempDir tmp;
    resetProgram(tmp.path());
    WalkPlatform ui(tmp.path());
    walkPutImage(0, 3, "BYTE", "RGB");
    FIXMatWrite(RMHdr[0], RMMatrix(0), tmp.file("in.fix"));
    s["in.fix"] = readAll(tmp.file("in.fix"));
    // The exporters write the samples of the formats they read back.
    const std::pair<const char*, const char*> exports[] = {
        {"Bitmap-Export", "in.bmp"}, {"Tiff-Export", "in.tif"},       {"Listen-Export", "in.lst"},
        {"Tetrabild-Export", "in.tet"},
    };
    for (const auto& [command, name] : exports) {
      // The answer must be queued before the command runs; with an empty queue the dialog would
      // choose an out.* name and the sample would not be found under its own.
      ui.fileAnswers.push_back(ScriptedPlatform::file(tmp.file(name)));
      runCommand(command, "RON");
      // A sample that could not be made fails the test and is left out of the map, so commands
      // that look for it later find no input file.
      if (FIXErrCode != 0 || !fileExists(tmp.file(name))) {
        ADD_FAILURE() << "sample " << name << " not written: " << FIXErrCode;
        continue;
      }
      s[name] = readAll(tmp.file(name));
    }
    // The raw export starts from a single band of SINGLE data, unlike the exports above, which
    // read the three-band BYTE image.
    walkPutImage(0, 1, "SINGLE", "MONO");
    ui.fileAnswers.push_back(ScriptedPlatform::file(tmp.file("in.raw")));
    runCommand("Rohdaten-Export", "RON");
    s["in.raw"] = readAll(tmp.file("in.raw"));
    // One degree tile at 90 arc seconds: 41 x 41 words.
    s["N50E010.hgt"] = s["N50E010.bil"] = std::string(size_t{2} * 41 * 41, '\x01');
    s["in.grd"] = sampleGrid();
    s["in.asc"] = s["in.grd"];
    MATMatrix m(2, 2);
    // The determinant is 4 * 6 - 7 * 2 = 10, so the matrix can also be inverted.
    m(1, 1) = 4, m(1, 2) = 7, m(2, 1) = 2, m(2, 2) = 6;
    MATWrite(m, "walk matrix", 0, 0, tmp.file("in.mat"));
    s["in.mat"] = readAll(tmp.file("in.mat"));
    // A profile's first record holds 146 elevations and all of them are stored, so a profile
    // shorter than 130 would reach beyond the frame (a refusal by design).
    s["in.dem"] = DemLayout{.columns = 5, .lines = 140}.bytes();
    // This comes to 3428 + 1801 * 3607 * 2 = 12995842 bytes, which is why walkCommonStart does not
    // write it for every run.
    s["N50E010.dt2"] = std::string(size_t{3428} + size_t{1801} * (3601 + 6) * 2, '\0');
    s["in.txt"] = "A text file\r\nof two lines\r\n";
    s["N50E010.dt1"] = std::string(size_t{3428} + size_t{601} * (1201 + 6) * 2, '\0');
    // A position store of two numbers of three characters each.
    resetHlzPosStore();
    HlzPosRecord& pos = HlzPosStore;
    pos.HlzPosEquidistance = 20;
    pos.HlzPosImageX = kWalkW;
    pos.HlzPosImageY = kWalkH;
    // Entry 0 of each list is a filler; the two numbers sit at 1 and 2, and the lists must stay
    // equally long.
    pos.HlzPosPercent = {0, 5000, 7000};
    pos.HlzPosText = {"", "120", "140"};
    pos.HlzPosDigits.resize(3);
    for (size_t i = 0; i < 3; ++i) pos.HlzPosDigits[i].resize(i == 0 ? 1 : 3);
    for (size_t i = 1; i <= 2; ++i)
      for (size_t k = 1; k <= 3; ++k) {
        // Both numbers get the columns 3, 4 and 5 and the rotations 15, 30 and 45; the first lies
        // in row 10, the second in row 20.
        pos.HlzPosDigits[i].DigitX[k] = static_cast<int32_t>(2 + k);
        pos.HlzPosDigits[i].DigitY[k] = static_cast<int32_t>(10 * i);
        pos.HlzPosDigits[i].DigitRotation[k] = 15.0 * static_cast<double>(k);
      }
    SUBHlzPosToText(s["in.pos"]);
    // The position store is global, so the sample's numbers must not remain in it for the first
    // command walked.
    resetHlzPosStore();
    resetProgram(tmp.path());
    return s;
  }();
  return samples;
}

// ---- runs ----------------------------------------------------------------------------------------

std::string Injection::text() const {
  // The texts are indexed by the value of FaultPoint and must keep the order of that enumeration.
  static const char* const points[] = {"open", "read", "write", "memory check"};
  switch (kind) {
    case None: return "no injection";
    case Abort: return "abort at poll " + std::to_string(at);
    case Fail: return std::string("failure of ") + points[static_cast<int>(point)] + " " + std::to_string(at);
  }
  return "";
}

namespace {

// What walkHook knows of the current run: the injection asked for, how often each kind of
// operation has come by, indexed by FaultPoint, and the failure already dealt out. walkOnce renews
// it before each command, so counts start at zero.
struct HookState {
  Injection inj;
  int count[4] = {0, 0, 0, 0};
  bool fired = false;
  std::string path;  // the file of the failed operation
};
HookState hookState;

// A failure stays as it would on a machine: a file that could not be opened or read cannot
// be opened or read again in the same run, and a full disk takes no further write. A
// refused memory check is a moment's shortage.
int walkHook(FaultPoint point, const std::string& path) {
  const int p = static_cast<int>(point);
  // Counting comes before the test of the injection, so a plain run counts too; its totals tell
  // the test which points can be made to fail.
  ++hookState.count[p];
  if (hookState.inj.kind != Injection::Fail || hookState.inj.point != point) return 0;
  // The count starts at 1. For a failure of open 2 the first open passes and the second fails;
  // later opens fail if they name the same file, and others pass.
  bool fail = hookState.count[p] == hookState.inj.at;
  if (hookState.fired && point != FaultPoint::Memory)
    fail = point == FaultPoint::Write || fs::path(path).filename().string() == hookState.path;
  if (!fail) return 0;
  if (!hookState.fired) {
    hookState.fired = true;
    hookState.path = fs::path(path).filename().string();
  }
  // A result of 0 lets the operation go on, any other makes it fail; for files it is the system's
  // own error number.
  switch (point) {
    case FaultPoint::Open: return EACCES;
    case FaultPoint::Read: return EIO;
    case FaultPoint::Write: return ENOSPC;
    case FaultPoint::Memory: return 1;
  }
  return 0;
}

using Snapshot = std::map<std::string, std::string>;

// Keeps the whole content of each file under its full path, subfolders included, so a change shows
// even where size and time stay the same.
Snapshot snapshot(const std::string& dir) {
  Snapshot s;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) s[e.path().string()] = readAll(e.path().string());
  return s;
}

// The working files ("tmp_...") and protocols ("...proto.txt") the work folder holds beside the
// commands' results.
bool isWorkFolderFile(const std::string& name) {
  return name.starts_with("tmp_") || name.find("proto.txt") != std::string::npos;
}

bool endsWithFix(const std::string& path) {
  if (path.size() < 4) return false;
  std::string t = path.substr(path.size() - 4);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t == ".fix";
}

// Checks each register in use in two steps: the header must describe the matrix, and a register
// bound to a .fix file must hold that file's pixels. Findings are appended to the list, and one
// bad register does not stop the check of the rest.
void checkRegisters(std::vector<std::string>& broken) {
  for (int32_t n = 0; n < kRegisterCount; ++n) {
    if (RMUsed[n] != -1) continue;
    const FIXMatrix& m = RMMatrix(n);
    const FIXHeader& h = RMHdr[n];
    const std::string label = "register " + std::to_string(n);
    // An image matrix has a border of 16 cells on each side. A width of 40 therefore needs columns
    // -15 to 56, while bands run from 1 without a border.
    if (!m.hasDims() || m.ubound(1) != h.ImgXXXX + 16 || m.ubound(2) != h.ImgYYYY + 16 || m.ubound(3) != h.ImgNofB ||
        m.lbound(1) != -15 || m.lbound(2) != -15 || m.lbound(3) != 1) {
      broken.push_back(label + ": header " + std::to_string(h.ImgXXXX) + " x " + std::to_string(h.ImgYYYY) + " x " +
                       std::to_string(h.ImgNofB) + " does not describe its matrix");
      // With a header that does not fit, the pixel comparison below could reach outside the
      // matrix.
      continue;
    }
    if (FIXDataTypeName(h.ImgDTyp.trimmed(), true).empty())
      broken.push_back(label + ": unknown data type \"" + h.ImgDTyp.trimmed() + "\"");
    if (!RMHasFileName(n) || !endsWithFix(RMFile[n]) || !fileExists(RMFile[n])) continue;
    // An accumulator flagged as changed, in pixels or header, may differ from its file.
    if (n == 0 && (RMAccChanged != 0 || RMAccHdrChanged != 0)) continue;
    // The register claims the file's pixels: read the file and compare.
    FIXHeader fh;
    FIXMatrix fm;
    // FIXMatRead reports through the global error code, so the code found here is put back after
    // each read.
    const int16_t code = FIXErrCode;
    FIXMatRead(fh, fm, RMFile[n]);
    const int16_t readCode = FIXErrCode;
    FIXErrCode = code;
    if (readCode != 0) {
      broken.push_back(label + ": bound to " + fs::path(RMFile[n]).filename().string() + ", which does not read (" +
                       std::to_string(readCode) + ")");
      continue;
    }
    // Sizes are compared first, since the row loop uses the register's bounds on the file's matrix
    // as well.
    bool same = fh.ImgXXXX == h.ImgXXXX && fh.ImgYYYY == h.ImgYYYY && fh.ImgNofB == h.ImgNofB;
    // Rows are compared one at a time to leave out the border cells. The comparison is bit by bit,
    // without a tolerance, and ends at the first row that differs.
    for (int32_t b = 1; same && b <= h.ImgNofB; ++b)
      for (int32_t y = 1; same && y <= h.ImgYYYY; ++y)
        same = std::memcmp(fm.ptr(1, y, b), m.ptr(1, y, b), sizeof(float) * static_cast<size_t>(h.ImgXXXX)) == 0;
    if (!same)
      broken.push_back(label + ": bound to " + fs::path(RMFile[n]).filename().string() +
                       " without its pixels and without the change flag");
  }
}

}  // namespace

// Makes one run from a fresh folder to the finished checks. The plain outcome is needed just for
// families whose finished targets may stay after a failure; without it such files count as broken.
WalkOutcome walkOnce(const WalkFamily& family, const std::string& command, const Injection& inj,
                     const WalkOutcome* plain) {
  WalkOutcome out;
  walkSamples();  // made once, before this run's platform is installed
  TempDir dir;
  resetProgram(dir.path());
  {
    WalkPlatform ui(dir.path());
    WalkRun run;
    run.dir = dir.path();
    run.ui = &ui;
    run.req.Command = command;
    run.req.Kind = "NIL";
    walkCommonStart(run);
    family.prepare(run);
    // A recipe that fails in its own preparation says nothing about the command, so the run ends
    // here with that code and without further checks.
    if (FIXErrCode != 0) {
      out.broken.push_back("start state failed (" + std::to_string(FIXErrCode) + ")");
      out.code = FIXErrCode;
      return out;
    }
    // The recipe's parameters go into the globals after prepare has filled them and before the
    // command starts.
    CmdParD1 = run.CmdParD[0];
    CmdParD2 = run.CmdParD[1];
    CmdParD3 = run.CmdParD[2];
    CmdParD4 = run.CmdParD[3];
    CmdParT1 = run.CmdParT[0];
    CmdParT2 = run.CmdParT[1];
    CmdParT3 = run.CmdParT[2];
    // Taken after prepare, so that files the recipe lays out belong to the start state and count
    // as something the command must leave alone.
    const Snapshot before = snapshot(dir.path());
    // Preparation may have left texts, boxes and polls behind. They are cleared so that poll 1 is
    // the command's first and the last status is its own.
    ui.statusHistory.clear();
    ui.boxes.clear();
    ui.pollCount = 0;
    if (inj.kind == Injection::Abort) ui.abortOnPoll = inj.at;
    hookState = HookState{};
    hookState.inj = inj;
    // The hook is in place for the command alone; file operations of the preparation and of the
    // checks are neither counted nor made to fail.
    faultHook = walkHook;
    // An exception is noted as a broken invariant and held here, so the hook is still removed and
    // the checks still run.
    try {
      squeeze(run.req);
    } catch (const std::exception& e) {
      out.broken.push_back(std::string("exception escaped: ") + e.what());
    } catch (...) {
      out.broken.push_back("exception escaped");
    }
    faultHook = nullptr;
    // The code is taken before the checks, which read files and use the same global.
    out.code = FIXErrCode;
    out.polls = ui.pollCount;
    out.statuses = std::move(ui.statusHistory);
    for (const MessageRequest& box : ui.boxes)
      out.boxes.push_back(box.title + " | " + box.text + " | " + std::to_string(static_cast<int>(box.buttons)) + "," +
                          std::to_string(static_cast<int>(box.icon)));
    // Each run has its own folder, so its path is replaced to make texts of different runs
    // comparable: "<folder>/out.fix" becomes "<dir>/out.fix".
    for (std::vector<std::string>* texts : {&out.statuses, &out.boxes})
      for (std::string& text : *texts)
        for (size_t p = text.find(dir.path()); p != std::string::npos; p = text.find(dir.path(), p))
          text.replace(p, dir.path().size(), "<dir>");
    for (int i = 0; i < 4; ++i) out.operations[i] = hookState.count[i];
    // An abort counts as fired once the command has polled often enough; if it ends earlier, the
    // run was in effect a plain one.
    out.fired = inj.kind == Injection::Abort ? ui.pollCount >= inj.at : hookState.fired;
    // The flag is global and is lowered before the checks start to read files.
    FIXAbortFlag = 0;
    fixCloseAllRowFiles();

    // Checks.
    std::vector<std::string> targets = run.targets;
    // Targets come from two places: those the recipe names and those chosen in save dialogs during
    // the run.
    targets.insert(targets.end(), ui.savedTargets.begin(), ui.savedTargets.end());
    auto isTarget = [&](const std::string& path) {
      return std::find(targets.begin(), targets.end(), path) != targets.end();
    };
    checkRegisters(out.broken);
    const Snapshot after = snapshot(dir.path());
    const bool failed = out.fired && out.code != 0;
    const bool abortedRun = inj.kind == Injection::Abort && out.code == err::Abort;
    // After a reported failure or abort, a target that existed must keep its old bytes and a new
    // one must not appear. Families with abortKeepsRows are exempt for aborts, but not for
    // failures. A refused memory check that still ends with code 0 leaves the targets free to
    // change.
    const bool targetsMustStay = (inj.kind == Injection::Fail && failed) || (abortedRun && !family.abortKeepsRows);
    // A sequence of files written one by one keeps those it finished: each is then the file a
    // plain run writes.
    auto finishedAsPlain = [&](const std::string& name, const std::string& bytes) {
      if (!family.wholeTargetsStay || !plain) return false;
      auto it = plain->targets.find(name);
      return it != plain->targets.end() && it->second == bytes;
    };
    for (const auto& [path, bytes] : before) {
      // A target may change in a run that succeeded; any other file from the start state must
      // survive every run unchanged.
      if (isTarget(path) && !targetsMustStay) continue;
      auto it = after.find(path);
      const std::string name = fs::path(path).filename().string();
      if (it == after.end())
        out.broken.push_back((isTarget(path) ? "target " : "file ") + name + " gone");
      else if (it->second != bytes && !(isTarget(path) && finishedAsPlain(name, it->second)))
        out.broken.push_back((isTarget(path) ? "target " : "file ") + name + " changed");
    }
    for (const auto& [path, bytes] : after) {
      const std::string name = fs::path(path).filename().string();
      // Collected in every run, because the plain run's targets are what finishedAsPlain compares
      // with later.
      if (isTarget(path)) out.targets[name] = bytes;
      if (before.count(path)) continue;
      // This test stands before the target tests, so a leftover temporary file is reported even
      // after a successful run.
      if (name.find(".tmp") != std::string::npos)
        out.broken.push_back("temporary file " + name + " left behind");
      else if (isTarget(path) && targetsMustStay && !finishedAsPlain(name, bytes))
        out.broken.push_back("target " + name + " written by a run that " +
                             (inj.kind == Injection::Fail ? "failed" : "was aborted"));
      else if (!isTarget(path) && !isWorkFolderFile(name))
        out.broken.push_back("file " + name + " written, which the recipe does not name as a target");
    }
    // The working files and protocols of the work folder (tmp_*, *proto.txt) are written on
    // the side: the command's result does not depend on them.
    const bool sideFile = isWorkFolderFile(hookState.path);
    // A refused memory check may be met by a smaller way (the registers and files are
    // checked all the same); a file that fails cannot be worked around.
    if (inj.kind == Injection::Fail && inj.point != FaultPoint::Memory && out.fired && out.code == family.plainCode &&
        !sideFile)
      out.broken.push_back("the failure (of " + (hookState.path.empty() ? std::string("memory") : hookState.path) +
                           ") was reported as success");
    // QUELBA_WALK_DEBUG=1 shows what the status line said in a run that broke something.
    if (!out.broken.empty() && std::getenv("QUELBA_WALK_DEBUG"))
      for (const std::string& text : out.statuses) std::printf("    status: %s\n", text.c_str());
  }
  fixCloseAllRowFiles();
  return out;
}

// Does nothing unless QUELBA_WALK_TRACE names a file. Text is appended, so all runs of a walk
// gather in one file and an older trace is not emptied first.
void walkTrace(const std::string& command, const Injection& inj, const WalkOutcome& out) {
  const char* path = std::getenv("QUELBA_WALK_TRACE");
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return;
  std::fprintf(f, "== %s | %s | code %d\n", command.c_str(), inj.text().c_str(), out.code);
  for (const std::string& text : out.statuses) std::fprintf(f, "  status: %s\n", text.c_str());
  for (const std::string& text : out.boxes) std::fprintf(f, "  box: %s\n", text.c_str());
  for (const auto& [name, bytes] : out.targets) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a: enough to see that a file moved
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    std::fprintf(f, "  target: %s %zu %016llx\n", name.c_str(), bytes.size(), static_cast<unsigned long long>(h));
  }
  std::fclose(f);
}

// Picks the points, counted from 1, at which to inject: all of them if they fit under the cap,
// otherwise an even spread that includes the first and the last. With n = 100 and cap = 12 the
// step is 99 / 11 = 9, giving 1, 10, 19 and so on to 100. A cap below n must be at least 2,
// because the step divides by cap - 1.
std::vector<int> spreadPoints(int n, int cap) {
  std::vector<int> p;
  if (n <= 0) return p;
  if (n <= cap) {
    for (int i = 1; i <= n; ++i) p.push_back(i);
    return p;
  }
  for (int i = 0; i < cap; ++i) {
    // The product is formed in 64 bits, as i * (n - 1) could exceed an int for a command with very
    // many operations.
    const int k = 1 + static_cast<int>((static_cast<int64_t>(i) * (n - 1)) / (cap - 1));
    if (p.empty() || p.back() != k) p.push_back(k);
  }
  return p;
}

}  // namespace qlb::test
