#include "registers/engine.h"

#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/rows.h"
#include "registers/acc_overlay.h"
#include "registers/command_table.h"
#include "registers/files.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb {

double CmdParD1 = 0, CmdParD2 = 0, CmdParD3 = 0, CmdParD4 = 0;
std::string CmdParT1, CmdParT2, CmdParT3;
std::function<int32_t()> SqueezeGeoTargetMode;
int16_t RMSopAutoLoaded = 0;
int16_t RMTopAutoLoaded = 0;

namespace {

// What an operand kind asks of the engine around its operation.
struct KindInfo {
  const char* name;
  bool savePrompt;
  bool loadCycle;
  int secondary;  // 0 no, 1 yes, 2 when the target geometry comes from the secondary operand
  bool tertiary;
  bool marginRM04;
  bool redraw;
  // Flags after success: +1 set, -1 clear, 0 leave.
  int changed, hdrChanged, undo;
  bool lostFile;
};

constexpr KindInfo kKinds[] = {
    // name  prompt load  sop tert  margin redraw changed hdr undo lost
    {"UN0", false, true, 0, false, false, false, 1, 0, 0, false},
    {"BI0", false, true, 1, false, false, false, 1, 0, 0, false},
    {"TR0", false, true, 1, true, false, false, 1, 0, 0, false},
    {"UNI", false, true, 0, false, false, true, 1, 0, 0, false},
    {"BIN", false, true, 1, false, false, true, 1, 0, 0, false},
    {"TER", false, true, 0, true, false, true, 1, 0, 0, false},
    {"TRI", false, true, 1, true, false, true, 1, 0, 0, false},
    {"GEO", false, true, 2, false, true, true, 1, 1, 0, false},
    {"ACC", false, false, 0, false, false, true, 1, 0, 0, false},
    {"MOV", false, false, 0, false, false, true, 0, 0, -1, true},
    {"NEW", true, false, 0, false, false, true, -1, -1, -1, false},
    {"SAV", false, false, 0, false, false, false, -1, -1, 0, false},
    {"HDR", false, false, 0, false, false, true, 0, 1, 0, false},
    {"HD0", false, false, 0, false, false, false, 0, 1, 0, false},
    {"HDS", false, false, 0, false, false, false, 0, -1, 0, false},
    {"WON", true, false, 0, false, false, false, 1, 0, 0, false},
    {"CPX", true, false, 0, false, false, true, 1, 1, -1, false},
    {"LOA", false, false, 0, false, false, false, 0, 0, 0, false},
    {"NIL", false, false, 0, false, false, false, 0, 0, 0, false},
    {"RON", false, false, 0, false, false, false, 0, 0, 0, false},
    {"VIS", false, false, 0, false, false, false, 0, 0, 0, false},
};

const KindInfo* findKind(const std::string& k) {
  for (const KindInfo& i : kKinds)
    if (k == i.name) return &i;
  return nullptr;
}

constexpr int32_t kScratchFirst = 24;

bool busy = false;
uint64_t runs = 0;

void setFlag(int16_t& flag, int how) {
  if (how > 0) flag = -1;
  if (how < 0) flag = 0;
}

// Frees an operand that the engine loaded: the matrix shrinks to one element; name and
// header stay for the register table.
void releaseOperand(int32_t n, int16_t& autoLoaded) {
  if (autoLoaded != -1) return;
  RMMatrix(n).redim(1, 1, 1, 1, 1, 1);
  RMUsed[n] = 0;
  autoLoaded = 0;
}

bool isAbortCode(uint8_t c) { return c == err::Abort || c == err::Cancelled; }

bool describes(const FIXHeader& h, const FIXMatrix& m) {
  return m.hasDims() && m.lbound(1) == 1 - kFrame && m.lbound(2) == 1 - kFrame && m.lbound(3) == 1 &&
         m.ubound(1) == h.ImgXXXX + kFrame && m.ubound(2) == h.ImgYYYY + kFrame && m.ubound(3) == h.ImgNofB;
}

// What a command that fails or is stopped leaves behind. An operation sets a register's
// header before it remakes the matrix, so a refused allocation or an abort between the two
// left a header that did not describe its matrix; and pixels changed in the accumulator up
// to the abort or failure went without the change flag, so that no save question came and a
// register seemed to hold its file's pixels. The guard keeps the headers of the start; at a
// failing end each register whose header no longer describes its matrix gets back the one
// it had, or one of its matrix's size that no longer claims the file's pixels.
class FailureGuard {
 public:
  FailureGuard() {
    for (int32_t n = 0; n < kRegisterCount; ++n) {
      start_[n] = RMHdr[n];
      startFile_[n] = RMFile[n];
      startUsed_[n] = RMUsed[n];
    }
  }
  ~FailureGuard() {
    if (FIXErrCode == 0 || FIXErrCode == err::Cancelled || !operationRan) return;
    // A failure that ended the command at once left the work registers as they were; one
    // the run gave a file's name holds no longer that file's pixels.
    for (int32_t n = kScratchFirst; n < kRegisterCount; ++n)
      if (RMUsed[n] == -1 && RMFile[n] != startFile_[n] && RMHasFileName(n)) RMFile[n] = "<Lost file connection>";
    bool accChanged = false;
    for (int32_t n = 0; n < kRegisterCount; ++n) {
      const FIXMatrix& m = RMMatrix(n);
      if (RMUsed[n] != -1 || !m.hasDims() || describes(RMHdr[n], m)) continue;
      if (startUsed_[n] != -1 || describes(start_[n], m)) {
        // The matrix was not remade: the register is as it was (a free one stays free).
        RMHdr[n] = start_[n];
        RMFile[n] = startFile_[n];
        RMUsed[n] = startUsed_[n];
        continue;
      }
      if (m.lbound(1) != 1 - kFrame || m.lbound(2) != 1 - kFrame || m.lbound(3) != 1) {
        if (n == 0) continue;
        RMUsed[n] = 0;
        if (n == 4) RMUndoValid = 0;
        continue;
      }
      RMHdr[n].ImgXXXX = m.ubound(1) - kFrame;
      RMHdr[n].ImgYYYY = m.ubound(2) - kFrame;
      RMHdr[n].ImgNofB = m.ubound(3);
      if (n == 0) accChanged = true;
      else if (RMHasFileName(n)) RMFile[n] = "<Lost file connection>";
    }
    // The undo copy tells whether the accumulator changed; without one it may have.
    if (undoMade ? !(RMHdr[0] == RMHdr[4]) || !(RM00 == RM04) : accMayChange) accChanged = true;
    if (accChanged) RMAccChanged = -1;
  }
  bool operationRan = false;
  bool undoMade = false;
  bool accMayChange = false;

