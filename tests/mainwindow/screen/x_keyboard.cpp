/*
 * Drives the X server directly through Xlib and XTest: it fakes keys, pointer motion and clicks,
 * and reads the properties a window manager leaves on windows. xWindowFrame, xClick and
 * windowManagerRunning each open a connection and close it before they return, while an XKeyboard
 * keeps one for its whole life. Xlib queues requests, so faked input takes effect for sure only
 * after the XSync that ends each sequence.
 */
#include "x_keyboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qlb::test {

namespace {
::Display* dpy(void* d) { return static_cast<::Display*>(d); }
// XTest takes keycodes, not symbols; a modifier that the symbol needs on the layout is not added
// here.
void send(::Display* d, unsigned long keysym, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
}

// The window that the property of `w` names, 0 when there is none.
::Window windowProperty(::Display* d, ::Window w, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window found = 0;
  // Xlib delivers format 32 items as longs even where a long has 64 bits, so the cast to ::Window
  // fits.
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    found = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return found;
}
}  // namespace

bool xWindowFrame(unsigned long window, XFrame* frame) {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool framed = false;
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const long* e = reinterpret_cast<const long*>(data);
    frame->left = static_cast<int>(e[0]);
    frame->right = static_cast<int>(e[1]);
    frame->top = static_cast<int>(e[2]);
    frame->bottom = static_cast<int>(e[3]);
    XWindowAttributes a;
    ::Window child = 0;
    // A top extent of 0 counts as not framed, as there is no title bar to click. The extents are
    // already written to the frame then, so callers must go by the result.
    if (frame->top > 0 && XGetWindowAttributes(d, window, &a) &&
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &frame->x, &frame->y, &child)) {
      frame->width = a.width;
      frame->height = a.height;
      framed = true;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  return framed;
}

void xClick(int x, int y) {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  // Screen -1 means the screen the pointer is on.
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
  // The window manager sees the pointer enter its button before the press.
  XTestFakeButtonEvent(d, 1, True, 100);
  XTestFakeButtonEvent(d, 1, False, 100);
  XSync(d, False);
  XCloseDisplay(d);
}

bool windowManagerRunning() {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // A window manager that has just ended may leave the root's property naming a window
  // that is gone; asking that window must not end the test program.
  auto* previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const ::Window w = windowProperty(d, DefaultRootWindow(d), check);
  // Without the test for 0, a root with no such property would compare 0 with 0 and pass as
  // running.
  const bool running = w != 0 && windowProperty(d, w, check) == w;
  // Errors arrive asynchronously, so they are drawn in while the ignoring handler is still set.
  // The handler belongs to the whole process, hence the restore.
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return running;
}

XKeyboard::XKeyboard() : display_(XOpenDisplay(nullptr)) {}

XKeyboard::~XKeyboard() {
  if (display_) XCloseDisplay(dpy(display_));
}

bool XKeyboard::usable() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return display_ && XTestQueryExtension(dpy(display_), &event, &error, &major, &minor);
}

void XKeyboard::type(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
  ::Display* d = dpy(display_);
  for (unsigned long m : modifiers) send(d, m, true);
  send(d, keysym, true);
  send(d, keysym, false);
  // Modifiers go up in reverse order, so the first one pressed encloses the whole stroke.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) send(d, *it, false);
  XSync(d, False);
}

}  // namespace qlb::test
