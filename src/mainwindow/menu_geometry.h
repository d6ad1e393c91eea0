#pragma once
// The Geometry menu's handlers that ask for numbers or files: enlargement, reduction and
// different enlargement in X and Y (factors within 0.1..20, the dialog caption naming the
// interpolation mode), rotation and rotation-stretch, and the two empty target images (file
// or secondary operand). Each keeps the values of its last use for the whole run. The
// control-point model items send their command with the interpolation mode; their large-
// image forms ask the source and the target file first.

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
// Rotation by an angle of -360..360 degrees.
void mnuGeoDrehung_Click();
// Sends the enlargement in per cent, the rotation angle, and the shearing angle in the first
// extra cell of the command engine.
void mnuGeoDrehStreckung_Click();
// Asks the increasing factor in metres per kilometre (10 at first) and sends it in metres
// per metre.
void mnuZTranslation_Click();
// The large-image forms ask the source and the target file before their values (rotation
// angle 0..360). The enlargement-rotation-shearing item sends what the register item sends.
void mnuGeoDrehungGroß_Click();
void mnuGeoDrehStreckungGroß_Click();

// Installs the handlers above under their menu controls.
void registerGeometryMenuHandlers();
// The remembered values start from their defaults again.
void resetGeometryMenuMemory();

}  // namespace qlb
