#pragma once
// Set-up of the tests of the image-parameter commands: registers at start-up, the engine
// ready, automatic target geometry, helpers that send a command and that give an image a
// geo reference.

#include <string>

#include "core/errors.h"
#include "core/globals.h"
#include "register_fixture.h"
#include "registers/engine.h"
#include "registerwindows/dump_window.h"

namespace qlb::test {

class ImageParamTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    resetDumpGlobals();
    OptGeoTarMod = 1;
  }
  void TearDown() override {
    setDumpWindowOpener({});
    resetEngine();
    RegisterTest::TearDown();
  }

  // Sends a command with its parameters; the request shows what the operation wrote back.
  static CommandRequest send(const std::string& command, const std::string& kind, int32_t L1 = 0,
                             int32_t L2 = 0, int32_t L3 = 0, int32_t L4 = 0, double D1 = 0,
                             double D2 = 0, const std::string& T1 = "") {
    CommandRequest r{command, kind, L1, L2, L3, L4, D1, D2, T1, ""};
    squeeze(r);
    return r;
  }

  // Geo corners of register n: centre of pixel (1, 1) and of pixel (X, Y).
  static void setCorners(int32_t n, double swx, double swy, double nex, double ney) {
    RMHdr[n].GeoSWPX = Fixed4::fromDouble(swx);
    RMHdr[n].GeoSWPY = Fixed4::fromDouble(swy);
    RMHdr[n].GeoNEPX = Fixed4::fromDouble(nex);
    RMHdr[n].GeoNEPY = Fixed4::fromDouble(ney);
  }

  // The closing text of a command that failed with a code.
  static std::string failureText(const std::string& command, int code) {
    return "Function »" + command + "«: : Error with code " + std::to_string(code) + " (" +
           FIXDescErrorText(static_cast<uint8_t>(code)) + ") during execution";
  }
};

}  // namespace qlb::test
