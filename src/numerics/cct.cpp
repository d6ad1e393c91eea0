#include "numerics/cct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "numerics/matinvert.h"
#include "numerics/matlib.h"
#include "registers/registers.h"

namespace qlb {

int32_t CCTStatus = 0;
int16_t CCTReady = 0;
std::string CCTText;

void resetCctGlobals() {
  CCTStatus = 0;
  CCTReady = 0;
  CCTText.clear();
}

namespace {

constexpr double kCoefficientLimit = 1e18;
constexpr int32_t kSolves = kCctSize * kCctSize * kCctSize;
constexpr const char* kTitle = "Quelba Cube Coefficent Table";
constexpr const char* kDescription = "Cube Coefficent Table for DEM-Generation by Quelba";
constexpr const char* kWorkImage = "CCT work image";
constexpr const char* kCR = "\r\n";

FIXMatrix& table() { return RMMatrix(kCctRegister); }
FIXHeader& tableHeader() { return RMHdr[kCctRegister]; }

bool hasIdentification(const FIXHeader& h) { return h.ComNote.str().compare(0, 16, kCctIdentification) == 0; }
bool hasTableSize(const FIXHeader& h) {
  return h.ImgXXXX == kCctSize && h.ImgYYYY == kCctRows && h.ImgNofB == 3;
}

void status(const std::string& text) { platform().setStatusText(text); }

double clampCoefficient(double v) { return std::clamp(v, -kCoefficientLimit, kCoefficientLimit); }

// Releases the register's pixels: a 1 x 1 x 1 matrix.
void shrinkTable() {
  table().redim(1, 1, 1, 1, 1, 1);
  RMUsed[kCctRegister] = 0;
}

// The question after a missing or foreign table file; Yes generates a new table.
void askRecalculate() {
  MessageRequest box;
  box.title = "Recalculate CCT table?";
  box.text = std::string("File QCTab100.fix not found.") + kCR + kCR + "(Note: See Quelba installation CD.)" + kCR +
             kCR + "Recalculate it?" + kCR + kCR;
  box.buttons = MsgButtons::YesNoCancel;
  box.icon = MsgIcon::Question;
  if (platform().messageBox(box) == MsgAnswer::Yes) SUBCctGenerate(-1);
}

// Shows the table while the caller keeps its progress bar range.
void showTableKeepingBar() {
  const float max = platform().progress().Max;
  platform().showRegister(kCctRegister);
  platform().setProgressRange(platform().progress().Min, max);
}

}  // namespace

void SUBCctSolveCubic(float h1, float h2, float h3, float h4, float x1, float x2, float x3, float x4, double& A,
                      double& B, double& C, double& D) {
  qlbTrap([&] {
    {
      // Pairs come by the million: the inversion on the stack where it gives what the
      // general one gives, the product taken as the general product takes it.
      const float h[4] = {h1, h2, h3, h4};
      const float x[4] = {x1, x2, x3, x4};
      double m[4][4], inverse[4][4];
      for (int i = 0; i < 4; ++i) {
        const double xi = x[i];
        m[i][0] = 1;
        m[i][1] = xi;
        m[i][2] = xi * xi;
        m[i][3] = xi * xi * xi;
      }
      if (MATInvert4(m, inverse)) {
        double product[4];
        for (int i = 0; i < 4; ++i) {
          product[i] = 0;
          for (int j = 0; j < 4; ++j) product[i] = inverse[i][j] * static_cast<double>(h[j]) + product[i];
        }
        A = clampCoefficient(product[0]);
        B = clampCoefficient(product[1]);
        C = clampCoefficient(product[2]);
        D = clampCoefficient(product[3]);
        return;
      }
    }
    MATMatrix H, M, inverse, product;
    MATZeroSet(4, 1, H);
    MATZeroSet(4, 4, M);
    const float h[4] = {h1, h2, h3, h4};
    const float x[4] = {x1, x2, x3, x4};
    for (int32_t i = 1; i <= 4; ++i) {
      const double xi = x[i - 1];
      H(i, 1) = h[i - 1];
      M(i, 1) = 1;
      M(i, 2) = xi;
      M(i, 3) = xi * xi;
      M(i, 4) = xi * xi * xi;
    }
    MATInvert(M, inverse);
    MATMul(inverse, H, product);
    // A failed inversion or product leaves a 1 x 1 result: reading row 2 raises.
    A = clampCoefficient(product(1, 1));
    B = clampCoefficient(product(2, 1));
    C = clampCoefficient(product(3, 1));
    D = clampCoefficient(product(4, 1));
  });
}

void CctCubics::clear() {
  sets_.clear();
  solved_.clear();
  settingsChanged_ = false;
  solvedAll_ = false;
}

namespace {

// Beyond this many kept inverses the next solve starts afresh: a model's sets meet their
// positions close together, and more kept inverses would no longer stay in the processor's
// cache.
constexpr size_t kMostInverses = size_t{1} << 15;

size_t slotHash(const uint32_t (&x)[4]) {
  const uint64_t a = (uint64_t{x[0]} << 32 | x[1]) * 0x9E3779B97F4A7C15ull;
  const uint64_t b = (uint64_t{x[2]} << 32 | x[3]) * 0xC2B2AE3D27D4EB4Full;
  const uint64_t h = a ^ (b >> 29) ^ b;
  return static_cast<size_t>(h ^ (h >> 32));
}

// The first row of an inverse kept without it (see CctCubics::Entry).
constexpr double kFirstRow[4] = {1, 0, 0, 0};

// An entry's inversion: failed, done, or still to come in this solve.
constexpr uint8_t kFailed = 0, kInverted = 1, kPending = 2;

}  // namespace

void CctCubics::growEntries() {
  std::vector<Entry> old;
  old.swap(entries_);
  entries_.assign(old.empty() ? 4096 : 2 * old.size(), Entry{});
  const size_t mask = entries_.size() - 1;
  for (const Entry& e : old) {
    if (e.generation != generation_) continue;
    size_t i = slotHash(e.x) & mask;
    while (entries_[i].generation == generation_) i = (i + 1) & mask;
    entries_[i] = e;
  }
}

inline uint32_t CctCubics::entryOf(size_t set, size_t hash) {
  const size_t mask = entries_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Entry& e = entries_[i];
    if (e.generation != generation_) return addEntry(set, i);
    if (std::memcmp(e.x, sets_[set].x, sizeof e.x) == 0) return static_cast<uint32_t>(i);
  }
}

