// Every command that the File and Image parameters menus send is in the command table, under
// its key, with the operand kind the menu gives it.

#include <set>
#include <sstream>

#include "menu_fixture.h"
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

TEST(MenuCommands, EveryCommandSentIsInTheTableWithItsKind) {
  AcceptingPlatform ui;
  resetErrorGlobals();
  resetRegisters();
  resetEngine();
  resetControlPointTable();
  resetFileMenuMemory();
  resetImageMenuMemory();
  // Everything that lets an item go as far as its command.
  for (int k = 1; k <= 8; ++k) RecentFile[k] = "/data/recent" + std::to_string(k) + ".fix";
  GEOPassCount = 2;
  GEOPassPointTable(2, 2) = 10;
  GEOPassPointTable(2, 3) = 10;
  setAccumulatorStatistics([](int32_t, LevelStatistics& s) { s = LevelStatistics{0, 255, 1, 5, 250, 254}; });
  std::vector<CommandRequest> sent;
  setMenuCommandSender([&](CommandRequest& r) { sent.push_back(r); });

  const std::pair<const char*, void (*)(int)> handlers[] = {
      {"mnuDatei_Click", mnuDatei_Click},
      {"mnuNeu_Click", mnuNeu_Click},
      {"mnuHgtBilDatei_Click", mnuHgtBilDatei_Click},
      {"mnuDTEDDatei_Click", mnuDTEDDatei_Click},
      {"mnuWeitereDatei_Click", mnuWeitereDatei_Click},
      {"mnuDateiname_Click", mnuDateiname_Click},
      {"mnuDateiExit_Click", mnuDateiExit_Click},
      {"mnuBildverwaltung_Click", mnuBildverwaltung_Click},
      {"mnuRückgängigvormerkung_Click", mnuRückgängigvormerkung_Click},
      {"mnuBildmatrixgröße_Click", mnuBildmatrixgröße_Click},
      {"mnuPixelverortung_Click", mnuPixelverortung_Click},
      {"mnuSchwarzWeissPegel_Click", mnuSchwarzWeissPegel_Click},
      {"mnuSOp_Click", mnuSOp_Click},
      {"mnuTOp_Click", mnuTOp_Click},
  };
  std::set<std::string> distinct;
  for (const auto& [name, handler] : handlers) {
    for (int index = -1; index <= 400; ++index) {
      sent.clear();
      handler(index);
      for (const CommandRequest& r : sent) {
        distinct.insert(r.Command + "|" + r.Kind);
        const CommandRow* row = findCommandRow(commandKey(r.Command));
        ASSERT_NE(row, nullptr) << name << "(" << index << ") sends \"" << r.Command << "\", not in the table";
        EXPECT_TRUE(kindsOf(*row).count(r.Kind))
            << name << "(" << index << ") sends \"" << r.Command << "\" as " << r.Kind << ", the table gives \""
            << row->kinds << "\"";
      }
    }
  }
  // 35 commands of the File menu, 14 of the Image parameters menu.
  EXPECT_EQ(distinct.size(), 49u);

  setMenuCommandSender({});
  setAccumulatorStatistics({});
  resetFileMenuMemory();
  resetImageMenuMemory();
  resetControlPointTable();
  for (std::string& f : RecentFile) f.clear();
}

}  // namespace
}  // namespace qlb::test
