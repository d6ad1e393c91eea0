/*
 * Turns mouse moves, presses and releases into control-point commands through shared globals. A
 * move sets GEOCaughtPoint, a press copies it to GEOMovingPoint, and the release chooses its
 * command from that binding and clears it, so the three depend on that order.
 */
#include "painting/pass_pick.h"

#include <cmath>
#include <string>

#include "core/platform.h"
#include "geometry/control_points.h"
#include "geometry/pass_window.h"

namespace qlb {

namespace {

constexpr int32_t kPASX = 2, kPASY = 3;  // columns of the pass point's own position

void pickAt(const PLTPt& P, const PLTPt& G) {
  // P holds whole numbers within the accumulator's frame: the conversion cannot overflow.
  GEOCursorPixelX = static_cast<int32_t>(P[0]);
  GEOCursorPixelY = static_cast<int32_t>(P[1]);
  GEOCursorGeoX = G[0];
  GEOCursorGeoY = G[1];
}

}  // namespace

void SUBHfmPassPointMove(int16_t Button, const PLTPt& P, const PLTPt& G, double catchX, double catchY) {
  pickAt(P, G);
  if (Button == 2 && HFShowPopupMenu) HFShowPopupMenu("mnuPasspunktPopup");
  GEOCaughtPoint = -1;
  std::string touched;
  // With points 3 and 7 both in reach, 7 is met first and wins. With no points the loop is skipped
  // and -1 remains.
  for (int32_t k = GEOPassCount; k >= 1; --k) {
    if (std::fabs(G[0] - GEOPassPointTable(k, kPASX)) < catchX && std::fabs(G[1] - GEOPassPointTable(k, kPASY)) < catchY) {
      GEOCaughtPoint = k;
      break;
    }
  }
  const bool caught = GEOCaughtPoint >= 1;
  GeoPassItemEnable(40, !caught);
  GeoPassItemEnable(60, !caught);
  platform().setPicturePointer(caught ? PicturePointer::SizeAll : PicturePointer::Crosshair);
  if (caught)
    touched = "Point " + std::to_string(GEOCaughtPoint) + " catched";
  else if (GEOMovingPoint >= 1)
    touched = "Point " + std::to_string(GEOMovingPoint) + " bounded";
  GeoPassTouchedSet(touched);
}

void SUBHfmPassPointPress(int16_t Button) {
  GEOMovingPoint = Button == 1 && GEOCaughtPoint >= 1 ? GEOCaughtPoint : -1;
}

void SUBHfmPassPointRelease(int16_t Button, const PLTPt& P, const PLTPt& G) {
  if (Button != 1 || GEOPassInputActive != -1) return;
  // The command takes no position argument, so the release position must be stored first. A
  // binding of 5 then gives code 63, a binding of -1 gives 40.
  pickAt(P, G);
  int16_t code = GEOMovingPoint >= 1 ? 63 : 40;
  GeoPasspointMenüDo(code);
  GEOMovingPoint = -1;
}

}  // namespace qlb