uint32_t CctCubics::addEntry(size_t set, size_t i) {
  Entry& e = entries_[i];
  std::memcpy(e.x, sets_[set].x, sizeof e.x);
  e.generation = generation_;
  e.inverted = kPending;
  e.full = e.x[0] != 0;
  e.side = 0;
  if (e.full) {
    e.side = static_cast<uint32_t>(full_.size() / 16);
    full_.resize(full_.size() + 16);
  }
  ++kept_;
  fresh_.push_back(set);
  return static_cast<uint32_t>(i);
}

// The stack path of SUBCctSolveCubic: the same matrices, the same inversion and the same
// products. Positions not met before are inverted kMatLanes at a time, each in its own lane.
void CctCubics::solve() {
  const size_t n = sets_.size();
  // Only a solved set's coefficients are read: the room is kept from solve to solve, not
  // cleared.
  if (coefficients_.size() < 4 * n) coefficients_.resize(4 * n);
  solved_.assign(n, 0);
  settingsChanged_ = false;
  solvedAll_ = n == 0;
  if (n == 0 || MATInvert4Start()) return;
  if (kept_ + n > kMostInverses) {
    // Emptied by a new generation: the entries keep the size they grew to, which is twice
    // the most kept (where a solve's sets are fewer).
    if (++generation_ == 0) {
      for (Entry& e : entries_) e.generation = 0;
      generation_ = 1;
    }
    kept_ = 0;
    full_.clear();
  }
  fresh_.clear();
  // Room for every set being new, so that no entry moves while the sets look for theirs;
  // each set's entry is fetched from memory well before it is read.
  while (2 * (kept_ + n) > entries_.size()) growEntries();
  const size_t mask = entries_.size() - 1;
  setEntry_.resize(n);
  hashes_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t x[4];
    std::memcpy(x, sets_[i].x, sizeof x);
    hashes_[i] = slotHash(x);
    const char* e = reinterpret_cast<const char*>(entries_.data() + (hashes_[i] & mask));
    __builtin_prefetch(e);
    __builtin_prefetch(e + 64);
  }
  size_t solved = 0;
  // Set s's coefficients from its entry's inverse.
  auto multiply = [&](size_t s) {
    const Entry& e = entries_[setEntry_[s]];
    const Set& set = sets_[s];
    double* c = coefficients_.data() + 4 * s;
    for (int i = 0; i < 4; ++i) {
      const double* v = e.full ? full_.data() + 16 * size_t{e.side} + 4 * i : i == 0 ? kFirstRow : e.v + 4 * (i - 1);
      double product = 0;
      for (int j = 0; j < 4; ++j) product = v[j] * static_cast<double>(set.h[j]) + product;
      c[i] = clampCoefficient(product);
    }
    solved_[s] = 1;
    ++solved;
  };
  // A set whose inverse is kept takes its product while its entry is at hand; the others
  // wait for the inversions.
  pending_.clear();
  for (size_t i = 0; i < n; ++i) {
    setEntry_[i] = entryOf(i, hashes_[i]);
    const uint8_t state = entries_[setEntry_[i]].inverted;
    if (state == kInverted)
      multiply(i);
    else if (state == kPending)
      pending_.push_back(i);
  }
  for (size_t first = 0; first < fresh_.size(); first += kMatLanes) {
    const size_t lanes = std::min<size_t>(kMatLanes, fresh_.size() - first);
    MATLanes4 m, inverse;
    for (size_t l = 0; l < static_cast<size_t>(kMatLanes); ++l) {
      // Spare lanes invert the unit matrix.
      for (int i = 0; i < 4; ++i) {
        if (l >= lanes) {
          for (int k = 0; k < 4; ++k) m[i][k][l] = i == k;
          continue;
        }
        const double xi = sets_[fresh_[first + l]].x[i];
        m[i][0][l] = 1;
        m[i][1][l] = xi;
        m[i][2][l] = xi * xi;
        m[i][3][l] = xi * xi * xi;
      }
    }
    const unsigned ok = MATInvert4Lanes(m, inverse);
    for (size_t l = 0; l < lanes; ++l) {
      Entry& e = entries_[setEntry_[fresh_[first + l]]];
      e.inverted = (ok >> l & 1) != 0 ? kInverted : kFailed;
      for (int i = e.full ? 0 : 1; i < 4; ++i) {
        double* v = e.full ? full_.data() + 16 * size_t{e.side} + 4 * i : e.v + 4 * (i - 1);
        for (int j = 0; j < 4; ++j) v[j] = inverse[i][j][l];
      }
    }
  }
  for (size_t s : pending_)
    if (entries_[setEntry_[s]].inverted == kInverted) multiply(s);
  solvedAll_ = solved == n;
}

