// The menu table: the menus, their order, separators and captions, the commands the items
// send, the enabled rules, and what a click does with and without its handler.

#include <set>
#include <sstream>

#include "registers/user_action.h"
#include "registers/recent_files.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/settings.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using MenuTable = ShellTest;

// All the bar menus share one control name and are told apart by index alone. The popups are
// looked up by their own names without an index, and since the wanted list must match exactly, a
// popup turning up among the main menus would fail here.
TEST_F(MenuTable, MenuBarHasTheTwelveMenusInOrderAndTwoPopups) {
  std::vector<std::pair<int32_t, std::string>> got;
  for (const MenuItem* m : mainMenus()) {
    EXPECT_EQ(m->control, "mnuHauptmenü");
    got.emplace_back(m->index, m->caption);
  }
  const std::vector<std::pair<int32_t, std::string>> want = {
      {1, "&File"},       {101, "&Image parameters"}, {201, "&Arithmetics"}, {401, "&Radiometry"},
      {501, "Fil&ter"},   {601, "&Geometry"},         {631, "&Color"},       {651, "&Model"},
      {701, "&Shading"},  {801, "Contour &lines"},    {901, "E&xtras"},      {991, "&Help"}};
  EXPECT_EQ(got, want);
  const MenuItem* registers = findMenuItem("mnuRegisterHaupt");
  const MenuItem* points = findMenuItem("mnuPasspunktPopup");
  // Stops the test on a missing popup, since both pointers are dereferenced next.
  ASSERT_TRUE(registers && points);
  EXPECT_TRUE(registers->popup && points->popup);
  EXPECT_EQ(registers->caption, "PopupMenü Register switches");
  EXPECT_EQ(points->caption, "PopupMenü control point input");
}

// Depth grows by one at a time, a control index appears once, and no menu starts or ends
// with a separator or holds two in a row.
TEST_F(MenuTable, TreeIsWellFormed) {
  // The table is flat, and a row's depth alone says where it hangs, so the order of the rows is
  // part of the structure.
  const std::vector<MenuItem>& t = menuTable();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front().depth, 0);
  std::set<std::string> ids;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i > 0) {
      // Depth may fall by several levels at once, which closes several submenus, but a step from 1
      // to 3 would leave a row without a parent.
      EXPECT_LE(t[i].depth, t[i - 1].depth + 1) << t[i].id();
    }
    if (t[i].depth == 0) {
      EXPECT_TRUE(menuHasChildren(t[i])) << t[i].id();
    }
    if (!t[i].isSeparator()) {
      // The insert reports false for an id already in the set. Separators are left out of this
      // check.
      EXPECT_TRUE(ids.insert(t[i].id()).second) << "twice: " << t[i].id();
    }
    // A row that only divides or opens a submenu must carry no action of its own.
    if (t[i].isSeparator() || menuHasChildren(t[i])) {
      EXPECT_EQ(t[i].action, MenuAction::None) << t[i].id();
    }
  }
  for (const MenuItem& m : t) {
    if (!menuHasChildren(m)) continue;
    // The list cannot be empty here, because rows without children were skipped, so front and back
    // are valid.
    const auto kids = menuChildren(m);
    EXPECT_FALSE(kids.front()->isSeparator()) << m.id();
    EXPECT_FALSE(kids.back()->isSeparator()) << m.id();
    for (size_t k = 1; k < kids.size(); ++k)
      EXPECT_FALSE(kids[k]->isSeparator() && kids[k - 1]->isSeparator()) << m.id();
  }
}

// Every item does something: it sends a command or has a handler, except the few the form
// leaves without action.
TEST_F(MenuTable, NoItemIsSilentlyDead) {
  // Collects the leaf rows with no action. The set is compared as a whole, so a new dead item
  // fails just as one of the listed items does when it gains an action.
  std::set<std::string> inert;
  for (const MenuItem& m : menuTable())
    if (!m.isSeparator() && !menuHasChildren(m) && m.action == MenuAction::None) inert.insert(m.id());
  const std::set<std::string> want = {"mnuStatistikSh",   "mnuBildverwaltung(30)", "mnuBildverwaltung(32)",
                                      "mnuFarbe(122)",     "mnuFarbe(133)",         "mnuFarbe(144)"};
  EXPECT_EQ(inert, want);
  // The indexed items must also be disabled for good, so that a user cannot pick them.
  // mnuStatistikSh has no index to split off and is left out of this check.
  for (const std::string& id : want)
    if (id != "mnuStatistikSh") {
      const auto open = id.find('(');
      // The id is taken apart at the bracket: "mnuFarbe(122)" gives the control "mnuFarbe" and the
      // text "122)", from which stoi reads 122 and stops at the bracket.
      const MenuItem* m = findMenuItem(id.substr(0, open), std::stoi(id.substr(open + 1)));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->enabled, MenuEnabled::Never) << id;
    }
}

