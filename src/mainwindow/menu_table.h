#pragma once
// The menus of the main window as one table: the menu bar's twelve menus and the two popup
// menus, every entry with its control, index, caption, enabled rule and what a click does.
// The Qt menu builder and the tests read the same table.
//
// The table is flat, in display order, and each entry carries its depth: an entry belongs to
// the nearest entry before it with a depth one less (as in a form's menu editor).
//
// A click goes to the handler registered under the entry's control (one handler per control
// array, given the entry's index). Without a handler, an entry whose action is a plain
// command sends that command; an entry whose handler asks parameters or acts itself sends its
// command all the same while no operation is bound to it, so that the engine reports it as
// not found; otherwise the status field says that the item is not available yet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlb {

enum class MenuEnabled : uint8_t {
  Always,
  Never,       // disabled in the form
  TestOnly,    // enabled while the test-only items are (HFTestItemsEnabled)
  RecentFile,  // a recent-file item: enabled while its slot holds a name
  ControlPoint,  // a control-point command: enabled as the control-point window says
};

enum class MenuAction : uint8_t {
  None,     // a menu heading, a submenu, a separator, or an item without action
  Command,  // sends the entry's command with the entry's constant parameters
  Handler,  // the handler of its subsystem asks parameters or acts; `command` is what it sends
};

struct MenuItem {
  uint8_t depth = 0;         // 0: a menu of the menu bar or a popup menu
  std::string control;       // control (array) name; empty for unnamed separators
  int32_t index = -1;        // index in the control array; -1 for a single control
  std::string caption;       // with its "&" access key; "-" for a separator
  MenuEnabled enabled = MenuEnabled::Always;
  MenuAction action = MenuAction::None;
  bool popup = false;        // a hidden popup menu (depth 0 only)
  // The command (empty when the item sends none) and its constant parameters.
  std::string command;
  std::string kind;
  int32_t L1 = 0, L2 = 0, L3 = 0, L4 = 0;
  double D1 = 0, D2 = 0;
  std::string T1, T2;

  bool isSeparator() const { return caption == "-"; }
  // "mnuDatei(2)", or the control name for a single control.
  std::string id() const;
};

// The whole table, in display order.
const std::vector<MenuItem>& menuTable();
// Entries of the menu bar (depth 0, not popup), in order.
std::vector<const MenuItem*> mainMenus();
// The entry of a control and index; nullptr when none.
const MenuItem* findMenuItem(const std::string& control, int32_t index = -1);
// Position of an entry in the table.
size_t menuPosition(const MenuItem& item);
// The direct children of an entry, in order.
std::vector<const MenuItem*> menuChildren(const MenuItem& parent);
// True when an entry has children (a menu or submenu).
bool menuHasChildren(const MenuItem& item);
// The caption without its access-key marks ("&&" stays one "&").
std::string plainCaption(const std::string& caption);

// The caption shown now (the recent-file items show the names of the recent files).
std::string menuCaptionNow(const MenuItem& item);
// Whether the entry is enabled now.
bool menuEnabledNow(const MenuItem& item);

// ---- handlers ------------------------------------------------------------------------------
// The click handler of a control array; it receives the entry's index (-1 for a single control).
using MenuHandler = std::function<void(int32_t index)>;
// Installs (or, with an empty function, removes) the handler of a control.
void registerMenuHandler(const std::string& control, MenuHandler handler);
const MenuHandler* menuHandler(const std::string& control);
// All handlers, for tests that replace some and restore them afterwards.
std::vector<std::pair<std::string, MenuHandler>> menuHandlers();
void setMenuHandlers(std::vector<std::pair<std::string, MenuHandler>> handlers);

// Carries out a click on an entry as described above. Disabled entries, separators and
// submenus do nothing. Callers that come from the user go through HFUserAction first.
void menuItemClick(const MenuItem& item);
// What an entry does when its control has no handler (or its handler leaves the entry to
// the table): sends its plain command, or reports it as not found or not available.
void menuItemDefaultClick(const MenuItem& item);
// The click handler of a control called with an index, as the toolbar does (the entry of
// that control and index stands in when no handler is installed).
void menuDispatch(const std::string& control, int32_t index);

// HFShowPopupMenu (core/platform.h) shows one of the popup menus of the table.

// Sends the entry's command with its constant parameters, as every menu command is sent
// (sendMenuCommand of the menu handlers).
void sendMenuCommand(const MenuItem& item);

}  // namespace qlb
