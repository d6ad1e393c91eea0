#pragma once
// What the menu handlers share: the one way they send a command (the request goes to the
// command engine, squeeze, with the CmdPar cells the handler filled just before; a test can
// put a recorder in the engine's place to see exactly what a handler sends), the report of
// an item whose window is missing, and the picture of the main window's picture area.

#include <cstdint>
#include <functional>
#include <string>

#include "core/platform.h"
#include "registers/engine.h"

namespace qlb {

void sendMenuCommand(CommandRequest request);
// The same; the request shows afterwards what the operation wrote back into its parameters.
void sendMenuCommandInPlace(CommandRequest& request);
// The same for a command whose other parameters are 0 or empty.
void sendMenuCommand(const char* command, const char* kind, int32_t L1 = 0, int32_t L2 = 0,
                     double D1 = 0, double D2 = 0);

// Replaces the engine as the receiver of menu commands; an empty function restores it.
using MenuCommandSender = std::function<void(CommandRequest&)>;
void setMenuCommandSender(MenuCommandSender sender);

// Writes "<caption>: not available." to the status field: the item's window or service is
// not part of this build.
void reportNotAvailable(const std::string& caption);

// The top-left width x height pixels of the picture area's bitmap (the display image), each
// side limited to the bitmap.
PictureImage displayPicture(int32_t width, int32_t height);

}  // namespace qlb
