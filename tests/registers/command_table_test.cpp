/*
 * Checks that keys and recipes in the command table are well formed, that the names callers send
 * lead to the right row, and that the engine turns a recipe into the arguments its operation
 * receives. A name goes through commandKey and then findCommandRow; a recipe goes through
 * parseRecipe, and squeeze calls whatever is bound to the row. Bindings are shared by the whole
 * process, so the fixture copies them before each test and puts them back afterwards, which leaves
 * a test free to replace or empty them.
 */
#include "registers/command_table.h"

#include <set>

#include "core/text.h"
#include "fix/commands.h"
#include "register_fixture.h"
#include "registers/commands.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb::test {
namespace {

class CommandTable : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    saved_ = commandBindings();
  }
  void TearDown() override {
    // By now the test body has ended, and lambdas it bound may refer to its dead locals, so the
    // old bindings must replace them before anything else runs a command.
    setCommandBindings(saved_);
    RegisterTest::TearDown();
  }
  CommandBindings saved_;
};

TEST_F(CommandTable, KeysAreUniqueSixteenCharacterKeys) {
  const auto& rows = commandTable();
  EXPECT_EQ(rows.size(), 258u);
  // First and second keys go into the same set, so a second key may not repeat another row's first
  // key either.
  std::set<std::string> keys;
  int second = 0;
  for (const CommandRow& r : rows) {
    SCOPED_TRACE(r.key);
    // Length counts characters, not bytes: "Bildmatrixgröße " has 16 characters but takes more
    // bytes in UTF-8.
    EXPECT_EQ(textLength(r.key), 16u);
    EXPECT_TRUE(keys.insert(r.key).second);
    // Compares addresses: the lookup must return the table's own row, not a copy.
    EXPECT_EQ(findCommandRow(r.key), &r);
    // A key put through commandKey again must stay as it is, so callers may send either a full
    // name or a key.
    EXPECT_EQ(commandKey(r.key), r.key);
    // A row without a second key holds an empty string, not a null pointer.
    if (*r.secondKey) {
      ++second;
      EXPECT_EQ(textLength(r.secondKey), 16u);
      EXPECT_TRUE(keys.insert(r.secondKey).second);
      EXPECT_EQ(findCommandRow(r.secondKey), &r);
    }
    EXPECT_NO_THROW(parseRecipe(r.recipe));
  }
  EXPECT_EQ(second, 5);
}

TEST_F(CommandTable, KeyOfAName) {
  // Longer names are cut after 16 characters, even when that leaves a trailing blank; shorter ones
  // are filled up with hyphens, so "Add" gets 13 of them and the empty name becomes 16.
  const std::pair<const char*, const char*> cases[] = {
      {"Add", "Add-------------"},
      {"Bildmatrixgröße ändern", "Bildmatrixgröße "},
      {"Aussenrandergänzung", "Aussenrandergänz"},
      {"Speichern unter ...", "Speichern unter "},
      {"", "----------------"},
  };
  for (auto [name, key] : cases) EXPECT_EQ(commandKey(name), key) << name;

  // Names the senders use reach their rows.
  const std::pair<const char*, const char*> sent[] = {
      {"FIR-Filter", "FIR-Filter------"},
      {"FIR-Filter, kaskadiert", "FIR-Filter, kask"},
      {"Radio engine", "RTA-Radiometriet"},
      {"RTA-Radiometrietransformator", "RTA-Radiometriet"},
      {"Split huge-image into tiles", "Riesenbild kache"},
      {"Rebuild huge-image from tiles", "Riesenbild aufba"},
      {"Huge-image data type conversion and grey value scaling", "Riesenbild konve"},
      {"RegisterKopie", "RegisterKopie---"},
      {"RegisterKopie ", "RegisterKopie---"},
      {"MONO in CMYK transfo", "MONO in CMYK tra"},
      {"MONO in CMYK transfor", "MONO in CMYK tra"},
  };
  // The expected text is the row's first key, even where the sent name begins quite differently,
  // as "Radio engine" does.
  for (auto [name, key] : sent) {
    const CommandRow* r = findCommandRow(commandKey(name));
    ASSERT_NE(r, nullptr) << name;
    EXPECT_STREQ(r->key, key) << name;
  }
  // Lookup is case-sensitive.
  EXPECT_EQ(findCommandRow(commandKey("add")), nullptr);
}

