/*
 * Five menu clicks share one path here: a constant Item describes the dialog and the command, a
 * Memory holds the values that survive between clicks, and ask() joins the two. It fills the
 * memory on first use, shows the integer dialog, and on confirmation sends one "BIN" command
 * carrying the three values. Each item has its own Memory, so changing the opacity of one
 * broadening leaves the other's untouched.
 */
#include "mainwindow/menu_overlay.h"

#include <cstdint>

#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

// The minimum stands last because it defaults to 0: {"Durability in % (100=full)", 100, 50, 25}
// means at most 100, first 50, at least 25.
struct Row {
  const char* label;
  int32_t max;
  int32_t first;
  int32_t min = 0;
};

struct Item {
  const char* caption;
  const char* text;
  const char* command;
  Row rows[3];
};

// The values one item remembers between clicks.
struct Memory {
  bool initialised = false;
  int32_t value[4] = {};
};

constexpr Row kWidth = {"Broadening pixel", 20, 2};
constexpr Row kOpacity = {"Opacity in % (100=full)", 100, 50};
constexpr Row kDurability = {"Durability in % (100=binary)", 100, 50};
// Fills the places of an item with fewer than three values; its range 0 .. 0 starts the value at
// 0, so the foreground copy first sends 50, 0, 0.
constexpr Row kUnused = {"", 0, 0};

const Item kForeground = {"Foreground copy", "Weight, 0=full transparent, 100=full opaque ...", "Einkopieren",
                          {{"Weight in % ", 100, 50}, kUnused, kUnused}};
const Item kBackground = {"Background copy", "Amplify too less foreground values with ...", "Unterlegen",
                          {{"Percent (0=no 25=1/4)", 25, 50}, kUnused, kUnused}};
const Item kMulticolor = {"Multicolor broadening", "Width, opacity and durability ...", "Freistellen/Farbe",
                          {kWidth, kOpacity, kDurability}};
const Item kBlackWhite = {"Black-white broadening", "Width, opacity and durability ...",
                          "Freistellen/Schwarz-weiß", {kWidth, kOpacity, kDurability}};

const Item kIntelligent = {"Intelligent broadening", "Width, minimal grey value difference and durability ...",
                           "Freistellen/Pro",
                           {kWidth, {"Min. difference in % ", 100, 50}, {"Durability in % (100=full)", 100, 50, 25}}};

Memory foreground, background, multicolor, blackWhite, intelligent;

// The dialog works directly on the remembered values, so a confirmed entry is what the next click
// offers.
void ask(const Item& item, Memory& m) {
  if (!m.initialised) {
    for (int i = 0; i < 3; ++i) m.value[i] = item.rows[i].first;
    m.value[3] = 0;
    m.initialised = true;
  }
  const Row* r = item.rows;
  int16_t abortFlag = 0;
  // The dialog takes four rows, but an Item has three; the fourth is passed with an empty label
  // and the range 0 .. 0, and its value is not sent.
  QLBDialogInt4(item.caption, item.text, r[0].label, r[0].min, r[0].max, m.value[0], r[1].label, r[1].min, r[1].max,
                m.value[1], r[2].label, r[2].min, r[2].max, m.value[2], "", 0, 0, m.value[3], abortFlag);
  if (abortFlag == -1) return;
  CommandRequest request{item.command, "BIN", m.value[0], m.value[1], m.value[2], 0, 0, 0, "", ""};
  sendMenuCommand(request);
}

}  // namespace

void mnuAriEinkopieren_Click() { ask(kForeground, foreground); }
void mnuAriUnterlegen_Click() { ask(kBackground, background); }
void mnuAriFreistellenCol_Click() { ask(kMulticolor, multicolor); }
void mnuAriFreistellenBin_Click() { ask(kBlackWhite, blackWhite); }
void mnuAriFreistellenPro_Click() { ask(kIntelligent, intelligent); }

void registerOverlayMenuHandlers() {
  registerMenuHandler("mnuAriEinkopieren", [](int32_t) { mnuAriEinkopieren_Click(); });
  registerMenuHandler("mnuAriUnterlegen", [](int32_t) { mnuAriUnterlegen_Click(); });
  registerMenuHandler("mnuAriFreistellenCol", [](int32_t) { mnuAriFreistellenCol_Click(); });
  registerMenuHandler("mnuAriFreistellenBin", [](int32_t) { mnuAriFreistellenBin_Click(); });
  registerMenuHandler("mnuAriFreistellenPro", [](int32_t) { mnuAriFreistellenPro_Click(); });
}

// Clearing the flag is what counts: the next ask() then reloads the first-use values from the
// item's rows.
void resetOverlayMenuMemory() { foreground = background = multicolor = blackWhite = intelligent = Memory{}; }

}  // namespace qlb
