#pragma once
// The Geometry menu's projection engine items: each asks its files in order (a non-zero
// code after a file dialog, a cancel or an empty name, ends the handler without a command),
// puts the files bound for the command engine's text cells there just before the command,
// and sends one command. The Transformator sends the interpolation mode OptGeoIntMod and
// takes back the mode the engine clamped.

namespace qlb {

void mnuGeoRTATransform_Click();
// The differentiators and the direct transformator and generator first ask their values
// (type and map scale number, or steps per pixel); confirmed values are offered again, the
// type as the engine took it.
void mnuGeoRTADifferentiator_Click();
void mnuGeoRTADirecttransform_Click();
void mnuGeoRTADirectGen_Click();
void mnuGeoRTADirectDifferentiator_Click();
// The direct translator sends the interpolation mode and takes back the clamped one; the
// large-image direct generator and translator items ask their files only.
void mnuGeoRTADirectTranslator_Click();
void mnuGeoRTADirectGenGroß_Click();
void mnuGeoRTADirectGenZweibildGroß_Click();
void mnuGeoRTADirectTranslatGroß_Click();
void mnuGeoRTADirectTranslatZweibildGroß_Click();
// The values of the items back to their first-use defaults.
void resetProjectionMenuMemory();
void mnuGeoRTAGen_Click();
void mnuGeoRTATranslat_Click();
// The large-image items ask their files only; the translators send the interpolation mode.
void mnuGeoRTAGenGroß_Click();
void mnuGeoRTAGenZweibildGroß_Click();
void mnuGeoRTATranslatGroß_Click();
void mnuGeoRTATranslatZweibildGroß_Click();
// Asks steps and frame format (kept for the run once every dialog was confirmed), the
// program and the root of the frame names, whose filter follows the format.
void mnuGeoRTAAnime_Click();

// Installs the handlers above under their menu controls, and the RT debugger's message line
// as the one the engines write.
void registerProjectionMenuHandlers();

}  // namespace qlb
