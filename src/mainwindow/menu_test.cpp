#include "mainwindow/menu_test.h"

#include "core/platform.h"
#include "mainwindow/menu_common.h"

namespace qlb {

void mnuBezierTest_Click(int) {
  if (!platform().showWindow("QFDIABEZ", false)) reportNotAvailable("Test B\xC3\xA9zier curves and elliptic arcs");
}

}  // namespace qlb
