#include "registers/engine.h"

#include "core/fileio.h"
#include "fix/image_io.h"
#include "fix/rows.h"
#include "core/globals.h"
#include "register_fixture.h"
#include "registers/command_table.h"
#include "registers/target_matrix.h"

#include <functional>
#include <utility>

namespace qlb::test {
namespace {

// What a probe operation saw when the engine called it.
struct ProbeRecord {
  int calls = 0;
  size_t args = 0;
  bool rm04IsUndoCopy = false;
  bool rm04MarginEmpty = false;
  int16_t used8 = 0, used9 = 0;
};

class Engine : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    saved_ = commandBindings();
    OptGeoTarMod = 1;
    operandFile = dir.file("operand.fix");
    FIXHeader h;
    int32_t x = 3, y = 3;
    uint8_t b = 1;
    FIXHdrInit(h, x, y, b, 0, "BYTE");
    FIXMatrix m;
    m.redimImage(3, 3, 1);
    FIXMatWrite(h, m, operandFile);
  }
  void TearDown() override {
    setCommandBindings(saved_);
    OptGeoTarMod = 1;
    RegisterTest::TearDown();
  }

  // Binds a probe to the row of key; extra runs inside the operation.
  void probe(const std::string& key, std::function<void(CommandCall&)> extra = {}) {
    bindCommandRaw(key, [this, extra](CommandCall& c) {
      ++seen.calls;
      seen.args = c.size();
      seen.rm04IsUndoCopy = sameInside(RM04, accBefore) && RMHdr[4] == accHdrBefore;
      seen.rm04MarginEmpty = RM04.hasDims() && RM04(-15, -15, 1) == -9999.0f && RM04(0, 2, 1) == -9999.0f &&
                             RM04(2, 2, 1) != -9999.0f;
      seen.used8 = RMUsed[8];
      seen.used9 = RMUsed[9];
      if (extra) extra(c);
    });
  }

  // Same bounds and same image pixels (the frame may have been filled).
  static bool sameInside(const FIXMatrix& a, const FIXMatrix& b) {
    if (!a.hasDims() || !b.hasDims() || a.ubound(1) != b.ubound(1) || a.ubound(2) != b.ubound(2) ||
        a.ubound(3) != b.ubound(3))
      return false;
    for (int bb = 1; bb <= a.ubound(3); ++bb)
      for (int y = 1; y <= a.ubound(2) - 16; ++y)
        for (int x = 1; x <= a.ubound(1) - 16; ++x)
          if (a(x, y, bb) != b(x, y, bb)) return false;
    return true;
  }

  // An accumulator with distinct pixels, a file name and a different image in RM04.
  void freshState() {
    resetRegisters();
    resetEngine();
    putImage(0, 4, 3, 1, 0.5f, "acc.fix");
    putImage(4, 2, 2, 1, 9.0f, "<older>");
    accBefore = RM00;
    accHdrBefore = RMHdr[0];
    seen = ProbeRecord{};
    ui.shownRegisters.clear();
  }

  ProbeRecord seen;
  FIXMatrix accBefore;
  FIXHeader accHdrBefore;
  std::string operandFile;
  TempDir dir;

 private:
  CommandBindings saved_;
};

// ---- the operand kinds ------------------------------------------------------------------------

