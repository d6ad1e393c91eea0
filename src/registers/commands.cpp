/*
 * Connects the command names of the image registers and the File menu to their functions, and
 * stops with std::logic_error at the first name without a row or function that does not fit its
 * recipe.
 */
#include "registers/commands.h"

#include "registers/command_table.h"
#include "registers/files.h"
#include "registers/image_param_commands.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb::registers {

void registerCommands() {
  // Names longer than 16 characters are cut to the key, so "Speichern unter ..." is looked up as
  // "Speichern unter ". SOP and TOP commands share the accumulator's functions, because the recipe
  // supplies the register number.
  bindCommand("RegisterKopie", &DIPRegCopyByNumber);
  bindCommand("Neues Bild", &SUBDatNew);
  bindCommand("Öffnen", &SUBDatOpen);
  bindCommand("Öffnen (Dateiname)", &SUBDatOpenName);
  bindCommand("Speichern", &SUBDatSave);
  bindCommand("Kopf speichern", &SUBDatSaveHeader);
  bindCommand("Speichern unter ...", &SUBDatSaveAs);
  bindCommand("SOP Öffnen", &SUBDatOpen);
  bindCommand("SOP Speichern", &SUBDatSave);
  bindCommand("SOP Speichern un", &SUBDatSaveAs);
  bindCommand("TOP Öffnen", &SUBDatOpen);
  bindCommand("TOP Speichern", &SUBDatSave);
  bindCommand("TOP Speichern un", &SUBDatSaveAs);
  bindCommand("Schliessen", &SUBDatClose);
  bindCommand("Löschen", &SUBDatDelete);
  bindCommand("Text-Datei bearbeiten", &SUBDatEditTextFile);
  bindCommand("Beenden", &SUBDatExit);
  bindCommand("Aussenrandergänzung", &SUBResOuterMargin);
  registerImageParamCommands();
}

}  // namespace qlb::registers
