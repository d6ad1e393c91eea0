// The projection engine items of the Geometry menu and the Radiometry menu's radio engine:
// what they send, what a cancelled file dialog does, the interpolation mode the engine
// clamps back into the option, and the radio engine from its item through the real engine.

#include "mainwindow/menu_projection.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"
#include "projection/engine_frame.h"
#include "rta/debugger.h"
#include "rta/tables.h"

namespace qlb::test {
namespace {

class ProjectionMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetRtaTables();
    resetProjectionMenuMemory();
    mode = OptGeoIntMod;
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetRtaTables();
    OptGeoIntMod = mode;
    MenuTest::TearDown();
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
  int32_t mode = 0;
};

TEST_F(ProjectionMenu, TransformatorAsksItsProgramAndSendsTheMode) {
  OptGeoIntMod = 3;
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/merc.rta"), FileDialogResult{}};
  clickItem("mnuGeoRTATransform");
  EXPECT_EQ(sent, std::vector<std::string>{"RTA-Transformator|GEO|3,0,0,0|0,0|/tmp/merc.rta||5,5"});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "RT assembler program");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("RTA source file|*.rta", 0), 0u);
  clickItem("mnuGeoRTATransform");  // cancelled: nothing sent
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_NE(FIXErrCode, 0);
}

// The engine clamps the mode it was sent; the option takes the clamped mode back.
TEST_F(ProjectionMenu, TransformatorTakesBackTheClampedMode) {
  setMenuCommandSender([](CommandRequest& r) { r.L1 = 4; });
  OptGeoIntMod = 7;
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/merc.rta")};
  clickItem("mnuGeoRTATransform");
  EXPECT_EQ(OptGeoIntMod, 4);
}

TEST_F(ProjectionMenu, GeneratorAsksItsProgramOnly) {
  OptGeoIntMod = 3;
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/merc.rta"), FileDialogResult{}};
  clickItem("mnuGeoRTAGen");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rfind("RTA-Generator|UNI|0,0,0,0|0,0|/tmp/merc.rta||", 0), 0u) << sent[0];
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "RT assembler program");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("RTA source file|*.rta", 0), 0u);
  clickItem("mnuGeoRTAGen");  // cancelled: nothing sent
  EXPECT_EQ(sent.size(), 1u);
}

// The translator asks nothing and sends no program; the option takes the clamped mode back.
TEST_F(ProjectionMenu, TranslatorSendsTheModeAndNoProgram) {
  setMenuCommandSender([](CommandRequest& r) {
    EXPECT_EQ(r.Command, "RTA-Translator");
    EXPECT_EQ(r.Kind, "BIN");
    EXPECT_EQ(r.L1, 9);
    EXPECT_EQ(r.T1, "");
    r.L1 = 4;
  });
  OptGeoIntMod = 9;
  clickItem("mnuGeoRTATranslat");
  EXPECT_TRUE(ui.fileDialogs.empty());
  EXPECT_EQ(OptGeoIntMod, 4);
}

