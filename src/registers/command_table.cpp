/*
 * Turns a command name into the arguments its operation is called with. commandKey makes the table
 * key, findCommandRow finds the row, parseRecipe reads the row's recipe text, and CommandCall
 * resolves each part to a pointer at live data or to a copied constant. Operations are bound
 * separately, under the row's first key, and checkCommandSignature compares an operation's
 * parameter types with the recipe before use. The row index, the bindings and the registered
 * globals are process-wide and are changed without a lock. A global must be registered before a
 * CommandCall whose recipe names it is built.
 */
#include "registers/command_table.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/numbers.h"
#include "core/text.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Rows grouped by the subsystem whose operation they call; keys are unique.
const std::vector<CommandRow> kRows = {
    {"RegisterKopie---", "RegisterKopie --", "NIL", "DIPRegCopyByNumber", 3, "L1, L2"},
    {"Bildmatrixgröße ", "", "GEO", "SUBGeoMatrixSize", 3, "RM04/4, RM00/0, L1, L2, L3, L4, D1, D2, CmdParD1, CmdParD2, T1"},
    {"Bandanzahl änder", "", "UNI", "DIPBandCount", 3, "RM00/0, L1"},
    {"Transponieren---", "", "GEO", "DIPTranspose", 3, "RM04/4, RM00/0, L1"},
    {"Neues Bild------", "", "NEW", "SUBDatNew", 3, "RM00/0, L1, L2, L3, CmdParD1, CmdParD2, D1, D2, T1, T2, L4"},
    {"Öffnen----------", "", "NEW", "SUBDatOpen", 3, "0, \"Open fiximage file\""},
    {"Öffnen (Dateinam", "", "NEW", "SUBDatOpenName", 3, "0, \"Open fiximage file \"+T1, T1"},
    {"Speichern-------", "", "SAV", "SUBDatSave", 3, "0, \"Save accumulator\""},
    {"Kopf speichern--", "", "HDS", "SUBDatSaveHeader", 3, "0, \"Save accumulator header\""},
    {"Speichern unter ", "", "SAV", "SUBDatSaveAs", 3, "0, \"Save accumulator as ...\""},
    {"SOP Öffnen------", "", "NIL", "SUBDatOpen", 3, "8, \"Open fiximage file and read into secondary operand\""},
    {"SOP Speichern---", "", "", "SUBDatSave", 3, "8, \"Save secondary operand\""},
    {"SOP Speichern un", "", "", "SUBDatSaveAs", 3, "8, \"Save secondary operand as ...\""},
    {"TOP Öffnen------", "", "NIL", "SUBDatOpen", 3, "9, \"Tertiary operand\""},
    {"TOP Speichern---", "", "", "SUBDatSave", 3, "9, \"Save tertiary operand \""},
    {"TOP Speichern un", "", "", "SUBDatSaveAs", 3, "9, \"Save tertiary operand as ...\""},
    {"Schliessen------", "", "SAV", "SUBDatClose", 3, ""},
    {"Löschen---------", "", "SAV", "SUBDatDelete", 3, ""},
    {"Text-Datei bearb", "", "NIL", "SUBDatEditTextFile", 3, ""},
    {"Beenden---------", "", "CPX", "SUBDatExit", 3, ""},
    {"Rückgängig------", "", "MOV", "SUBBilUndo", 3, ""},
    {"Dump------------", "", "NIL", "SUBBilDump", 3, ""},
    {"Dump/Edit-------", "", "NIL, WON", "SUBBilDumpEdit", 3, ""},
    {"SWPegelSetzen---", "", "HDR", "SUBBilLevelsSet", 3, "RM00/0, D1, D2"},
    {"SetDatatype-----", "", "UNI", "SUBBilDataTypeSet", 3, "RM00/0, T1"},
    {"Bildauflösung um", "", "HDR", "SUBBilResolutionSet", 3, "RM00/0, D1, D1, L1"},
    {"Aussenrandergänz", "", "ACC", "SUBResOuterMargin", 3, "RM00/0, L1, D1"},
    {"2x2MatInvers----", "", "UNI", "DIPInvert2x2", 3, "RM04/4, RM00/0"},
    {"Fix-Parser------", "", "NIL", "EXCFixParser", 2, ""},
    {"SetOptGeoTarMod-", "", "NIL", "SUBOptSetGeoTarMod", 4, "L1"},
    {"MatAdd----------", "", "NIL", "SUBMatCommand", 7, "Command, 0, \"\""},
    {"MatMul----------", "", "NIL", "SUBMatCommand", 7, "Command, 0, \"\""},
    {"MatInvers-------", "", "NIL", "SUBMatCommand", 7, "Command, 0, \"\""},
    {"MatRead---------", "", "NIL", "SUBMatCommand", 7, "Command, L1, T1"},
    {"MatWrite--------", "", "NIL", "SUBMatCommand", 7, "Command, 0, T1"},
    {"MatDump---------", "", "NIL", "SUBMatCommand", 7, "Command, L1, T1"},
    {"MatFromRM-------", "", "NIL", "SUBMatCommand", 7, "Command, 0, \"\""},
    {"MatToRM---------", "", "NEW", "SUBMatCommand", 7, "Command, 0, \"\""},
    {"FIR-Filter------", "", "UNI", "DIPFirFilter", 8, "RM04/4, RM00/0, FIRMatrix, L1, L2, D1:single, D2:single"},
    {"FIR-Filter, kask", "", "UNI", "DIPFirCascade", 8, "RM04/4, RM00/0, FIRMatrix, L1, D1:single, D2:single, L3, 0"},
    {"Rangordnungsfilt", "", "UNI", "SUBFilRankOrder", 8, "RM04/4, RM00/0, L1, T1"},
    {"Fadenerosion----", "", "UNI", "SUBFilThreadErosion", 8, "RM04/4, RM00/0"},
    {"Fadenfilter-----", "", "UNI", "SUBFilThread", 8, "RM04/4, RM00/0"},
    {"Nachbarnzähler--", "", "UNI", "SUBFilNeighbourCount", 8, "RM04/4, RM00/0, L1"},
    {"Staubfilter-----", "", "UNI", "SUBFilDust", 8, "RM04/4, RM00/0"},
    {"AntialiasingI---", "", "UNI", "SUBFilAntiAliasing1", 8, "RM04/4, RM00/0"},
    {"AntialiasingII--", "", "UNI", "SUBFilAntiAliasing2", 8, "RM04/4, RM00/0"},
    {"Gradientenfilter", "", "UNI", "DIPGradientFilter", 8, "RM04/4, RM00/0, T1, T2"},
    {"Innenrandergänzu", "", "UNI", "SUBResInnerMargin", 8, "RM00/0, L1"},
    {"Fehlpixelrestaur", "", "UNI", "SUBResGapRestore", 8, "RM04/4, RM00/0, L1"},
    {"Fehlpixelinterpo", "", "UNI", "SUBResGapInterpolate", 8, "RM04/4, RM00/0, L1"},
    {"Add-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Add\""},
    {"Sub-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Sub\""},
    {"Mul-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Mul\""},
    {"Div-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Div\""},
    {"IntDiv----------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Intdiv\""},
    {"Mod-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Mod\""},
    {"GeoAdd----------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Geoadd\""},
    {"ArctanQ---------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Arctan\""},
    {"And-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"And\""},
    {"Or--------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Or\""},
    {"Max-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Max\""},
    {"Min-------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"Min\""},
    {"MAdd------------", "", "BIN", "SUBAriOperate", 9, "RM04/4, RM08/8, RM00/0, \"MAdd\""},
    {"AGAD------------", "", "TRI", "SUBAriAgad", 9, "RM04/4, RM08/8, RM09/9, RM00/0"},
    {"AriGAdd2--------", "", "BIN", "SUBAriWeightedAdd", 9, "RM04/4, RM08/8, RM00/0, D1, D2"},
    {"Freistellen/Farb", "", "BIN", "SUBAriBroadenMulticolor", 9, "RM04/4, RM08/8, RM00/0, L1, L2, L3"},
    {"Freistellen/Schw", "", "BIN", "SUBAriBroadenBlackWhite", 9, "RM04/4, RM08/8, RM00/0, L1, L2, L3"},
    {"Freistellen/Pro-", "", "BIN", "SUBAriBroadenIntelligent", 9, "RM04/4, RM08/8, RM00/0, L1, L2, L3"},
    {"Einkopieren-----", "", "BIN", "SUBAriForegroundCopy", 9, "RM04/4, RM08/8, RM00/0, L1"},
    {"Unterlegen------", "", "BIN", "SUBAriBackgroundCopy", 9, "RM04/4, RM08/8, RM00/0, L1"},
    {"Invertieren-----", "", "UNI", "SUBRadInvert", 9, "RM04/4, RM00/0"},
    {"Negativ---------", "", "UNI", "SUBRadNegate", 9, "RM04/4, RM00/0"},
    {"GrauwertExpo2---", "", "UNI", "SUBRadGamma", 9, "RM04/4, RM00/0, D1"},
    {"GrauwertExpo3---", "", "UNI", "SUBRadExpo3", 9, "RM04/4, RM00/0, D1"},
    {"RadNormieren----", "", "UNI", "SUBRadNormalize", 9, "RM04/4, RM00/0, L1"},
    {"ConOperator-----", "", "UNI", "SUBRadConstOperator", 9, "RM04/4, RM00/0, D1, T1"},
    {"Grauwertersetzun", "", "UNI", "SUBRadChangeRange", 9, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"Grauwerte linear", "", "UNI", "SUBRadLinear", 9, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"Grauwertbereich ", "", "UNI", "SUBRadClipRange", 9, "RM04/4, RM00/0, D1, D2"},
    {"Bytes tauschen--", "", "UNI", "SUBRadByteSwap", 9, "RM04/4, RM00/0, L1"},
    {"Farbe trennen---", "", "NIL", "SUBChrColorSeparate", 9, "RM00/0"},
    {"Farbe RGB-verbin", "", "UNI", "SUBChrRgbSynthesis", 9, "RM00/0"},
    {"Farbe CMYK-verbi", "", "UNI", "SUBChrCmykSynthesis", 9, "RM00/0"},
    {"Farbe XY-verbind", "", "UNI", "SUBChrXySynthesis", 9, "RM00/0"},
    {"MONO in RGB tran", "", "UNI", "SUBChrMono2Rgb", 9, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"MONO in RGB (Far", "", "UNI", "SUBChrMono2RgbCircle", 9, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"MONO in CMYK tra", "", "UNI", "SUBChrMono2Cmyk", 9, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"MONO in XY trans", "", "UNI", "SUBChrMono2Xy", 9, "RM04/4, RM00/0, D1, D2"},
    {"RGB in MONO tran", "", "UNI", "SUBChrRgb2Mono", 9, "RM04/4, RM00/0"},
    {"RGB in CMYK tran", "", "UNI", "SUBChrRgb2Cmyk", 9, "RM04/4, RM00/0, L1, L2"},
    {"RGB in XY transf", "", "UNI", "SUBChrRgb2Xy", 9, "RM04/4, RM00/0"},
    {"CMYK in MONO tra", "", "UNI", "SUBChrCmyk2Mono", 9, "RM04/4, RM00/0"},
    {"CMYK in RGB tran", "", "UNI", "SUBChrCmyk2Rgb", 9, "RM04/4, RM00/0"},
    {"XY in MONO trans", "", "UNI", "SUBChrXy2Mono", 9, "RM04/4, RM00/0"},
    {"XY in RGB transf", "", "UNI", "SUBChrXy2Rgb", 9, "RM04/4, RM00/0"},
    {"XY in RGB (Brewe", "", "UNI", "SUBChrXy2RgbBrewer", 9, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"Alphaseparation-", "", "UNI", "SUBAriAlphaSeparate", 9, "RM04/4, RM00/0"},
    {"Alphavalidierung", "", "UNI", "SUBAriAlphaSepValidate", 9, "RM04/4, RM00/0"},
    {"VPAAssembler----", "", "UNI", "SUBVpaPlotFile", 10, "RM04/4, RM00/0"},
    {"SVGInterpreter--", "", "NEW", "SUBSvgInterpret", 10, "RM04/4, RM00/0, L1"},
    {"Netzlinien zeich", "", "UNI", "DIPGraticuleOp", 10, "RM00/0, L1, D1, D2, CmdParD1"},
    {"Pixel hälftig um", "", "GEO", "SUBResHalfPixel", 11, "RM04/4, RM00/0, L1"},
    {"Vergrößerung----", "", "GEO", "SUBGeoEnlarge", 11, "RM04/4, RM00/0, D1, D1, L1"},
    {"VergrößerungXY--", "", "GEO", "SUBGeoEnlarge", 11, "RM04/4, RM00/0, D1, D2, L1"},
    {"Verkleinerung---", "", "GEO", "SUBGeoEnlarge", 11, "RM04/4, RM00/0, D1, D1, L1"},
    {"Drehung---------", "", "GEO", "SUBGeoRotate", 11, "RM04/4, RM00/0, D1, L1"},
    {"Drehstreckung---", "", "GEO", "SUBGeoRotStretch", 11, "RM04/4, RM00/0, D1, D2, CmdParD1, L1"},
    {"Drehung/Groß----", "", "NIL", "SUBGeoRotateLarge", 11, "T1, T2, D1, L1"},
    {"Drehstreckung/Gr", "", "NIL", "SUBGeoRotStretchLarge", 11, "T1, T2, D1, D2, CmdParD1, L1"},
    {"Helmert---------", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Helmert\""},
    {"Rechteck--------", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Rectangle\""},
    {"Affin-----------", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Affin\""},
    {"Perspektive-----", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Perspektive\""},
    {"Quad-Polynom----", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Quadratisch\""},
    {"Cub-Polynom-----", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Kubisch\""},
    {"Quart-Polynom---", "", "GEO", "SUBGeoPassTransform", 11, "RM04/4, RM00/0, L1, \"Quartisch\""},
    {"Hardy-----------", "", "GEO", "SUBGeoHardy", 11, "RM04/4, RM00/0, L1"},
    {"Helmert/Groß----", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Helmert\""},
    {"Achsparallel/Gro", "", "", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Rectangle\""},
    {"Rechteck/Groß---", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Rectangle\""},
    {"Affin/Groß------", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Affin\""},
    {"Perspektive/Groß", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Perspektive\""},
    {"Quad-Polynom/Gro", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Quadratisch\""},
    {"Cub-Polynom/Groß", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Kubisch\""},
    {"Quart-Polynom/Gr", "", "NIL", "SUBGeoPassTransformLarge", 11, "T1, T2, L1, \"Quartisch\""},
    {"Hardy/Groß------", "", "GEO", "SUBGeoHardyLarge", 11, "T1, T2, L1"},
    {"GeoDeleteSOP----", "", "NIL", "SUBGeoNewSOP", 11, "RM08/8, L1, L2, L3, L4"},
    {"GeoDeleteFile---", "", "NIL", "SUBGeoNewLargeFile", 11, "T1, L1, L2, L3, L4"},
    {"ZFaktorierung---", "", "UNI", "SUBGeoZFactor", 11, "RM04/4, RM00/0"},
    {"ZTranslation----", "", "BIN", "SUBGeoZTranslate", 11, "RM04/4, RM08/8, RM00/0, D1, L1"},
    {"Georeset--------", "", "HD0", "SUBGeoReset", 11, "RM00/0"},
    {"Bitmap-Import---", "", "NEW", "EXCBmpImport", 12, "RM00/0, -1"},
    {"Bitmap-SOP-Impor", "", "NIL", "EXCBmpImport", 12, "RM08/8, -1"},
    {"Bitmap-TOP-Impor", "", "NIL", "EXCBmpImport", 12, "RM09/9, -1"},
    {"Bitmap-Export---", "", "RON", "EXCBmpExport", 12, "RM00/0, -1"},
    {"Tiff-Import-----", "", "NEW", "EXCTifImport", 12, "RM00/0, -1"},
    {"Tiff-SOP-Import-", "", "NIL", "EXCTifImport", 12, "RM08/8, -1"},
    {"Tiff-TOP-Import-", "", "NIL", "EXCTifImport", 12, "RM09/9, -1"},
    {"Tiff-Export-----", "", "RON", "EXCTifExport", 12, "RM00/0, -1"},
    {"Tetrabild-Import", "", "NEW", "EXCTetImport", 12, ""},
    {"Tetrabild-Export", "", "RON", "EXCTetExport", 12, ""},
    {"Listen-Import---", "", "NEW", "EXCLstImport", 12, ""},
    {"Listen-Export---", "", "RON", "EXCLstExport", 12, ""},
    {"Listen-Windows-K", "", "NIL", "EXCLstUnixToWindows", 12, ""},
    {"Flt-Import------", "", "NEW", "EXCFltImport", 12, "RM00/0"},
    {"Hgt-Import------", "", "NEW", "EXCHgtBilImportSingle", 12, "RM00/0, \"HGT\""},
    {"Bil-Import------", "", "NEW", "EXCHgtBilImportSingle", 12, "RM00/0, \"BIL\""},
    {"Dem-Import------", "", "NEW", "EXCDemImport", 12, "RM00/0"},
    {"Dt1-Import------", "", "NEW", "EXCDtedImportSingle", 12, "RM00/0, \"DT1\""},
    {"Dt2-Import------", "", "NEW", "EXCDtedImportSingle", 12, "RM00/0, \"DT2\""},
    {"Hgt-Export------", "", "RON", "EXCHgtBilExport", 12, "RM00/0, \"HGT\""},
    {"Bil-Export------", "", "RON", "EXCHgtBilExport", 12, "RM00/0, \"BIL\""},
    {"Grd-Import------", "", "NEW", "EXCGrdImport", 12, "RM00/0, 0, 0"},
    {"Grd-Import/Offse", "", "NEW", "EXCGrdImport", 12, "RM00/0, L1, L2"},
    {"Hgt-Einstellunge", "", "NIL", "EXCHgtBilSettings", 12, ""},
    {"Hgt-Import/gekac", "", "NEW", "EXCDegreeTileImport", 12, "RM00/0, \"HGT\""},
    {"Bil-Import/gekac", "", "NEW", "EXCDegreeTileImport", 12, "RM00/0, \"BIL\""},
    {"Dt1-Import/gekac", "", "NEW", "EXCDegreeTileImport", 12, "RM00/0, \"DT1\""},
    {"Dt2-Import/gekac", "", "NEW", "EXCDegreeTileImport", 12, "RM00/0, \"DT2\""},
    {"BMP zu Riesenbil", "", "NIL", "EXCBmpImport", 12, "RM00/0, 0"},
    {"Riesenbild zu BM", "", "NIL", "EXCBmpExport", 12, "RM00/0, 0"},
    {"Tiff zu Riesenbi", "", "NIL", "EXCTifImport", 12, "RM00/0, 0"},
    {"Riesenbild zu Ti", "", "NIL", "EXCTifExport", 12, "RM00/0, 0"},
    {"Bmp-Parser------", "", "NIL", "EXCBmpParser", 12, ""},
    {"Tiff-Parser-----", "", "NIL", "EXCTifParser", 12, "0"},
    {"Tiff-Parser/Facs", "", "NIL", "EXCTifParser", 12, "-1"},
    {"Tiff-Facs-Lösche", "", "NIL", "EXCTifFacsimileClear", 12, ""},
    {"Tiff-Facs-Anzeig", "", "NIL", "EXCTifFacsimileShow", 12, ""},
    {"Dem-Parser------", "", "NIL", "EXCDemParser", 12, ""},
    {"Rohdaten-Import-", "", "NEW", "EXCRawImport", 12, ""},
    {"Rohdaten-Export-", "", "RON", "EXCRawExport", 12, ""},
    {"Zeichenwerkzeuge", "", "UNI", "ZeichenwerkzeugDialogInit", 13, ""},
    {"Norm2DHMKon-----", "", "UN0", "SUBDhmNormGenConst", 14, "RM04/4, RM00/0, L1, L2, L3"},
    {"Norm2DHMLin-----", "", "UN0", "SUBDhmNormGenLin", 14, "RM04/4, RM00/0, L1, L2, L3"},
    {"Norm2DHMKub-----", "", "UN0", "SUBDhmNormGenCub", 14, "RM04/4, RM00/0, L1, L2, L3"},
    {"Hangneigung-----", "", "UN0", "SUBMorSlope", 14, "RM04/4, RM00/0"},
    {"HangneigungUmlau", "", "UN0", "SUBMorSlopeRotating", 14, "RM04/4, RM00/0"},
    {"Hangexposition--", "", "UN0", "SUBMorExposition", 14, "RM04/4, RM00/0"},
    {"HangexpositionUm", "", "UN0", "SUBMorExpositionRotating", 14, "RM04/4, RM00/0"},
    {"HangneigungUndEx", "", "UN0", "SUBMorSlopeFull", 14, "RM04/4, RM00/0, D1, D2"},
    {"Geripplinien----", "", "UN0", "SUBMorSkeletonLines", 14, "RM04/4, RM00/0"},
    {"Wendelinien-----", "", "UN0", "SUBMorSkeleton2ConcaveConvex", 14, "RM04/4, RM00/0"},
    {"Wechsellinien---", "", "UN0", "SUBMorSkeleton2ConvergentDivergent", 14, "RM04/4, RM00/0"},
    {"Schräglichtschum", "", "UNI", "SUBRelShadeOblique", 14, "RM04/4, RM00/0, D1, D2"},
    {"Böschungsschumme", "", "UNI", "SUBRelShadeVertical", 14, "RM04/4, RM00/0, D1"},
    {"Bergplatte------", "", "UNI", "SUBRelShadeLightOblique", 14, "RM04/4, RM00/0, D1, D2"},
    {"Kombinations-Sch", "", "UNI", "SUBRelShadeCombined", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"Farb-Schräglicht", "", "UNI", "SUBRelShadeColorOblique", 14, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"Farb-Kombination", "", "UNI", "SUBRelShadeColorCombined", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2, CmdParD3"},
    {"Lambert-Beleucht", "", "UNI", "SUBRelLambert", 14, "RM04/4.0, RM00/0, D1, D2, CmdParD1, CmdParD2, CmdParD3"},
    {"Lambert-Farbbele", "", "UNI", "SUBRelLambertColor", 14, "RM04/4.0, RM00/0, D1, D2, CmdParD1, CmdParD2, CmdParD3, CmdParD4"},
    {"Brewer-Farbschum", "", "UNI", "SUBRelBrewerShade", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"AirPrepareA-----", "", "NIL", "SUBAirPrepareA", 14, ""},
    {"AirPrepareF-----", "", "NIL", "SUBAirPrepareF", 14, ""},
    {"AirFree---------", "", "NIL", "SUBAirFree", 14, ""},
    {"AirContrastLog--", "", "UNI", "SUBAirContrastLog", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"AirContrastLin--", "", "UNI", "SUBAirContrastLin", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2"},
    {"AirLuminance----", "", "UNI", "SUBAirLuminance", 14, "RM04/4, RM00/0, D1, D2, CmdParD1"},
    {"AirColor--------", "", "UNI", "SUBAirColor", 14, "RM04/4, RM00/0, D1, D2, CmdParD1, CmdParD2, CmdParD3, CmdParD4, L1"},
    {"RTA-Radiometriet", "Radio engine----", "UNI", "SUBRttRadioEngine", 16, "RM04/4, RM00/0, T1"},
    {"RTA-Transformato", "", "GEO", "SUBRttTransformator", 16, "RM04/4, RM00/0, L1, T1"},
    {"RTA-Generator---", "", "UNI", "SUBRttGenerator", 16, "RM04/4, RM00/0, T1"},
    {"RTA-Translator--", "", "BIN", "SUBRttTranslator", 16, "RM04/4, RM08/8, RM00/0, L1, 0.0"},
    {"RTA-Differentiat", "", "UNI", "SUBRttDifferentiator", 16, "RM08/8, RM00/0, D1, D2"},
    {"RTA-Animator----", "", "NIL", "SUBRttAnimator", 16, "RM00/0, L2, L3, T1, T2, L1"},
    {"RTA-Directtransf", "", "GEO", "SUBRttDirectTransformator", 16, "RM04/4, RM00/0, D1, L1, T1"},
    {"RTA-Directgenera", "", "UNI", "SUBRttDirectGenerator", 16, "RM04/4, RM00/0, D1, T1"},
    {"RTA-Directtransl", "", "TER", "SUBRttDirectTranslator", 16, "RM04/4, RM09/9, RM00/0, L1"},
    {"RTA-Directdiffer", "", "UNI", "SUBRttDirectDifferentiator", 16, "RM09/9, RM00/0, D1, D2"},
    {"RTA-Generator/Gr", "", "NIL", "SUBRttLargeGenerator", 16, "T1, T2, CmdParT1, CmdParT2, \"\""},
    {"RTA-Generator/Zw", "", "NIL", "SUBRttLargeGenerator", 16, "T1, T2, CmdParT1, CmdParT2, CmdParT3"},
    {"RTA-Translato/Gr", "", "NIL", "SUBRttLargeTranslator", 16, "T1, T2, CmdParT1, L1, 0.0, \"\""},
    {"RTA-Translato/Zw", "", "NIL", "SUBRttLargeTranslator", 16, "T1, T2, CmdParT1, L1, 0.0, CmdParT2"},
    {"RTA-DirGenera/Gr", "", "NIL", "SUBRttLargeDirectGenerator", 16, "T1, T2, CmdParT1, CmdParT2, \"\""},
    {"RTA-DirGenera/Zw", "", "NIL", "SUBRttLargeDirectGenerator", 16, "T1, T2, CmdParT1, CmdParT2, CmdParT3"},
    {"RTA-DirTransl/Gr", "", "NIL", "SUBRttLargeDirectTranslator", 16, "T1, T2, CmdParT1, CmdParT2, L1, 0.0, \"\""},
    {"RTA-DirTransl/Zw", "", "NIL", "SUBRttLargeDirectTranslator", 16, "T1, T2, CmdParT1, CmdParT3, L1, 0.0, CmdParT2"},
    {"RAFTest---------", "", "NIL", "SUBRafTypeText", 18, "RM18/18, T1, RAFTestPosition, FontName, FontSize, FontSpacing, FontValue, RAFTestRotation, RAFTestKappa, -1"},
    {"Höhenlinie------", "", "UNI", "SUBRelContours1Eq", 19, "RM04/4, RM00/0, L1, D1"},
    {"Höhenlinien2Äq--", "", "UNI", "SUBRelContours2Eq", 19, "RM04/4, RM00/0, L1, D1, D2"},
    {"Höhenlinien3Äq--", "", "UNI", "SUBRelContours3Eq", 19, "RM04/4, RM00/0, L1, D1, D2"},
    {"Höhenlinien4Äq--", "", "UNI", "SUBRelContours4Eq", 19, "RM04/4, RM00/0, L1, D1, D2"},
    {"Einzelhöhenlinie", "", "UNI", "SUBRelSingleContours", 19, "RM04/4, RM00/0, 255.0f, L1, D1, D2, CmdParD1, CmdParD2"},
    {"Normhöhenlinien-", "", "UNI", "SUBRelNormContours", 19, "RM04/4, RM00/0, D1"},
    {"HLZ-Positioniere", "", "NIL", "SUBHlzPositioning", 19, "RM00/0, D1, D2, CmdParD1, CmdParD2, L1, L2"},
    {"HLZ-Posit-Testen", "", "UNI", "SUBHlzTypesetTest", 19, "RM00/0"},
    {"HLZ-Posit-Sicher", "", "NIL", "SUBHlzPosSave", 19, ""},
    {"HLZ-Posit-Laden-", "", "NIL", "SUBHlzPosLoad", 19, ""},
    {"HLZ-Posit-Anzeig", "", "NIL", "SUBHlzPosShow", 19, ""},
    {"HLZ-Posit-Editie", "", "NIL", "SUBHlzPosEdit", 19, ""},
    {"HLZ-Posit-Lösche", "", "NIL", "SUBHlzPosDelete", 19, ""},
    {"HLZ-Posit-Hilfe-", "", "NIL", "SUBHlzHelp", 19, ""},
    {"HLZ-Setzen------", "", "UNI", "SUBHlzTypeset", 19, "RM00/0, L1"},
    {"Höhenschichten--", "", "UNI", "SUBRelElevationColors", 19, "RM04/4, RM00/0, T1"},
    {"SHL-Dickdünn----", "", "UNI", "SUBRelShadowContoursThickThin", 19, "RM04/4, RM00/0, D1"},
    {"SHL-Schwarzgrau-", "", "UNI", "SUBRelShadowContoursBlackGrey", 19, "RM04/4, RM00/0, D1"},
    {"SHL-Schwarzweiss", "", "UNI", "SUBRelShadowContoursBlackWhite", 19, "RM04/4, RM00/0, D1"},
    {"SHL-Gefiltert---", "", "UNI", "SUBRelShadowContoursFiltered", 19, "RM04/4, RM00/0, D1"},
    {"Riesenbild kache", "Split huge-image", "NIL", "SUBTilSplit", 20, "T1, L1, L2"},
    {"Riesenbild aufba", "Rebuild huge-ima", "NIL", "SUBTilRebuild", 20, "T1"},
    {"Riesenbild verkl", "", "NIL", "SUBTilReduce", 20, "T1, T2, L1, L2"},
    {"Riesenbild vergr", "", "NIL", "SUBTilEnlarge", 20, "T1, T2, L1"},
    {"Riesenbild separ", "", "NIL", "SUBTilBandSeparate", 20, "T1"},
    {"Riesenbild kombi", "", "NIL", "SUBTilBandCombine", 20, "T1"},
    {"Riesenbild konve", "Huge-image data ", "NIL", "SUBTilConvert", 20, "T1, T2, D1, D2, CmdParD1, CmdParT1"},
    {"Riesenbild obser", "", "NEW", "SUBTilHeaderObserve", 20, "RM00/0, T1"},
    {"Riesenbild kompr", "", "NIL", "SUBTilHeaderRestore", 20, "RM00/0, T1"},
    {"Riesenbildgröße ", "", "NIL", "SUBTilResize", 20, "T1, T2, L1, L2, L3, L4"},
    {"Riesenbild/Add--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Add\""},
    {"Riesenbild/Sub--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Sub\""},
    {"Riesenbild/Mul--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Mul\""},
    {"Riesenbild/Div--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Div\""},
    {"Riesenbild/And--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"And\""},
    {"Riesenbild/Or---", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Or\""},
    {"Riesenbild/Max--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Max\""},
    {"Riesenbild/Min--", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"Min\""},
    {"Riesenbild/MAdd-", "", "NIL", "SUBTilCombine2", 20, "T1, T2, CmdParT1, \"MAdd\""},
};

// Built once, on the first call, from a walk over kRows, so that call must come after kRows has
// been constructed. The pointers stay valid because kRows is const and its rows do not move.
std::map<std::string, const CommandRow*>& keyIndex() {
  static std::map<std::string, const CommandRow*> index = [] {
    std::map<std::string, const CommandRow*> m;
    for (const CommandRow& r : kRows) {
      // Assignment through [] lets a later row replace an earlier one with the same key without
      // any error, which is why keys have to stay unique.
      m[r.key] = &r;
      // A row with a second key is entered twice, so "RegisterKopie---" and "RegisterKopie --"
      // lead to the same row. A blank second key is skipped, as otherwise such rows would all
      // compete for the empty key.
      if (*r.secondKey) m[r.secondKey] = &r;
    }
    return m;
  }();
  return index;
}

// Operations by the first key of their row. bindCommandRaw and boundCommand both translate to that
// key, so a binding made under one key of a row is also found under its other one.
CommandBindings& bindings() {
  static CommandBindings b;
  return b;
}

// A variable that recipes reach by name. The cell is a bare pointer that is not owned here, so the
// type stored next to it is the one record of what it points to.
struct GlobalCell {
  void* cell;
  std::type_index type;
};
// Keyed by the name exactly as a recipe spells it, such as FIRMatrix. Lookups are case-sensitive,
// like any comparison of std::string.
std::map<std::string, GlobalCell>& globals() {
  static std::map<std::string, GlobalCell> g;
  return g;
}

// Takes one leading sign, then digits and dots, with at least one digit: "-1" and "0.0" pass, "-",
// "." and "1e5" do not. A trailing f fails too, so the caller cuts it off before asking.
bool isNumberText(std::string_view s) {
  if (s.empty()) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // Without this flag a lone sign or dot would count as a number, and strtod would later read it
  // as 0.
  bool digit = false;
  for (; i < s.size(); ++i) {
    // The cast matters for bytes above 127, as in UTF-8 umlauts: where char is signed they are
    // negative, and isdigit is undefined for such values.
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      digit = true;
    else if (s[i] != '.')
      return false;
  }
  return digit;
}

// Items of a recipe, split at commas outside quotes.
std::vector<std::string> splitItems(std::string_view recipe) {
  // For 0, "Save a, b", L1 the result is three items: 0, then "Save a, b" with its quotes, then
  // L1. Blanks around an item go, while those inside the quotes stay.
  std::vector<std::string> items;
  std::string cur;
  bool quoted = false;
  for (char c : recipe) {
    // The quote character flips the state and is still appended to the item below. parseRecipe
    // needs it there to tell a text from a name.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      items.push_back(trimBlanks(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // An empty recipe gives no items and so an operation without arguments. After a comma the last
  // item is added even when empty, so "L1," gives two items and parseRecipe rejects the second
  // instead of silently losing an argument.
  if (!trimBlanks(cur).empty() || !items.empty()) items.push_back(trimBlanks(cur));
  return items;
}

// The gatekeeper for cellOf and cellType, which take the index from a digit of the name without
// checking its range. A name added here needs a matching cell and type in both of them.
bool isCellName(const std::string& s) {
  static const char* const names[] = {"L1", "L2", "L3", "L4", "D1", "D2", "T1", "T2", "Command",
                                      "CmdParD1", "CmdParD2", "CmdParD3", "CmdParD4",
                                      "CmdParT1", "CmdParT2", "CmdParT3"};
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// An untyped pointer to a cell together with the type it must be read as; the two have to be set
// as a pair.
struct CellRef {
  void* cell;
  std::type_index type;
};

// The L, D, T and Command cells come from the caller's CommandCells, the CmdPar ones are shared
// variables, so two calls with different cells still see the same CmdPar values. Expects a name
// that isCellName accepts.
CellRef cellOf(const std::string& name, const CommandCells& c) {
  if (name == "Command") return {c.Command, typeid(std::string)};
  // The digit in the name counts from 1 and the array from 0: "L3" gives '3' - '1' = 2, the third
  // pointer.
  if (name.size() == 2 && name[0] == 'L') return {c.L[name[1] - '1'], typeid(int32_t)};
  if (name.size() == 2 && name[0] == 'D') return {c.D[name[1] - '1'], typeid(double)};
  if (name.size() == 2 && name[0] == 'T') return {c.T[name[1] - '1'], typeid(std::string)};
  // The order of the pointers must follow the digit in the name: "CmdParD3" has its digit at
  // position 7, and '3' - '1' = 2 picks &CmdParD3.
  double* pd[] = {&CmdParD1, &CmdParD2, &CmdParD3, &CmdParD4};
  std::string* pt[] = {&CmdParT1, &CmdParT2, &CmdParT3};
  if (name.rfind("CmdParD", 0) == 0) return {pd[name[7] - '1'], typeid(double)};
  // What is left of the accepted names at this point is CmdParT1 to CmdParT3. Any other name would
  // index past the array or read a wrong cell.
  return {pt[name[7] - '1'], typeid(std::string)};
}

// The type half of cellOf, for checking a signature when no cells exist yet. The two must agree,
// or a signature that passes the check would meet a different type in the call.
std::type_index cellType(const std::string& name) {
  if (name == "Command" || name[0] == 'T' || name.rfind("CmdParT", 0) == 0) return typeid(std::string);
  if (name[0] == 'L') return typeid(int32_t);
  // D1, D2 and the CmdParD names end up here, because the text and L names have been dealt with
  // above.
  return typeid(double);
}

}  // namespace

// Hands out the table itself, not a copy, so the rows' addresses are the same ones that
// findCommandRow returns.
const std::vector<CommandRow>& commandTable() { return kRows; }

// Short names are filled up with dashes and long ones cut: "Add" becomes "Add-------------". A
// finished key comes out unchanged, so it does no harm to pass one through again.
std::string commandKey(std::string_view name) {
  std::string padded(name);
  // Twenty dashes are more than the sixteen places of a key, so even an empty name is filled
  // completely before the cut.
  padded += std::string(20, '-');
  return textLeft(padded, 16);
}

// Expects a finished key of either kind and does not pad it, so "Add" finds nothing while
// commandKey("Add") does. The result is null for an unknown key.
const CommandRow* findCommandRow(const std::string& key) {
  auto it = keyIndex().find(key);
  return it == keyIndex().end() ? nullptr : it->second;
}

// Gives the arguments in calling order. One item makes one argument, except a matrix item, which
// makes two: "RM04/4, RM00/0, L1" yields five. Unreadable items throw std::invalid_argument with
// the item as its message. The tests run from the special forms to the general one, and that order
// matters, since the last accepts anything that starts with a letter.
std::vector<RecipeArg> parseRecipe(std::string_view recipe) {
  std::vector<RecipeArg> out;
  for (const std::string& item : splitItems(recipe)) {
    RecipeArg a;
    // The form is RM, two digits, a slash and the register number again. The length test
    // guarantees at least one character after the slash for the tail.
    if (item.size() >= 6 && item.rfind("RM", 0) == 0 && item[4] == '/') {
      a.kind = RecipeArg::Matrix;
      a.reg = std::atoi(item.substr(2, 2).c_str());
      const std::string tail = item.substr(5);
      // The number after the slash must repeat the register, with ".0" allowed: "RM04/4" and
      // "RM04/4.0" pass, "RM04/5" throws. The range test keeps RMMatrix from being asked for a
      // register outside 0 to kRegisterCount - 1.
      if (a.reg < 0 || a.reg >= kRegisterCount ||
          (tail != std::to_string(a.reg) && tail != std::to_string(a.reg) + ".0"))
        throw std::invalid_argument(item);
      out.push_back(a);
      // The register number follows its matrix as an argument of its own, so the operation knows
      // which register it works on. "RM04/4.0" marks it as a real constant, "RM04/4" as an integer
      // one.
      RecipeArg n;
      n.kind = item.find('.') != std::string::npos ? RecipeArg::RealConst : RecipeArg::IntConst;
      n.number = a.reg;
      out.push_back(n);
      continue;
    }
    if (item.size() >= 2 && item.front() == '"') {
      // Looks for the closing quote from position 1, as position 0 holds the opening one. A text
      // that is not closed has swallowed the commas after it and is rejected here.
      const size_t close = item.find('"', 1);
      if (close == std::string::npos) throw std::invalid_argument(item);
      a.text = item.substr(1, close - 1);
      // After the closing quote either nothing or exactly +T1 may follow. "Open fiximage file "+T1
      // keeps the blank before the quote, so the joined text reads properly.
      const std::string rest = item.substr(close + 1);
      if (rest.empty())
        a.kind = RecipeArg::TextConst;
      else if (rest == "+T1")
        a.kind = RecipeArg::TextPlusT1;
      else
        throw std::invalid_argument(item);
    } else if (item == "D1:single" || item == "D2:single") {
      // Keeps just the cell name, "D1" or "D2", whose digit CommandCall uses as an index. This
      // test has to come before the one for globals, which would otherwise take "D1:single" as a
      // variable's name.
      a.kind = RecipeArg::SingleOf;
      a.text = item.substr(0, 2);
    } else if (isCellName(item)) {
      // The name is stored and not yet resolved, since the cells belong to a single call while a
      // parsed recipe can serve many.
      a.kind = RecipeArg::Cell;
      a.text = item;
    } else if (item.size() > 1 && item.back() == 'f' && isNumberText(item.substr(0, item.size() - 1))) {
      a.kind = RecipeArg::SingleConst;
      // strtod stops at the first character that is no part of the number, so "255.0f" gives 255
      // without removing the f.
      a.number = std::strtod(item.c_str(), nullptr);
    } else if (isNumberText(item)) {
      // A dot makes the constant real, its absence makes it an integer: "0.0" against "-1". The
      // value goes into the same field for both.
      a.kind = item.find('.') != std::string::npos ? RecipeArg::RealConst : RecipeArg::IntConst;
      a.number = std::strtod(item.c_str(), nullptr);
    } else if (!item.empty() && std::isalpha(static_cast<unsigned char>(item[0]))) {
      // Any other word counts as a registered variable, whether or not one exists. A mistyped cell
      // name such as "L5" therefore parses without complaint and shows up when CommandCall finds
      // nothing registered under it.
      a.kind = RecipeArg::Global;
      a.text = item;
    } else {
      throw std::invalid_argument(item);
    }
    out.push_back(a);
  }
  return out;
}

// A second registration under the same name replaces pointer and type together. The cell must
// outlive its registration and every CommandCall built from it, because the pointer is copied into
// the call. insert_or_assign is used since std::type_index has no default constructor, which
// operator[] would need.
void registerCommandGlobalRaw(const std::string& name, void* cell, std::type_index type) {
  globals().insert_or_assign(name, GlobalCell{cell, type});
}

// Gives null for an unknown name and otherwise the pointer without its type, so the caller has to
// know what to cast it to.
void* commandGlobal(const std::string& name) {
  auto it = globals().find(name);
  return it == globals().end() ? nullptr : it->second.cell;
}

// Does nothing for an unknown name. A CommandCall that already exists keeps the pointer it took,
// so remove a name only when no such call is still to run.
void unregisterCommandGlobal(const std::string& name) { globals().erase(name); }

// Fills one slot per argument, in recipe order. Matrices, cells and globals are held by address,
// so what the operation writes there reaches the caller; constants and joined texts are copies.
// The cells must stay alive as long as the call. Two slots may share one address: a recipe with
// "D1, D1" passes the same double twice.
CommandCall::CommandCall(const std::vector<RecipeArg>& recipe, const CommandCells& cells) {
  for (const RecipeArg& a : recipe) {
    Slot s;
    switch (a.kind) {
      case RecipeArg::Matrix:
        // The address of the register's own matrix, not a copy, so the operation reads and changes
        // the register directly.
        s.cell = &RMMatrix(a.reg);
        s.type = typeid(FIXMatrix);
        break;
      case RecipeArg::IntConst:
      case RecipeArg::RealConst:
      case RecipeArg::SingleConst:
        // The three constant kinds differ in how the recipe spells them; from here on each is just
        // a number.
        s.number = a.number;
        break;
      case RecipeArg::TextConst:
        s.isText = true;
        s.text = a.text;
        break;
      case RecipeArg::TextPlusT1:
        s.isText = true;
        // Joined now, from what T1 holds at this moment. With T1 = "a.fix", "Open fiximage file
        // "+T1 gives "Open fiximage file a.fix", and a later change of T1 does not alter it.
        s.text = a.text + *cells.T[0];
        break;
      case RecipeArg::Cell: {
        CellRef r = cellOf(a.text, cells);
        s.cell = r.cell;
        s.type = r.type;
        break;
      }
      case RecipeArg::SingleOf:
        // Reads the double at the time of the call: "D2" gives index '2' - '1' = 1. The cell's
        // address is not stored in the slot.
        s.number = *cells.D[a.text[1] - '1'];
        // A double cell cannot be passed by address where a float is expected, so the converted
        // value gets a place of its own in the slot.
        s.temp = vbCSng(s.number);
        break;
      case RecipeArg::Global: {
        auto it = globals().find(a.text);
        // A global is looked up anew for each call, so registering it after its recipe was parsed
        // is early enough. If it is still missing, the constructor throws and no operation runs
        // with a null pointer.
        if (it == globals().end())
          throw std::logic_error("command parameter " + a.text + " is not registered");
        s.cell = it->second.cell;
        s.type = it->second.type;
        break;
      }
    }
    slots_.push_back(std::move(s));
  }
}

// Takes the index counted from 0 and reports it counted from 1: i = 0 gives "command argument 1".
// It throws in every case, so control does not come back to the caller.
void CommandCall::mismatch(size_t i, const char* wanted) const {
  throw std::logic_error("command argument " + std::to_string(i + 1) + " is no " + wanted);
}

// Accepts the plain name or the finished key. Binding again replaces the earlier operation, and a
// name without a table row throws, so a misspelt one is noticed when it is bound and not when the
// command is used.
void bindCommandRaw(const std::string& keyOrName, CommandOperation op) {
  const std::string key = commandKey(keyOrName);
  const CommandRow* row = findCommandRow(key);
  if (!row) throw std::logic_error("no command row for " + keyOrName);
  // Stored under the row's first key even if the caller gave the second, because boundCommand
  // looks there.
  bindings()[row->key] = std::move(op);
}

// Null means either that no row has this key or that its row has no operation yet. The key must be
// complete, as it is not padded here. The pointer leads into the current bindings, so fetch it
// again after setCommandBindings.
const CommandOperation* boundCommand(const std::string& key) {
  const CommandRow* row = findCommandRow(key);
  if (!row) return nullptr;
  auto it = bindings().find(row->key);
  return it == bindings().end() ? nullptr : &it->second;
}

// Returns a copy, which later bindings do not touch. Handing it to setCommandBindings afterwards
// restores the state of this moment.
CommandBindings commandBindings() { return bindings(); }
// Replaces the whole set and merges nothing. The keys are not checked, and an operation stored
// under anything but a row's first key would not be found by boundCommand.
void setCommandBindings(CommandBindings b) { bindings() = std::move(b); }

// Throws at the first difference and returns quietly if all fits. Both vectors hold one entry per
// parameter and must be equally long; just the length of params is compared with the recipe. An
// unreadable recipe throws std::invalid_argument, which is a std::logic_error too, so one handler
// catches both.
void checkCommandSignature(const CommandRow& row, const std::vector<std::type_index>& params,
                           const std::vector<bool>& arithmetic) {
  const std::vector<RecipeArg> recipe = parseRecipe(row.recipe);
  auto fail = [&](const std::string& why) {
    throw std::logic_error(std::string("operation ") + row.operation + " for \"" + row.key + "\": " + why);
  };
  // Compared after parsing, so a matrix counts twice: "RM00/0, L1" needs three parameters, the
  // matrix, its number and an int32_t. The loop below relies on this test when it indexes params
  // by the recipe's positions.
  if (recipe.size() != params.size())
    fail("takes " + std::to_string(params.size()) + " arguments, the table gives " +
         std::to_string(recipe.size()));
  for (size_t i = 0; i < recipe.size(); ++i) {
    const RecipeArg& a = recipe[i];
    bool ok = true;
    switch (a.kind) {
      case RecipeArg::Matrix: ok = params[i] == typeid(FIXMatrix); break;
      case RecipeArg::IntConst:
      case RecipeArg::RealConst:
      // Constants are passed by value and can be converted, so any arithmetic parameter will do,
      // whichever way the recipe writes the number.
      case RecipeArg::SingleConst: ok = arithmetic[i]; break;
      // Must be exactly float, the type that the single form of D1 or D2 stands for; a double
      // parameter would call for the plain cell instead.
      case RecipeArg::SingleOf: ok = params[i] == typeid(float); break;
      case RecipeArg::TextConst:
      case RecipeArg::TextPlusT1: ok = params[i] == typeid(std::string); break;
      // Needs the exact type, because the slot holds the cell's address: reading an int32_t cell
      // as a double would misread its memory, so no conversion is allowed.
      case RecipeArg::Cell: ok = params[i] == cellType(a.text); break;
      case RecipeArg::Global: {
        auto it = globals().find(a.text);
        // A global not yet registered passes, since its type is unknown so far. The check can thus
        // run before the globals are set up, and CommandCall still refuses the name if it is
        // missing then.
        ok = it == globals().end() || it->second.type == params[i];
        break;
      }
    }
    // The position counts arguments and not recipe items: in "RM04/4, RM00/0, L1" a wrong type for
    // L1 is reported as argument 5.
    if (!ok) fail("argument " + std::to_string(i + 1) + " has another type than the table gives");
  }
}

}  // namespace qlb
