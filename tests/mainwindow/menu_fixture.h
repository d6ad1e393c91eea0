#pragma once
// Shared set-up of the menu tests: start-up state of registers, engine, display and the
// menus' remembered values, a scripted platform, and a recorder in the engine's place that
// keeps every command a handler sends together with the CmdPar cells at the moment of the
// call.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "geometry/control_points.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/menu_file.h"
#include "mainwindow/menu_image.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// A command as sent, in one line: name|kind|L1,L2,L3,L4|D1,D2|T1|T2|CmdPar cells 1,2.
inline std::string describeCommand(const CommandRequest& r, double cell1, double cell2) {
  return r.Command + "|" + r.Kind + "|" + std::to_string(r.L1) + "," + std::to_string(r.L2) + "," +
         std::to_string(r.L3) + "," + std::to_string(r.L4) + "|" + formatGeneral(r.D1) + "," +
         formatGeneral(r.D2) + "|" + r.T1 + "|" + r.T2 + "|" + formatGeneral(cell1) + "," +
         formatGeneral(cell2);
}

// One row of a four-value dialog as the platform saw it.
inline std::string describeRow(const ValueDialogRequest& q, int i) {
  return q.caption[i] + " " + formatGeneral(q.minimum[i]) + ".." + formatGeneral(q.maximum[i]) + " = " +
         formatGeneral(q.value[i]);
}

// The CmdPar cells hold this before every test, so that a record shows whether the handler
// wrote them.
inline constexpr double kCellSentinel = 5;

// Answers of the four-value dialogs: Continue with these values, or Abort.
// A table of cases keeps its answers as vectors: an initializer_list stored in a table
// outlives the array behind it.
inline ValueDialogResult accept(const std::vector<double>& values) {
  ValueDialogResult r;
  r.accepted = true;
  int i = 0;
  for (double v : values) r.value[i++] = v;
  return r;
}
inline ValueDialogResult accept(std::initializer_list<double> values) { return accept(std::vector<double>(values)); }
inline ValueDialogResult cancel() { return {}; }

// An item that sends one command, and that command as describeCommand shows it.
struct SimpleItem {
  void (*handler)(int);
  int index;
  const char* expected;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetSlotTables();
    resetEngine();
    resetDisplayGlobals();
    resetDisplayControls();
    resetControlPointTable();
    resetFileMenuMemory();
    resetImageMenuMemory();
    resetExtrasMenuMemory();
    for (std::string& f : RecentFile) f.clear();
    CmdParD1 = CmdParD2 = kCellSentinel;
    setMenuCommandSender([this](CommandRequest& r) {
      sent.push_back(describeCommand(r, CmdParD1, CmdParD2));
      requests.push_back(r);
    });
  }
  void TearDown() override {
    setMenuCommandSender({});
    setAccumulatorStatistics({});
    setWriteProtectionLabelSink({});
    resetErrorGlobals();
    resetFileMenuMemory();
    resetImageMenuMemory();
    resetExtrasMenuMemory();
  }

  // Runs each item on its own: it sends exactly its command and asks nothing.
  template <size_t N>
  void expectSimpleItems(const SimpleItem (&items)[N]) {
    for (const SimpleItem& item : items) {
      sent.clear();
      item.handler(item.index);
      EXPECT_EQ(sent, std::vector<std::string>{item.expected}) << "index " << item.index;
    }
    EXPECT_TRUE(ui.valueDialogs.empty());
    EXPECT_TRUE(ui.boxes.empty());
  }

  // Clicks the entry of a control as the user does.
  static void clickItem(const char* control, int32_t index = -1) {
    const MenuItem* item = findMenuItem(control, index);
    ASSERT_NE(item, nullptr) << control;
    menuItemClick(*item);
  }
  // The k-th four-value dialog: its caption, its text and its rows in use.
  std::vector<std::string> dialogRows(size_t k) const {
    const ValueDialogRequest& q = ui.valueDialogs.at(k);
    std::vector<std::string> rows{q.title, q.text};
    for (int i = 0; i < 4; ++i)
      if (!q.caption[i].empty()) rows.push_back(describeRow(q, i));
    return rows;
  }

  ScriptedPlatform ui;
  std::vector<std::string> sent;           // described as describeCommand does
  std::vector<CommandRequest> requests;    // as sent
};


}  // namespace qlb::test
