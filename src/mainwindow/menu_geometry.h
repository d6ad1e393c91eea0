#pragma once
// The Geometry menu's handlers that ask for numbers or files: enlargement, reduction and
// different enlargement in X and Y (factors within 0.1..20, the dialog caption naming the
// interpolation mode), and the two empty target images (file or secondary operand). Each
// keeps the values of its last use for the whole run.

#include <cstdint>
#include <string>

namespace qlb {

// The display text of an interpolation mode in dialog captions; empty outside 1..4.
std::string geometryModeCaption(int32_t mode);

void mnuGeoVergrößern_Click();
// Sends the reciprocal of the reduction factor entered.
void mnuGeoVerkleinern_Click();
void mnuGeoVergrößernXY_Click();
// Asks the target file first, then size and bands.
void mnuGeoLeerbilddatei_Click();
void mnuGeoLeerbild_Click();

// Installs the handlers above under their menu controls.
void registerGeometryMenuHandlers();
// The remembered values start from their defaults again.
void resetGeometryMenuMemory();

}  // namespace qlb
