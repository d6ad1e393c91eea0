#include "painting/mouse_tools.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "fix/coords.h"
#include "geometry/control_points.h"
#include "painting/bezier.h"
#include "painting/mouse_readout.h"
#include "painting/palette.h"
#include "painting/pass_pick.h"
#include "painting/tool_state.h"
#include "plot/brush_dabs.h"
#include "plot/curves.h"
#include "plot/fill.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/pixeltext.h"
#include "plot/point_sign.h"
#include "plot/shapes.h"
#include "registers/registers.h"
#include "registerwindows/dump_window.h"

namespace qlb {

std::array<int32_t, 2> PLTCopySource{0, 0};
std::array<int32_t, 2> PLTCopyDistance{0, 0};
int16_t PLTCopySourceNew = 0;
int16_t PaintDoubleClick = 0;
PaintTextInputs PaintTextInput;
PaintPictureView PaintPicture;

namespace {

enum Tool : int32_t {
  DisplayTool = 0,
  PointerTool = 1,
  Pipette = 2,
  PointPen = 3,
  PermanentPointPen = 4,
  LinePen = 5,
  PolylinePen = 6,
  PolygonPen = 7,
  BezierPen = 8,
  PolyBezierPen = 9,
  ClosingBezierPen = 10,
  FreehandPen = 12,
  RectanglePen = 14,
  CirclePen = 15,
  EllipsePen = 16,
  FillingTool = 19,
  PixelTextPen = 22,
  PixelSignPen = 23,
  PointSignTool = 25,
  PointBrush = 37,
  PermanentBrush = 38,
  CopyBrush = 49,
  ImageCopyBrush = 59,
  FilterBrush = 61,
  ZeroTool = 99,
  MatrixDumpTool = 117,
  MatrixEditTool = 118,
};

constexpr int16_t kLeft = 1, kRight = 2;

// Where an event happened: the accumulator pixel P, its geo position G, its position in
// output millimetres M, and the same place Q8 in the secondary operand's grid (when RM08
// holds an image).
struct Place {
  PLTPt P{0, 0}, G{0, 0}, M{0, 0}, Q8{0, 0};
};

Place placeOf(float X, float Y) {
  Place w;
  if (PaintPicture.locate) PaintPicture.locate(X, Y, w.P, w.G, w.M);
  if (RMUsed[8] != 0) FIXCoordGeoToImg(RMHdr[8], w.G[0], w.G[1], w.Q8[0], w.Q8[1]);
  return w;
}

// The plot library takes points as accumulator pixels while a tool draws; the user's mode
// comes back however the handler ends.
class PixelCoordinates {
 public:
  PixelCoordinates() : kept_(COORDMODE) { COORDMODE = 0; }
  ~PixelCoordinates() { COORDMODE = kept_; }
  PixelCoordinates(const PixelCoordinates&) = delete;
  PixelCoordinates& operator=(const PixelCoordinates&) = delete;