// The large-image items: their dialogs' titles (typos kept), open or save, and where each
// file travels: T1, T2 or the command engine's text cells.
TEST_F(ProjectionMenu, LargeImageItemsPutTheirFilesInPlace) {
  struct Item {
    const char* control;
    std::vector<std::pair<const char*, bool>> dialogs;  // title, save
    const char* command;
    int32_t l1;
    const char* t1;
    const char* t2;
    const char* cells[3];
  };
  const Item items[] = {
      {"mnuGeoRTAGenGro\u00df",
       {{"RT assembler program", false}, {"Source (Earth) geometry image file", false},
        {"[Empty] target (map) geometry image file", false}, {"Generator image file", true}},
       "RTA-Generator/Gro\u00df", 0, "/f1", "/f2", {"/f3", "/f4", ""}},
      {"mnuGeoRTAGenZweibildGro\u00df",
       {{"RT assembler file", false}, {"Source (earth) geomatry image file", false},
        {"[Empty] target (amp) geometry image file", false}, {"Generator image file X", true},
        {"Generator image file Y", true}},
       "RTA-Generator/Zweibild/Gro\u00df", 0, "/f1", "/f2", {"/f3", "/f4", "/f5"}},
      {"mnuGeoRTATranslatGro\u00df",
       {{"Source (Earth) image file", false}, {"Generator image file", false}, {"Target (map) image file", true}},
       "RTA-Translato/Gro\u00df", 2, "/f1", "/f2", {"/f3", "", ""}},
      // The target goes into the first cell and the Y generator into the second.
      {"mnuGeoRTATranslatZweibildGro\u00df",
       {{"Source (Earth) image file", false}, {"Generator image file X", false}, {"Generator image file Y", false},
        {"Target (map) image file", true}},
       "RTA-Translato/Zweibild/Gro\u00df", 2, "/f1", "/f2", {"/f4", "/f3", ""}},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.control);
    OptGeoIntMod = 2;
    CmdParT1 = CmdParT2 = CmdParT3 = "old";
    ui.fileDialogs.clear();
    requests.clear();
    for (size_t k = 0; k < item.dialogs.size(); ++k) ui.fileAnswers.push_back(ScriptedPlatform::file("/f" + std::to_string(k + 1)));
    clickItem(item.control);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Command, item.command);
    EXPECT_EQ(requests[0].Kind, "NIL");
    EXPECT_EQ(requests[0].L1, item.l1);
    EXPECT_EQ(requests[0].T1, item.t1);
    EXPECT_EQ(requests[0].T2, item.t2);
    EXPECT_EQ(CmdParT1, item.cells[0]);
    EXPECT_EQ(CmdParT2, item.cells[1]);
    EXPECT_EQ(CmdParT3, item.cells[2]);
    ASSERT_EQ(ui.fileDialogs.size(), item.dialogs.size());
    for (size_t k = 0; k < item.dialogs.size(); ++k) {
      EXPECT_EQ(ui.fileDialogs[k].title, item.dialogs[k].first);
      EXPECT_EQ(ui.fileDialogs[k].save, item.dialogs[k].second);
      EXPECT_EQ(ui.fileDialogs[k].filter.rfind(k == 0 && item.l1 == 0 ? "RTA source file|*.rta" : "Fiximages|*.fix", 0), 0u);
    }
    // A cancel at the last dialog sends nothing.
    for (size_t k = 0; k + 1 < item.dialogs.size(); ++k) ui.fileAnswers.push_back(ScriptedPlatform::file("/g"));
    ui.fileAnswers.push_back(FileDialogResult{});
    clickItem(item.control);
    EXPECT_EQ(requests.size(), 1u);
  }
}

// The animator keeps steps and format only when every dialog was confirmed; the root dialog
// offers the chosen format's files.
TEST_F(ProjectionMenu, AnimatorKeepsItsValuesOnlyAfterAllDialogs) {
  resetProjectionMenuMemory();
  OptGeoIntMod = 3;
  ui.valueAnswers.push_back(accept({720, 1}));
  ui.fileAnswers = {ScriptedPlatform::file("/p.rta"), FileDialogResult{}};
  clickItem("mnuGeoRTAAnime");
  EXPECT_TRUE(requests.empty());
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(ui.valueDialogs[0].title, "Parameter RTA animator");
  EXPECT_TRUE(ui.valueDialogs[0].integer);
  EXPECT_EQ(ui.valueDialogs[0].caption[0], "steps on 360\u00b0");
  EXPECT_EQ(ui.valueDialogs[0].caption[1], "0=Tiff, 1=Bmp, 2=Fix");
  EXPECT_EQ(ui.valueDialogs[0].value[0], 120);
  EXPECT_EQ(ui.valueDialogs[0].value[1], 0);
  EXPECT_EQ(ui.valueDialogs[0].maximum[0], 36000);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "RT assembler program");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("RTA file|*.rta", 0), 0u);
  EXPECT_EQ(ui.fileDialogs[1].title, "File name root of animator file sequence");
  EXPECT_EQ(ui.fileDialogs[1].filter.rfind("BMP images|*.bmp", 0), 0u);

  // The next use shows the old values; all confirmed, they are sent and kept.
  ui.valueAnswers.push_back(accept({7, 2}));
  ui.fileAnswers = {ScriptedPlatform::file("/p.rta"), ScriptedPlatform::file("/out/globe.fix")};
  clickItem("mnuGeoRTAAnime");
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 120);
  EXPECT_EQ(ui.fileDialogs[3].filter.rfind("Fiximages|*.fix", 0), 0u);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Command, "RTA-Animator");
  EXPECT_EQ(requests[0].Kind, "NIL");
  EXPECT_EQ(requests[0].L1, 3);
  EXPECT_EQ(requests[0].L2, 7);
  EXPECT_EQ(requests[0].L3, 2);
  EXPECT_EQ(requests[0].T1, "/p.rta");
  EXPECT_EQ(requests[0].T2, "/out/globe.fix");
  ui.valueAnswers.push_back(cancel());
  clickItem("mnuGeoRTAAnime");
  EXPECT_EQ(ui.valueDialogs[2].value[0], 7);
  EXPECT_EQ(ui.valueDialogs[2].value[1], 2);
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ProjectionMenu, RadioEngineRunsThroughTheEngine) {
  setMenuCommandSender({});
  TempDir dir;
  writeAll(dir.file("neg.rta"), "_name Negate\r\nmov x' 0\r\nsub x' x\r\nexit\r\n");
  RM00.redimImage(2, 2, 1);
  RM00.fill(3);
  int32_t x = 2, y = 2;
  uint8_t b = 1;
  FIXHdrInit(RMHdr[0], x, y, b, 0, "SINGLE");
  RMUsed[0] = -1;
  ui.fileAnswers = {ScriptedPlatform::file(dir.file("neg.rta"))};
  clickItem("mnuRTARadioEngine");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(1, 1, 1), -3.0f);
  EXPECT_EQ(RM00(-15, 18, 1), -3.0f);
  EXPECT_EQ(RTAProgName, "Negate");
}

