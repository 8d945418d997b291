// The Linux window under a real Wayland compositor, with Qt's Wayland plugin
// (tests/qt/wayland.sh runs it under weston's headless backend). There no
// X11 watch runs: what refuses full screen is the window's own answer to the
// state change the compositor's configure brings. (Maximising is left out:
// weston's headless output configures a maximised window at 0x0 and then
// ends any client whose window is not that size.)
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

#include "qt/MainWindow.h"
#include "support/TestFiles.h"

namespace palvero {
namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= milliseconds) return false;
    QTest::qWait(10);
  }
  return true;
}

TEST(LinuxWaylandWindow, FullScreenIsRefused) {
  if (QGuiApplication::platformName() != "wayland")
    GTEST_SKIP() << "needs a Wayland compositor and Qt's Wayland plugin (tests/qt/wayland.sh)";
  test::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  TMainWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(300);
  const QSize size = window.size();
  std::vector<Qt::WindowStates> seen;
  QObject::connect(window.windowHandle(), &QWindow::windowStateChanged,
                   [&](Qt::WindowState state) { seen.push_back(state); });
  window.windowHandle()->setWindowStates(Qt::WindowFullScreen);
  // The compositor takes the window full screen, and the window asks to be given back.
  EXPECT_TRUE(WaitFor([&] { return !seen.empty() && (seen.front() & Qt::WindowFullScreen); }))
      << "the compositor never took the window full screen: this proves nothing";
  EXPECT_TRUE(WaitFor([&] {
    return !(window.windowState() & Qt::WindowFullScreen) &&
           !(window.windowHandle()->windowStates() & Qt::WindowFullScreen) && window.size() == size;
  })) << "left at " << window.width() << "x" << window.height() << ", it was " << size.width() << "x" << size.height();
  QTest::qWait(500);
  EXPECT_EQ(window.size(), size) << "after the compositor's last word";
  EXPECT_FALSE(window.windowHandle()->windowStates() & Qt::WindowFullScreen);
}

}  // namespace
}  // namespace palvero