void CctCubics::takeSlowly(size_t i, double& A, double& B, double& C, double& D) {
  const Set& set = sets_[i];
  if (!solved_[i]) {
    SUBCctSolveCubic(set.h[0], set.h[1], set.h[2], set.h[3], set.x[0], set.x[1], set.x[2], set.x[3], A, B, C, D);
    settingsChanged_ = true;
    return;
  }
  // A set solved on the stack leaves the settings its inversion starts from.
  if (settingsChanged_) MATInvert4Start();
  settingsChanged_ = false;
  const double* c = coefficients_.data() + 4 * i;
  A = c[0];
  B = c[1];
  C = c[2];
  D = c[3];
}

void SUBCctLookup(float h1, float h2, float /*h3*/, float /*h4*/, float x1, float x2, float x3, float x4, float& A,
                  float& B, float& C, float& D) {
  qlbTrap([&] {
    const float g1 = static_cast<float>(static_cast<double>(x2) - x1);
    const float g2 = static_cast<float>(static_cast<double>(x3) - x2);
    const float g3 = static_cast<float>(static_cast<double>(x4) - x3);
    // Each gap on its own: rounding g3 * 100 + g2 as one value would carry a fraction of g3
    // into g2 and read the cell of other gaps.
    const int32_t k = vbCLng(g1);
    const int64_t r = static_cast<int64_t>(vbCLng(g3)) * kCctSize + vbCLng(g2);
    if (r < table().lbound(2) || r > table().ubound(2)) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
    const int32_t row = static_cast<int32_t>(r);
    const float t1 = table().at(k, row, 1);
    const float t2 = table().at(k, row, 2);
    const float t3 = table().at(k, row, 3);
    const double delta = static_cast<float>(static_cast<double>(h2) - h1);
    const float b0 = static_cast<float>(delta * t1);
    const float c0 = static_cast<float>(delta * t2);
    const float d = static_cast<float>(delta * t3);
    const double xa = x1;
    const float c = static_cast<float>(c0 - 3.0 * d * xa);
    const float b = static_cast<float>(b0 - 3.0 * d * xa * xa - 2.0 * c * xa);
    float a = static_cast<float>(-static_cast<double>(d) * xa * xa * xa - static_cast<double>(c) * xa * xa -
                                 static_cast<double>(b) * xa);
    a = static_cast<float>(static_cast<double>(a) + h1);
    A = a;
    B = b;
    C = c;
    D = d;
  });
}

