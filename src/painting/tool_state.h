#pragma once
// The mouse-tool state of the main picture that the main window's toolbar, register panel and
// status timer read and write: the current tool, the names and usage hints of all tools, and
// the flags of the painting-tools window.

#include <array>
#include <cstdint>
#include <string>

namespace qlb {

inline constexpr int32_t kToolCount = 119;  // tool indexes 0 .. 118

// The current mouse tool: 0 output tool, 1 pointer tool, 99 tools off, others painting tools.
extern int32_t ToolMode;
extern std::array<std::string, kToolCount> ToolNames;
extern std::array<std::string, kToolCount> ToolHints;
// Name and hint of the current tool.
extern std::string ToolModeName;
extern std::string ToolModeHint;

extern int16_t PNTWindowOpen;     // -1 while the painting-tools window is open
extern int16_t PNTRedrawPending;  // -1 when painting changed the accumulator and its display is due

// Start-up state: the tool table filled, tool 0 current, the flags cleared.
void resetToolState();

}  // namespace qlb
