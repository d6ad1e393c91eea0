/*
 * Fills the command table with the import, export and parser commands for foreign image and
 * elevation formats. A call of registerCommands() pairs each command name with the address of the
 * function that carries it out; no operation runs at that point. Several names share one function,
 * so the pairing alone does not tell such variants apart. The bound functions differ in their
 * parameters: EXCBmpParser takes none, while EXCBmpImport takes a matrix, a register number and a
 * mode.
 */
#include "exchange/commands.h"

#include "exchange/bmp.h"
#include "exchange/degree_tiles.h"
#include "exchange/elevation_tiles.h"
#include "exchange/grd.h"
#include "exchange/gridfloat.h"
#include "exchange/lst.h"
#include "exchange/raw.h"
#include "exchange/tetra.h"
#include "exchange/tif.h"
#include "exchange/tif_import.h"
#include "exchange/tif_write.h"
#include "exchange/usgs_dem.h"
#include "registers/command_table.h"

namespace qlb::exchange {

void registerCommands() {
  bindCommand("Bitmap-Import", &EXCBmpImport);
  bindCommand("Bitmap-SOP-Import", &EXCBmpImport);
  bindCommand("Bitmap-TOP-Import", &EXCBmpImport);
  // Shares EXCBmpImport with the register imports; the mode argument separates them, -1 for a
  // register and 0 for a huge-image Fix file.
  bindCommand("BMP zu Riesenbild", &EXCBmpImport);
  bindCommand("Bitmap-Export", &EXCBmpExport);
  bindCommand("Riesenbild zu BMP", &EXCBmpExport);
  bindCommand("Bmp-Parser", &EXCBmpParser);
  bindCommand("Tiff-Import", &EXCTifImport);
  bindCommand("Tiff-SOP-Import", &EXCTifImport);
  bindCommand("Tiff-TOP-Import", &EXCTifImport);
  bindCommand("Tiff zu Riesenbild", &EXCTifImport);
  bindCommand("Tiff-Export", &EXCTifExport);
  bindCommand("Riesenbild zu Tiff", &EXCTifExport);
  bindCommand("Tiff-Parser", &EXCTifParser);
  bindCommand("Tiff-Parser/Facsimile", &EXCTifParser);
  bindCommand("Tiff-Facs-Löschen", &EXCTifFacsimileClear);
  bindCommand("Tiff-Facs-Anzeigen", &EXCTifFacsimileShow);
  bindCommand("Dem-Parser", &EXCDemParser);
  bindCommand("Dem-Import", &EXCDemImport);
  bindCommand("Hgt-Einstellungen", &EXCHgtBilSettings);
  bindCommand("Hgt-Import", &EXCHgtBilImportSingle);
  bindCommand("Bil-Import", &EXCHgtBilImportSingle);
  bindCommand("Hgt-Export", &EXCHgtBilExport);
  bindCommand("Bil-Export", &EXCHgtBilExport);
  bindCommand("Dt1-Import", &EXCDtedImportSingle);
  bindCommand("Dt2-Import", &EXCDtedImportSingle);
  // The four tiled commands share one function, which accepts the types HGT, BIL, DT1 and DT2 and
  // answers another type with a program error.
  bindCommand("Hgt-Import/gekachelt", &EXCDegreeTileImport);
  bindCommand("Bil-Import/gekachelt", &EXCDegreeTileImport);
  bindCommand("Dt1-Import/gekachelt", &EXCDegreeTileImport);
  bindCommand("Dt2-Import/gekachelt", &EXCDegreeTileImport);
  bindCommand("Grd-Import", &EXCGrdImport);
  bindCommand("Grd-Import/Offset", &EXCGrdImport);
  bindCommand("Listen-Import", &EXCLstImport);
  bindCommand("Listen-Export", &EXCLstExport);
  bindCommand("Listen-Windows-Konvertierung", &EXCLstUnixToWindows);
  bindCommand("Flt-Import", &EXCFltImport);
  bindCommand("Rohdaten-Import", &EXCRawImport);
  bindCommand("Rohdaten-Export", &EXCRawExport);
  bindCommand("Tetrabild-Import", &EXCTetImport);
  bindCommand("Tetrabild-Export", &EXCTetExport);
}

}  // namespace qlb::exchange
