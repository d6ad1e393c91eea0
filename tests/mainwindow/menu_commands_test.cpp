// Every item of the File and Image parameters menus, reached through the main window's menu
// table, sends the command the table names for it, and that command is in the command table
// under its key with the operand kind the menu gives it.

#include <algorithm>
#include <set>
#include <sstream>

#include "menu_fixture.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "registers/command_table.h"

namespace qlb::test {
namespace {

// Continues every dialog with the values it shows and answers every box with its default.
class AcceptingPlatform : public ScriptedPlatform {
 public:
  AcceptingPlatform() { allowUnexpectedBoxes = true; }
  ValueDialogResult valueDialog(const ValueDialogRequest& r) override {
    valueDialogs.push_back(r);
    ValueDialogResult a;
    a.accepted = true;
    for (int i = 0; i < 4; ++i) a.value[i] = r.value[i];
    return a;
  }
};

std::set<std::string> kindsOf(const CommandRow& row) {
  std::set<std::string> kinds;
  std::stringstream s(row.kinds);
  std::string k;
  while (std::getline(s, k, ',')) kinds.insert(trimBlanks(k));
  return kinds;
}

// The controls whose handlers the File and Image parameters menus have.
const char* const kControls[] = {"mnuDatei",          "mnuNeu",         "mnuHgtBilDatei",
                                 "mnuDTEDDatei",      "mnuWeitereDatei", "mnuDateiname",
                                 "mnuDateiExit",      "mnuBildverwaltung", "mnuRückgängigvormerkung",
                                 "mnuBildmatrixgröße", "mnuPixelverortung", "mnuSchwarzWeissPegel",
                                 "mnuSOp",            "mnuTOp"};

TEST(MenuCommands, EveryItemSendsAKnownCommandWithTheKindOfTheTable) {
  AcceptingPlatform ui;
  resetErrorGlobals();
  resetRegisters();
  resetEngine();
  resetControlPointTable();
  resetFileMenuMemory();
  resetImageMenuMemory();
  const auto savedHandlers = menuHandlers();
  registerMainWindowMenuHandlers();
  // Everything that lets an item go as far as its command.
  for (int k = 1; k <= 8; ++k) RecentFile[k] = "/data/recent" + std::to_string(k) + ".fix";
  GEOPassCount = 2;
  GEOPassPointTable(2, 2) = 10;
  GEOPassPointTable(2, 3) = 10;
  setAccumulatorStatistics([](int32_t, LevelStatistics& s) { s = LevelStatistics{0, 255, 1, 5, 250, 254}; });
  std::vector<CommandRequest> sent;
  setMenuCommandSender([&](CommandRequest& r) { sent.push_back(r); });

  std::set<std::string> distinct;
  int items = 0;
  for (const MenuItem& item : menuTable()) {
    if (std::find(std::begin(kControls), std::end(kControls), item.control) == std::end(kControls)) continue;
    if (item.isSeparator() || menuHasChildren(item)) continue;
    ++items;
    const MenuHandler* handler = menuHandler(item.control);
    ASSERT_NE(handler, nullptr) << item.id();
    sent.clear();
    (*handler)(item.index);
    // The item sends the command the menu table names for it, or none when it names none.
    ASSERT_EQ(sent.size(), item.command.empty() ? 0u : 1u) << item.id();
    if (sent.empty()) continue;
    const CommandRequest& r = sent[0];
    EXPECT_EQ(r.Command, item.command) << item.id();
    EXPECT_EQ(r.Kind, item.kind) << item.id();
    distinct.insert(r.Command + "|" + r.Kind);
    const CommandRow* row = findCommandRow(commandKey(r.Command));
    ASSERT_NE(row, nullptr) << item.id() << " sends \"" << r.Command << "\", not in the command table";
    EXPECT_TRUE(kindsOf(*row).count(r.Kind))
        << item.id() << " sends \"" << r.Command << "\" as " << r.Kind << ", the table gives \"" << row->kinds
        << "\"";
  }
  // 49 items of the File menu and 44 of the Image parameters menu; 35 and 14 commands.
  EXPECT_EQ(items, 93);
  EXPECT_EQ(distinct.size(), 49u);

  setMenuCommandSender({});
  setMenuHandlers(savedHandlers);
  setAccumulatorStatistics({});
  resetFileMenuMemory();
  resetImageMenuMemory();
  resetControlPointTable();
  for (std::string& f : RecentFile) f.clear();
}

}  // namespace
}  // namespace qlb::test