// Every command a menu item sends is a row of the engine's table that this operand kind
// may be sent to.
TEST_F(MenuTable, EveryCommandIsARowOfTheEngineTableWithThatKind) {
  // Counts the rows really checked, so that the loop cannot pass merely because the table holds
  // few or no commands.
  int commands = 0;
  for (const MenuItem& m : menuTable()) {
    if (m.command.empty()) continue;
    ++commands;
    // The lookup goes through commandKey and not the raw command text. A missing row ends the
    // test, as its kinds are read next.
    const CommandRow* row = findCommandRow(commandKey(m.command));
    ASSERT_NE(row, nullptr) << m.id() << " sends " << m.command;
    std::set<std::string> kinds;
    std::stringstream list(row->kinds);
    // Splits the list at the commas and drops leading blanks, so "UNI, GEO" yields "UNI" and
    // "GEO". Each piece needs at least one character that is not blank, because substr throws when
    // given the npos of a failed search.
    for (std::string k; std::getline(list, k, ',');) kinds.insert(k.substr(k.find_first_not_of(' ')));
    EXPECT_TRUE(kinds.count(m.kind)) << m.id() << " sends " << m.command << " as " << m.kind << ", row has "
                                     << row->kinds;
  }
  EXPECT_GT(commands, 250);
}

// Writes the direct children of an item as one line of text, which lets a whole menu be compared
// with a single string. An unknown parent gives a text starting with "<no ", so the comparison
// fails readably instead of following a null pointer.
std::string childList(const std::string& control, int32_t index = -1) {
  const MenuItem* parent = findMenuItem(control, index);
  if (!parent) return "<no " + control + ">";
  std::string s;
  for (const MenuItem* c : menuChildren(*parent)) {
    if (!s.empty()) s += " ";
    // A separator becomes "-", an indexed item its number, and an item without an index, which
    // carries -1, its control name.
    s += c->isSeparator() ? "-" : c->index >= 0 ? std::to_string(c->index) : c->control;
  }
  return s;
}