void SUBCctCheckTable() {
  CCTStatus = 1;
  if (CCTReady == 0) {
    CCTStatus = -19;
  } else if (RMUsed[kCctRegister] == 0) {
    CCTStatus = -18;
  } else if (table().ubound(1) != kCctSize + kFrame || table().ubound(2) != kCctRows + kFrame ||
             table().ubound(3) != 3) {
    CCTStatus = -17;
  } else if (!hasIdentification(tableHeader())) {
    CCTStatus = -16;
  }
}

void SUBCctCodeText() {
  const char* text = ": Unknown CCT code.";
  switch (CCTStatus) {
    case 2: text = ": h1 = h2 = h3 = h4. Trivial solution."; break;
    case 1: text = ": CCT ready."; break;
    case 0: text = ": Empty."; break;
    case -1: text = ": (x4-x3) < 0."; break;
    case -2: text = ": (x3-x2) < 0."; break;
    case -3: text = ": (x2-x1) < 0."; break;
    case -4: text = ": (x4-x3) > 100."; break;
    case -5: text = ": (x3-x2) > 100."; break;
    case -6: text = ": (x2-x1) > 100."; break;
    case -7: text = ": (x4-x3) = 0. No solution."; break;
    case -8: text = ": (x3-x2) = 0. No solution."; break;
    case -9: text = ": (x2-x1) = 0. No solution."; break;
    case -10: text = ": (h4-h3) <> (h3-h2)."; break;
    case -11: text = ": (h3-h2) <> (h2-h1)."; break;
    case -16: text = ": Illegal file comment."; break;
    case -17: text = ": Invalid image dimensions."; break;
    case -18: text = ": Table unloaded."; break;
    case -19: text = ": Table not loaded."; break;
    default: break;
  }
  CCTText = "CCT-Code " + std::to_string(CCTStatus) + text;
  if (CCTStatus < 0) CCTText += " CCT not ready";
}