TEST_F(Engine, EveryOperandKind) {
  struct Case {
    const char* kind;
    bool prompt, load, sop, top, margin, redraw;
    int16_t changed, hdr, undo;  // flags after success
    bool lostFile;
  } cases[] = {
      {"UN0", 0, 1, 0, 0, 0, 0, -1, -1, -1, 0}, {"BI0", 0, 1, 1, 0, 0, 0, -1, -1, -1, 0},
      {"TR0", 0, 1, 1, 1, 0, 0, -1, -1, -1, 0}, {"UNI", 0, 1, 0, 0, 0, 1, -1, -1, -1, 0},
      {"BIN", 0, 1, 1, 0, 0, 1, -1, -1, -1, 0}, {"TER", 0, 1, 0, 1, 0, 1, -1, -1, -1, 0},
      {"TRI", 0, 1, 1, 1, 0, 1, -1, -1, -1, 0}, {"GEO", 0, 1, 0, 0, 1, 1, -1, -1, -1, 0},
      {"ACC", 0, 0, 0, 0, 0, 1, -1, -1, -1, 0}, {"MOV", 0, 0, 0, 0, 0, 1, 0, -1, 0, 1},
      {"NEW", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},    {"SAV", 0, 0, 0, 0, 0, 0, 0, 0, -1, 0},
      {"HDR", 0, 0, 0, 0, 0, 1, 0, -1, -1, 0},  {"HD0", 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},
      {"HDS", 0, 0, 0, 0, 0, 0, 0, 0, -1, 0},   {"WON", 1, 0, 0, 0, 0, 0, -1, 0, -1, 0},
      {"CPX", 1, 0, 0, 0, 0, 1, -1, -1, 0, 0},  {"LOA", 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},
      {"NIL", 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},  {"RON", 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},
      {"VIS", 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},
  };
  probe("Add");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    freshState();
    // The header is marked changed, the pixels not, the undo copy valid: each kind's
    // flags show against this start.
    RMAccChanged = 0;
    RMAccHdrChanged = -1;
    RMUndoValid = -1;
    if (c.prompt) ui.boxAnswers.push_back(MsgAnswer::No);
    if (c.sop) ui.fileAnswers.push_back(ScriptedPlatform::file(operandFile));
    if (c.top) ui.fileAnswers.push_back(ScriptedPlatform::file(operandFile));
    const size_t boxes = ui.boxes.size(), dialogs = ui.fileDialogs.size();

    runCommand("Add", c.kind);

    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.args, 7u);
    EXPECT_EQ(ui.boxes.size() - boxes, c.prompt ? 1u : 0u);
    if (c.prompt) {
      EXPECT_EQ(ui.boxes.back().title, "Before »Add«: Save actual image ...");
    }
    EXPECT_EQ(seen.rm04IsUndoCopy, c.load);
    EXPECT_EQ(seen.used8, c.sop ? -1 : 0);
    EXPECT_EQ(seen.used9, c.top ? -1 : 0);
    EXPECT_EQ(ui.fileDialogs.size() - dialogs, size_t(c.sop) + size_t(c.top));
    if (c.sop) {
      EXPECT_EQ(ui.fileDialogs[dialogs].title, "Secondary operand");
    }
    if (c.top) {
      EXPECT_EQ(ui.fileDialogs.back().title, "Tertiary operand");
    }
    EXPECT_EQ(RMUsed[8], 0);  // operands the engine loaded are released again
    EXPECT_EQ(RMUsed[9], 0);
    if (c.sop) {
      EXPECT_EQ(RMFile[8], "<" + operandFile + ">");
    }
    EXPECT_EQ(seen.rm04MarginEmpty, c.margin);
    EXPECT_EQ(!ui.shownRegisters.empty(), c.redraw);
    EXPECT_EQ(RMAccChanged, c.changed);
    EXPECT_EQ(RMAccHdrChanged, c.hdr);
    EXPECT_EQ(RMUndoValid, c.undo);
    EXPECT_EQ(RMFile[0], c.lostFile ? "<Lost file connection by failing move>" : "acc.fix");
    EXPECT_EQ(RMUsed[0], -1);
  }
}

TEST_F(Engine, GeoTakesTheSecondaryOperandOnlyForTheTargetGeometryOption) {
  probe("Add");
  freshState();
  OptGeoTarMod = 2;
  ui.fileAnswers.push_back(ScriptedPlatform::file(operandFile));
  runCommand("Add", "GEO");
  EXPECT_EQ(seen.used8, -1);
  EXPECT_EQ(RMUsed[8], 0);
}