TEST_F(CommandTable, RecipeNotation) {
  // Nine items give eleven arguments, because a register with a slash yields both the matrix and
  // its number. The spelling of the number picks its type: "/4.0" gives a RealConst, "/0" an
  // IntConst. A comma inside quotes does not split an item.
  const auto a = parseRecipe("RM04/4.0, RM00/0, D1:single, 255.0f, -1, 0.0, \"A, b\"+T1, CmdParT2, FontValue");
  ASSERT_EQ(a.size(), 11u);
  EXPECT_EQ(a[0].kind, RecipeArg::Matrix);
  EXPECT_EQ(a[0].reg, 4);
  EXPECT_EQ(a[1].kind, RecipeArg::RealConst);
  EXPECT_EQ(a[1].number, 4.0);
  EXPECT_EQ(a[3].kind, RecipeArg::IntConst);
  EXPECT_EQ(a[4].kind, RecipeArg::SingleOf);
  EXPECT_EQ(a[5].kind, RecipeArg::SingleConst);
  EXPECT_EQ(a[5].number, 255.0);
  EXPECT_EQ(a[6].kind, RecipeArg::IntConst);
  EXPECT_EQ(a[6].number, -1);
  EXPECT_EQ(a[7].kind, RecipeArg::RealConst);
  EXPECT_EQ(a[8].kind, RecipeArg::TextPlusT1);
  EXPECT_EQ(a[8].text, "A, b");
  EXPECT_EQ(a[9].kind, RecipeArg::Cell);
  EXPECT_EQ(a[10].kind, RecipeArg::Global);
  EXPECT_TRUE(parseRecipe("").empty());
  // Rejected are a register 44, a number after the slash that differs from the register, and a
  // quote that is never closed.
  EXPECT_THROW(parseRecipe("RM44/44"), std::invalid_argument);
  EXPECT_THROW(parseRecipe("RM04/5"), std::invalid_argument);
  EXPECT_THROW(parseRecipe("\"open"), std::invalid_argument);
}

