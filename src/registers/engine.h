#pragma once
// The command engine: every operation runs through squeeze by its command name. Around the
// operation the engine writes the status texts, offers to save a changed accumulator, keeps
// the undo copy of the accumulator in RM04, loads a missing secondary or tertiary operand,
// releases what it loaded and the scratch registers, reports the outcome, sets the
// accumulator's flags and asks for a redraw.

#include <cstdint>
#include <functional>
#include <string>

namespace qlb {

// Further parameters that senders leave here just before they call the engine.
extern double CmdParD1, CmdParD2, CmdParD3, CmdParD4;
extern std::string CmdParT1, CmdParT2, CmdParT3;

// The target geometry construction mode of the options (1 to 3; with 2 a command of
// operand kind "GEO" loads the secondary operand as its target geometry). The main window,
// which keeps the options, installs it at start-up; without it the mode is 1.
extern std::function<int32_t()> SqueezeGeoTargetMode;

// -1 while RM08 / RM09 holds an image that the engine loaded for the running command.
extern int16_t RMSopAutoLoaded;
extern int16_t RMTopAutoLoaded;

// Start-up values of the engine's globals.
void resetEngine();

// Runs one command. The outcome is left in FIXErrCode (0 success, 91 cancelled, 90 aborted,
// other codes failures) and the status field. An operation may write back into the
// parameters.
void squeeze(std::string& Command, std::string& Kind, int32_t& L1, int32_t& L2, int32_t& L3,
             int32_t& L4, double& D1, double& D2, std::string& T1, std::string& T2);

// The parameters of one command in one record, for senders that keep them together.
struct CommandRequest {
  std::string Command;
  std::string Kind;
  int32_t L1 = 0, L2 = 0, L3 = 0, L4 = 0;
  double D1 = 0, D2 = 0;
  std::string T1, T2;
};
void squeeze(CommandRequest& r);
// Convenience for senders with plain values.
void runCommand(std::string command, std::string kind, int32_t L1 = 0, int32_t L2 = 0,
                int32_t L3 = 0, int32_t L4 = 0, double D1 = 0, double D2 = 0, std::string T1 = "",
                std::string T2 = "");

// True while a command runs (the window refuses menus, buttons and new commands then).
bool squeezeBusy();
// Number of commands started so far (refused ones not counted); lets a window tell
// whether a command may have changed the accumulator since it looked.
uint64_t squeezeRuns();

}  // namespace qlb
