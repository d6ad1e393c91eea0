#include "x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qlb::test {

namespace {
::Display* dpy(void* d) { return static_cast<::Display*>(d); }
void send(::Display* d, unsigned long keysym, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
}
}  // namespace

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
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) send(d, *it, false);
  XSync(d, False);
}

}  // namespace qlb::test