// The four items with a value dialog: their dialogs as the user sees them the first time,
// and what they send.
TEST_F(ProjectionMenu, ValueItemsAskAndSend) {
  const std::string line2 = "  5=Angular/areal distortion (2\u00b7omega/S)   6=Airy-Kavrayskiy criterion (epsilon\u00b2)";
  const struct {
    const char* control;
    const char* caption;
    std::string text;
    const char* label1;
    double min1, max1, first1;
    const char* label2;
    double min2, max2, first2;
    const char* programTitle;  // empty: no program asked
    const char* programFilter;
    const char* expected;
  } items[] = {
      {"mnuGeoRTADifferentiator", "Parameter RTA differentiator",
       "Typ:  1=xdLambda/xdPhi   2=ydLambda/ydPhi   3=Meridian-/distortion in meridian/parallel (h/k)   "
       "4=Indicatrix (a/b)\r\n" + line2,
       "Type", 1, 6, 5, "Map scale number", 1, 1e12, 1e8, "", "", "RTA-Differentiator|UNI|0,0,0,0|3,25000|||"},
      {"mnuGeoRTADirectDifferentiator", "Parameter RTA direct differentiator",
       "Typ:  1=xdLambda/xdPhi   2=ydLambda/ydPhi   3=Distortion in meridian/parallel (h/k)   "
       "4=Indicatrix (a/b)\r\n" + line2,
       "Type", 1, 6, 5, "Map scale number", 1, 1e12, 1e8, "", "", "RTA-Directdifferentiator|UNI|0,0,0,0|3,25000|||"},
      {"mnuGeoRTADirecttransform", "Parameter RTA direct transformator", "", "Steps per pixel", 0.1, 10, 1, "", 0, 0, 0,
       "RT assembler file", "RTA source file|*.rta",
       "RTA-Directtransformator|GEO|2,0,0,0|3,0|/tmp/p.rta||"},
      {"mnuGeoRTADirectGen", "Parameter RTA direct generator", "", "Steps per pixel", 0.1, 10, 1, "", 0, 0, 0,
       "RT assembler program", "RTA soure file|*.rta", "RTA-Directgenerator|UNI|0,0,0,0|3,0|/tmp/p.rta||"},
  };
  OptGeoIntMod = 2;
  for (const auto& item : items) {
    SCOPED_TRACE(item.control);
    sent.clear();
    ui.valueDialogs.clear();
    ui.fileDialogs.clear();
    ui.valueAnswers = {ScriptedPlatform::values(3, 25000)};
    if (*item.programTitle) ui.fileAnswers = {ScriptedPlatform::file("/tmp/p.rta")};
    clickItem(item.control);
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    const ValueDialogRequest& d = ui.valueDialogs[0];
    EXPECT_EQ(d.title, item.caption);
    if (!item.text.empty()) {
      EXPECT_EQ(d.text, item.text);
    }
    EXPECT_EQ(d.caption[0], item.label1);
    EXPECT_EQ(d.minimum[0], item.min1);
    EXPECT_EQ(d.maximum[0], item.max1);
    EXPECT_EQ(d.value[0], item.first1);
    EXPECT_EQ(d.caption[1], item.label2);
    if (*item.label2) {
      EXPECT_EQ(d.minimum[1], item.min2);
      EXPECT_EQ(d.maximum[1], item.max2);
      EXPECT_EQ(d.value[1], item.first2);
    }
    if (*item.programTitle) {
      ASSERT_EQ(ui.fileDialogs.size(), 1u);
      EXPECT_EQ(ui.fileDialogs[0].title, item.programTitle);
      EXPECT_EQ(ui.fileDialogs[0].filter.rfind(item.programFilter, 0), 0u);
    } else {
      EXPECT_TRUE(ui.fileDialogs.empty());
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind(item.expected, 0), 0u) << sent[0];
  }
}