// A number in these strings does not say which control it belongs to. The File menu therefore
// shows 1 to 5 twice: a menu can mix several control arrays, such as mnuDatei and mnuDateiname,
// each with its own count.
TEST_F(MenuTable, ItemsAndSeparatorsInTheirOrder) {
  const struct {
    const char* control;
    int32_t index;
    const char* children;
  } rows[] = {
      {"mnuHauptmenü", 1, "1 2 3 4 5 8 9 11 12 - 41 42 43 44 47 48 53 54 55 - 60 62 63 - 269 - 271 281 - 1 2 3 4 5 6 7 8 - 101"},
      {"mnuDatei", 1, "1 2 3 4"},
      {"mnuDatei", 60, "1 3 5 7 23 25 27"},
      {"mnuDatei", 62, "11 13 21 23"},
      {"mnuDatei", 63, "31 33 41 51 61"},
      {"mnuHauptmenü", 101, "11 19 - 30 31 32 - 41 43 - 48 51 52 - 61 - 71 73 - 81 83 85 89"},
      {"mnuBildverwaltung", 48, "1 2 3 4 - 11 12 13 14 - 31"},
      {"mnuBildverwaltung", 61, "1 2 3 4 - 11 13 15"},
      {"mnuBildverwaltung", 71, "1 3 5 7 9 11"},
      {"mnuHauptmenü", 201,
       "mnuBildAdd mnuBildSub mnuBildmul mnuBilddiv - mnuBildIntDiv mnuBildMod mnuBildGeoAdd mnuBildArctanQ mnuBildAnd "
       "mnuBildOr mnuBildmaximum mnuBildminimum - mnuAriMAdd mnuAriGAdd2 - mnuAriEinkopieren mnuAriFreistellenCol "
       "mnuAriFreistellenBin mnuAriFreistellenPro mnuAriUnterlegen - mnuAGADOperator"},
      {"mnuHauptmenü", 501,
       "mnuMittelwertfilter mnuGaußfilter mnuRestaurationstiefpässe mnuHochpässe - mnuFreieFilter - 10 20 - 30 40 - 50 60"},
      {"mnu186", 20, "11 12 13 14 15 - 21 22 23 24 25 - 31 32 33 34 35 - 41 42 43 44 45"},
      {"mnuHauptmenü", 631, "101 - 113 114 115 - 122 123 124 125 128 - 132 133 134 135 - 142 143 144 - 152 153 158"},
      {"mnuHauptmenü", 651, "11 13 15 - 81 83 85 - 101 103 105 107 109 - 121 123 125"},
      {"mnuHauptmenü", 701, "10 20 30 40 - 60 70 - 90 92 - 102 - 112"},
      {"mnuShading", 112, "10 12 18 - 20 30 40 50"},
      {"mnuHauptmenü", 801, "10 20 30 40 50 - 110 - 200 210 220 225 - 242 244 - 270 - 280 - 290"},
      {"mnuHauptmenü", 901, "10 18 20 25 30 62 64 65 66 67 77 78 80 81 83 84 85 110 112 180 190 200"},
      {"mnuExtras", 62, "17 19 25 27 31 33 51 53 61 63 64 71 72 81 91"},
      {"mnuExtras", 200,
       "mnuAktuellerTest mnuEineFrage mnuXAbort mnuSplinekoeffiziententest mnuCCTTest mnuBezierTest mnuTestReInit "
       "mnuTestEin mnuTestAus mnuTestUnterbrechen"},
      {"mnuHauptmenü", 991, "710 720 730 740 750 760 770 860 870"},
      {"mnuRegisterHaupt", -1, "11 - 21 22 - 41 42 43 49 51 - 61"},
      {"mnuPasspunktPopup", -1, "40 60 80 100 110 120 - 140 145 150 - 160 180 200 - 240 - 520"},
  };
  // A mismatch does not end the loop, so one run reports all the menus that differ.
  for (const auto& r : rows) EXPECT_EQ(childList(r.control, r.index), r.children) << r.control << " " << r.index;
  // The Geometry menu: rotations, scaling, control points, models, engines, large images.
  const MenuItem* geometry = findMenuItem("mnuHauptmenü", 601);
  ASSERT_NE(geometry, nullptr);
  std::vector<std::string> captions;
  for (const MenuItem* c : menuChildren(*geometry)) captions.push_back(c->caption);
  // Separators are children too and count here, so adding one moves the positions of everything
  // after it. The size is asserted first because the checks below index up to 37.
  ASSERT_EQ(captions.size(), 38u);
  EXPECT_EQ(captions[0], "90°-rotation and transposition");
  EXPECT_EQ(captions[8], "Pass point dialog ...");
  EXPECT_EQ(captions[11], "&Helmert (Euclidian) transformation (2 control point pairs)");
  EXPECT_EQ(captions[20], "Map projection (Transformator)");
  EXPECT_EQ(captions[31], "&Large-image algorithms");
  EXPECT_EQ(captions[37], "Reset geo coordinates");
}

