// The native Linux edition of PALVERO: one window, the same commands as the
// Windows program's, on Qt 6 Widgets.
#include <QApplication>
#include <QIcon>

#include "qt/MainWindow.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("PALVERO");
  QGuiApplication::setDesktopFileName("palvero");
  QApplication::setWindowIcon(QIcon(":/palvero/palvero.png"));
  palvero::TMainWindow window;
  window.show();
  return QApplication::exec();
}
