// The register control table and the image main parameters dialog on a real X server:
// clicks and keys sent through the window system, and the screen grabbed afterwards, so
// that a missing repaint shows. The test program runs itself again under xvfb-run for it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "mainwindow/register_panel.h"
#include "registers/register_fixture.h"
#include "registerwindows/ui/image_main_params_dialog.h"
#include "registerwindows/ui/register_control_window.h"
#include "support/qt_children.h"
#include "support/qt_wait.h"

namespace qlb::test {
namespace {

constexpr const char* kChildFlag = "QUELBA_X11_CHILD";

TEST(RegisterWindowsX11, ClicksAndKeysOnAVirtualXServer) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "inside the run on the virtual X server";
  for (const char* tool : {"xvfb-run", "xdotool", "import"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " not found: the test on a real X server is skipped";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string out;
  // On the X platform Qt loads the system's D-Bus library, whose own leak would fail a
  // sanitizer build; leaks of this program are checked by the offscreen tests.
  const int rc = runTool("xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "
                         "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                             std::string(kChildFlag) + "=1 '" + self +
                             "' --gtest_filter='RegisterWindowsX11Child.*' 2>&1",
                         &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 2 tests."), std::string::npos) << out;
}

class RegisterWindowsX11Child : public RegisterTest {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only on the virtual X server";
    RegisterTest::SetUp();
  }
  // Shows the window at a fixed place and waits until it has the keyboard.
  static void showActive(QWidget& w) {
    w.move(30, 30);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(waitFor([&] { return w.isActiveWindow(); }));
    settle(200);
  }
  static void xdotool(const std::string& args) { ASSERT_EQ(runTool("xdotool " + args), 0) << args; }
  static void clickAt(QWidget* w, QPoint at) {
    const QPoint g = w->mapToGlobal(at);
    xdotool("mousemove " + std::to_string(g.x()) + " " + std::to_string(g.y()) + " click 1");
  }
  // The screen as the X server holds it.
  QImage screen() {
    settle(300);
    const std::string file = dir.file("screen.png");
    EXPECT_EQ(runTool("import -window root " + file), 0);
    return QImage(QString::fromStdString(file));
  }
  // Saves the window's part of the screen for a look at it.
  static void keep(const QImage& s, QWidget& w, const char* name) {
    if (const char* d = std::getenv("QUELBA_SCREENSHOTS"))
      s.copy(w.frameGeometry()).save(QString::fromUtf8(d) + "/" + name + ".png");
  }
  TempDir dir;
};

TEST_F(RegisterWindowsX11Child, RegisterTableRepaintsTheSelectionAndFocusSelectsSilently) {
  putImage(0, 100, 100, 1, 0, "/data/acc.fix");
  putImage(5, 800, 600, 3, 0, "/data/five.fix");
  QFDIARMN w;
  showActive(w);
  auto* rm0 = child<QToolButton>(&w, "RMSelect(0)");
  auto* rm5 = child<QToolButton>(&w, "RMSelect(5)");
  // Inside the one-pixel border, outside the picture.
  const QPoint corner(2, 2);
  EXPECT_EQ(screen().pixelColor(rm0->mapToGlobal(corner)), QColor(255, 64, 32));

  ui.shownRegisters.clear();
  clickAt(rm5, rm5->rect().center());
  ASSERT_TRUE(waitFor([&] { return RMSelected == 5; }));
  QImage s = screen();
  keep(s, w, "register_control_x11");
  EXPECT_EQ(s.pixelColor(rm5->mapToGlobal(corner)), QColor(255, 144, 32));
  EXPECT_EQ(s.pixelColor(rm0->mapToGlobal(corner)), QColor(176, 176, 176));
  EXPECT_EQ(child<QLineEdit>(&w, "TDimensionen")->text(), "(-15, 816) (-15, 616) (1, 3)");
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{5});

  // Tab moves the focus to RM06: selected, not shown in the main window.
  ui.shownRegisters.clear();
  xdotool("key Tab");
  ASSERT_TRUE(waitFor([&] { return RMSelected == 6; }));
  EXPECT_EQ(child<QLineEdit>(&w, "Statustext")->text(), "Unbenutzt");
  EXPECT_TRUE(ui.shownRegisters.empty());
  s = screen();
  EXPECT_EQ(s.pixelColor(child<QToolButton>(&w, "RMSelect(6)")->mapToGlobal(corner)), QColor(192, 160, 128));

  // Esc leaves the table open.
  xdotool("key Escape");
  settle(300);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(RegisterWindowsX11Child, DataTypeClickAndEscOnTheDialog) {
  putImage(0, 40, 30, 1);
  RMAccChanged = 0;
  QFDIAISC d;
  showActive(d);
  ui.boxAnswers = {MsgAnswer::Yes};
  auto* byte = child<QRadioButton>(&d, "DFByte");
  clickAt(byte, QPoint(8, byte->height() / 2));
  ASSERT_TRUE(waitFor([&] { return RMHdr[0].ImgDTyp == std::string_view("BYTE"); }));
  QImage s = screen();
  keep(s, d, "image_main_parameters_x11");
  EXPECT_TRUE(byte->isChecked());
  EXPECT_EQ(ui.boxes.size(), 1u);
  xdotool("key Escape");
  ASSERT_TRUE(waitFor([&] { return !d.isVisible(); }));
  EXPECT_EQ(RMHdr[0].ImgDTyp, std::string_view("SINGLE"));
  EXPECT_EQ(RMAccChanged, -1);
}

}  // namespace
}  // namespace qlb::test