// Captions and commands of items picked from every menu, worked out from the menus' tables.
TEST_F(MenuTable, ItemsSendTheirCommands) {
  // L1 is often not the item's own index: mnuRangordnungsfilter 22 sends 5, the width of its 5*5
  // window, and mnuInnenrandergänzung 40 sends 4. An index of -1 stands for a control without an
  // array. Captions are compared to the letter, with their ampersands, double blanks and trailing
  // blanks.
  const struct {
    const char* control;
    int32_t index;
    const char* caption;
    const char* command;
    const char* kind;
    int32_t L1, L3;
    double D1, D2;
    const char* T1;
  } rows[] = {
      {"mnuDatei", 2, "&Open", "Öffnen", "NEW", 0, 0, 0, 0, ""},
      {"mnuDatei", 55, "Change (Unix) Lst Cr into (Windows) CrLf", "Listen-Windows-Konvertierung", "NIL", 0, 0, 0, 0, ""},
      {"mnuHgtBilDatei", 5, "Hgt importn (many tiles)", "Hgt-Import/gekachelt", "NEW", 0, 0, 0, 0, ""},
      {"mnuDateiExit", 101, "E&xit", "Beenden", "CPX", 0, 0, 0, 0, ""},
      {"mnuBildverwaltung", 11, "&Undo", "Rückgängig", "MOV", 0, 0, 0, 0, ""},
      {"mnuPixelverortung", 42, "Pixel-is-vertex into pixel-is-centre (–½)", "Pixel hälftig umsampeln", "GEO", -1, 0, 0, 0, ""},
      {"mnuSchwarzWeissPegel", 4, "&Set light-shadow norm (-125.7=black, +127.5=white)", "SWPegelSetzen", "HDR", 0, 0, -127.5, 127.5, ""},
      {"mnuSOp", 1, "Load from  accumulator", "RegisterKopie", "NIL", 0, 0, 0, 0, ""},
      {"mnuTOp", 7, "import from &Tiff", "Tiff-TOP-Import", "NIL", 0, 0, 0, 0, ""},
      {"mnuAGADOperator", -1, "AGAD-&Operator", "AGAD", "TRI", 0, 0, 0, 0, ""},
      {"mnuBildLöschen", -1, "Clear image (fill with zero)", "ConOperator", "UNI", 0, 0, 0, 0, "CLR"},
      {"mnuRadNormieren", 3, "Transform into gouache norm (-127.5=white, 127.5=black)", "RadNormieren", "UNI", 3, 0, 0, 0, ""},
      {"mnuConSignedQuadrieren", -1, "Square preserving sign", "ConOperator", "UNI", 0, 0, 0, 0, "SIGNED-QUA"},
      {"mnuGauß33m33", -1, "Gauss 33*33", "FIR-Filter, kaskadiert", "UNI", 17, 2, 1.0 / 4294967296.0, 0, ""},
      {"mnuLaplace5m5", -1, "Laplace &5*5", "FIR-Filter", "UNI", 5, 0, 1.0 / 16, 127.5, ""},
      {"mnuMedianFilter", 11, "Median 3*3, round ", "Rangordnungsfilter", "UNI", 3, 0, 0, 0, "Median-Rounded"},
      {"mnuRangordnungsfilter", 22, "Minimum, 5*5, round", "Rangordnungsfilter", "UNI", 5, 0, 0, 0, "Minimum-Rounded"},
      {"mnuRangordnungsfilter", 35, "Maximum 33*33", "Rangordnungsfilter", "UNI", 33, 0, 0, 0, "Maximum"},
      {"mnuSegmentierungsfilter", 110, "Neighbourhood counter, 8th-environment ", "Nachbarnzähler", "UNI", 8, 0, 0, 0, ""},
      {"mnuHangneigungSobel", -1, "&Sobel gradient", "Gradientenfilter", "UNI", 0, 0, 0, 0, "SOBEL"},
      {"mnuGeoRot", 6, "Mirror axis vertical (|)", "Transponieren", "GEO", 6, 0, 0, 0, ""},
      {"mnuGeoHardyTransformationGroß", -1, "Hardy multiquadratic transformation (up to 100 points)", "Hardy/Groß", "GEO", 0, 0, 0, 0, ""},
      {"mnuGeoReset", -1, "Reset geo coordinates", "Georeset", "HD0", 0, 0, 0, 0, ""},
      {"mnuFarbe", 101, "Color separation into single bands", "Farbe trennen", "NIL", 0, 0, 0, 0, ""},
      {"mnuFarbe", 153, "XY into RGB", "XY in RGB transformieren", "UNI", 0, 0, 0, 0, ""},
      {"mnuFehlpixeljnterpolation", 16, "In &33*33 Environment", "Fehlpixelinterpolation", "UNI", 16, 0, 0, 0, ""},
      {"mnuEinzelpunktrestauration", 128, "&Weak (G128)", "Fehlpixelrestauration", "UNI", 128, 0, 0, 0, ""},
      {"mnuInnenrandergänzung", 40, "E&xtrapolieren", "Innenrandergänzung", "UNI", 4, 0, 0, 0, ""},
      {"mnuAir", 18, "Unload Aux DEM", "AirFree", "NIL", 0, 0, 0, 0, ""},
      {"mnuHLZposition", 6, "Test positions", "HLZ-Posit-Testen", "UNI", 0, 0, 0, 0, ""},
      {"mnuAussenrandergänzung", 17, "Negative half tone (-127.5000)", "Aussenrandergänzung", "ACC", 1, 0, -127.5, 0, ""},
      {"mnuAussenrandergänzung", 12, "Grey", "Aussenrandergänzung", "ACC", 6, 0, 0, 0, ""},
      {"mnuExtras", 78, "Byte change (-32768 ... 32767)", "Bytes tauschen", "UNI", 1, 0, 0, 0, ""},
      {"mnuRiesenbild", 27, "Export huge-image into Tiff", "Riesenbild zu Tiff", "NIL", 0, 0, 0, 0, ""},
      {"mnuSVG", 15, "Produce SVG map signatur with skeleton graph", "SVGInterpreter", "NEW", 1, 0, 0, 0, ""},
      {"mnuLineareAlgebra", 66, "4 channel 2x2 matrix inversion (special function)", "2x2MatInvers", "UNI", 0, 0, 0, 0, ""},
  };
  for (const auto& r : rows) {
    const MenuItem* m = findMenuItem(r.control, r.index);
    // A missing item ends the test, whereas a wrong field only marks it failed, so the remaining
    // rows are still compared.
    ASSERT_NE(m, nullptr) << r.control << " " << r.index;
    EXPECT_EQ(m->caption, r.caption) << m->id();
    EXPECT_EQ(m->command, r.command) << m->id();
    EXPECT_EQ(m->kind, r.kind) << m->id();
    EXPECT_EQ(m->L1, r.L1) << m->id();
    EXPECT_EQ(m->L3, r.L3) << m->id();
    // Exact comparison of doubles works here because the expected values, such as 1/16,
    // 1/4294967296 (two to the power of -32) and 127.5, have exact binary forms.
    EXPECT_EQ(m->D1, r.D1) << m->id();
    EXPECT_EQ(m->D2, r.D2) << m->id();
    EXPECT_EQ(m->T1, r.T1) << m->id();
  }
  EXPECT_EQ(findMenuItem("mnuHangneigungPunktweise")->T2, "NICHT INVERTIEREN");
  // The register number is the index minus 100, written with two digits: 100 gives RM00 and 114
  // gives RM14. The caption of 113 is expected without the colon that the other two have.
  EXPECT_EQ(findMenuItem("mnuRegisterU", 113)->caption, "in image RM13");
  EXPECT_EQ(findMenuItem("mnuRegisterU", 114)->caption, "in image RM14:");
  EXPECT_EQ(findMenuItem("mnuRegisterU", 100)->caption, "in image RM00:");
  // A single ampersand marks the access key and is dropped, even inside a word; a doubled one
  // stands for a real ampersand and leaves one behind.
  EXPECT_EQ(plainCaption("Image modu&lo"), "Image modulo");
  EXPECT_EQ(plainCaption("A && B"), "A & B");
}

