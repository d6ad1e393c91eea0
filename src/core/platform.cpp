/*
 * Gives the program its current platform object and implements the headless one used when none is
 * installed. The base class setters store the new state and then call a repaint hook, so a derived
 * class can read the finished value from within the hook. Headless settings are a plain list
 * searched from the front.
 */
#include "core/platform.h"

#include "core/text.h"

namespace qlb {

double TimerTicks = 0;
std::function<void(const std::string&)> HFShowPopupMenu;

namespace {
HeadlessPlatform& headless() {
  // Built on first use, so platform() also works while other globals are still being initialised.
  static HeadlessPlatform h;
  return h;
}
Platform* gPlatform = nullptr;
}  // namespace

Platform& platform() { return gPlatform ? *gPlatform : headless(); }
// The pointer is not owned: the object must outlive its use, and nullptr brings the headless
// platform back.
void setPlatform(Platform* p) { gPlatform = p; }

void Platform::setStatusText(const std::string& text) {
  status_ = text;
  statusChanged();
}

void Platform::setAuxText(const std::string& text) {
  aux_ = text;
  auxChanged();
}

void Platform::setProgressRange(float min, float max) {
  progress_.Min = min;
  progress_.Max = max;
  progressChanged();
}

void Platform::setProgressValue(float value) {
  progress_.Value = value;
  progressChanged();
}

MsgAnswer HeadlessPlatform::messageBox(const MessageRequest& request) {
  if (request.defaultButton) return *request.defaultButton;
  switch (request.buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return MsgAnswer::Yes;
  }
  return MsgAnswer::Ok;
}

std::optional<std::string> HeadlessPlatform::settingGet(const std::string& section,
                                                        const std::string& key) {
  // The separator character keeps section "ab" with key "c" apart from section "a" with key "bc".
  const std::string k = toUpperAscii(section) + "\x1f" + toUpperAscii(key);
  for (auto& [name, value] : settings_)
    if (name == k) return value;
  return std::nullopt;
}

void HeadlessPlatform::settingSet(const std::string& section, const std::string& key,
                                  const std::string& value) {
  const std::string k = toUpperAscii(section) + "\x1f" + toUpperAscii(key);
  for (auto& [name, v] : settings_)
    if (name == k) {
      v = value;
      return;
    }
  settings_.emplace_back(k, value);
}

}  // namespace qlb
