#pragma once
// Keys typed on the X server's keyboard (xdotool, XTest), as xdotool names them; the event
// loop runs a while afterwards, so that what the keys set off has happened.

#include <gtest/gtest.h>

#include <string>

#include "support/qt_wait.h"
#include "support/scripted_platform.h"

namespace qlb::test {

inline void keys(const std::string& names) {
  std::string out;
  ASSERT_EQ(runTool("xdotool key --delay 60 " + names + " 2>&1", &out), 0) << out;
  settle(200);
}

}  // namespace qlb::test