 private:
  FIXHeader start_[kRegisterCount];
  std::string startFile_[kRegisterCount];
  int16_t startUsed_[kRegisterCount];
};

class Engine {
 public:
  Engine(std::string& command, std::string& kind, int32_t& l1, int32_t& l2, int32_t& l3,
         int32_t& l4, double& d1, double& d2, std::string& t1, std::string& t2)
      : Command(command), Kind(kind), cells_{&command, {&l1, &l2, &l3, &l4}, {&d1, &d2}, {&t1, &t2}} {}

  void run() {
    FailureGuard guard;
    guard_ = &guard;
    int step = 1;
    while (step <= 17) {
      if (TestFlag == -1) {
        if (!runStep(step)) return;
        ++step;
        continue;
      }
      bool ended = false, goOn = true;
      catchFailure([&] { ended = !runStep(step); },
                   [&](const PendingError& e) {
                     const int16_t answer = HPErrMessage("Error during " + Command);
                     if (e.number == rt::PathNotFound) RMFile[0] = "<Lost file connection>";
                     goOn = answer == 3;
                   });
      if (ended || !goOn) return;
      ++step;
    }
  }

 private:
  std::string quoted() const { return "»" + Command + "«"; }

  // Runs one step; false when the command ends there.
  bool runStep(int step) {
    Platform& p = platform();
    switch (step) {
      case 1:  // the failure handler is armed by run()
        return true;
      case 2:
        fixCloseAllRowFiles();
        FIXAbortFlag = 0;
        DIPAborted = 0;
        RMShown = 0;
        ErrOpName = Command;
        pendingError() = PendingError{};
        FIXErrCode = 0;
        return true;
      case 3:
        kind_ = findKind(Kind);
        if (!kind_) {
          p.showMessage("Unknown instruction type: " + Kind, "Internal squeeze error");
          return false;
        }
        if (std::string(kind_->name) == "CPX") RMSkipCount = 0;
        return true;
      case 4:
        p.setStatusText("Operation " + quoted() + " angewiesen.");
        // A command without an operation ends before the accumulator is touched.
        operation_ = boundCommand(commandKey(Command));
        if (!operation_) {
          p.showMessage("Function " + quoted() + " not found.", "Internal squeeze error");
          FIXErrCode = err::NotImplemented;
          reportFailure(FIXErrCode);
          return false;
        }
        return true;
      case 5:
        promptAllowed_ = RMSkipCount <= 0;
        return true;
      case 6:
        return savePrompt();
      case 7:
        if (!kind_->loadCycle) return true;
        guard_->operationRan = true;
        if (RMSkipCount < 1) {
          DIPRegStore(RM04, 4);
          if (FIXErrCode != 0) {
            p.setStatusText(quoted() + (isAbortCode(FIXErrCode) ? ": Abort in operand loading."
                                                                 : ": Operand loading error."));
            return false;
          }
          guard_->undoMade = true;
        } else {
          RMHdr[0] = RMHdr[4];
        }
        return true;
      case 8:
        if (RMSkipCount > INT32_MIN) --RMSkipCount;
        return true;
      case 9:
        if (kind_->secondary == 1 || (kind_->secondary == 2 && SqueezeGeoTargetMode && SqueezeGeoTargetMode() == 2))
          return loadOperand(8, RMSopAutoLoaded, "Secondary operand",
                             ": Abort in loading secondary operand.", ": Secondary operand load error.");
        return true;
      case 10:
        if (kind_->tertiary)
          return loadOperand(9, RMTopAutoLoaded, "Tertiary operand",
                             ":  Abort in loading tertiary operand.", ": Tertiary operand loading error.");
        return true;
      case 11:
        if (kind_->marginRM04) {
          int32_t mode = 1;
          double value = -9999;
          SUBResOuterMargin(RM04, 4, mode, value);
        }
        return true;
      case 12:
        HPErrSubtextSet("Error during " + quoted());
        return true;
      case 13: {
        CommandCall call(parseRecipe(findCommandRow(commandKey(Command))->recipe), cells_);
        guard_->operationRan = true;
        guard_->accMayChange = kind_->changed > 0;
        (*operation_)(call);
        return true;
      }
      case 14:
        releaseOperand(8, RMSopAutoLoaded);
        releaseOperand(9, RMTopAutoLoaded);
        return true;
      case 15:
        if (TestFlag != -1) {
          const uint8_t code = FIXErrCode;
          for (int32_t n = kScratchFirst; n < kRegisterCount; ++n) DIPRegFree(RMMatrix(n), n);
          FIXErrCode = code;
        }
        return true;
      case 16:
        if (FIXErrCode != 0) {
          reportFailure(FIXErrCode);
          return false;
        }
        // A save command clears the change flags only when the accumulator is bound to a
        // file afterwards: after a delete the image exists in memory only.
        if (!(std::string(kind_->name) == "SAV" && !RMHasFileName(0))) {
          setFlag(RMAccChanged, kind_->changed);
          setFlag(RMAccHdrChanged, kind_->hdrChanged);
        }
        setFlag(RMUndoValid, kind_->undo);
        if (kind_->lostFile) RMFile[0] = "<Lost file connection by failing move>";
        return true;
      case 17: {
        p.setStatusText(p.statusText());
        const uint8_t code = FIXErrCode;
        RMShown = 0;
        RMUsed[0] = -1;
        p.refreshRegisterPanel(0);
        if (kind_->redraw) p.showRegister(0);
        FIXErrCode = code;
        return true;
      }
      default:
        return false;
    }
  }

