#pragma once
// A scripted platform that runs a check whenever a message box comes, so that a window test
// can see what was on the screen at that moment (a dialog closing before it asks, say).

#include <functional>

#include "support/scripted_platform.h"

namespace qlb::test {

struct BoxWatch : ScriptedPlatform {
  std::function<void()> onBox;
  MsgAnswer messageBox(const MessageRequest& r) override {
    if (onBox) onBox();
    return ScriptedPlatform::messageBox(r);
  }
};

}  // namespace qlb::test