TEST_F(MenuTable, EnabledRules) {
  // The complete set of items that depend on the test flag. It is compared exactly, so giving
  // another item this rule, or taking it from one of these, needs a change here.
  const std::set<std::string> testOnly = {
      "mnuDTEDDatei(21)",
      "mnuDTEDDatei(23)",
      "mnuGeoCubPolynomtransformation",
      "mnuGeoCubPolynomtransformationGroß",
      "mnuGeoQuartPolynomtransformation",
      "mnuGeoQuartPolynomtransformationGroß"};
  std::set<std::string> got;
  for (const MenuItem& m : menuTable())
    if (m.enabled == MenuEnabled::TestOnly) got.insert(m.id());
  EXPECT_EQ(got, testOnly);

  // Both states of the flag are tried, with -1 as the set one. Items marked Never have to stay
  // disabled in both.
  for (int16_t flag : {int16_t(0), int16_t(-1)}) {
    TestFlag = flag;
    // Called after each change of the flag and before the enabled state is asked for; the same
    // order is kept when the flag is put back after the loop.
    SUBProgramInit();
    for (const MenuItem& m : menuTable()) {
      if (m.enabled == MenuEnabled::TestOnly) {
        EXPECT_EQ(menuEnabledNow(m), flag == -1) << m.id();
      }
      if (m.enabled == MenuEnabled::Never) {
        EXPECT_FALSE(menuEnabledNow(m)) << m.id();
      }
    }
  }
  TestFlag = 0;
  SUBProgramInit();

  // Recent files: an empty slot is disabled; a filled one shows its caption.
  RecentFile[3] = "/data/relief.fix";
  // The slot is filled by hand, name and caption both. The caption puts the slot number in front
  // as access key, so slot 3 reads "&3 /data/relief.fix", while slot 4 is left untouched as the
  // empty one.
  mnuDateinameCaption[3] = RecentFileMenuCaption(3, RecentFile[3]);
  const MenuItem* third = findMenuItem("mnuDateiname", 3);
  const MenuItem* fourth = findMenuItem("mnuDateiname", 4);
  ASSERT_TRUE(third && fourth);
  EXPECT_TRUE(menuEnabledNow(*third));
  EXPECT_EQ(menuCaptionNow(*third), "&3 /data/relief.fix");
  EXPECT_FALSE(menuEnabledNow(*fourth));
}