// Values are kept only when the dialog was confirmed; a cancelled program dialog after a
// confirmed 2.5 keeps the 2.5; the type the engine took is what the dialog shows next.
TEST_F(ProjectionMenu, ValueItemsRememberWhatWasConfirmed) {
  ui.valueAnswers = {ValueDialogResult{}};  // aborted
  clickItem("mnuGeoRTADirectGen");
  EXPECT_TRUE(sent.empty());
  ui.valueAnswers = {ScriptedPlatform::values(2.5)};
  ui.fileAnswers = {FileDialogResult{}};  // the program dialog cancelled
  clickItem("mnuGeoRTADirectGen");
  EXPECT_TRUE(sent.empty());
  ui.valueAnswers = {ValueDialogResult{}};
  clickItem("mnuGeoRTADirectGen");
  ASSERT_EQ(ui.valueDialogs.size(), 3u);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 1);
  EXPECT_EQ(ui.valueDialogs[2].value[0], 2.5);

  // The engine writes the type it took back into D1.
  setMenuCommandSender([this](CommandRequest& r) {
    sent.push_back(r.Command);
    r.D1 = std::trunc(r.D1);
  });
  ui.valueAnswers = {ScriptedPlatform::values(4.7, 3e6), ValueDialogResult{}};
  clickItem("mnuGeoRTADifferentiator");
  clickItem("mnuGeoRTADifferentiator");
  ASSERT_EQ(ui.valueDialogs.size(), 5u);
  EXPECT_EQ(ui.valueDialogs[4].value[0], 4);
  EXPECT_EQ(ui.valueDialogs[4].value[1], 3e6);
  EXPECT_EQ(sent, std::vector<std::string>{"RTA-Differentiator"});
  // Each item keeps its own values.
  ui.valueAnswers = {ValueDialogResult{}};
  clickItem("mnuGeoRTADirectDifferentiator");
  EXPECT_EQ(ui.valueDialogs.back().value[0], 5);
}

// The direct differentiator through the real engine, from its item: the type it took comes
// back into the item's memory.
TEST_F(ProjectionMenu, DirectDifferentiatorRunsThroughTheEngine) {
  setMenuCommandSender({});
  RM09.redimImage(3, 3, 2);
  RM09.fill(1);
  int32_t x = 3, y = 3;
  uint8_t b = 2;
  FIXHdrInit(RMHdr[9], x, y, b, 0, "SINGLE");
  RMUsed[9] = -1;
  RM00.redimImage(2, 2, 1);
  FIXHdrInit(RMHdr[0], x, y, b, 0, "SINGLE");
  RMUsed[0] = -1;
  OptGeoTarMod = 1;
  ui.valueAnswers = {ScriptedPlatform::values(0.5, 1), ValueDialogResult{}};
  clickItem("mnuGeoRTADirectDifferentiator");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RTAProgName, "Dummy");
  EXPECT_NEAR(RM00(1, 1, 1), 190.868, 0.001);  // every pixel lands on (1, 1)
  clickItem("mnuGeoRTADirectDifferentiator");
  EXPECT_EQ(ui.valueDialogs.back().value[0], 6);
}

