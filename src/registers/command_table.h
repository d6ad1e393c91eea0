#pragma once
// The command table: the vocabulary of the command engine as data. Each row has its
// 16-character key (a few rows a second key), the operand kinds the senders give, the
// operation's name, the subsystem that owns it and the argument recipe, written as the
// engine hands the arguments on:
//   RM04/4     the matrix of register 4 and the number 4
//   RM04/4.0   the matrix of register 4 and the number 4 as a real
//   L1..L4 D1 D2 T1 T2 Command CmdParD1..4 CmdParT1..3   the engine's cells, by reference
//   D1:single  D1 converted to a 32-bit real
//   12, -1, 0.0, 255.0f, "text"   constants (integer, real, 32-bit real, text)
//   "text"+T1  a text constant followed by T1
//   any other name   a global cell that its owning subsystem registers
//
// Subsystems bind the operations they own (one registerCommands() each); the engine calls
// the bound operation with the arguments of the recipe. A key without an operation is
// reported by the engine as not found.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

struct CommandRow {
  const char* key;        // 16 characters, padded with "-"
  const char* secondKey;  // "" or a further key of the same row
  const char* kinds;      // operand kinds the senders give ("" when none sends it)
  const char* operation;  // name of the operation
  int subsystem;          // owner of the operation
  const char* recipe;     // arguments, as described above
};

// All rows, in table order.
const std::vector<CommandRow>& commandTable();

// The lookup key of a command name: the name followed by "-" characters, cut to 16
// characters (code points, not bytes).
std::string commandKey(std::string_view name);
// The row whose key or second key equals key; nullptr when none.
const CommandRow* findCommandRow(const std::string& key);

// ---- argument recipes -----------------------------------------------------------------------
struct RecipeArg {
  enum Kind {
    Matrix,      // reg: the register's matrix
    IntConst,    // number
    RealConst,   // number
    SingleConst, // number
    TextConst,   // text
    TextPlusT1,  // text followed by T1
    Cell,        // text: L1..L4, D1, D2, T1, T2, Command, CmdParD1..4, CmdParT1..3
    SingleOf,    // text: D1 or D2 converted to a 32-bit real
    Global,      // text: a registered global cell
  };
  Kind kind = IntConst;
  int32_t reg = 0;
  double number = 0;
  std::string text;
};
// Parses a recipe; an unreadable item raises std::invalid_argument.
std::vector<RecipeArg> parseRecipe(std::string_view recipe);

// ---- global cells that recipes name --------------------------------------------------------
void registerCommandGlobalRaw(const std::string& name, void* cell, std::type_index type);
template <class T>
void registerCommandGlobal(const std::string& name, T* cell) {
  registerCommandGlobalRaw(name, cell, typeid(T));
}
// The registered cell of a name; nullptr when none.
void* commandGlobal(const std::string& name);
void unregisterCommandGlobal(const std::string& name);

// ---- the arguments of one call ---------------------------------------------------------------
// The engine's parameter cells, which the recipe's cell names refer to.
struct CommandCells {
  std::string* Command;
  int32_t* L[4];
  double* D[2];
  std::string* T[2];
};

class CommandCall {
 public:
  CommandCall(const std::vector<RecipeArg>& recipe, const CommandCells& cells);
  size_t size() const { return slots_.size(); }
  // The cell argument i refers to; nullptr for a constant.
  const void* cellAddress(size_t i) const { return slots_.at(i).cell; }
  // Argument i as a T: a cell of exactly that type by reference, or a constant converted
  // to T (held for the length of the call). Another type raises std::logic_error.
  template <class T>
  T& get(size_t i) {
    Slot& s = slots_.at(i);
    if (s.cell) {
      if (s.type != std::type_index(typeid(T))) mismatch(i, typeid(T).name());
      return *static_cast<T*>(s.cell);
    }
    if constexpr (std::is_arithmetic_v<T>) {
      if (!s.isText) {
        if (!s.temp.has_value() || s.temp.type() != typeid(T)) s.temp = convertNumber<T>(s.number);
        return std::any_cast<T&>(s.temp);
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (s.isText) {
        if (!s.temp.has_value()) s.temp = s.text;
        return std::any_cast<T&>(s.temp);
      }
    }
    mismatch(i, typeid(T).name());
  }

 private:
  struct Slot {
    void* cell = nullptr;
    std::type_index type = typeid(void);
    bool isText = false;
    double number = 0;
    std::string text;
    std::any temp;
  };
  template <class T>
  static T convertNumber(double v);
  [[noreturn]] void mismatch(size_t i, const char* wanted) const;
  std::vector<Slot> slots_;
};

// ---- bindings -------------------------------------------------------------------------------
using CommandOperation = std::function<void(CommandCall&)>;

// Binds the operation of the row with this key (a key or a command name). An unknown key
// raises std::logic_error.
void bindCommandRaw(const std::string& keyOrName, CommandOperation op);
// Binds a function; its parameters must match the row's recipe in number and type, else
// std::logic_error (a fault of the program, found at start-up).
template <class... P>
void bindCommand(const std::string& keyOrName, void (*fn)(P...));
// bindCommand as an object, handed to a subsystem below the engine that binds its
// operations without including this table: fix::registerCommands(commandBinder).
inline constexpr auto commandBinder = [](const std::string& keyOrName, auto fn) { bindCommand(keyOrName, fn); };
// The bound operation of a key; nullptr when none.
const CommandOperation* boundCommand(const std::string& key);
// All bindings (for tests, which replace operations by probes and restore them).
using CommandBindings = std::map<std::string, CommandOperation>;
CommandBindings commandBindings();
void setCommandBindings(CommandBindings bindings);

// Checks a function's parameter types against a row's recipe; raises std::logic_error.
void checkCommandSignature(const CommandRow& row, const std::vector<std::type_index>& params,
                           const std::vector<bool>& arithmetic);

// ---- implementation details -----------------------------------------------------------------
template <class T>
T CommandCall::convertNumber(double v) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(static_cast<int64_t>(v));  // the table's integer constants are small
  } else {
    return static_cast<T>(v);
  }
}

template <class... P>
void bindCommand(const std::string& keyOrName, void (*fn)(P...)) {
  const CommandRow* row = findCommandRow(commandKey(keyOrName));
  if (!row) throw std::logic_error("no command row for " + keyOrName);
  checkCommandSignature(*row, {std::type_index(typeid(std::remove_cvref_t<P>))...},
                        {std::is_arithmetic_v<std::remove_cvref_t<P>>...});
  bindCommandRaw(keyOrName, [fn](CommandCall& c) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      fn(c.get<std::remove_cvref_t<P>>(I)...);
    }(std::index_sequence_for<P...>{});
  });
}

}  // namespace qlb