 private:
  int32_t kept_;
};

void rememberBaseTool() {
  if (PaintToolMode == DisplayTool || PaintToolMode == PointerTool) PaintBaseTool = PaintToolMode;
}

std::span<const float> bands(const PaintBands& v) { return std::span<const float>(v).subspan(1); }
std::span<const float> paintColor() { return bands(PaintColor); }
std::span<const float> figureFill() {
  if (PaintFillMode == 1) return paintColor();
  return std::span<const float>(BandEmpty + 1, kMaxBands);
}

// Bands the readout and the colour picks take: the header's, as far as the matrix has them.
int32_t shownBands() {
  if (!RM00.hasDims()) return 0;
  return std::clamp(std::min(RMHdr[0].ImgNofB, RM00.ubound(3)), 0, kPaintBands);
}

// Strictly inside the matrix: the outermost frame row and column are left alone.
bool insideMatrix(const PLTPt& P) {
  return RM00.hasDims() && P[0] > RM00.lbound(1) && P[0] < RM00.ubound(1) && P[1] > RM00.lbound(2) &&
         P[1] < RM00.ubound(2);
}
// A pixel the matrix holds, frame included.
bool onMatrix(const PLTPt& P) {
  return RM00.hasDims() && P[0] >= RM00.lbound(1) && P[0] <= RM00.ubound(1) && P[1] >= RM00.lbound(2) &&
         P[1] <= RM00.ubound(2);
}

void status(const std::string& text) { platform().setStatusText(text); }

// The values of the pressed pixel become the painting colour (or the fill border colour).
// A press where the matrix holds no pixel picks nothing.
void colourPick(const PLTPt& P, PaintBands& target, int16_t toBox) {
  if (!onMatrix(P)) return;
  const int32_t x = static_cast<int32_t>(P[0]), y = static_cast<int32_t>(P[1]);
  for (int32_t b = 1; b <= shownBands(); ++b) target[static_cast<size_t>(b)] = RM00(x, y, b);
  PaintColorChanged = -1;
  PaintColorToBox = toBox;
  PLTBuildNewDisplay(static_cast<int16_t>(PaintToolMode));
}
void paintColourPick(const PLTPt& P) { colourPick(P, PaintColor, -1); }
void borderColourPick(const PLTPt& P) { colourPick(P, FillBorderColor, 0); }

// The stroke ends in the undo journal and its display is due.
void marked() {
  PLTJournalMark();
  PaintDisplayPending = -1;
}

// ---- copy brush ----------------------------------------------------------------------------

void newCopyDistance(const PLTPt& P, const char* ellipsis) {
  PLTCopyDistance = {vbCLng(PLTCopySource[0] - P[0]), vbCLng(PLTCopySource[1] - P[1])};
  status("Copy brush: New copy distance (" + std::to_string(PLTCopyDistance[0]) + ", " +
         std::to_string(PLTCopyDistance[1]) + ") " + ellipsis);
  PLTCopySourceNew = 0;
}

// The pressed pixel receives what lies at the copy distance from it.
void copyDab(const PLTPt& P) {
  const PLTPt source{P[0] + PLTCopyDistance[0], P[1] + PLTCopyDistance[1]};
  PLTCopyBrush(RM00, 0, P, source);
}

// ---- figures -------------------------------------------------------------------------------

void endPolyline() {
  PaintDisplayPending = -1;
  PaintPolyActive = 0;
  PaintFigureStartSet = 0;
}
void endBezierFigure() {
  PaintDisplayPending = -1;
  PaintBezierActive = 0;
  PaintFigureStartSet = 0;
}

// Second release of a Bezier pen: the segment from PLTCursor to PLTNextPoint whose end
// tangent was dragged out to P.
void bezierSegment(const PLTPt& P) {
  PLTNextCtrlPoint = P;
  SUBHfmBezierInnerPoints();
  SUBHfmMirrorPoint(PLTNextPoint, PLTNextCtrlPoint, PLTMirrorPoint);
  PLTBezier(RM00, 0, PLTCursor, PLTLastControl, PLTMirrorPoint, PLTNextPoint, paintColor());
}
// The chaining pens go on from the end point with its outgoing tangent.
void chainedBezierSegment(const PLTPt& P) {
  bezierSegment(P);
  PaintDisplayPending = -1;
  PLTCursor = PLTNextPoint;
  PLTLastControl = PLTNextCtrlPoint;
  PLTJournalMark();
}

void shapeDone(const PLTPt& P) {
  PLTJournalMark();
  PLTCursor = P;
  PaintDisplayPending = -1;
}

// ---- the four events -------------------------------------------------------------------------

void dragPaint(const Place& w) {
  PixelCoordinates pixels;
  switch (PaintToolMode) {
    case PermanentPointPen: PLTPoint(RM00, 0, w.P, paintColor()); break;
    case FreehandPen:
      PLTLine(RM00, 0, PLTCursor, w.P, paintColor());
      PLTCursor = w.P;
      break;
    case PermanentBrush: PLTBrush(RM00, 0, w.P, paintColor()); break;
    case CopyBrush:
      if (PLTCopySourceNew == -1) newCopyDistance(w.P, "...");
      copyDab(w.P);
      break;
    case ImageCopyBrush:
      if (RMUsed[8] != 0) PLTCloneBrush(RM08, 8, RM00, 0, w.Q8, w.P);
      break;
    case FilterBrush: PLTFilterBrush(RM00, 0, w.P); break;
    default: break;
  }
}

void mouseMove(int16_t Button, float X, float Y) {
  rememberBaseTool();
  const Place w = placeOf(X, Y);
  // Five pixels in geo units on each axis: how near a pass point must lie to be caught.
  PLTPt corner{0, 0};
  FIXCoordImgToGeo(RMHdr[0], w.P[0] + 5, w.P[1] + 5, corner[0], corner[1]);
  const double catchX = std::fabs(w.G[0] - corner[0]);
  const double catchY = std::fabs(w.G[1] - corner[1]);
  if (!insideMatrix(w.P)) return;

  const bool asked = Button == kLeft || (Button == 0 && PaintToolMode == PointerTool && GEOPassInputActive == 0);
  const bool free = PaintWindowOpen == 0 || PaintToolMode == PointerTool || PaintToolMode == Pipette;
  if (asked && free) {
    const int32_t x = static_cast<int32_t>(w.P[0]), y = static_cast<int32_t>(w.P[1]);
    std::vector<float> values;
    for (int32_t b = 1; b <= shownBands(); ++b) values.push_back(RM00(x, y, b));
    FIXCoordParamsOut params;
    FIXCoordParams(RMHdr[0], params);
    status(SUBHfmPositionText(params.unitLabel, w.G, w.M, w.P, values));
  }
  if (GEOPassInputActive == -1) SUBHfmPassPointMove(Button, w.P, w.G, catchX, catchY);
  if (Button == kLeft) dragPaint(w);
}

void rightPress(const PLTPt& P) {
  switch (PaintToolMode) {
    case Pipette:
    case FillingTool: borderColourPick(P); break;
    case PolylinePen: endPolyline(); break;
    case PolygonPen:
      // Only a polygon being entered has a start to close back to.
      if (PaintPolyActive == -1 && PaintFigureStartSet == -1) {
        PLTLine(RM00, 0, PLTNextPoint, PLTFigureStart, paintColor());
        PLTCursor = PLTFigureStart;
        PLTJournalMark();
      }
      endPolyline();
      break;
    case PolyBezierPen: endBezierFigure(); break;
    case ClosingBezierPen:
      if (PaintBezierActive == -1 && PaintFigureStartSet == -1) {
        PLTBezier(RM00, 0, PLTCursor, PLTLastControl, PLTStartControl, PLTFigureStart, paintColor());
        PLTCursor = PLTFigureStart;
        PLTLastControl = PLTStartControl;
        PLTJournalMark();
      }
      endBezierFigure();
      break;
    case CopyBrush:
      PLTCopySource = {vbCLng(P[0]), vbCLng(P[1])};
      PLTCopySourceNew = -1;
      status("Kopierpinsel: Neuer Quellpunkt (" + std::to_string(PLTCopySource[0]) + ", " +
             std::to_string(PLTCopySource[1]) + ") ausgewählt ...");
      break;
    case ZeroTool: break;
    default: paintColourPick(P); break;
  }
}

void leftPress(const PLTPt& P) {
  switch (PaintToolMode) {
    case DisplayTool:
    case PermanentPointPen:
    case LinePen:
    case FreehandPen:
    case RectanglePen:
    case CirclePen:
    case EllipsePen:
    case FillingTool:
    case PermanentBrush: PLTCursor = P; break;
    case Pipette: paintColourPick(P); break;
    case PolylinePen:
      if (PaintPolyActive == 0) {
        PLTCursor = P;
        PaintPolyActive = -1;
      }
      break;
    case PolygonPen:
      if (PaintPolyActive == 0) {
        PLTCursor = P;
        if (PaintFigureStartSet == 0) PLTFigureStart = PLTCursor;
        PaintFigureStartSet = -1;
        PaintPolyActive = -1;
      }
      break;
    case BezierPen:
    case PolyBezierPen:
      if (PaintBezierActive == 0)
        PLTCursor = P;
      else
        PLTNextPoint = P;
      break;
    case ClosingBezierPen:
      if (PaintBezierActive == 0) {
        PLTCursor = P;
        if (PaintFigureStartSet == 0) PLTFigureStart = PLTCursor;
      } else {
        PLTNextPoint = P;
      }
      break;
    case CopyBrush:
      if (PLTCopySourceNew == -1) newCopyDistance(P, "..");
      break;
    default: break;
  }
}

// The release of a double click does only this.
void doubleClickAction() {
  switch (PaintToolMode) {
    case PolylinePen: endPolyline(); break;
    case PolygonPen:
      PLTLine(RM00, 0, PLTCursor, PLTFigureStart, paintColor());
      PLTJournalMark();
      PLTCursor = PLTFigureStart;
      endPolyline();
      break;
    case PolyBezierPen:
    case ClosingBezierPen: endBezierFigure(); break;
    default: break;
  }
}

// The output tool drags the view: the target of the next display moves by the drag, so a
// click without movement keeps the view.
void dragView(const PLTPt& P) {
  if (PaintPicture.drag) PaintPicture.drag(PLTCursor, P);
}

void pixelText(const PLTPt& P) {
  const std::optional<std::string> answer = platform().inputBox("Text ...", "Pixel text tool", PaintTextInput.text);
  PaintTextInput.text = answer.value_or("");
  const std::vector<double> value(PaintColor.begin() + 1, PaintColor.end());
  PLTSet("TEXTVALUE", std::span<const double>(value));
  PLTPixelText(RM00, 0, P, PaintTextInput.text);
  marked();
}

void pixelSign(const PLTPt& P) {
  const std::optional<std::string> answer = platform().inputBox(
      "Signature code (1...31) or Ascii code (32...255) ...\r\n", "Pixel signatur tool", PaintTextInput.code);
  PaintTextInput.code = answer.value_or("");
  int32_t code = vbCLng(QLBStrToDbl(PaintTextInput.code));
  PLTPixelSign(RM00, 0, P, code);
  marked();
}

// The dump or edit window at the released pixel, modal, in place of the painting tools.
void dumpWindow(const PLTPt& P, bool edit) {
  DMPCentreX = vbCLng(P[0]);
  DMPCentreY = vbCLng(P[1]);
  DMPEditMode = edit ? -1 : 0;
  platform().hideWindow(kFormPaintTools);
  PaintDialogOpen = -1;
  QFSHODMPShowModal();
  PaintDialogOpen = 0;
  if (QFDIAPLT.loaded) platform().showWindow(kFormPaintTools, false);
  if (edit) PLTJournalMark();
}

void toolRelease(int16_t Button, const Place& w) {
  const PLTPt& P = w.P;
  switch (PaintToolMode) {
    case DisplayTool: dragView(P); break;
    case Pipette: paintColourPick(P); break;
    case PointPen:
    case PermanentPointPen:
      PLTPoint(RM00, 0, P, paintColor());
      marked();
      break;
    case LinePen:
      PLTNextPoint = P;
      PLTLine(RM00, 0, PLTCursor, PLTNextPoint, paintColor());
      marked();
      break;
    case PolylinePen:
    case PolygonPen:
      PLTNextPoint = P;
      PLTLine(RM00, 0, PLTCursor, PLTNextPoint, paintColor());
      PLTCursor = PLTNextPoint;
      marked();
      break;
    case BezierPen:
    case PolyBezierPen:
    case ClosingBezierPen:
      if (PaintBezierActive == 0) {
        PLTLastControl = P;
        if (PaintToolMode == ClosingBezierPen && PaintFigureStartSet == 0) {
          SUBHfmMirrorPoint(PLTFigureStart, PLTLastControl, PLTStartControl);
          PaintFigureStartSet = -1;
        }
        PaintBezierActive = -1;
      } else if (PaintToolMode == BezierPen) {
        bezierSegment(P);
        marked();
        PaintBezierActive = 0;
      } else {
        chainedBezierSegment(P);
      }
      break;
    case FreehandPen:
      PLTLine(RM00, 0, PLTCursor, P, paintColor());
      shapeDone(P);
      break;
    case RectanglePen:
      PLTRect(RM00, 0, PLTCursor, P, paintColor(), figureFill());
      shapeDone(P);
      break;
    case CirclePen:
      PLTCircle(RM00, 0, PLTCursor, QLBDist(PLTCursor, P), paintColor(), figureFill());
      shapeDone(P);
      break;
    case EllipsePen:
      PLTEllipse(RM00, 0, PLTCursor, std::fabs(P[0] - PLTCursor[0]), std::fabs(P[1] - PLTCursor[1]), paintColor(),
                 figureFill());
      shapeDone(P);
      break;
    case FillingTool:
      PLTFill(RM00, 0, PLTCursor, bands(FillBorderColor), paintColor());
      marked();
      break;
    case PixelTextPen: pixelText(P); break;
    case PixelSignPen: pixelSign(P); break;
    case PointSignTool:
      if (Button == kRight)
        PLTPointSign(RM00, 0, RM09, 9, w.G[0], w.G[1]);
      else
        PLTPointSign(RM00, 0, RM08, 8, w.G[0], w.G[1]);
      marked();
      break;
    case PointBrush:
    case PermanentBrush:
      PLTBrush(RM00, 0, P, paintColor());
      marked();
      break;
    case CopyBrush:
      copyDab(P);
      marked();
      break;
    case ImageCopyBrush:
      if (RMUsed[8] != 0) PLTCloneBrush(RM08, 8, RM00, 0, w.Q8, P);
      marked();
      break;
    case FilterBrush:
      PLTFilterBrush(RM00, 0, P);
      marked();
      break;
    case MatrixDumpTool: dumpWindow(P, false); break;
    case MatrixEditTool: dumpWindow(P, true); break;
    default: break;
  }
}

// The undo button and pointer of the painting tools follow the journal.
void showUndoState() {
  QFDIAPLT.undoEnabled = PLTJournalPos < PLTJournalSize - 20;
  QFDIAPLT.UndoPointer = QFDIAPLT.undoEnabled ? std::to_string(PLTJournalPos) : "Undo overflow";
  if (PaintPaletteObserver) PaintPaletteObserver();
}

void mouseUp(int16_t Button, float X, float Y) {
  const Place w = placeOf(X, Y);
  PixelCoordinates pixels;
  SUBHfmPassPointRelease(Button, w.P, w.G);
  if (PaintDoubleClick == -1) {
    PaintDoubleClick = 0;
    doubleClickAction();
    return;
  }
  if (Button == kLeft || (Button == kRight && PaintToolMode == PointSignTool)) {
    if (PaintWindowOpen != 0) status(PaintToolCaption + " ... ");
    toolRelease(Button, w);
  }
  platform().setPicturePointer(PicturePointer::Default);
  showUndoState();
}

}  // namespace

void SUBHfmMouseMove(int16_t Button, int16_t, float X, float Y) {
  // A failure ends the event quietly: no message, no status text.
  qlbTrap([&] { mouseMove(Button, X, Y); });
}

void SUBHfmMouseDown(int16_t Button, int16_t, float X, float Y) {
  // The press has no failure handling of its own; a failure must still not escape into the
  // window system's event dispatch, so it ends the event as quietly as a move's.
  qlbTrap([&] {
    const Place w = placeOf(X, Y);
    rememberBaseTool();
    platform().setPicturePointer(PicturePointer::Crosshair);
    PixelCoordinates pixels;
    SUBHfmPassPointPress(Button);
    if (Button == kRight)
      rightPress(w.P);
    else if (Button == kLeft)
      leftPress(w.P);
  });
}

void SUBHfmMouseUp(int16_t Button, int16_t, float X, float Y) {
  qlbTrap([&] { mouseUp(Button, X, Y); });
}

void SUBHfmDblClick() { PaintDoubleClick = -1; }

void resetPaintMouseTools() {
  PLTCopySource = {0, 0};
  PLTCopyDistance = {0, 0};
  PLTCopySourceNew = 0;
  PaintDoubleClick = 0;
  PaintTextInput = {};
  resetBezierPoints();
}

}  // namespace qlb