void SUBCctGenerate(int16_t keep) {
  Platform& ui = platform();
  // Register 23 no longer holds the old table once the generation starts: until the new one
  // is complete (or when it stops early), a table check must not pass a partly filled one.
  CCTReady = 0;
  qlbTrap([&] {
    RMUsed[kCctRegister] = -1;
    RMFile[kCctRegister] = kWorkImage;
    FIXHeader& hdr = tableHeader();
    int32_t x = kCctSize, y = kCctRows;
    uint8_t bands = 3;
    FIXHdrInit(hdr, x, y, bands, 0, "SIN");
    FIXMatClear(hdr, table(), std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
    if (FIXErrCode != 0) {
      status("Generate CCT table: Aborted.");
      return;
    }
    hdr.RadMode = "RGB";
    hdr.RadBLev = Fixed4::fromDouble(0.01);
    hdr.RadWLev = Fixed4::fromDouble(-0.01);
    hdr.ComTitl = kTitle;
    hdr.ComNote = kCctIdentification;
    hdr.ComDesc = kDescription;

    const float barMax = static_cast<float>(kSolves / 100);
    ui.setProgressRange(0, barMax);
    FIXMatrix& t = table();
    for (int32_t i = 1; i <= kCctSize; ++i) {
      for (int32_t j = 1; j <= kCctSize; ++j) {
        for (int32_t k = 1; k <= kCctSize; ++k) {
          double A = 0, B = 0, C = 0, D = 0;
          SUBCctSolveCubic(0, 1, 2, 3, 0, static_cast<float>(i), static_cast<float>(i + j),
                           static_cast<float>(i + j + k), A, B, C, D);
          // The solver traps its own failures; one that fails here fails the table.
          if (FIXErrCode != 0) return;
          const int32_t row = k * kCctSize + j;
          t.at(i, row, 1) = vbCSng(B);
          t.at(i, row, 2) = vbCSng(C);
          t.at(i, row, 3) = vbCSng(D);
        }
        const int32_t count = (i - 1) * 10000 + (j - 1) * 100 + 100;
        ui.setProgressRange(0, barMax);
        ui.setProgressValue(static_cast<float>(count / 100));
        status("Generate CCT table: Solution " + std::to_string(count) + "/1000000 ...");
        ui.processEvents();
        if (FIXAbortFlag == -1) {
          FIXAbortFlag = 0;
          FIXErrCode = err::Abort;
          status("Generate CCT table: aborted.");
          DIPAborted = -1;
          return;
        }
      }
      if (i % 10 == 0) showTableKeepingBar();
    }
    ui.showRegister(kCctRegister);

    // The file system's failures of the write count as a failed write, not as a failed table.
    qlbTrap([&] { FIXMatWrite(hdr, t, workFile(kCctFileName), FixUi::StatusAndProgress); });
    if (FIXErrCode != 0) {
      status("Write CCT table into file QCTab100.fix. Error code " + std::to_string(FIXErrCode));
      CCTReady = 0;
      return;
    }
    const std::string done = std::string("CCT table computed, in RM23: and file ") + kCctFileName + " written.";
    status(done);
    CCTReady = -1;
    if (keep == 0 && TestFlag == 0) {
      shrinkTable();
      status(done);
    }
  });
}

void SUBCctLoad() {
  FIXErrCode = 0;
  qlbTrap([&] {
    const FIXMatrix& t = table();
    if (CCTReady == -1 && t.ubound(1) > kCctSize && hasIdentification(tableHeader()) && t.ubound(2) > kCctRows) {
      status("Load CCT table: CCT table already loaded in RM23:");
      return;
    }
    // The table file lies in the work folder, where the generator writes it.
    const std::string path = SUBDatOpenDialogIn(workFolder(), "Position des CCT-Bildes QCTab100.fix", "*.fix|*.*");
    // The chosen file's header is judged before anything of register 23 changes, and its
    // size before the pixels are allocated.
    FIXHeader probe = tableHeader();
    if (FIXErrCode == 0) FIXHdrRead(probe, path);
    if (FIXErrCode != 0 || !hasIdentification(probe)) return askRecalculate();
    if (!hasTableSize(probe)) {
      status("Load CCT table: " + path + ": Invalid image dimensions.");
      return askRecalculate();
    }
    FIXHeader hdr;
    FIXMatrix pixels;
    FIXMatRead(hdr, pixels, path, FixUi::StatusAndProgress);
    // The file may have changed since its header was read.
    if (FIXErrCode == 0 && !(hasTableSize(hdr) && hasIdentification(hdr))) FIXErrCode = err::NotFixImage;
    if (FIXErrCode != 0) {
      status("CCT table load from file QCTab100.fix into RM23: Error code " + std::to_string(FIXErrCode));
      CCTReady = 0;
      return;
    }
    tableHeader() = hdr;
    table() = std::move(pixels);
    RMUsed[kCctRegister] = -1;
    platform().showRegister(kCctRegister);
    status("CCT table loaded from file QCTab100.fix into RM23.");
    CCTReady = -1;
  });
}

void SUBCctUnload() {
  CCTReady = 0;
  shrinkTable();
  tableHeader().ComNote = "";
  status("Unload CCT table: RM23: unloaded.");
}

}  // namespace qlb