TEST_F(Engine, StatusTextsAndScratchRegisters) {
  probe("Add", [](CommandCall&) { platform().setStatusText("Add: Finished."); });
  freshState();
  for (int n = 24; n < 32; ++n) putImage(n, 2, 2, 1);
  putImage(23, 2, 2, 1);
  runCommand("Add", "UNI");
  EXPECT_EQ(ui.statusHistory.front(), "Operation »Add« angewiesen.");
  EXPECT_EQ(ui.statusText(), "Add: Finished.");
  for (int n = 24; n < 32; ++n) EXPECT_EQ(RMUsed[n], 0) << n;
  EXPECT_EQ(RMUsed[23], -1);
  EXPECT_EQ(RMShown, 0);

  // Test mode keeps the scratch registers; operands the engine loaded go all the same.
  TestFlag = -1;
  for (int n = 24; n < 32; ++n) putImage(n, 2, 2, 1);
  ui.fileAnswers.push_back(ScriptedPlatform::file(operandFile));
  runCommand("Add", "BIN");
  for (int n = 24; n < 32; ++n) EXPECT_EQ(RMUsed[n], -1) << n;
  EXPECT_EQ(RMUsed[8], 0);
}

TEST_F(Engine, EveryCommandClosesFilesLeftOpenForRowAccess) {
  probe("Add");
  freshState();
  FIXHeader h;
  int16_t file = 0;
  FIXLinOpen(h, file, operandFile);
  ASSERT_NE(file, 0);
  ASSERT_EQ(fixOpenRowFileCount(), 1);
  runCommand("Add", "NIL");
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

TEST_F(Engine, OperandInUseIsKept) {
  probe("Add");
  freshState();
  putImage(8, 3, 3, 1, 0, "<mine>");
  runCommand("Add", "BIN");
  EXPECT_EQ(seen.used8, -1);
  EXPECT_EQ(RMUsed[8], -1);
  EXPECT_TRUE(ui.fileDialogs.empty());
}

TEST_F(Engine, CancelledOperandLoadFreesNothingLater) {
  probe("Add");
  freshState();
  ui.fileAnswers.push_back(FileDialogResult{});
  runCommand("Add", "BIN");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(ui.statusText(), "»Add«: Abort in loading secondary operand.");
  EXPECT_EQ(RMSopAutoLoaded, 0);
  // The user loads RM08 himself; the next command must not free it.
  putImage(8, 3, 3, 1, 0, "<user>");
  runCommand("Add", "UNI");
  EXPECT_EQ(RMUsed[8], -1);

  ui.fileAnswers.push_back(FileDialogResult{});
  runCommand("Add", "TER");
  EXPECT_EQ(ui.statusText(), "»Add«:  Abort in loading tertiary operand.");
  EXPECT_EQ(RMTopAutoLoaded, 0);

  // A file that cannot be read gives the load error text.
  const std::string bad = dir.file("bad.fix");
  writeAll(bad, std::string(600, 'q'));
  ui.fileAnswers.push_back(ScriptedPlatform::file(bad));
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Add", "TRI");
  EXPECT_EQ(ui.statusText(), "»Add«: Tertiary operand loading error.");
}

// ---- the undo preference count -----------------------------------------------------------------

TEST_F(Engine, SkipCountSequence) {
  probe("Add");
  freshState();
  RMHdr[4].ComTitl = "kept undo image";
  const FIXMatrix kept = RM04;
  RMSkipCount = 1;
  runCommand("Add", "UNI");
  EXPECT_TRUE(RM04 == kept);                         // no copy this time
  EXPECT_EQ(RMHdr[0].ComTitl.trimmed(), "kept undo image");  // RM00 gets RM04's header
  EXPECT_EQ(RMSkipCount, 0);
  runCommand("Add", "NIL");
  EXPECT_EQ(RMSkipCount, -1);
  accBefore = RM00;
  accHdrBefore = RMHdr[0];
  runCommand("Add", "UNI");
  EXPECT_TRUE(seen.rm04IsUndoCopy);  // copies again

  // While the count is positive no save prompt is offered ...
  RMSkipCount = 3;
  RMAccChanged = -1;
  runCommand("Add", "NEW");
  EXPECT_EQ(RMSkipCount, 2);
  // ... but CPX resets the count first.
  RMSkipCount = 5;
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::No);
  runCommand("Add", "CPX");
  EXPECT_EQ(ui.boxes.back().text, "The accumulator has been changed. Save the accumulator image?");
  EXPECT_EQ(RMSkipCount, -1);
}