// What a click does: the handler of the control when there is one; else the item's command,
// a command the engine does not know yet, or the note that the item is not available yet.
TEST_F(MenuTable, ClickGoesToTheHandlerElseToTheCommand) {
  // Collects the commands caught by captureCommand throughout this test. Its size is checked again
  // after later clicks, so the steps depend on their order.
  std::vector<SentCommand> sent;
  setCommandBindings({});

  // A plain command: through the engine, with the item's parameters.
  captureCommand("Rangordnungsfilter", sent);
  menuItemClick(*findMenuItem("mnuRangordnungsfilter", 22));
  ASSERT_EQ(sent.size(), 1u);
  // The item was found by index 22, but the command carries the values of its table row: window 5
  // and the rounded minimum. The cells are compared as text.
  EXPECT_EQ(sent[0].cell("L1"), "5");
  EXPECT_EQ(sent[0].cell("T1"), "Minimum-Rounded");

  // A plain command whose operation is not built: the engine reports it as not found.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  // The answer queued above is for the message box in which the engine reports the missing
  // function.
  menuItemClick(*findMenuItem("mnuAGADOperator"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Function »AGAD« not found.");
  EXPECT_EQ(FIXErrCode, 92);

  // An item that asks its parameters, without its handler and without an operation: the
  // command goes to the engine all the same.
  struct RestoreHandlers {
    // Keeps a copy of the handler list, taken before the test changes it. The destructor puts it
    // back even when a failed assertion leaves the test early, so later tests find the handlers
    // they expect.
    std::vector<std::pair<std::string, MenuHandler>> saved = menuHandlers();
    ~RestoreHandlers() { setMenuHandlers(saved); }
  } restoreHandlers;
  // Registering an empty handler makes the control count as one without a handler.
  registerMenuHandler("mnuAriGAdd2", {});
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  menuItemClick(*findMenuItem("mnuAriGAdd2"));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Function »AriGAdd2« not found.");

  // The same item once its operation is bound but its handler is missing: the operation is
  // not run with parameters nobody asked for.
  captureCommand("AriGAdd2", sent);
  menuItemClick(*findMenuItem("mnuAriGAdd2"));
  // Still the single command from the rank filter click above: although AriGAdd2 is now bound,
  // nothing was added.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(ui.statusText(), "Weighted addition: not available.");

  // An item without a command and without its handler.
  registerExtrasItem(85, {});
  // Only item 85 of the control array lost its handler, and as it has no command to fall back on,
  // the click ends in the status note.
  menuItemClick(*findMenuItem("mnuExtras", 85));
  EXPECT_EQ(ui.statusText(), "RT debugger: not available.");

  // With a handler, the handler gets the index, for every item of its control array.
  std::vector<int32_t> calls;
  // Both handlers refer to the local vector. That holds because restoreHandlers replaces them when
  // the test ends, before another test can click.
  registerMenuHandler("mnuRangordnungsfilter", [&](int32_t i) { calls.push_back(i); });
  registerMenuHandler("mnuAriGAdd2", [&](int32_t i) { calls.push_back(i); });
  menuItemClick(*findMenuItem("mnuRangordnungsfilter", 43));
  menuItemClick(*findMenuItem("mnuAriGAdd2"));
  // A control without an index passes -1 to its handler. The unchanged count of sent commands
  // shows that a handler takes the place of the command, even though both operations are bound at
  // this point.
  EXPECT_EQ(calls, (std::vector<int32_t>{43, -1}));
  EXPECT_EQ(sent.size(), 1u);

  // Disabled items, separators, submenus and the items without action do nothing.
  const size_t boxes = ui.boxes.size();
  // Box count and status text are noted first, so that the clicks below can be shown to have left
  // no trace at all.
  const std::string status = ui.statusText();
  // Covers different reasons for doing nothing: 30 is never enabled, 21 needs the test flag,
  // mnuDatei 1 only opens a submenu, mnuStatistikSh has no action, and recent file 5 is an empty
  // slot.
  for (const MenuItem* m : {findMenuItem("mnuBildverwaltung", 30), findMenuItem("mnuDTEDDatei", 21),
                            findMenuItem("mnuDatei", 1), findMenuItem("mnuDatei", 40), findMenuItem("mnuStatistikSh"),
                            findMenuItem("mnuDateiname", 5)})
    menuItemClick(*m);
  // The same check by control name and index instead of by table row, since a submenu must stay
  // without effect on this way in too.
  menuDispatch("mnuDatei", 1);  // the toolbar's "New"
  EXPECT_EQ(ui.boxes.size(), boxes);
  EXPECT_EQ(ui.statusText(), status);
  // The two calls are those recorded before the idle clicks, so none of these reached a handler
  // either.
  EXPECT_EQ(calls.size(), 2u);
}

// A menu item chosen while a command runs (the command lets events through) is refused, so
// that no command starts inside another; afterwards items work again.
TEST_F(MenuTable, ItemChosenWhileACommandRunsIsRefused) {
  std::vector<SentCommand> sent;
  setCommandBindings({});
  captureCommand("Rangordnungsfilter", sent);
  // Starts as true, so that false at the end can only come from the refused inner call.
  bool inner = true;
  // ConOperator is the command that mnuBildLöschen sends. Its bound function plays the part of a
  // running command that lets events through: it tries to start a second item from inside the
  // first.
  bindCommandRaw("ConOperator", [&](CommandCall&) {
    EXPECT_TRUE(HFUserActionBusy());
    // The lambda is the work the user action would do. When the action is refused, the lambda does
    // not run and the result is false.
    inner = HFUserAction("Median 3*3", [] { menuItemClick(*findMenuItem("mnuMedianFilter", 1)); });
  });
  putImage(0, 4, 3, 1, 1, "acc.fix");
  // The outer action still reports true, because refusing the inner one must not disturb the
  // operation already running.
  const bool ran = HFUserAction("Clear image (fill with zero)", [] { menuItemClick(*findMenuItem("mnuBildLöschen")); });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(inner);
  // Rangordnungsfilter is bound and would have been recorded, so an empty list proves that the
  // inner click never got as far as the engine.
  EXPECT_TRUE(sent.empty());
  // The whole history is searched and not just the current text, since the outer command goes on
  // after the refusal and may write a status of its own.
  bool statusSeen = false;
  for (const std::string& s : ui.statusHistory)
    statusSeen |= s == "»Median 3*3« refused: another operation is still running.";
  EXPECT_TRUE(statusSeen);
  // The busy state has to end with the outer action; otherwise each later item would be refused as
  // well.
  EXPECT_FALSE(HFUserActionBusy());
  // The very item refused before now runs and sends its one command, so the refusal came from the
  // running operation and not from the item.
  EXPECT_TRUE(HFUserAction("Median 3*3", [] { menuItemClick(*findMenuItem("mnuMedianFilter", 1)); }));
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace qlb::test