  void reportFailure(uint8_t c) {
    Platform& p = platform();
    if (c == err::Cancelled) {
      p.setStatusText("Function " + quoted() + ": Abort before execution");
      return;
    }
    const std::string r = c == err::Abort ? ": Z Interrupt" : ": Error with code " + std::to_string(c);
    p.setStatusText("Function " + quoted() + ": " + r + " (" + FIXDescErrorText(c) + ") during execution");
  }

  bool savePrompt() {
    if (!kind_->savePrompt || !promptAllowed_) return true;
    if (RMAccChanged != -1 && RMAccHdrChanged != -1) return true;
    SUBDatSavePrompt("Before " + quoted() + ": Save actual image ...");
    Platform& p = platform();
    if (FIXErrCode == 0) return true;
    if (isAbortCode(FIXErrCode)) {
      p.setStatusText(p.statusText() + " and aboerted.");
      return false;
    }
    p.setStatusText("Error during image saving.");
    return p.showMessage("Accumulator write error.\r\nAccumulator can become lost. Continue?", "Are you sure?",
                         MsgButtons::YesNo) == MsgAnswer::Yes;
  }

  bool loadOperand(int32_t n, int16_t& autoLoaded, const char* title, const char* abortText,
                   const char* errorText) {
    if (RMUsed[n] != 0) return true;
    autoLoaded = -1;
    SUBDatOpen(n, title);
    if (FIXErrCode == 0) return true;
    // Nothing was loaded: the flag must not make a later command free the register.
    autoLoaded = 0;
    platform().setStatusText(quoted() + (isAbortCode(FIXErrCode) ? abortText : errorText));
    return false;
  }

