// The native Linux edition of PALVERO: one window, the same commands as the
// Windows program's, on Qt 6 Widgets.
#include <QApplication>

#include "linux/MainWindow.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("PALVERO");
  QGuiApplication::setDesktopFileName("palvero");
  palvero::TMainWindow window;
  QApplication::setWindowIcon(window.windowIcon());
  window.show();
  return QApplication::exec();
}
