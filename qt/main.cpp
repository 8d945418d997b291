// The native Linux edition of PALVERO: one window, the same commands as the
// Windows program's, on Qt 6 Widgets.
#include <QApplication>
#include <QIcon>

#include <filesystem>
#include <string>
#include <vector>

#include "qt/MainWindow.h"

namespace {

// The files named on the command line ("palvero FILE", as the desktop's
// "Open with" starts it), after Qt took its own options. Each is kept in the
// bytes given, as the file system names it (no text conversion, so that any
// name opens), and made absolute, as the open dialog gives it.
std::vector<std::string> CommandLineFiles(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;  // no current folder: the name as given
    const std::filesystem::path given = argv[i], absolute = std::filesystem::absolute(given, error);
    std::filesystem::path full;
    for (const std::filesystem::path& part : error ? given : absolute)
      if (part != ".") full /= part;
    files.push_back(full.string());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("PALVERO");
  QGuiApplication::setDesktopFileName("palvero");
  QApplication::setWindowIcon(QIcon(":/palvero/palvero.png"));
  palvero::TMainWindow window;
  window.OpenOnShow(CommandLineFiles(argc, argv));
  window.show();
  return QApplication::exec();
}