// ---- the save prompt --------------------------------------------------------------------------

TEST_F(Engine, SavePromptAnswers) {
  probe("Add");
  const std::string path = dir.file("acc.fix");

  // Saved: the file is written, the command runs.
  freshState();
  RMFile[0] = path;
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  runCommand("Add", "NEW");
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(fileExists(path));
  EXPECT_EQ(FIXErrCode, 0);

  // No: nothing written, the command runs.
  freshState();
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::No);
  runCommand("Add", "WON");
  EXPECT_EQ(seen.calls, 1);

  // Cancelled: the status text gets " and aboerted." and the command ends.
  freshState();
  RMAccChanged = -1;
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  runCommand("Add", "NEW");
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Operation »Add« angewiesen. and aboerted.");
  EXPECT_EQ(RMAccChanged, -1);

  // Failed: the engine asks whether to go on; No ends, Yes goes on with the code of the
  // failed save.
  for (MsgAnswer goOn : {MsgAnswer::No, MsgAnswer::Yes}) {
    freshState();
    RMFile[0] = dir.file("no/such/folder/acc.fix");
    RMAccChanged = -1;
    ui.boxAnswers.push_back(MsgAnswer::Yes);  // save
    ui.boxAnswers.push_back(MsgAnswer::Ok);   // "File save error. Function aborted."
    ui.boxAnswers.push_back(goOn);
    runCommand("Add", "NEW");
    EXPECT_EQ(ui.boxes.back().title, "Are you sure?");
    EXPECT_EQ(ui.boxes.back().text, "Accumulator write error.\r\nAccumulator can become lost. Continue?");
    EXPECT_EQ(seen.calls, goOn == MsgAnswer::Yes ? 1 : 0);
    if (goOn == MsgAnswer::No) {
      EXPECT_EQ(ui.statusText(), "Error during image saving.");
    }
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(RMAccChanged, -1);
  }
}

// ---- outcome and failures -----------------------------------------------------------------------