// The direct translator and the large-image direct items: the files in order, with their
// titles, and where each goes (T1, T2 or the text cells of CmdPar).
TEST_F(ProjectionMenu, DirectFileItemsSendTheirFiles) {
  const struct {
    const char* control;
    std::vector<std::pair<std::string, bool>> dialogs;  // title, save dialog
    const char* expected;
  } items[] = {
      {"mnuGeoRTADirectTranslator", {}, "RTA-Directtranslator|TER|2,0,0,0|0,0|||"},
      {"mnuGeoRTADirectGenGro\u00df",
       {{"RT assembler program", false}, {"Source (Earth) geometry image file", false},
        {"[Empty] target (map) geometry image file", false}, {"Generator file", true}},
       "RTA-DirGenera/Gro\u00df|NIL|0,0,0,0|0,0|/f1|/f2|"},
      {"mnuGeoRTADirectGenZweibildGro\u00df",
       {{"RT assembler program", false}, {"Source (Earth) geometry image file", false},
        {"[Empty] target (map) geometry image file", false}, {"Generator image file X", true},
        {"Generator image file Y", true}},
       "RTA-DirGenera/Zweibild/Gro\u00df|NIL|0,0,0,0|0,0|/f1|/f2|"},
      {"mnuGeoRTADirectTranslatGro\u00df",
       {{"Source (Earth) image file", false}, {"[Empty] target (map) geometry image file", false},
        {"Generator image", false}, {"Target (map) image file", true}},
       "RTA-DirTransl/Gro\u00df|NIL|2,0,0,0|0,0|/f1|/f2|"},
      {"mnuGeoRTADirectTranslatZweibildGro\u00df",
       {{"Source (Earth) image file", false}, {"[Empty] target (map) geometry image file", false},
        {"Generator image file X", false}, {"Generator image file Y", false}, {"Target (map) image file", true}},
       "RTA-DirTransl/Zweibild/Gro\u00df|NIL|2,0,0,0|0,0|/f1|/f2|"},
  };
  // The text cells each item leaves: S1, S2, S3 are files 3, 4 and 5.
  const std::vector<std::string> cells[] = {
      {"", "", ""}, {"/f3", "/f4", ""}, {"/f3", "/f4", "/f5"}, {"/f3", "/f4", ""}, {"/f3", "/f4", "/f5"}};
  OptGeoIntMod = 2;
  size_t k = 0;
  for (const auto& item : items) {
    SCOPED_TRACE(item.control);
    sent.clear();
    requests.clear();
    ui.fileDialogs.clear();
    CmdParT1 = CmdParT2 = CmdParT3 = "left over";
    for (size_t f = 1; f <= item.dialogs.size(); ++f) ui.fileAnswers.push_back(ScriptedPlatform::file("/f" + std::to_string(f)));
    clickItem(item.control);
    ASSERT_EQ(ui.fileDialogs.size(), item.dialogs.size());
    for (size_t f = 0; f < item.dialogs.size(); ++f) {
      EXPECT_EQ(ui.fileDialogs[f].title, item.dialogs[f].first);
      EXPECT_EQ(ui.fileDialogs[f].save, item.dialogs[f].second);
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind(item.expected, 0), 0u) << sent[0];
    if (!item.dialogs.empty()) {
      EXPECT_EQ(CmdParT1, cells[k][0]);
      EXPECT_EQ(CmdParT2, cells[k][1]);
      EXPECT_EQ(CmdParT3, cells[k][2]);
    }
    ++k;
  }
  // A cancelled file dialog sends nothing.
  sent.clear();
  ui.fileAnswers = {ScriptedPlatform::file("/f1"), FileDialogResult{}};
  clickItem("mnuGeoRTADirectTranslatGro\u00df");
  EXPECT_TRUE(sent.empty());
}

TEST_F(ProjectionMenu, EnginesWriteTheDebuggersMessageLine) {
  ASSERT_TRUE(RTADebuggerMessage);
  RTADebuggerMessage("Assembler program runs in secondary operands target geometry ...");
  EXPECT_EQ(QFRTADEB.text2, "Assembler program runs in secondary operands target geometry ...");
}

}  // namespace
}  // namespace qlb::test
