/*
 * Routes menu commands to one replaceable receiver: each sendMenuCommand overload ends in
 * sendMenuCommandInPlace, which calls the installed sender or, when that is empty, the engine's
 * squeeze. It also writes the status text for an item without a window and copies part of the
 * display bitmap.
 */
#include "mainwindow/menu_common.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mainwindow/controls.h"

namespace qlb {

namespace {
MenuCommandSender& sender() {
  static MenuCommandSender s;
  return s;
}
}  // namespace

void sendMenuCommand(CommandRequest request) { sendMenuCommandInPlace(request); }

void sendMenuCommandInPlace(CommandRequest& request) {
  if (sender())
    sender()(request);
  else
    squeeze(request);
}

void sendMenuCommand(const char* command, const char* kind, int32_t L1, int32_t L2, double D1,
                     double D2) {
  CommandRequest r;
  r.Command = command;
  r.Kind = kind;
  r.L1 = L1;
  r.L2 = L2;
  r.D1 = D1;
  r.D2 = D2;
  sendMenuCommand(std::move(r));
}

void setMenuCommandSender(MenuCommandSender s) { sender() = std::move(s); }

void reportNotAvailable(const std::string& caption) {
  platform().setStatusText(caption + ": not available.");
}

PictureImage displayPicture(int32_t width, int32_t height) {
  PictureImage p;
  p.width = std::clamp(width, 0, kPictureBitmapWidth);
  p.height = std::clamp(height, 0, kPictureBitmapHeight);
  const size_t rowBytes = static_cast<size_t>(p.width) * 3;
  p.bgr.resize(rowBytes * static_cast<size_t>(p.height));
  // Copied row by row into a buffer without padding: a width of 5 gives rows of 15 bytes. A width
  // or height of 0 or less gives an empty picture.
  for (int32_t y = 0; y < p.height; ++y)
    std::memcpy(p.bgr.data() + rowBytes * static_cast<size_t>(y), HF.Picture1.line(y), rowBytes);
  return p;
}

}  // namespace qlb