  std::string& Command;
  std::string& Kind;
  CommandCells cells_;
  const KindInfo* kind_ = nullptr;
  const CommandOperation* operation_ = nullptr;
  bool promptAllowed_ = true;
  FailureGuard* guard_ = nullptr;
};

}  // namespace

void resetEngine() {
  CmdParD1 = CmdParD2 = CmdParD3 = CmdParD4 = 0;
  CmdParT1.clear();
  CmdParT2.clear();
  CmdParT3.clear();
  RMSopAutoLoaded = 0;
  RMTopAutoLoaded = 0;
}

void squeeze(std::string& Command, std::string& Kind, int32_t& L1, int32_t& L2, int32_t& L3,
             int32_t& L4, double& D1, double& D2, std::string& T1, std::string& T2) {
  if (busy) {
    platform().setStatusText("Operation »" + Command + "« refused: another operation is still running.");
    return;
  }
  busy = true;
  ++runs;
  struct Release {
    ~Release() {
      busy = false;
      // The undo copy's old buffer, when the command did not need it, goes back now.
      FIXMatrix::dropSpareBuffer();
    }
  } release;
  const AccOverlayAside aside;
  Engine(Command, Kind, L1, L2, L3, L4, D1, D2, T1, T2).run();
}

void squeeze(CommandRequest& r) {
  squeeze(r.Command, r.Kind, r.L1, r.L2, r.L3, r.L4, r.D1, r.D2, r.T1, r.T2);
}

void runCommand(std::string command, std::string kind, int32_t L1, int32_t L2, int32_t L3,
                int32_t L4, double D1, double D2, std::string T1, std::string T2) {
  squeeze(command, kind, L1, L2, L3, L4, D1, D2, T1, T2);
}

bool squeezeBusy() { return busy; }

uint64_t squeezeRuns() { return runs; }

}  // namespace qlb
