#pragma once
// Shared set-up of the main-window shell tests: the program's start-up state, a scripted
// platform, and a probe that records the parameters a command reaches its operation with.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/layout.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/shell.h"
#include "registers/command_table.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

// A command as its operation received it: the engine key and the cells its recipe names
// ("L1", "D1", "T1", "CmdParD1", ...), numbers in the general format.
struct SentCommand {
  std::string key;
  std::map<std::string, std::string> cells;
  std::string cell(const std::string& name) const {
    auto it = cells.find(name);
    return it == cells.end() ? "<none>" : it->second;
  }
};

// Binds a probe to the row of a command that records what the operation receives.
inline void captureCommand(const std::string& name, std::vector<SentCommand>& log) {
  const CommandRow* row = findCommandRow(commandKey(name));
  ASSERT_NE(row, nullptr) << name;
  const std::string key = row->key;
  const std::vector<RecipeArg> recipe = parseRecipe(row->recipe);
  bindCommandRaw(key, [key, recipe, &log](CommandCall& c) {
    SentCommand s;
    s.key = key;
    for (size_t i = 0; i < recipe.size(); ++i) {
      const RecipeArg& a = recipe[i];
      if (a.kind == RecipeArg::SingleOf) {
        s.cells[a.text] = formatGeneral(c.get<float>(i));
      } else if (a.kind == RecipeArg::Cell) {
        const std::string& n = a.text;
        if (n[0] == 'L')
          s.cells[n] = std::to_string(c.get<int32_t>(i));
        else if (n[0] == 'D' || n.rfind("CmdParD", 0) == 0)
          s.cells[n] = formatGeneral(c.get<double>(i));
        else if (n[0] == 'T' || n.rfind("CmdParT", 0) == 0)
          s.cells[n] = c.get<std::string>(i);
      }
    }
    log.push_back(s);
  });
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedBindings_ = commandBindings();
    savedHandlers_ = menuHandlers();
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
    SUBProgramInit();
    resetEngine();
    resetDisplayControls();
    resetMainWindowLayout();
    registerMainWindowMenuHandlers();
  }
  void TearDown() override {
    setCommandBindings(savedBindings_);
    setMenuHandlers(savedHandlers_);
    HFPanelObserver = nullptr;
    HFShowRegisterPopup = nullptr;
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
  }

  // Puts an X x Y image of the given bands into register n, in use, with a file name.
  static void putImage(int32_t n, int32_t X, int32_t Y, int32_t B, float value, const std::string& name) {
    FIXMatrix& m = RMMatrix(n);
    m.redimImage(X, Y, B);
    m.fill(value);
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[n], x, y, nob, 0, "FIXPOINT");
    RMUsed[n] = -1;
    RMFile[n] = name;
  }

  ScriptedPlatform ui;

 private:
  CommandBindings savedBindings_;
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers_;
};

}  // namespace qlb::test
