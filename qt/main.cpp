// The native Linux edition of PALVERO: one window, the same commands as the
// Windows program's, on Qt 6 Widgets.
#include <QApplication>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qt/MainWindow.h"

namespace {

// The files named on the command line ("palvero FILE", as the desktop's
// "Open with" starts it). The program takes no options, nor does Qt here:
// every argument names a file, whatever it begins with, so that no name can
// change what the program does; a first "--" (the usual end of options) is
// passed over. Each is kept in the bytes given, as the file system names it
// (no text conversion, so that any name opens), and made absolute, as the
// open dialog gives it.
std::vector<std::string> CommandLineFiles(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (i == 1 && std::strcmp(argv[i], "--") == 0) continue;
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
  // Qt is given the program's name alone: its own options (-reverse,
  // -platform, -style, ...) would be taken from among the files. It reads
  // its environment as ever (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE).
  int qtArgc = argc > 0 ? 1 : 0;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName("PALVERO");
  QGuiApplication::setDesktopFileName("palvero");
  palvero::TMainWindow window;
  window.OpenOnShow(CommandLineFiles(argc, argv));
  window.show();
  return QApplication::exec();
}