TEST_F(Engine, OutcomeTexts) {
  uint8_t code = 0;
  probe("Add", [&](CommandCall&) { FIXErrCode = code; });
  struct Case {
    uint8_t code;
    const char* text;
  } cases[] = {
      {90, "Function »Add«: : Z Interrupt (Operator abort during running operation) during execution"},
      {91, "Function »Add«: Abort before execution"},
      {57, "Function »Add«: : Error with code 57 (Bild nicht vorhanden) during execution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    freshState();
    code = c.code;
    runCommand("Add", "UNI");
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(ui.statusText(), c.text);
    EXPECT_EQ(RMAccChanged, 0);  // no flags
    EXPECT_TRUE(ui.shownRegisters.empty());
  }
}

TEST_F(Engine, FailureHandler) {
  int32_t number = 0;
  probe("Add", [&](CommandCall&) {
    if (number == rt::CodeBase + 91) FIXErrCode = 91;
    raiseFailure(number, "failure " + std::to_string(number));
  });

  // Path not found: the report, the accumulator loses its file, the command ends.
  freshState();
  for (int n = 24; n < 32; ++n) putImage(n, 2, 2, 1);
  number = rt::PathNotFound;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Add", "UNI");
  EXPECT_EQ(ui.boxes.back().title, "QUELBA - Error message");
  EXPECT_NE(ui.boxes.back().text.find("Error during Add"), std::string::npos);
  EXPECT_EQ(RMFile[0], "<Lost file connection>");
  EXPECT_EQ(FIXErrCode, 93);
  EXPECT_EQ(RMUsed[24], -1);  // ended at once: nothing released
  EXPECT_EQ(RMAccChanged, 0);

  // An abort raised as 8091: status only, the engine goes on with the release step.
  freshState();
  for (int n = 24; n < 32; ++n) putImage(n, 2, 2, 1);
  number = rt::CodeBase + 91;
  const size_t boxes = ui.boxes.size();
  runCommand("Add", "UNI");
  EXPECT_EQ(ui.boxes.size(), boxes);
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Function aborted.");
  EXPECT_EQ(ui.statusText(), "Function »Add«: Abort before execution");
  EXPECT_EQ(RMUsed[24], 0);
  EXPECT_EQ(RMFile[0], "acc.fix");

  // Test mode: the failure reaches the sender.
  freshState();
  TestFlag = -1;
  number = 5;
  EXPECT_THROW(runCommand("Add", "UNI"), QlbFailure);
  EXPECT_FALSE(squeezeBusy());
}

TEST_F(Engine, UnknownKindAndUnboundCommand) {
  probe("Add");
  freshState();
  ui.setStatusText("before");
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Add", "uni");
  EXPECT_EQ(ui.boxes.back().title, "Internal squeeze error");
  EXPECT_EQ(ui.boxes.back().text, "Unknown instruction type: uni");
  EXPECT_EQ(ui.statusText(), "before");
  EXPECT_EQ(seen.calls, 0);

  // A key of the table without an operation, and a name that is no key at all: the report,
  // a non-zero code, and neither the undo copy nor the flags are touched.
  setCommandBindings({});
  for (const char* name : {"Add", "add"}) {
    SCOPED_TRACE(name);
    freshState();
    const FIXMatrix rm04 = RM04;
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    runCommand(name, "UNI");
    EXPECT_EQ(ui.boxes.back().text, std::string("Function »") + name + "« not found.");
    EXPECT_EQ(ui.boxes.back().title, "Internal squeeze error");
    EXPECT_EQ(FIXErrCode, 92);
    EXPECT_EQ(ui.statusText(), std::string("Function »") + name +
                                   "«: : Error with code 92 (Function not implemented) during execution");
    EXPECT_TRUE(RM04 == rm04);
    EXPECT_EQ(RMAccChanged, 0);
    EXPECT_EQ(RMUndoValid, 0);
    EXPECT_TRUE(ui.shownRegisters.empty());
  }
}

TEST_F(Engine, NoSecondCommandWhileOneRuns) {
  uint8_t inner = 255;
  probe("Add", [&](CommandCall&) {
    FIXErrCode = 0;
    runCommand("Sub", "UNI");
    inner = FIXErrCode;
  });
  bindCommandRaw("Sub", [](CommandCall&) { ADD_FAILURE() << "second command ran"; });
  freshState();
  runCommand("Add", "UNI");
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(ui.statusHistory[2], "Operation »Sub« refused: another operation is still running.");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(squeezeBusy());
}

TEST_F(Engine, ParametersAreHandedOnByReference) {
  bindCommandRaw("Bandanzahl ändern", [](CommandCall& c) { c.get<int32_t>(2) = 32; });
  freshState();
  CommandRequest r;
  r.Command = "Bandanzahl ändern";
  r.Kind = "NIL";
  r.L1 = 40;
  squeeze(r);
  EXPECT_EQ(r.L1, 32);
}

// ---- operations of this subsystem through the engine ----------------------------------------

TEST_F(Engine, RegisterCopyAndMarginThroughTheEngine) {
  freshState();
  putImage(2, 3, 3, 1, 0, "<two>");
  runCommand("RegisterKopie ", "NIL", 2, 6);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RMMatrix(6) == RMMatrix(2));
  runCommand("RegisterKopie", "NIL", 2, 7);
  EXPECT_TRUE(RMMatrix(7) == RMMatrix(2));

  CommandRequest r;
  r.Command = "Aussenrandergänzung";
  r.Kind = "ACC";
  r.L1 = 5;
  RMHdr[0].RadBLev = Fixed4::fromInt(200);
  squeeze(r);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r.L1, 1);  // written back
  EXPECT_EQ(r.D1, 200.0);
  EXPECT_EQ(RM00(-15, -15, 1), 200.0f);
  EXPECT_EQ(RMAccChanged, -1);
}