// Every row, sent through the engine, hands its operation the arguments of its recipe.
TEST_F(CommandTable, EveryRowHandsOnItsRecipe) {
  // Cells of subsystems that do not exist yet get stand-ins for this test.
  float fir[34][34] = {};
  std::string fontName = "REDIS";
  int32_t fontSize = 20;
  uint8_t fontSpacing = 100;
  float fontValue[33] = {};
  int32_t position[2] = {0, 0};
  double rotation = 0, kappa = 0;
  std::vector<std::string> standIns;
  // Registers a cell only if the name is still free and remembers it, so that the clean-up removes
  // no global that a subsystem registered itself.
  auto standIn = [&](const std::string& name, auto* cell) {
    if (!commandGlobal(name)) {
      registerCommandGlobal(name, cell);
      standIns.push_back(name);
    }
  };
  standIn("FIRMatrix", &fir);
  standIn("FontName", &fontName);
  standIn("FontSize", &fontSize);
  standIn("FontSpacing", &fontSpacing);
  standIn("FontValue", &fontValue);
  standIn("RAFTestPosition", &position);
  standIn("RAFTestRotation", &rotation);
  standIn("RAFTestKappa", &kappa);

  // One request serves all rows, and the lambda compares the addresses of its fields with what the
  // operation gets; the engine must therefore pass on the caller's own cells, not copies.
  CommandRequest req;
  int rowsChecked = 0;
  for (const CommandRow& row : commandTable()) {
    SCOPED_TRACE(row.key);
    const std::vector<RecipeArg> recipe = parseRecipe(row.recipe);
    int calls = 0;
    bindCommandRaw(row.key, [&](CommandCall& c) {
      ++calls;
      // A failed ASSERT leaves only the lambda, which keeps the loop below from asking for
      // arguments that are not there.
      ASSERT_EQ(c.size(), recipe.size());
      for (size_t i = 0; i < recipe.size(); ++i) {
        const RecipeArg& a = recipe[i];
        SCOPED_TRACE(i);
        switch (a.kind) {
          case RecipeArg::Matrix: EXPECT_EQ(&c.get<FIXMatrix>(i), &RMMatrix(a.reg)); break;
          case RecipeArg::IntConst: EXPECT_EQ(c.get<int32_t>(i), a.number); break;
          case RecipeArg::RealConst: EXPECT_EQ(c.get<double>(i), a.number); break;
          case RecipeArg::SingleConst: EXPECT_EQ(c.get<float>(i), static_cast<float>(a.number)); break;
          case RecipeArg::TextConst: EXPECT_EQ(c.get<std::string>(i), a.text); break;
          case RecipeArg::TextPlusT1: EXPECT_EQ(c.get<std::string>(i), a.text + req.T1); break;
          case RecipeArg::SingleOf:
            EXPECT_EQ(c.get<float>(i), static_cast<float>(a.text == "D1" ? req.D1 : req.D2));
            break;
          case RecipeArg::Global: EXPECT_EQ(c.cellAddress(i), commandGlobal(a.text)); break;
          case RecipeArg::Cell: {
            const std::string& n = a.text;
            // Cells differ in type, so they are compared as untyped addresses. A name not listed
            // here is compared with CmdParT3.
            const void* want = n == "Command" ? static_cast<void*>(&req.Command)
                             : n == "L1" ? static_cast<void*>(&req.L1)
                             : n == "L2" ? static_cast<void*>(&req.L2)
                             : n == "L3" ? static_cast<void*>(&req.L3)
                             : n == "L4" ? static_cast<void*>(&req.L4)
                             : n == "D1" ? static_cast<void*>(&req.D1)
                             : n == "D2" ? static_cast<void*>(&req.D2)
                             : n == "T1" ? static_cast<void*>(&req.T1)
                             : n == "T2" ? static_cast<void*>(&req.T2)
                             : n == "CmdParD1" ? static_cast<void*>(&CmdParD1)
                             : n == "CmdParD2" ? static_cast<void*>(&CmdParD2)
                             : n == "CmdParD3" ? static_cast<void*>(&CmdParD3)
                             : n == "CmdParD4" ? static_cast<void*>(&CmdParD4)
                             : n == "CmdParT1" ? static_cast<void*>(&CmdParT1)
                             : n == "CmdParT2" ? static_cast<void*>(&CmdParT2)
                             : static_cast<void*>(&CmdParT3);
            const void* got = c.cellAddress(i);
            EXPECT_EQ(got, want) << n;
            break;
          }
        }
      }
    });
    req.Command = row.key;
    // This kind loads no operands and asks no questions, so no row needs a scripted answer.
    req.Kind = "NIL";
    req.L1 = 11;
    req.L2 = 12;
    req.L3 = 13;
    req.L4 = 14;
    req.D1 = 1.5;
    req.D2 = -2.25;
    req.T1 = "t1";
    req.T2 = "t2";
    squeeze(req);
    // Without this count a row whose operation was never called would pass, since the argument
    // checks sit inside the lambda.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(FIXErrCode, 0);
    ++rowsChecked;
  }
  EXPECT_EQ(rowsChecked, 258);
  for (const std::string& n : standIns) unregisterCommandGlobal(n);
}

// Every command of the Fix library and of the registers reaches its operation once the two
// subsystems have bound theirs; none answers "not found".
TEST_F(CommandTable, BindingsOfThisSubsystemAndTheFixLibrary) {
  // Starts from nothing, so a binding left from earlier cannot hide a command the two subsystems
  // fail to bind.
  setCommandBindings({});
  registers::registerCommands();
  fix::registerCommands(commandBinder);
  int rows = 0;
  for (const CommandRow& row : commandTable()) {
    if (row.subsystem != 2 && row.subsystem != 3) continue;
    ++rows;
    EXPECT_TRUE(boundCommand(row.key)) << row.key << " " << row.operation;
  }
  // Guards against a filter that matches too few rows and so checks next to nothing.
  EXPECT_EQ(rows, 29);
  EXPECT_EQ(commandTable().size(), 258u);
}

// Never called: only the parameter lists of these two matter, as bindCommand checks them against
// the row when binding.
void takesWrongTypes(double, double) {}
void takesTooFew(int32_t) {}

TEST_F(CommandTable, SignatureCheck) {
  EXPECT_THROW(bindCommand("RegisterKopie", &takesWrongTypes), std::logic_error);
  EXPECT_THROW(bindCommand("RegisterKopie", &takesTooFew), std::logic_error);
  // A name that leads to no row is refused with the same exception type as a wrong signature.
  EXPECT_THROW(bindCommand("No such command", &takesTooFew), std::logic_error);
  EXPECT_NO_THROW(bindCommand("RegisterKopie", &DIPRegCopyByNumber));
}

}  // namespace
}  // namespace qlb::test
