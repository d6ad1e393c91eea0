// The radiometry parameters item of the Image parameters menu with the real dialog model
// behind the window: the header's values go in, the buttons pressed in the dialog come back
// into the header, and an abort or the close box changes nothing.

#include "fix/image_io.h"
#include "menu_fixture.h"
#include "registerwindows/radiometry_params.h"

namespace qlb::test {
namespace {

class RadiometryFlow : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    RM00.redimImage(4, 3, 3);
    int32_t x = 4, y = 3;
    uint8_t nob = 3;
    FIXHdrInit(RMHdr[0], x, y, nob, 0, "BYTE");
    RMHdr[0].RadType = "Relief";
    RMUsed[0] = -1;
    RMAccHdrChanged = 0;
  }
  // Shows the dialog model as the window would: activation, then the user's steps.
  void dialogDoes(std::function<void(RadiometryParamsModel&)> steps) {
    ui.windowActions["QFDIARSC"] = [steps] {
      RadiometryParamsModel d;
      d.activate();
      steps(d);
    };
  }
};

TEST_F(RadiometryFlow, ButtonsPressedInTheDialogReachTheHeader) {
  bool seen = false;
  RadModeButton preselected = RadModeButton::None;
  std::string shownMode;
  dialogDoes([&](RadiometryParamsModel& d) {
    seen = true;
    preselected = d.selectedMode;
    shownMode = d.RadMode;
    d.normClicked(RadNorm::Gouache);
    d.presetClicked(RadLevel::White, RadPreset::Zero);
    d.modeClicked(RadModeButton::Cmyk);
    d.RadTyp2 = "Schummerung";
    d.continueClicked();
  });
  const int64_t before = HF.Picture1.refreshCount();
  mnuBildverwaltung_Click(85);
  ASSERT_TRUE(seen);
  // A three-band image is RGB: the dialog opened with that button selected.
  EXPECT_EQ(preselected, RadModeButton::Rgb);
  EXPECT_EQ(shownMode, "RGB     ");
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(h.RadBLev, Fixed4::fromDouble(127.5));
  EXPECT_EQ(h.RadMode.str(), "CMYK    ");
  EXPECT_EQ(h.RadType.str(), "Relief  ");
  EXPECT_EQ(h.RadTyp2.str(), "Schummer");
  // No file: nothing asked, the header marked as changed, the picture redrawn.
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(RMAccHdrChanged, -1);
  EXPECT_GT(HF.Picture1.refreshCount(), before);
}

TEST_F(RadiometryFlow, AbortAndTheCloseBoxChangeNothing) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Abort");
    const FIXHeader kept = RMHdr[0];
    dialogDoes([closeBox](RadiometryParamsModel& d) {
      d.normClicked(RadNorm::LightIntensity);
      d.modeClicked(RadModeButton::Mono);
      if (closeBox)
        d.closeRequested(true);
      else
        d.abortClicked();
    });
    const int64_t before = HF.Picture1.refreshCount();
    mnuBildverwaltung_Click(85);
    EXPECT_EQ(RMHdr[0], kept);
    EXPECT_EQ(RMAccHdrChanged, 0);
    EXPECT_EQ(HF.Picture1.refreshCount(), before);
  }
}

TEST_F(RadiometryFlow, ContinueWithoutChangesAsksNothing) {
  TempDir dir;
  const std::string path = dir.file("acc.fix");
  FIXMatWrite(RMHdr[0], RM00, path);
  ASSERT_EQ(FIXErrCode, 0);
  RMFile[0] = path;
  dialogDoes([](RadiometryParamsModel& d) { d.continueClicked(); });
  mnuBildverwaltung_Click(85);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(RMAccHdrChanged, 0);

  // A change on a file: Yes writes the header.
  ui.boxAnswers = {MsgAnswer::Yes};
  dialogDoes([](RadiometryParamsModel& d) {
    d.normClicked(RadNorm::LightShadow);
    d.continueClicked();
  });
  mnuBildverwaltung_Click(85);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(RMAccHdrChanged, 0);
  FIXHeader onDisk;
  FIXHdrRead(onDisk, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(onDisk.RadWLev, Fixed4::fromDouble(127.5));
  EXPECT_EQ(onDisk.RadBLev, Fixed4::fromDouble(-127.5));
}

}  // namespace
}  // namespace qlb::test