// ---- the undo copy ------------------------------------------------------------------------

// What a command does with the accumulator, for the undo and change-flag tables.
struct AccumulatorUse {
  const char* name;
  std::function<void()> use;
  bool changes;
};

const AccumulatorUse kAccumulatorUses[] = {
    {"untouched", [] {}, false},
    {"read", [] { EXPECT_EQ(std::as_const(RM00)(1, 1, 1), 1101.5f); }, false},
    {"read through a writable view", [] { EXPECT_EQ(RM00.row(1, 1)[16], 1101.5f); }, false},
    {"same value written back", [] { RM00(2, 2, 1) = RM00(2, 2, 1); }, false},
    {"written in place", [] { RM00(2, 2, 1) = -7; }, true},
    {"written through a row taken at the start", [] {
       float* r = RM00.row(3, 1);
       r[16] += 1;
       r[17] += 1;
     }, true},
    {"result built aside", [] {
       TargetMatrix target(RM00, RM00);
       FIXMatrix& out = target.get();
       out.redimImage(4, 3, 1);
       out.fill(5);
     }, true},
    {"equal result built aside", [] {
       TargetMatrix target(RM00, RM00);
       target.get() = RM00;
     }, false},
    {"undo copy remade", [] {
       DIPRegStore(RM04, 4);
       RM00(1, 1, 1) = 0;
     }, true},
};

// The undo copy shares the accumulator's buffer until one of the two is written: however the
// command reaches the accumulator, RM04 holds it as it was before and "Undo" brings it back
// bit for bit, while the command's result stays as it left it.
TEST_F(Engine, UndoCopyHoldsTheAccumulatorBeforeTheCommand) {
  for (const AccumulatorUse& u : kAccumulatorUses) {
    SCOPED_TRACE(u.name);
    freshState();
    FIXMatrix result;
    bindCommandRaw("Add", [&](CommandCall&) {
      u.use();
      result = RM00;
    });
    runCommand("Add", "UNI");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RM04 == accBefore);
    EXPECT_TRUE(RM00 == result);
    EXPECT_EQ(!(RM00 == accBefore), u.changes);
    EXPECT_EQ(RMUndoValid, -1);
    runCommand("Rückgängig", "MOV");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RM00 == accBefore);
    EXPECT_EQ(RMUndoValid, 0);
    // The accumulator restored and the undo copy are two images: writing one leaves the other.
    RM00(1, 1, 1) = 42;
    EXPECT_EQ(RM04(1, 1, 1), 1101.5f);
  }
}

// A command that fails after it reached the accumulator: the change flag is set exactly when
// the pixels differ from the undo copy.
TEST_F(Engine, FailedCommandSetsTheChangeFlagOnlyForChangedPixels) {
  for (const AccumulatorUse& u : kAccumulatorUses) {
    SCOPED_TRACE(u.name);
    freshState();
    bindCommandRaw("Add", [&](CommandCall&) {
      u.use();
      raiseFailure(rt::Overflow, "Overflow");
    });
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    runCommand("Add", "UNI");
    EXPECT_NE(FIXErrCode, 0);
    EXPECT_EQ(RMAccChanged, u.changes ? -1 : 0);
  }
}

}  // namespace
}  // namespace qlb::test
