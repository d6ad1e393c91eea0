#pragma once
// The Contour lines menu: one to four equidistances (items 10 to 40), single contour lines
// (50), norm contours (110), the contour numbers' font selection (200) and configuration
// (210) windows, shown without waiting, the contour numbers' copy into lines with skirts
// (242) and colouring (244), elevation colours (270) and the submenu of contour lines with
// shadow. Each dialog item asks its values and sends one command; an aborted dialog sends
// nothing, but the values it gives back are kept, as every dialog of the menu keeps them for
// the whole run. The items of later operations go on to the menu table's default click.

#include <cstdint>

namespace qlb {

// The equidistances the equidistance dialogs and the contour-number position search share,
// so that a value entered in one of them is proposed by the others; each flag is -1 once
// its equidistance has had its default (100, 20, 5, 1), 0 before.
extern double Aqu1, Aqu2, Aqu3, Aqu4;
extern int16_t Aqu1IsInitialized, Aqu2IsInitialized, Aqu3IsInitialized, Aqu4IsInitialized;

void mnuHöhenlinien_Click(int32_t index);
// The submenu "Contour lines with shadow": the equidistance dialog first, then the command of
// the item (11 black-grey, 13 black-white, 15 by filter, 17 thick and thin).
void mnuHöhenlinienU_Click(int32_t index);

void ContourLines1Dialog();
void ContourLines2Dialog();
void ContourLines3Dialog();
void ContourLines4Dialog();
void SingleContourLinesDialog();
void NormContoursDialog();
// Item 210: the configuration window of the contour-number search, without waiting.
void ContourNumberConfigShow();
// Item 220: the four equidistances of the contour-number search (a 0 leaves that one out).
void ContourNumberSearchDialog();

// Installs the handler under the menu's control array.
void registerContourMenuHandlers();
// The equidistances, their flags and the remembered values start from 0 and the defaults.
void resetContourMenuMemory();

}  // namespace qlb
