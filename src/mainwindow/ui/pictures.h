#pragma once
// The pictures of the main window: toolbar buttons, register buttons (occupied and empty),
// the window icon and the splash picture, drawn at run time.

#include <QIcon>
#include <QPixmap>

namespace qlb {

enum class ButtonLook { Normal, Disabled, Down };

QPixmap toolbarPicture(int index, ButtonLook look, int size);
QPixmap registerPicture(int index, bool occupied, int size);
QIcon quelbaIcon();
// A small shaded relief, the picture of the splash window.
QPixmap splashPicture(int width, int height);

}  // namespace qlb
