#pragma once
// Binds the header commands, undo, dump windows and image-parameter operations (size,
// bands, transposition, 2x2 inversion) in the command table.

namespace qlb::registers {
void registerImageParamCommands();
}  // namespace qlb::registers
