#pragma once
// The twelve general options: their labels, choice texts, defaults and help sentences, the
// operations on them, and the model of the options window QFSHOOPT.
//
// The option values are the globals of core/globals.h; the window changes them at
// once, so that their users see a change while the window is still open, and takes them
// back from the copy it made on opening when the user aborts or resets.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"

namespace qlb {

inline constexpr int kOptionCount = 12;

// One option, numbered 1 .. 12 in the window's order.
struct OptionInfo {
  int32_t* global;
  const char* label;         // the label in the window
  int32_t choices;           // values run 1 .. choices
  int32_t defaultValue;
  const char* helpSentence;  // first line of the help box
};
// Option n (1 .. 12).
const OptionInfo& optionInfo(int n);

// The choice texts: OptChoiceTexts[n][v] is the text of value v of option n (both from 1;
// element 0 of each level is unused). Filled by HPOptTextsInit.
extern std::array<std::vector<std::string>, kOptionCount + 1> OptChoiceTexts;
void HPOptTextsInit();
// The choice text of value v of option n; empty for a value outside the option's range.
std::string optionChoiceText(int n, int32_t v);

// Sets the twelve options to their defaults and writes the platform line to the status
// field. (The window moves its controls itself.)
void HPOptDefaults();

// Brings every option outside 1 .. its number of choices back to its default (a store
// written by another version, or edited by hand, may hold anything).
void HPOptRangeCheck();

// PLTJournalSize from OptPunPagLen: 1, 2, 3 give 1,000,000, 4,000,000, 16,000,000; any
// other value leaves it.
void HPOptJournalSizeSet();

// The command "SetOptGeoTarMod": mode 1, 2 or 3 becomes OptGeoTarMod and the status field
// names the mode; any other mode leaves the option as it is.
void SUBOptSetGeoTarMod(int32_t mode);

// The text of the help box of option n and its title.
std::string optionHelpTitle(int n);
std::string optionHelpText(int n);

// ---- the options window -------------------------------------------------------------------
class OptionsWindowModel {
 public:
  static constexpr const char* kCaption = "Quelba - general options";

  // The texts the window shows, indexed 1 .. 12 (element 0 unused).
  std::array<std::string, kOptionCount + 1> Label;
  std::array<std::string, kOptionCount + 1> Text;        // value field
  std::array<std::string, kOptionCount + 1> Kommentar;   // choice text
  // The up-down controls: range and value.
  std::array<int32_t, kOptionCount + 1> UpDownMin{};
  std::array<int32_t, kOptionCount + 1> UpDownMax{};
  std::array<int32_t, kOptionCount + 1> UpDownValue{};
  // The option values when the window opened.
  std::array<int32_t, kOptionCount + 1> OptEntryValues{};

  // Called after the texts changed (the window repaints).
  std::function<void()> Repaint;

  // Opening: OptionInit, then OptionShow.
  void open();
  // An up or down click on row n; the control keeps within its range.
  void upClick(int n);
  void downClick(int n);
  // The buttons. Each returns true when the window is to close.
  bool abortClicked();     // "Abort" and Esc
  bool resetClicked();     // "Reset"
  bool defaultClicked();   // "&Default"
  bool continueClicked();  // "C&ontinue" and the window's close box
  // "Help" of row n: the help box.
  void helpClicked(int n);

  // The public procedure run on opening: labels, up-down ranges and values, entry copy.
  void OptionInit();

 private:
  void OptionShow();
  void OptionRestore();
  void upDownChange(int n);
  void moveUpDownsToOptions();
};

}  // namespace qlb
